/*
 * Stores, per frame and key, the latest value and the one from the break before it.
 */
#include "debugger/value_changes.h"

#include <utility>

bool TValueChanges::Changed(const QString& frame, const QString& key, const QString& value) {
  TSeen& seen = ValuesOf(frame)[key];
  // Zero marks a new entry, since break_ starts at 1.
  if (seen.atBreak == 0) {
    seen = {break_, value, false, {}};
    return false;
  }
  // "1" at break 1 and "2" at break 2 give true, also when asked again at break 2.
  if (seen.atBreak != break_) {
    seen.valueBefore = std::exchange(seen.value, value);
    seen.seenBefore = true;
    seen.atBreak = break_;
  } else {
    seen.value = value;
  }
  return seen.seenBefore && seen.valueBefore != value;
}

TValueChanges::TValues& TValueChanges::ValuesOf(const QString& frame) {
  if (!lastValues_ || frame != lastFrame_) {
    lastValues_ = &frames_[frame];  // stays valid until frames_ takes another frame
    lastFrame_ = frame;
  }
  return *lastValues_;
}

void TValueChanges::Clear() {
  frames_.clear();
  lastValues_ = nullptr;
  lastFrame_.clear();
}
