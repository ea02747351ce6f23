#include "editor/lent_text.h"

#include <algorithm>

TLentText::TLentText(QByteArrayView bytes) : bytes_(bytes), size_(bytes.size()) {}

qsizetype TLentText::Take(qsizetype most, const std::function<qsizetype(QByteArrayView)>& use) {
  const std::lock_guard lock(mutex_);
  const QByteArrayView rest = bytes_.sliced(taken_);
  const qsizetype used = use(rest.first(std::min(most, rest.size())));
  taken_ += used;
  return used;
}

bool TLentText::AtEnd() const {
  const std::lock_guard lock(mutex_);
  return taken_ == bytes_.size();
}

void TLentText::Keep() {
  const std::lock_guard lock(mutex_);
  if (kept_) return;
  kept_ = true;
  copy_ = bytes_.sliced(taken_).toByteArray();
  bytes_ = copy_;
  taken_ = 0;
}
