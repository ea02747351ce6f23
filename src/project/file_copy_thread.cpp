#include "project/file_copy_thread.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QMutexLocker>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "base/path_helpers.h"
#include "base/sys_error.h"
#include "project/file_transfer.h"

namespace {

// Paths in the walk are built by plain joining, so each folder must end with a slash.
QByteArray WithSlash(QString path) {
  AddTrailingSeparator(path);
  return QFile::encodeName(path);
}

// Creates the folder with its missing parents; 0 when it exists as a folder afterwards,
// else the reason.
int MakeFolders(const QByteArray& folder, struct stat& status) {
  std::error_code failure;
  std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), failure);
  if (failure) return failure.value() ? failure.value() : EIO;
  // stat follows links, so a link to a folder is accepted as a folder. The caller takes the
  // target's identity from `status`.
  if (::stat(folder.constData(), &status) != 0) return errno;
  return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

TFileCopyThread::TFileCopyThread(TCopyJob job, QObject* parent)
    : QThread(parent), job_(std::move(job)) {}

TFileCopyThread::~TFileCopyThread() {
  // Must come before wait(), which would otherwise last for the rest of the walk, or without end
  // if the worker is waiting for an acknowledgement.
  Stop();
  wait();
}

void TFileCopyThread::Stop() {
  requestInterruption();
  // The worker tests the request while it holds this mutex, so it either sees the request or is
  // already waiting when wakeAll() runs; no wake-up is lost.
  QMutexLocker lock(&boxMutex_);
  boxClosed_.wakeAll();
}

void TFileCopyThread::Acknowledge() {
  QMutexLocker lock(&boxMutex_);
  acknowledged_ = true;
  boxClosed_.wakeAll();
}

void TFileCopyThread::ReportCount() {
  if (processed_ == reported_) return;
  reported_ = processed_;
  emit copyProgress(processed_, false);
}

void TFileCopyThread::ShowError(const QString& text) {
  // The bar stands at the files done while the box is open.
  ReportCount();
  {
    QMutexLocker lock(&boxMutex_);
    acknowledged_ = false;
  }
  // Emitted unlocked: a receiver connected directly acknowledges on this very thread.
  emit copyStatus(text, true);
  QMutexLocker lock(&boxMutex_);
  while (!acknowledged_ && !isInterruptionRequested()) boxClosed_.wait(&boxMutex_);
}

void TFileCopyThread::run() {
  emit copyStatus(QStringLiteral("Checking target directory ..."), false);
  const QByteArray target = WithSlash(job_.targetDirectory);
  struct stat targetStatus;
  if (const int code = MakeFolders(target, targetStatus)) {
    ShowError(SysErrorText(code));
    if (!isInterruptionRequested()) emit copyDone(false);
    return;
  }
  targetDevice_ = targetStatus.st_dev;
  targetInode_ = targetStatus.st_ino;
  emit copyStatus(QStringLiteral("Preparing ..."), false);

  const QByteArray source = WithSlash(job_.sourceDirectory);
  // The same folder under another spelling (a link on the way): every file is in place.
  const bool sameFolder = IsTarget(source);
  emit copyProgress(sameFolder ? 0 : CountFiles(source), true);
  const bool done = sameFolder || CopyTree(source, target);
  if (!job_.copy && !sameFolder) ::rmdir(source.constData());
  ReportCount();
  RenameProjectFile(target);
  if (!isInterruptionRequested()) emit copyDone(done);
}

