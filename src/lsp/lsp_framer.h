#pragma once

#include <QByteArray>
#include <QString>

// The Content-Length framing of the Language Server Protocol: each message is a header of
// "Name: value" lines ended by an empty line ("\r\n\r\n"), then exactly Content-Length bytes of
// JSON. The framer takes the bytes as they come from a pipe, in pieces of any size (one message
// over many reads, several messages in one read, a header cut anywhere), and hands out whole
// message bodies. Headers other than Content-Length (Content-Type) are ignored.
//
// A header without a valid Content-Length, a header that grows past kMaxHeader or a body past
// kMaxBody make the stream broken for good: the peer cannot be trusted to resynchronise, so its
// owner ends it. Not thread-safe; one per stream.
class TLspFramer final {
 public:
  static constexpr qsizetype kMaxHeader = 8 * 1024;
  static constexpr qsizetype kMaxBody = 64 * 1024 * 1024;

  // The framed form of `body`, ready to write.
  static QByteArray Frame(const QByteArray& body);

  // Adds bytes read from the stream. Ignored once the stream is broken.
  void Feed(const QByteArray& bytes);
  // Takes the next whole body into `body`; false when none is complete yet or the stream is
  // broken (see Broken()).
  bool Next(QByteArray& body);
  // Whether the stream broke, and why (empty while it is fine).
  bool Broken() const { return !error_.isEmpty(); }
  const QString& Error() const { return error_; }
  // Forgets everything, for a new stream.
  void Reset();

 private:
  // Reads the header at the start of buffer_ once it is complete; false when more bytes are
  // needed or it is malformed (error_ then says why).
  bool ReadHeader();

  QByteArray buffer_;
  qsizetype bodyLength_ = -1;  // of the message whose header was read, -1 before that
  QString error_;
};
