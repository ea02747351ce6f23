/*
 * Builds the note from one line naming the file that runs and a second that offers either the
 * given mapping or a folder and file name cut from the server path.
 */
#include "debugger/server_file_note.h"

namespace {

const QString kWhere = QStringLiteral("File > Path Mappings...");

}  // namespace

QString ServerFileNote(const QString& serverPath, const QString& localPath,
                       const std::optional<TFolderMapping>& suggestion) {
  QString note = serverPath == localPath
                     ? QStringLiteral(
                           "The script runs %1, which is not on this machine; it is shown "
                           "read-only as the debugger sent it.")
                           .arg(serverPath)
                     : QStringLiteral(
                           "The script runs %1, which the path mappings place at %2; that file "
                           "is not on this machine, so it is shown read-only as the debugger "
                           "sent it.")
                           .arg(serverPath, localPath);
  // Here arg applies to the new literal alone, not to the note already built, so a percent sign in
  // a path there stays as it is.
  if (suggestion) {
    return note + QStringLiteral(
                      "\nA path mapping from the server folder %1 to %2 (%3) would "
                      "open the local file.")
                      .arg(suggestion->serverFolder, suggestion->localFolder, kWhere);
  }
  // For /srv/app/index.php the last slash is at 8, giving /srv/app and index.php; a slash at 0, or
  // none (-1), gives / as the folder.
  const qsizetype slash = serverPath.lastIndexOf(QLatin1Char('/'));
  return note + QStringLiteral(
                    "\nTo debug a copy on this machine, map the server folder %1 to the "
                    "folder that holds %2 here (%3).")
                    .arg(slash > 0 ? serverPath.left(slash) : QStringLiteral("/"),
                         serverPath.mid(slash + 1), kWhere);
}
