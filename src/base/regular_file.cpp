/*
 * Opens a file for reading after checking its kind, then reads it in bounded pieces. Open encodes
 * the path and leaves the work to OpenNative, which must succeed before Read, ReadAll or Rewind
 * has a descriptor to use. ReadAll is built on Read, and both go on from the descriptor's current
 * offset, which Rewind sets back to the start. Failures go through fail, which puts the path into
 * the message.
 */
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>

#include "base/sys_error.h"

namespace {

constexpr qint64 kReadPiece = 1 << 20;

// What a file of `mode` is, for a message; empty for a regular file.
QString KindOf(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return QStringLiteral("a folder");
  if (S_ISFIFO(mode)) return QStringLiteral("a named pipe (FIFO)");
  if (S_ISSOCK(mode)) return QStringLiteral("a socket");
  if (S_ISCHR(mode)) return QStringLiteral("a character device");
  if (S_ISBLK(mode)) return QStringLiteral("a block device");
  return QStringLiteral("a special file");
}

QString NotRegular(const QString& kind) {
  return QStringLiteral("it is %1, not a regular file").arg(kind);
}

}  // namespace

TRegularFile::~TRegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool TRegularFile::Open(const QString& path) { return OpenNative(QFile::encodeName(path)); }

bool TRegularFile::OpenNative(const QByteArray& path) {
  // An instance can be opened again: the earlier descriptor is closed and the state reset first,
  // so a failed open does not leave the previous file readable.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = -1;
  path_ = path;
  error_.clear();
  struct stat info;
  if (::stat(path.constData(), &info) != 0) {
    fail(SysErrorText(errno));
    return false;
  }
  if (const QString kind = KindOf(info.st_mode); !kind.isEmpty()) {
    fail(NotRegular(kind));
    return false;
  }
  const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    fail(SysErrorText(errno));
    return false;
  }
  // The path may have been swapped since the check above.
  QString failure;
  if (::fstat(fd, &info) != 0) {
    failure = SysErrorText(errno);
  } else if (const QString kind = KindOf(info.st_mode); !kind.isEmpty()) {
    failure = NotRegular(kind);
  }
  if (!failure.isEmpty()) {
    fail(failure);
    ::close(fd);
    return false;
  }
  // The descriptor is stored only after both checks pass; until then the failure branch has to
  // close it itself.
  fd_ = fd;
  size_ = info.st_size;
  return true;
}

qint64 TRegularFile::Read(char* buffer, qint64 size) {
  qint64 done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd_, buffer + done, size_t(std::min(size - done, kReadPiece)));
    if (got == 0) break;
    if (got < 0) {
      // A signal can interrupt a read before any data arrives; the same piece is then asked for
      // again.
      if (errno == EINTR) continue;
      fail(SysErrorText(errno));
      return -1;
    }
    done += got;
  }
  return done;
}

bool TRegularFile::ReadAll(QByteArray& bytes) {
  bytes.clear();
  // The size is a hint (files in /proc say 0): read on until the end whatever it says.
  qint64 room = std::max(size_, qint64(4096));
  for (;;) {
    const qsizetype done = bytes.size();
    bytes.resize(done + qsizetype(room));
    const qint64 got = Read(bytes.data() + done, room);
    if (got < 0) {
      bytes.truncate(done);
      return false;
    }
    bytes.truncate(done + qsizetype(got));
    // Read stops short only at the end of the file. A 10000-byte file fills its first room of
    // 10000 exactly, so a second round with room for 65536 gets 0 bytes and ends the loop.
    if (got < room) return true;
    room = std::max(room, qint64(1) << 16);
  }
}

bool TRegularFile::Rewind() {
  if (::lseek(fd_, 0, SEEK_SET) == 0) return true;
  fail(SysErrorText(errno));
  return false;
}

void TRegularFile::fail(const QString& reason) {
  error_ = QStringLiteral("Cannot read %1: %2").arg(QFile::decodeName(path_), reason);
}
