#include "debugger/bounded_log.h"

#include <utility>

namespace {

// One line of at most kMaxLineLength characters (and an ellipsis): a quoted line break or
// control character would let a peer write lines of its own.
QString Shortened(const QString& line) {
  qsizetype length = line.size();
  if (length > TBoundedLog::kMaxLineLength) {
    length = TBoundedLog::kMaxLineLength;
    if (line.at(length - 1).isHighSurrogate()) --length;  // never half a character
  }
  QString shown = line.left(length);
  for (QChar& character : shown) {
    if (character.unicode() < 0x20 || character.unicode() == 0x7F) character = QChar(0xFFFD);
  }
  return length < line.size() ? shown + QStringLiteral("…") : shown;
}

}  // namespace

TBoundedLog::TBoundedLog(int maxLines) : maxLines_(maxLines) {}

std::optional<QString> TBoundedLog::Admit(const QString& line) {
  QString shown = Shortened(line);
  if (admitted_.size() >= maxLines_ || admitted_.contains(shown)) {
    ++counted_;
    return std::nullopt;
  }
  admitted_.insert(shown);
  return shown;
}

std::optional<QString> TBoundedLog::TakeSummary(const QString& one, const QString& many) {
  admitted_.clear();
  const qint64 counted = std::exchange(counted_, 0);
  if (counted == 0) return std::nullopt;
  return counted == 1 ? one : many.arg(counted);
}
