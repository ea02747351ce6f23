#include "debugger/bounded_log.h"

#include <utility>

namespace {

QString Shortened(const QString& line) {
  if (line.size() <= TBoundedLog::kMaxLineLength) return line;
  qsizetype length = TBoundedLog::kMaxLineLength;
  if (line.at(length - 1).isHighSurrogate()) --length;  // never half a character
  return line.left(length) + QStringLiteral("…");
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

qint64 TBoundedLog::TakeCount() {
  admitted_.clear();
  return std::exchange(counted_, 0);
}
