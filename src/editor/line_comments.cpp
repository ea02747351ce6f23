/*
 * Toggles comment marks on a block of lines in two passes. The first pass learns whether each line
 * with text is already commented and how far the least indented one is indented; the second
 * rewrites the lines by that single decision. A partly commented block is therefore commented as a
 * whole, its commented lines getting a second pair of marks that the next toggle takes off again.
 */
#include "editor/line_comments.h"

#include <algorithm>
#include <limits>

namespace {

bool IsBlank(const QString& line) { return line.trimmed().isEmpty(); }

qsizetype IndentOf(const QString& line) {
  qsizetype indent = 0;
  while (indent < line.size() && line[indent].isSpace()) ++indent;
  return indent;
}

// The end of the line's text, before the blanks after it.
qsizetype TextEndOf(const QString& line) {
  qsizetype end = line.size();
  while (end > 0 && line[end - 1].isSpace()) --end;
  return end;
}

bool IsCommented(const QString& line, const TCommentMarks& marks) {
  const qsizetype start = IndentOf(line);
  const qsizetype end = TextEndOf(line);
  const QStringView text = QStringView(line).mid(start, end - start);
  // The size test keeps the two marks from sharing characters: "<!-->" starts with "<!--" and ends
  // with "-->", but its 5 characters are fewer than the 7 both need.
  return text.startsWith(marks.open) && text.size() >= marks.open.size() + marks.close.size() &&
         text.endsWith(marks.close);
}

QString Uncommented(const QString& line, const TCommentMarks& marks) {
  QString result = line;
  if (!marks.close.isEmpty()) {
    qsizetype at = TextEndOf(result) - marks.close.size();
    qsizetype length = marks.close.size();
    // The space before the close mark goes too, unless it is part of the open mark's end. In "
    // <!-- a -->" the close mark is at 9 and the space at 8, so 4 characters go and "  <!-- a" is
    // left for the open mark's turn.
    if (at > IndentOf(result) + marks.open.size() && result[at - 1] == QLatin1Char(' ')) {
      --at;
      ++length;
    }
    result.remove(at, length);
  }
  const qsizetype at = IndentOf(result);
  qsizetype length = marks.open.size();
  if (at + length < result.size() && result[at + length] == QLatin1Char(' ')) ++length;
  result.remove(at, length);
  return result;
}

QString Commented(const QString& line, const TCommentMarks& marks, qsizetype column) {
  QString result = line;
  // The close mark goes in first: inserting at the front would shift the text end. Blanks after
  // the text stay behind the mark.
  if (!marks.close.isEmpty()) result.insert(TextEndOf(result), QLatin1Char(' ') + marks.close);
  result.insert(column, marks.open + QLatin1Char(' '));
  return result;
}

}  // namespace

TCommentMarks CommentMarksOf(TCommentLanguage language) {
  switch (language) {
    case TCommentLanguage::Php:
    case TCommentLanguage::JavaScript:
      return {QStringLiteral("//"), QString()};
    case TCommentLanguage::Html:
      return {QStringLiteral("<!--"), QStringLiteral("-->")};
    case TCommentLanguage::Css:
      return {QStringLiteral("/*"), QStringLiteral("*/")};
    case TCommentLanguage::None:
      break;
  }
  return {};
}

QStringList ToggleLineComments(const QStringList& lines, TCommentLanguage language) {
  const TCommentMarks marks = CommentMarksOf(language);
  if (marks.open.isEmpty()) return lines;
  bool anyText = false;
  bool allCommented = true;
  qsizetype column = std::numeric_limits<qsizetype>::max();
  for (const QString& line : lines) {
    if (IsBlank(line)) continue;
    anyText = true;
    allCommented = allCommented && IsCommented(line, marks);
    // Counted in characters, so a tab weighs as much as a space. Lines indented by 2 and 4 give 2,
    // and the deeper one becomes "  //   b", keeping its extra indentation after the mark.
    column = std::min(column, IndentOf(line));
  }
  if (!anyText) return lines;

  QStringList result;
  result.reserve(lines.size());
  for (const QString& line : lines) {
    if (IsBlank(line)) {
      result << line;
    } else {
      result << (allCommented ? Uncommented(line, marks) : Commented(line, marks, column));
    }
  }
  return result;
}
