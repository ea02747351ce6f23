#include "editor/scintilla_lines.h"

#include <Qsci/qsciscintilla.h>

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
  const int column = int(QString::fromUtf8(text.toUtf8().left(position - lineStart)).size()) + 1;
  return {text, column};
}

long PositionAt(const QsciScintilla* editor, int line, int column) {
  auto* control = const_cast<QsciScintilla*>(editor);
  const int lines = int(control->SendScintilla(QsciScintilla::SCI_GETLINECOUNT));
  if (line >= lines) return control->SendScintilla(QsciScintilla::SCI_GETLENGTH);
  const QString text = LineWithoutBreak(editor, std::max(line, 0));
  qsizetype units = std::clamp<qsizetype>(qsizetype(column) - 1, 0, text.size());
  if (units > 0 && units < text.size() && text.at(units).isLowSurrogate()) --units;
  const long lineStart =
      control->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, std::max(line, 0));
  return lineStart + long(QStringView(text).left(units).toUtf8().size());
}
