/*
 * Converts between Scintilla's byte positions and the editor's lines and columns, and tests points
 * against margins and the screen. Lines count from 0, columns from 1 in UTF-16 units, while
 * positions count UTF-8 bytes, so LineAt() and PositionAt() go through the line's text in both
 * encodings.
 */
#include "editor/scintilla_lines.h"

#include <Qsci/qsciscintilla.h>

#include <QGuiApplication>
#include <QPoint>
#include <algorithm>

QString LineWithoutBreak(const QsciScintilla* editor, int line) {
  QString text = editor->text(line);
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
  return text;
}

TLineAt LineAt(QsciScintilla* editor, long position) {
  const int line = int(editor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position));
  const long lineStart = editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
  const QString text = LineWithoutBreak(editor, line);
  // Cuts the line at the byte offset and counts the UTF-16 units before it: in "éa", two bytes
  // past the line's start leave "é", which is column 2. A position inside the line break gives the
  // column after the last character.
  const int column = int(QString::fromUtf8(text.toUtf8().left(position - lineStart)).size()) + 1;
  return {text, column};
}

long PositionAt(const QsciScintilla* editor, int line, int column) {
  auto* control = const_cast<QsciScintilla*>(editor);
  const int lines = int(control->SendScintilla(QsciScintilla::SCI_GETLINECOUNT));
  // A line past the end stands for the end of the document; a negative one is taken as the first
  // line below.
  if (line >= lines) return control->SendScintilla(QsciScintilla::SCI_GETLENGTH);
  const QString text = LineWithoutBreak(editor, std::max(line, 0));
  qsizetype units = std::clamp<qsizetype>(qsizetype(column) - 1, 0, text.size());
  // Half a surrogate pair has no UTF-8 form, so a column between the halves moves back before the
  // character.
  if (units > 0 && units < text.size() && text.at(units).isLowSurrogate()) --units;
  const long lineStart =
      control->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, std::max(line, 0));
  return lineStart + long(QStringView(text).left(units).toUtf8().size());
}

int MarginLineAt(QsciScintilla* editor, int margin, const QPoint& point) {
  const auto marginWidth = [editor](int m) {
    return int(editor->SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, m));
  };
  int left = 0;
  // With margins 40 and 16 pixels wide, margin 1 covers x from 40 to 55.
  for (int m = 0; m < margin; ++m) left += marginWidth(m);
  if (point.x() < left || point.x() >= left + marginWidth(margin)) return -1;
  const long position =
      editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINT, left, point.y());
  const int line = int(editor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position));
  // Below the last line the nearest position is on it: only its own height counts.
  const long lineStart = editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
  const int top = int(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, lineStart));
  if (point.y() >= top + editor->textHeight(line)) return -1;
  return line;
}

bool PositionOnScreen(QsciScintilla* editor, long position) {
  const QPoint point(
      int(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, position)),
      int(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position)));
  // The point is in viewport coordinates, and a visible viewport can still lie partly outside the
  // screens, where screenAt() returns null.
  return editor->isVisible() && editor->viewport()->rect().contains(point) &&
         QGuiApplication::screenAt(editor->viewport()->mapToGlobal(point)) != nullptr;
}
