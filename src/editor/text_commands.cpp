/*
 * Copies the input and changes letters in the copy for the case commands, so their result has as
 * many characters as the input. Word counting first passes the text through PunctuationToSpaces
 * and then counts the steps from blank to word. Line trimming rebuilds the text piece by piece
 * between line breaks. No state is kept between calls.
 */
#include "editor/text_commands.h"

#include "base/text_helpers.h"

namespace {

bool IsLowerAscii(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); }
bool IsUpperAscii(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }

// Upper and lower case ASCII letters differ in this one bit.
constexpr char16_t kCaseBit = 0x20;

// Meant for ASCII letters, so callers test the range first: 'a' (0x61) becomes 'A' (0x41), but '1'
// (0x31) would become the control character 0x11.
QChar Flipped(QChar c) { return QChar(char16_t(c.unicode() ^ kCaseBit)); }

bool IsWordSeparator(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
         c == QLatin1Char('\n');
}

}  // namespace

QString ToUpperCaseAscii(const QString& text) {
  QString result = text;
  for (QChar& c : result) {
    if (IsLowerAscii(c)) c = Flipped(c);
  }
  return result;
}

QString ToLowerCaseAscii(const QString& text) {
  QString result = text;
  for (QChar& c : result) {
    if (IsUpperAscii(c)) c = Flipped(c);
  }
  return result;
}

QString CapitalizeWords(const QString& text) {
  QString result = text;
  bool wordStart = true;
  for (QChar& c : result) {
    if (!IsAlphaNumChar(c)) {
      wordStart = true;
    } else if (wordStart) {
      if (IsLowerAscii(c)) c = Flipped(c);
      // A digit ends the word start as well, so in "3d" the 'd' keeps its case.
      wordStart = false;
    }
  }
  return result;
}

QString InvertCaseAscii(const QString& text) {
  QString result = text;
  for (QChar& c : result) {
    if (IsLowerAscii(c) || IsUpperAscii(c)) c = Flipped(c);
  }
  return result;
}

int CountWords(const QString& text) {
  int count = 0;
  bool inWord = false;
  for (const QChar c : PunctuationToSpaces(text)) {
    const bool separator = IsWordSeparator(c);
    // Counts the first character of a run, so two blanks in a row do not add a word.
    if (!separator && !inWord) ++count;
    inWord = !separator;
  }
  return count;
}

QString WordCountMessage(int count) { return QStringLiteral("Number of words: %1").arg(count); }

QString TrimTrailingBlanksOfLines(const QString& text) {
  QString result;
  result.reserve(text.size());
  qsizetype lineStart = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    result += TrimTrailingBlanks(text.mid(lineStart, i - lineStart));
    // In CR LF the piece before the LF is empty, so the pair comes out unchanged.
    result += c;
    lineStart = i + 1;
  }
  result += TrimTrailingBlanks(text.mid(lineStart));
  return result;
}
