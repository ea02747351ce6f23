#include "debugger/dbgp_framer.h"

#include <algorithm>

namespace {

// Room for the length field in front of the XML text.
constexpr qsizetype kLengthFieldSlack = 32;

}  // namespace

TDbgpFramer::TDbgpFramer(qsizetype maxPacketSize) : maxPacketSize_(maxPacketSize) {}

void TDbgpFramer::Append(const QByteArray& bytes) {
  // Drop consumed packets before growing, so a long session does not keep them all, and
  // copy the unconsumed rest only when it is at most as large as what is dropped.
  if (start_ > 0 && start_ >= Buffered()) {
    buffer_.remove(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

TDbgpFramer::TResult TDbgpFramer::TakePacket(QByteArray& xml) {
  const qsizetype firstZero = buffer_.indexOf('\0', start_);
  const qsizetype secondZero =
      firstZero < 0 ? -1 : buffer_.indexOf('\0', std::max(firstZero + 1, start_ + scanned_));
  if (secondZero < 0) {
    if (Buffered() > maxPacketSize_ + kLengthFieldSlack) {
      Clear();
      return TResult::Overflow;
    }
    // Whatever is buffered holds no terminator: the next search starts after it.
    if (firstZero >= 0) scanned_ = Buffered();
    return TResult::NeedMore;
  }
  if (secondZero - firstZero - 1 > maxPacketSize_) {
    // The same packet is refused whether it came in one read or in many.
    Clear();
    return TResult::Overflow;
  }
  xml = buffer_.mid(firstZero + 1, secondZero - firstZero - 1);
  start_ = secondZero + 1;
  scanned_ = 0;
  if (start_ == buffer_.size()) Clear();
  return TResult::Packet;
}

void TDbgpFramer::Clear() {
  buffer_.clear();
  start_ = 0;
  scanned_ = 0;
}
