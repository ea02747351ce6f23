#pragma once

#include <QByteArray>

// Cuts DBGp packets out of the byte stream of one connection. A packet is a length field,
// a zero byte, the XML text and a zero byte. The packet ends at its second zero byte: the
// length field's value is never trusted, so a wrong length still frames correctly. Bytes
// after a packet wait for the next call; a packet may arrive over any number of reads and
// several packets in one.
class TDbgpFramer {
 public:
  // The largest packet accepted; Xdebug's biggest real answers are a few MiB.
  static constexpr qsizetype kDefaultMaxPacketSize = 64 * 1024 * 1024;

  enum class TResult { Packet, NeedMore, Overflow };

  explicit TDbgpFramer(qsizetype maxPacketSize = kDefaultMaxPacketSize);

  // Adds bytes read from the connection.
  void Append(const QByteArray& bytes);

  // Packet: the XML text of the next complete packet is moved into `xml` (it may be empty).
  // NeedMore: no complete packet is buffered yet.
  // Overflow: the packet being received is already larger than the maximum; everything
  // buffered is dropped, since the stream cannot be trusted after that.
  TResult TakePacket(QByteArray& xml);

  // Forgets everything buffered (a new connection starts clean).
  void Clear();

  qsizetype Buffered() const { return buffer_.size() - start_; }

 private:
  qsizetype maxPacketSize_;
  QByteArray buffer_;
  qsizetype start_ = 0;    // where the next packet begins in buffer_
  qsizetype scanned_ = 0;  // bytes after start_ already searched for the terminator
};
