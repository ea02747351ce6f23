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

}  // namespace

QString TJavaScriptConverter::FromHtml(const QString& html) const {
  QString code;
  for (QString line : SplitLines(html)) {
    if (line.isEmpty()) continue;
    line.replace(QLatin1String("'"), QLatin1String("\\'"));
    code += kWriteln + line + kWritelnEnd + u'\n';
  }
  return code;
}

QString TJavaScriptConverter::ToHtml(const QString& code) const {
  QString html;
  for (const QString& raw : SplitLines(code)) {
    QString line = StripStatement(TrimControls(raw), kWriteln, kWritelnEnd);
    if (line.isEmpty()) continue;
    line.replace(QLatin1String("\\'"), QLatin1String("'"))
        .replace(QLatin1String("\\\""), QLatin1String("\""))
        .replace(QLatin1String("\\/"), QLatin1String("/"));
    html += line + u'\n';
  }
  return html;
}

QString TPhpConverter::prefix() const {
  return QLatin1Char('$') + variable_ + QLatin1String(" .= \"");
}

QString TPhpConverter::FromHtml(const QString& html) const {
  QString code;
  for (QString line : SplitLines(html)) {
    if (line.isEmpty()) continue;
    line.replace(QLatin1String("\""), QLatin1String("\\\""));
    code += prefix() + line + QLatin1String("\";") + u'\n';
  }
  return code;
}

QString TPhpConverter::ToHtml(const QString& code) const {
  QString html;
  for (const QString& raw : SplitLines(code)) {
    QString line = StripStatement(TrimControls(raw), prefix(), QStringLiteral("\";"));
    if (line.isEmpty()) continue;
    line.replace(QLatin1String("\\\""), QLatin1String("\""));
    html += line + u'\n';
  }
  return html;
}
