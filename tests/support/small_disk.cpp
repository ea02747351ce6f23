/*
 * Mounts in the constructor and unmounts in the destructor; a failure is kept as text, not thrown.
 */
#include "support/small_disk.h"

#include <sys/mount.h>

#include <QFile>
#include <cerrno>
#include <cstring>

TSmallDisk::TSmallDisk(qint64 bytes) {
  if (!folder_.isValid()) {
    error_ = QStringLiteral("no temporary folder to mount on");
    return;
  }
  const QByteArray options = "size=" + QByteArray::number(bytes);
  mounted_ = ::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs",
                     MS_NOSUID | MS_NODEV | MS_NOEXEC, options.constData()) == 0;
  if (!mounted_) {
    error_ = QStringLiteral("cannot mount a tmpfs here (%1)")
                 .arg(QString::fromLocal8Bit(std::strerror(errno)));
  }
}

TSmallDisk::~TSmallDisk() {
  // Runs before folder_ is destroyed, so the temporary folder is already unmounted when removed.
  // MNT_DETACH works even with files still open.
  if (mounted_) ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
}
