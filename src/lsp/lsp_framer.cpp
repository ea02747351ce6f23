/*
 * Cuts a byte stream into message bodies using one buffer and a pending length. Feed appends
 * bytes; Next, called until it returns false, has ReadHeader strip a header and store its length,
 * then waits for that many bytes. A non-empty error text stops both until Reset.
 */
#include "lsp/lsp_framer.h"

#include <QList>

QByteArray TLspFramer::Frame(const QByteArray& body) {
  return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void TLspFramer::Feed(const QByteArray& bytes) {
  if (Broken()) return;
  buffer_.append(bytes);
}

bool TLspFramer::Next(QByteArray& body) {
  if (Broken()) return false;
  // A length kept from an earlier call means the header has already left the buffer; parsing again
  // would take body bytes for a header.
  if (bodyLength_ < 0 && !ReadHeader()) return false;
  if (buffer_.size() < bodyLength_) return false;
  body = buffer_.left(bodyLength_);
  buffer_.remove(0, bodyLength_);
  bodyLength_ = -1;
  return true;
}

void TLspFramer::Reset() {
  buffer_.clear();
  bodyLength_ = -1;
  error_.clear();
}

bool TLspFramer::ReadHeader() {
  const qsizetype end = buffer_.indexOf("\r\n\r\n");
  if (end < 0) {
    if (buffer_.size() > kMaxHeader)
      error_ = QStringLiteral("a message header longer than %1 bytes").arg(kMaxHeader);
    return false;
  }
  // Checked again here because an oversized header may arrive complete, terminator included,
  // before the check above ever sees it.
  if (end > kMaxHeader) {
    error_ = QStringLiteral("a message header longer than %1 bytes").arg(kMaxHeader);
    return false;
  }
  qsizetype length = -1;
  const QList<QByteArray> lines = buffer_.left(end).split('\n');
  for (QByteArray line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) {
      error_ = QStringLiteral("a malformed message header line \"%1\"")
                   .arg(QString::fromLatin1(line.left(80)));
      return false;
    }
    if (line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) != 0) continue;
    const QByteArray value = line.mid(colon + 1).trimmed();
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    // toLongLong accepts a sign; a length is digits only.
    if (!ok || number < 0 || value.startsWith('+') || value.startsWith('-')) {
      error_ = QStringLiteral("an invalid Content-Length \"%1\"")
                   .arg(QString::fromLatin1(value.left(40)));
      return false;
    }
    if (number > kMaxBody) {
      error_ = QStringLiteral("a message of %1 bytes, more than the limit of %2")
                   .arg(number)
                   .arg(kMaxBody);
      return false;
    }
    length = number;
  }
  if (length < 0) {
    error_ = QStringLiteral("a message header without Content-Length");
    return false;
  }
  // The 4 covers the terminator: for "Content-Length: 5\r\n\r\nhello", end is 17, so 21 bytes go
  // and the buffer starts at the body.
  buffer_.remove(0, end + 4);
  bodyLength_ = length;
  return true;
}
