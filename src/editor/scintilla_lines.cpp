/*
 * Reads editor lines and turns byte positions into QString columns.
 */
#include "editor/scintilla_lines.h"

#include <Qsci/qsciscintilla.h>

QString LineWithoutBreak(const QsciScintilla* editor, int line) {
  QString text = editor->text(line);
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
  return text;
}

TLineAt LineAt(QsciScintilla* editor, long position) {
  const int line = int(editor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position));
  const long lineStart = editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
  const QString text = LineWithoutBreak(editor, line);
  // Decoding just the bytes before the position counts them in UTF-16 units: in "aéb", byte 3
  // follows "aé", giving column 3.
  const int column = int(QString::fromUtf8(text.toUtf8().left(position - lineStart)).size()) + 1;
  return {text, column};
}
