/*
 * Builds project file paths and judges the typed texts, leaving it to the dialogs to show what
 * comes back. The first failing check wins. The emptiness tests trim, but the path is built from
 * the untrimmed text.
 */
#include "project/project_dialog_checks.h"

#include <QFileInfo>

#include "base/path_helpers.h"

namespace {

QString WithSeparator(QString path) {
  AddTrailingSeparator(path);
  return path;
}

}  // namespace

QString ProjectFilePath(const QString& directory, const QString& name) {
  return WithSeparator(directory) + name + QStringLiteral(".prj");
}

TNewProjectCheck CheckNewProject(const QString& name, const QString& directory) {
  if (name.trimmed().isEmpty()) return {QStringLiteral("Please specify the project name."), {}};
  if (directory.trimmed().isEmpty())
    return {QStringLiteral("Please specify the project directory."), {}};
  if (!QFileInfo(directory).isDir())
    return {QStringLiteral("The project directory does not exist."), {}};
  // "/work" and "site" give "/work/site.prj". If that exists, the message stays empty, so the
  // caller asks instead of refusing.
  const QString file = ProjectFilePath(directory, name);
  if (QFileInfo::exists(file)) return {{}, file};
  return {};
}

QString CheckSaveProjectAs(const QString& name, const QString& directory) {
  if (name.trimmed().isEmpty()) return QStringLiteral("Please specify the project name.");
  if (directory.trimmed().isEmpty()) return QStringLiteral("Please specify the project directory.");
  return {};
}

// "/work/site" and " /work/site/ " both become "/work/site/", so that is no change.
bool ProjectDirectoryChanged(const QString& typed, const QString& directory) {
  // Folder names that differ in letter case are different folders on Linux.
  return WithSeparator(typed.trimmed())
             .compare(WithSeparator(directory.trimmed()), PlatformCaseRule()) != 0;
}
