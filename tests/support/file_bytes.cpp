/*
 * Reads and writes whole files in binary; an unreadable file looks like an empty one, and a short
 * write returns false.
 */
#include "support/file_bytes.h"

#include <QFile>

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
