/*
 * Does the tree's disk work: Qt lists folders, std::filesystem changes them. The changing
 * functions collect failures in a std::error_code and return false with its text in `error`, which
 * stays untouched on success. Paths cross from Qt to the standard library through native().
 */
#include "project/tree_files.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "base/extension_list.h"
#include "base/name_order.h"
#include "base/path_helpers.h"

namespace fs = std::filesystem;

namespace {

// Uses Qt's own file name encoding, so that both libraries mean the same file when a name is not
// plain ASCII.
fs::path native(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }

QString message(const std::error_code& code) { return QString::fromLocal8Bit(code.message()); }

}  // namespace

TTreeFolderEntries ReadTreeFolder(const QString& directory, const QString& extensions,
                                  bool directoriesOnly) {
  QString folder = directory;
  // The names are appended directly to this string below: "/p/src" must become "/p/src/" to give
  // "/p/src/a.php".
  AddTrailingSeparator(folder);
  const QString lowered = extensions.toLower();
  QStringList directories;
  QStringList files;
  // QDirIterator: QDir's own sorting knows neither natural numbers nor the user's language.
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    // isDir() follows symbolic links, so a link to a folder is listed among the folders.
    if (info.isDir()) {
      directories << info.fileName();
    } else if (!directoriesOnly && FileInExtensionList(info.fileName(), lowered)) {
      files << info.fileName();
    }
  }
  const TNameOrder order;
  // Bare names are sorted and the folder is put in front only afterwards, so the path plays no
  // part in the order.
  order.Sort(directories);
  order.Sort(files);
  TTreeFolderEntries entries;
  for (const QString& name : std::as_const(directories)) entries.directories << folder + name;
  for (const QString& name : std::as_const(files)) entries.files << folder + name;
  return entries;
}

bool MovePath(const QString& oldPath, const QString& newPath, QString& error) {
  std::error_code code;
  // The system would replace an existing file or empty folder without a word; a move in the
  // tree never overwrites.
  if (fs::symlink_status(native(newPath), code).type() != fs::file_type::not_found && !code) {
    error = message(std::make_error_code(std::errc::file_exists));
    return false;
  }
  code.clear();
  fs::rename(native(oldPath), native(newPath), code);
  if (code == std::errc::cross_device_link) {
    // Another file system: copy, and delete the original only once the copy is whole.
    code.clear();
    // Links inside the folder are copied as links; following them would copy their targets'
    // content instead.
    fs::copy(native(oldPath), native(newPath),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks, code);
    if (!code) fs::remove_all(native(oldPath), code);
  }
  if (code) error = message(code);
  return !code;
}

bool DeletePath(const QString& path, QString& error) {
  std::error_code code;
  // A link is removed without touching its target, and a path that does not exist is no error, so
  // the result is then true.
  fs::remove_all(native(path), code);
  if (code) error = message(code);
  return !code;
}

bool CreateFolderPath(const QString& path, QString& error) {
  std::error_code code;
  // A folder that exists already is no error here; NewDirectoryProblem is what tells the user
  // about it.
  fs::create_directories(native(path), code);
  if (code) error = message(code);
  return !code;
}

QString DirectoryPart(const QString& path) {
  // "/p/src/a.php" gives "/p/src/". Without any "/" lastIndexOf returns -1, so the length is 0 and
  // the result is empty.
  return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString NewDirectoryProblem(const QString& baseDirectory, const QString& name) {
  if (name.trimmed().isEmpty()) return QStringLiteral("The name of the new directory is empty.");
  if (QFileInfo(baseDirectory + name).isDir())
    return QStringLiteral("The directory already exists.");
  return {};
}