bool TFileCopyThread::ReadEntries(const QByteArray& folder, std::vector<TEntry>& entries,
                                  int& code) const {
  DIR* dir = ::opendir(folder.constData());
  if (!dir) {
    code = errno;
    return false;
  }
  for (;;) {
    // readdir returns null both at the end and on an error; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) break;
    const char* name = entry->d_name;
    // Drops exactly "." and "..", which would send the walk round in circles; names such as ".x"
    // and "..x" are kept.
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    unsigned char type = entry->d_type;
    // Some file systems report no type. The query does not follow links, so a link to a folder
    // remains a link.
    if (type == DT_UNKNOWN) {
      struct stat status;
      if (::fstatat(::dirfd(dir), name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        type = S_ISDIR(status.st_mode)   ? DT_DIR
               : S_ISLNK(status.st_mode) ? DT_LNK
               : S_ISREG(status.st_mode) ? DT_REG
                                         : DT_UNKNOWN;
      }
    }
    const TKind kind = type == DT_DIR   ? TKind::kFolder
                       : type == DT_LNK ? TKind::kLink
                       : type == DT_REG ? TKind::kFile
                                        : TKind::kOther;
    entries.push_back({QByteArray(name), kind});
  }
  // Saved before closedir, which may change errno.
  code = errno;
  ::closedir(dir);
  if (code != 0) return false;
  // Name order makes the walk, the status texts and the place where a failure stops the
  // same on every run.
  std::sort(entries.begin(), entries.end(),
            [](const TEntry& a, const TEntry& b) { return a.name < b.name; });
  return true;
}

bool TFileCopyThread::IsTarget(const QByteArray& folder) const {
  struct stat status;
  return ::stat(folder.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_dev == targetDevice_ && status.st_ino == targetInode_;
}

int TFileCopyThread::CountFiles(const QByteArray& folder) const {
  std::vector<TEntry> entries;
  int code = 0;
  // An unreadable folder adds nothing here; the count only sizes the progress bar, and CopyTree()
  // reports the error when it gets there.
  if (!ReadEntries(folder, entries, code)) return 0;
  int count = 0;
  for (const TEntry& entry : entries) {
    if (isInterruptionRequested()) break;
    if (entry.kind != TKind::kFolder) {
      ++count;
    } else if (const QByteArray path = folder + entry.name + '/'; !IsTarget(path)) {
      count += CountFiles(path);
    }
  }
  return count;
}

bool TFileCopyThread::CopyTree(const QByteArray& source, const QByteArray& target) {
  std::vector<TEntry> entries;
  int code = 0;
  // The whole list is read and the folder closed before any entry is processed, so moving files
  // away cannot disturb the reading.
  if (!ReadEntries(source, entries, code)) {
    ShowError(SysErrorText(code));
    return false;
  }
  for (const TEntry& entry : entries) {
    // A stop is not a failure: the result stays true, and run() tests the request again before it
    // would send copyDone.
    if (isInterruptionRequested()) break;
    const QByteArray from = source + entry.name;
    const QByteArray to = target + entry.name;
    const bool ok = entry.kind == TKind::kFolder ? CopyFolder(from + '/', to + '/')
                                                 : CopyFileStep(from, to, entry.kind);
    if (!ok) return false;
  }
  return true;
}

bool TFileCopyThread::CopyFolder(const QByteArray& source, const QByteArray& target) {
  // Copying /p into /p/new would otherwise reach /p/new and copy it into itself.
  if (IsTarget(source)) return true;
  struct stat status;
  if (::lstat(source.constData(), &status) != 0) {
    ShowError(SysErrorText());
    return false;
  }
  // Owner-only while it fills, so a read-only source folder does not lock out its own
  // copy; its real permissions come once its entries are in.
  const bool created = ::mkdir(target.constData(), 0700) == 0;
  if (!created) {
    const int code = errno;
    struct stat existing;
    // An existing folder, even one reached through a link, is filled further; anything else of
    // that name is reported as not a directory.
    if (code != EEXIST || ::stat(target.constData(), &existing) != 0 ||
        !S_ISDIR(existing.st_mode)) {
      ShowError(SysErrorText(code == EEXIST ? ENOTDIR : code));
      return false;
    }
  }
  const bool ok = CopyTree(source, target);
  // Only a folder created here takes the source's permissions; one that existed keeps its own. The
  // mask removes the file type bits from the mode.
  if (created) ::chmod(target.constData(), status.st_mode & 07777);
  // rmdir removes nothing but an empty folder: whatever could not be moved keeps its
  // folder, and so does everything after a stop.
  if (!job_.copy) ::rmdir(source.constData());
  return ok;
}

bool TFileCopyThread::CopyFileStep(const QByteArray& source, const QByteArray& target, TKind kind) {
  // A queued signal per file wakes the owner's thread for every file, which costs more than
  // copying a small file; what the user sees changes once a frame at most anyway.
  const bool report = !sinceReport_.isValid() ||
                      std::chrono::nanoseconds(sinceReport_.nsecsElapsed()) >= reportInterval_;
  if (report) {
    sinceReport_.start();
    const QString path = QFile::decodeName(source);
    emit copyStatus(job_.copy ? QStringLiteral("Copying %1 ...").arg(path)
                              : QStringLiteral("Moving %1 ...").arg(path),
                    false);
  }
  QString error;
  bool ok = false;
  if (job_.copy) {
    ok = kind == TKind::kLink ? CopySymlink(source, target, true, error)
                              : CopyRegularFile(source, target, true, error);
  } else {
    ok = MoveEntry(source, target, error);
  }
  if (!ok) {
    ShowError(error);
    return false;
  }
  ++processed_;
  if (report) ReportCount();
  return true;
}

void TFileCopyThread::RenameProjectFile(const QByteArray& target) const {
  const QString folder = QFile::decodeName(target);
  const QString oldPath = folder + job_.oldName + QStringLiteral(".prj");
  const QString newPath = folder + job_.newName + QStringLiteral(".prj");
  if (QString::compare(oldPath, newPath, PlatformCaseRule()) == 0) return;
  struct stat status;
  const QByteArray old = QFile::encodeName(oldPath);
  // Without a project file of the old name in the target there is nothing to rename.
  if (::lstat(old.constData(), &status) != 0) return;
  // Never over an existing file of the new name: that is another project's file. The new
  // project then opens that file.
  QString ignored;
  MoveEntry(old, QFile::encodeName(newPath), ignored);
}
