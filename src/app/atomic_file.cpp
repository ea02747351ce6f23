#include "app/atomic_file.h"

#include <QSaveFile>

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  // commit() alone is not enough: Qt 6.4 still renames the temporary file over the old one
  // when flushing its buffer fails (a full disk), so the flush is checked first.
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
      file.commit()) {
    return true;
  }
  if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
  return false;
}
