#include "project/file_transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "base/sys_error.h"

namespace {

class TFd {
 public:
  explicit TFd(int fd = -1) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int get() const { return fd_; }
  void reset(int fd) { fd_ = fd; }
  // Closes now so that a failed close (a delayed write error) is seen; errno tells why.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool Fail(QString& error, int code) {
  error = code == EEXIST ? QString::fromLatin1(kFileExistsText) : SysErrorText(code);
  return false;
}

// A name beside `target` for the new entry while the old one still stands; the leading dot
// keeps it out of most listings should the process die before the swap.
QByteArray TemporaryName(const QByteArray& target) {
  const qsizetype slash = target.lastIndexOf('/');
  return target.left(slash + 1) + '.' + target.mid(slash + 1) + ".tlv" +
         QByteArray::number(QRandomGenerator::global()->generate(), 16);
}

bool WriteAll(int fd, const char* data, ssize_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

bool CopyByReading(int in, int out) {
  std::vector<char> buffer(256 * 1024);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!WriteAll(out, buffer.data(), got)) return false;
  }
}

// copy_file_range lets the kernel copy (or share extents) without the bytes passing through
// this process; where it cannot be used at all, plain reads and writes do the work.
bool CopyBytes(int in, int out) {
  off_t copied = 0;
  for (;;) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    if (n > 0) {
      copied += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Some file systems (procfs-like ones) report 0 at once for files that do have bytes;
    // reading confirms the end cheaply for a file that is truly empty.
    if (copied == 0 && (n == 0 || errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                        errno == EOPNOTSUPP || errno == EBADF)) {
      return CopyByReading(in, out);
    }
    return n == 0;
  }
}

// Opens a new file for writing where nothing exists, at `target` or, when replacing, at a
// temporary name beside it (returned in `written`). -1 with errno on failure.
int CreateTarget(const QByteArray& target, bool replace, QByteArray& written) {
  written = target;
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
  int fd = ::open(target.constData(), flags, 0600);
  for (int attempt = 0; fd < 0 && errno == EEXIST && replace && attempt < 100; ++attempt) {
    written = TemporaryName(target);
    fd = ::open(written.constData(), flags, 0600);
  }
  return fd;
}

bool RenameNoReplace(const QByteArray& source, const QByteArray& target) {
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
      0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot refuse a replacement by itself; look first. A target appearing
  // between the look and the rename would be replaced: no project copy runs beside
  // another writer.
  struct stat existing;
  if (::lstat(target.constData(), &existing) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(source.constData(), target.constData()) == 0;
}

bool ReadLink(const QByteArray& path, QByteArray& text, int& code) {
  QByteArray buffer(256, Qt::Uninitialized);
  for (;;) {
    const ssize_t size = ::readlink(path.constData(), buffer.data(), buffer.size());
    if (size < 0) {
      code = errno;
      return false;
    }
    if (size < buffer.size()) {
      text = buffer.left(size);
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

bool CopyRegularFile(const QByteArray& source, const QByteArray& target, bool replace,
                     QString& error) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
  TFd in(::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat status;
  if (in.get() < 0 || ::fstat(in.get(), &status) != 0) return Fail(error, errno);
  if (!S_ISREG(status.st_mode)) {
    error =
        QStringLiteral("Cannot copy %1: not a regular file").arg(QString::fromLocal8Bit(source));
    return false;
  }
  QByteArray written;
  TFd out(CreateTarget(target, replace, written));
  if (out.get() < 0) return Fail(error, errno);

  const struct timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
  bool ok = CopyBytes(in.get(), out.get()) && ::fchmod(out.get(), status.st_mode & 07777) == 0 &&
            ::futimens(out.get(), times) == 0;
  int code = errno;
  if (!out.Close() && ok) {
    ok = false;
    code = errno;
  }
  if (ok && written != target && ::rename(written.constData(), target.constData()) != 0) {
    ok = false;
    code = errno;
  }
  if (ok) return true;
  ::unlink(written.constData());  // only ever a file this call created
  return Fail(error, code);
}

bool CopySymlink(const QByteArray& source, const QByteArray& target, bool replace, QString& error) {
  QByteArray text;
  int code = 0;
  if (!ReadLink(source, text, code)) return Fail(error, code);
  if (::symlink(text.constData(), target.constData()) == 0) return true;
  if (errno != EEXIST || !replace) return Fail(error, errno);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray temporary = TemporaryName(target);
    if (::symlink(text.constData(), temporary.constData()) != 0) {
      if (errno == EEXIST) continue;
      return Fail(error, errno);
    }
    if (::rename(temporary.constData(), target.constData()) == 0) return true;
    code = errno;
    ::unlink(temporary.constData());
    return Fail(error, code);
  }
  return Fail(error, EEXIST);
}

bool MoveEntry(const QByteArray& source, const QByteArray& target, QString& error) {
  if (RenameNoReplace(source, target)) return true;
  if (errno != EXDEV) return Fail(error, errno);
  struct stat status;
  if (::lstat(source.constData(), &status) != 0) return Fail(error, errno);
  bool copied = false;
  if (S_ISLNK(status.st_mode)) {
    copied = CopySymlink(source, target, false, error);
  } else if (S_ISREG(status.st_mode)) {
    copied = CopyRegularFile(source, target, false, error);
  } else {
    return Fail(error, EXDEV);
  }
  if (!copied) return false;
  if (::unlink(source.constData()) == 0) return true;
  // Keep one copy only: the source could not go, so the move did not happen.
  const int code = errno;
  ::unlink(target.constData());
  return Fail(error, code);
}
