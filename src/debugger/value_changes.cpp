#include "debugger/value_changes.h"

void TValueChanges::NextBreak() {
  // A frame not shown at this break, and a value not loaded at it (a child row never expanded),
  // keep what they showed before.
  for (auto frame = current_.cbegin(); frame != current_.cend(); ++frame) {
    previous_[frame.key()].insert(frame.value());
  }
  current_.clear();
}

bool TValueChanges::Changed(const QString& frame, const QString& key, const QString& value) {
  current_[frame][key] = value;
  const auto before = previous_.constFind(frame);
  if (before == previous_.constEnd()) return false;
  const auto old = before->constFind(key);
  return old != before->constEnd() && *old != value;
}

void TValueChanges::Clear() {
  previous_.clear();
  current_.clear();
}
