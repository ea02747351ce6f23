#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// The text of an output pane as lines: what a child wrote, its line breaks made one '\n' each
// the way a text document reads them (CR LF, LF, a lone CR, and Unicode's line and paragraph
// separators each end a line), kept in one string with the index of where each line starts.
// Appending scans the new text for breaks and nothing else, so a flood of output costs little
// more than its copy; whatever shows it lays out only the lines in view.
//
// Pieces join to the same text as one append of them all: a CR at the end of a piece and an
// LF at the start of the next are one break. Positions are offsets into PlainText(); a line's
// text excludes its break. Not thread-safe; no widgets.
class TOutputText {
 public:
  TOutputText() = default;

  void Append(QStringView text);
  void Clear();

  // All lines, joined by '\n'.
  const QString& PlainText() const { return text_; }
  qsizetype Size() const { return text_.size(); }
  // At least one: an empty text is one empty line.
  qsizetype LineCount() const { return qsizetype(starts_.size()); }
  qsizetype LineStart(qsizetype line) const { return starts_[size_t(line)]; }
  // Where the line's text ends, before its break.
  qsizetype LineEnd(qsizetype line) const;
  QStringView Line(qsizetype line) const;
  // The line holding `position` (0 <= position <= Size()); a break belongs to the line it ends.
  qsizetype LineOf(qsizetype position) const;
  // The line with the most characters so far (the first of equals).
  qsizetype LongestLine() const { return longest_; }

 private:
  // The last line is `length` characters long (so far).
  void NoteLength(qsizetype length);

  QString text_;
  std::vector<qsizetype> starts_{0};
  qsizetype longest_ = 0;
  qsizetype longestLength_ = 0;
  bool afterCr_ = false;  // the text ends with a break that was a CR
};
