#include "editor/lent_text.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// A copy of `bytes`. The copy asks for huge pages before it is touched: faulting in 50 MB page
// by page takes longer than copying it.
QByteArray copyOf(QByteArrayView bytes) {
  QByteArray copy(bytes.size(), Qt::Uninitialized);
  constexpr std::uintptr_t kHugePage = 2 << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(copy.data());
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (start + std::uintptr_t(copy.size())) & ~(kHugePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  std::memcpy(copy.data(), bytes.data(), size_t(bytes.size()));
  return copy;
}

}  // namespace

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
  qsizetype from = 0;
  {
    const std::lock_guard lock(mutex_);
    if (kept_) return;
    from = taken_;
  }
  // Copied without the lock: the reader goes on taking the lent bytes meanwhile, which stay as
  // they are until this returns. Only the owner's thread changes bytes_.
  QByteArray copy = copyOf(bytes_.sliced(from));
  const std::lock_guard lock(mutex_);
  kept_ = true;
  copy_ = std::move(copy);
  bytes_ = copy_;
  taken_ -= from;
}
