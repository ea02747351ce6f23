#pragma once

#include <QByteArray>
#include <QString>

// Text that arrives from Xdebug: UTF-8 (whatever the XML declaration says), with each byte
// that is not part of a valid UTF-8 sequence read as Latin-1, so no byte is lost and none
// becomes a replacement character. NUL bytes are kept.
QString DbgpText(const char* bytes, qsizetype size);
inline QString DbgpText(const QByteArray& bytes) {
  return DbgpText(bytes.constData(), bytes.size());
}
