/*
 * Small helpers that test, replace, trim or locate characters and leave the text passed in
 * unchanged.
 */
#include "base/text_helpers.h"

bool IsAlphaNumChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

QString PunctuationToSpaces(const QString& text) {
  static const QString punctuation = QStringLiteral(",.<>?/;:\"[]{}|\\`~!#$%^&*()-+=");
  QString result = text;
  for (QChar& c : result) {
    if (punctuation.contains(c)) c = QLatin1Char(' ');
  }
  return result;
}

QString TrimTrailingBlanks(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\t'))) {
    --end;
  }
  return text.left(end);
}

// lastIndexOf gives -1 for no match, which becomes 0; in "1.0.4" the last dot has index 3 and
// gives 4.
qsizetype LastCharPos(const QString& text, QChar c) { return text.lastIndexOf(c) + 1; }
