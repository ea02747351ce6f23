#pragma once

#include <QString>
#include <QTemporaryDir>

// A real file system that is full after a few bytes: a tmpfs of the given size mounted on a
// fresh temporary folder while the object lives, so writes fail with ENOSPC as on a full disk.
// Mounting needs root (or CAP_SYS_ADMIN); when it is not permitted, IsMounted() is false and
// Error() says why, for QSKIP.
class TSmallDisk {
 public:
  explicit TSmallDisk(qint64 bytes);
  // Unmounts; whatever was written there is gone.
  ~TSmallDisk();
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;

  bool IsMounted() const { return mounted_; }
  const QString& Error() const { return error_; }
  // A path inside the small file system.
  QString FilePath(const QString& name) const { return folder_.filePath(name); }

 private:
  QTemporaryDir folder_;
  bool mounted_ = false;
  QString error_;
};
