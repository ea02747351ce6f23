#pragma once

#include <QSet>
#include <QString>
#include <optional>

// Keeps a peer that sends nothing but bad data from flooding the log: a line is admitted
// unless the same line was already admitted, or the limit of lines was reached, since the last
// count was taken; every line kept out is counted instead. Lines are cut to a readable
// length and kept to one line, since they may quote what the peer sent. Used on one thread only.
class TBoundedLog {
 public:
  static constexpr int kDefaultMaxLines = 20;
  static constexpr qsizetype kMaxLineLength = 300;

  explicit TBoundedLog(int maxLines = kDefaultMaxLines);

  // The line to write, cut to kMaxLineLength characters, with control characters (line
  // breaks included) shown as U+FFFD; nothing when it is only counted.
  std::optional<QString> Admit(const QString& line);

  // The line that sums up the lines only counted since the last call: `one` when there was
  // one, `many` with %1 for their number when there were more; nothing when none was. The
  // count and the lines admitted so far start over.
  std::optional<QString> TakeSummary(const QString& one, const QString& many);

 private:
  int maxLines_;
  QSet<QString> admitted_;
  qint64 counted_ = 0;
};
