/*
 * Builds the toolbar's markup as plain strings, keeping no state and touching no editor.
 * Multi-line snippets are gathered as a list of lines and go through joinLines, which adds the
 * caller's break; tags with attributes go through OpeningTag, which drops the empty ones. Selected
 * text and attribute values are put in as they come, with no HTML escaping.
 */
#include "html/html_markup.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The last line gets a break too, so whatever follows the snippet starts on a new line: "a" and
// "b" with "\n" give "a\nb\n".
QString joinLines(const QStringList& lines, const QString& lineBreak) {
  QString text;
  for (const QString& line : lines) text += line + lineBreak;
  return text;
}

}  // namespace

QStringList SplitLines(const QString& text) {
  if (text.isEmpty()) return {};
  // CR LF stands first so that the pair counts as one break: "a\r\nb" gives two lines, where
  // trying CR first would put an empty one between them.
  static const QRegularExpression lineBreaks(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = text.split(lineBreaks);
  // The break after the last line ends that line; it does not start another one.
  if (lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QString WrapInTags(const QString& tag, const QString& sel) {
  return QLatin1Char('<') + tag + QLatin1Char('>') + sel + QStringLiteral("</") + tag +
         QLatin1Char('>');
}

QString HtmlList(const QString& sel, bool ordered, const QString& lineBreak) {
  const QString tag = ordered ? QStringLiteral("ol") : QStringLiteral("ul");
  QStringList items = SplitLines(sel);
  // Reached only with an empty `sel`: a lone line break counts as one empty line and gives one
  // empty item instead of the samples.
  if (items.isEmpty()) {
    items = {QStringLiteral("Item1 ... "), QStringLiteral("Item2 ... "),
             QStringLiteral("Item3 ... ")};
  }
  QStringList lines{QLatin1Char('<') + tag + QLatin1Char('>')};
  for (const QString& item : items)
    lines << QLatin1Char('\t') + WrapInTags(QStringLiteral("li"), item);
  lines << QStringLiteral("</") + tag + QLatin1Char('>');
  return joinLines(lines, lineBreak);
}

QString HtmlTable(const QString& sel, const QString& lineBreak) {
  // `sel` is a single element here, however many lines it has: its inner breaks stay as they are,
  // and an empty one leaves an empty line in the cell.
  return joinLines({QStringLiteral("<table id=\"tableid\" border=\"1\" width=\"100\">"),
                    QStringLiteral("<tr>"), QStringLiteral("<td>"), sel, QStringLiteral("</td>"),
                    QStringLiteral("</tr>"), QStringLiteral("</table>")},
                   lineBreak);
}

QString BlockquoteIndent(const QString& sel, const QString& lineBreak) {
  return joinLines({QStringLiteral("<blockquote>"), sel, QStringLiteral("</blockquote>")},
                   lineBreak);
}

QString BlockquoteUnindent(const QString& sel, const QString& lineBreak) {
  return joinLines({QStringLiteral("</blockquote>"), sel, QStringLiteral("<blockquote>")},
                   lineBreak);
}

QString OpeningTag(const QString& name, const THtmlAttributes& attributes) {
  QString tag = QLatin1Char('<') + name;
  for (const auto& [attribute, value] : attributes) {
    // Both arguments go into one arg call, which fills the places in a single pass, so a "%1" or
    // "%2" inside an address such as "a%20b" is never taken for a place.
    if (!value.isEmpty()) tag += QStringLiteral(" %1=\"%2\"").arg(attribute, value);
  }
  return tag + QLatin1Char('>');
}

QString ImageTag(const QString& src, const QString& border, const QString& width,
                 const QString& height) {
  return OpeningTag(QStringLiteral("img"), {{QStringLiteral("src"), src},
                                            {QStringLiteral("border"), border},
                                            {QStringLiteral("width"), width},
                                            {QStringLiteral("height"), height}});
}

QString LinkOpeningTag(const QString& href, const QString& target, const QString& cssClass) {
  return OpeningTag(QStringLiteral("a"), {{QStringLiteral("href"), href},
                                          {QStringLiteral("target"), target},
                                          {QStringLiteral("class"), cssClass}});
}

QString DocumentBaseFolder(const QString& fileName) {
  // Without this return, the slash added below would give a document with no file a folder that is
  // not empty.
  if (fileName.isEmpty()) return {};
  return QFileInfo(fileName).absolutePath() + QLatin1Char('/');
}
