#pragma once

#include <QRegularExpression>
#include <QString>

// A file mask as typed in a search dialog: patterns separated by ';' ("*.php; *.INC"), matched
// against a file's name without its folder and without regard to case. A pattern knows the
// wildcards '*' (any run of characters), '?' (one character) and "[...]" (one of a set);
// blanks around a pattern do not count and empty patterns are skipped. Once made, a mask may
// be read from any one thread.
class TFileMask {
 public:
  explicit TFileMask(const QString& mask = QString());

  // Whether the mask holds no pattern at all (an empty or blank text, or only ';').
  bool IsEmpty() const { return empty_; }
  // Whether `fileName` matches one of the patterns; never for an empty mask.
  bool Matches(const QString& fileName) const;

 private:
  bool empty_ = true;
  QRegularExpression expression_;  // the patterns as alternatives, each anchored
};
