#include "base/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/sys_error.h"

TAtomicFile::TAtomicFile(const QString& path) : file_(path) {}

bool TAtomicFile::Open() {
  if (file_.open(QIODevice::WriteOnly)) return true;
  fail(file_.errorString());
  return false;
}

bool TAtomicFile::Write(QByteArrayView bytes) {
  const off_t start = ::lseek(file_.handle(), 0, SEEK_CUR);
  // Straight to the descriptor: QSaveFile forgets errno after a write that is cut short (the
  // usual way a disk runs full) and then reports "Unknown error". A second write after a
  // short one tells the reason.
  const char* data = bytes.data();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(file_.handle(), data, size_t(left));
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(SysErrorText(errno));
      return false;
    }
    data += written;
    left -= written;
  }
  // The disk starts on these bytes now, while the next ones are written, instead of all at once
  // in Commit's sync: a large file is on disk sooner. Only a hint; the sync tells of failures.
  if (start >= 0 && !bytes.isEmpty()) {
    ::sync_file_range(file_.handle(), start, bytes.size(), SYNC_FILE_RANGE_WRITE);
  }
  return true;
}

bool TAtomicFile::Commit() {
  // QSaveFile syncs too but ignores the result; a file system that allocates late may only now
  // find the disk full. EINVAL: this file system cannot sync, nothing is wrong.
  if (::fdatasync(file_.handle()) != 0 && errno != EINVAL) {
    fail(SysErrorText(errno));
    return false;
  }
  if (file_.commit()) return true;
  fail(file_.errorString());
  return false;
}

void TAtomicFile::fail(const QString& reason) {
  error_ = QStringLiteral("Cannot write %1: %2").arg(file_.fileName(), reason);
}

bool WriteFileAtomically(const QString& path, QByteArrayView bytes, QString* error) {
  TAtomicFile file(path);
  if (file.Open() && file.Write(bytes) && file.Commit()) return true;
  if (error) *error = file.ErrorText();
  return false;
}
