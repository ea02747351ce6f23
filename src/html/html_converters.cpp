#include "html/html_converters.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QLatin1String kWriteln("document.writeln('");
const QLatin1String kWritelnEnd("');");

QStringList SplitLines(const QString& text) {
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  return text.split(lineBreak);
}

// Without the spaces and control characters at both ends (everything up to U+0020), the way
// hand-typed program lines are cleaned before they are read back.
QString TrimControls(const QString& line) {
  qsizetype start = 0;
  qsizetype end = line.size();
  while (start < end && line.at(start).unicode() <= 0x20) ++start;
  while (end > start && line.at(end - 1).unicode() <= 0x20) --end;
  return line.mid(start, end - start);
}

// The line without the first occurrence of `head` (wherever it stands) and without `tail` at
// its end when something is left before that tail.
QString StripStatement(QString line, const QString& head, const QString& tail) {
  const qsizetype at = line.indexOf(head);
  if (at >= 0) line.remove(at, head.size());
  if (line.size() > tail.size() && line.endsWith(tail)) line.chop(tail.size());
  return line;
}

// `text` with a backslash put before every character in `special` (the backslash itself must be
// one of them, or the escapes could not be told from the text).
QString Escape(const QString& text, QStringView special) {
  QString escaped;
  escaped.reserve(text.size() + text.size() / 8);
  for (const QChar c : text) {
    if (special.contains(c)) escaped += u'\\';
    escaped += c;
  }
  return escaped;
}

// Undoes Escape in one pass, so "\\\"" reads as a backslash and a quote. A backslash before any
// other character stays, as hand-written code may hold escapes the converter never writes.
QString Unescape(const QString& text, QStringView special) {
  QString plain;
  plain.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == u'\\' && i + 1 < text.size() && special.contains(text.at(i + 1))) ++i;
    plain += text.at(i);
  }
  return plain;
}

// Inside a JavaScript string in single quotes: the quote and the backslash. The slash of
// "</script" is escaped apart (FromHtml), so the HTML cannot end the script block the calls
// stand in; reading back takes "\/" anywhere.
const QStringView kJavaScriptSpecial = u"\\'";
const QStringView kJavaScriptReadBack = u"\\'\"/";

// Inside a PHP string in double quotes: the quote, the backslash and the dollar sign, which
// also covers "{$" (PHP reads "{\$" as those two characters).
const QStringView kPhpSpecial = u"\\\"$";

}  // namespace

QString TJavaScriptConverter::FromHtml(const QString& html) const {
  QString code;
  for (QString line : SplitLines(html)) {
    if (line.isEmpty()) continue;
    static const QRegularExpression scriptEnd(QStringLiteral("</(script)"),
                                              QRegularExpression::CaseInsensitiveOption);
    line = Escape(line, kJavaScriptSpecial).replace(scriptEnd, QStringLiteral("<\\/\\1"));
    code += kWriteln + line + kWritelnEnd + u'\n';
  }
  return code;
}

QString TJavaScriptConverter::ToHtml(const QString& code) const {
  QString html;
  for (const QString& raw : SplitLines(code)) {
    const QString line = StripStatement(TrimControls(raw), kWriteln, kWritelnEnd);
    if (line.isEmpty()) continue;
    html += Unescape(line, kJavaScriptReadBack) + u'\n';
  }
  return html;
}

QString TPhpConverter::prefix() const {
  return QLatin1Char('$') + variable_ + QLatin1String(" .= \"");
}

QString TPhpConverter::FromHtml(const QString& html) const {
  QString code;
  for (const QString& line : SplitLines(html)) {
    if (line.isEmpty()) continue;
    code += prefix() + Escape(line, kPhpSpecial) + QLatin1String("\";") + u'\n';
  }
  return code;
}

QString TPhpConverter::ToHtml(const QString& code) const {
  QString html;
  for (const QString& raw : SplitLines(code)) {
    const QString line = StripStatement(TrimControls(raw), prefix(), QStringLiteral("\";"));
    if (line.isEmpty()) continue;
    html += Unescape(line, kPhpSpecial) + u'\n';
  }
  return html;
}
