/*
 * Checks the rows of folder pairs in one pass that stops at the first problem, and separately
 * reduces them to the rows worth storing. Both functions skip the same unused rows, through
 * IsUnused, so a row the check passed over is also one that is dropped.
 */
#include "project/path_mapping_checks.h"

#include <QHash>

namespace {

// Both sides must be blank: a row with one side filled goes on to FolderProblem, which asks for
// the other.
bool IsUnused(const TFolderMapping& row) {
  return row.serverFolder.trimmed().isEmpty() && row.localFolder.trimmed().isEmpty();
}

// Why `folder` cannot be one side of a mapping, or nothing.
std::optional<QString> FolderProblem(const QString& folder, const QString& what) {
  const QString trimmed = folder.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Please enter the %1.").arg(what);
  // Paths travel with '/' both ways, whatever the machine PHP runs on.
  if (!trimmed.startsWith(QLatin1Char('/'))) {
    return QStringLiteral("The %1 must be an absolute path, starting with /: %2")
        .arg(what, trimmed);
  }
  return std::nullopt;
}

}  // namespace

std::optional<TPathMappingProblem> CheckPathMappings(const QList<TFolderMapping>& rows) {
  QHash<QString, int> serverRows;  // normalized server folder → its first row
  for (int row = 0; row < rows.size(); ++row) {
    if (IsUnused(rows[row])) continue;
    if (const auto problem = FolderProblem(rows[row].serverFolder, "folder on the server")) {
      return TPathMappingProblem{*problem, row, 0};
    }
    if (const auto problem = FolderProblem(rows[row].localFolder, "folder here")) {
      return TPathMappingProblem{*problem, row, 1};
    }
    const QString server = NormalizedFolder(rows[row].serverFolder);
    // The later row is the one reported, with both numbers counted from 1: the same folder in rows
    // 0 and 2 reads "rows 2"-free as "rows 1 and 3", and the caret goes to row 2.
    if (const auto first = serverRows.constFind(server); first != serverRows.cend()) {
      return TPathMappingProblem{
          QStringLiteral("The folder on the server %1 is mapped twice, in rows %2 and %3.")
              .arg(server)
              .arg(*first + 1)
              .arg(row + 1),
          row, 0};
    }
    serverRows.insert(server, row);
  }
  return std::nullopt;
}

// Does no checking of its own, so bad or repeated folders pass through unless CheckPathMappings
// ran first.
QList<TFolderMapping> PathMappingsToKeep(const QList<TFolderMapping>& rows) {
  QList<TFolderMapping> kept;
  for (const TFolderMapping& row : rows) {
    if (!IsUnused(row)) kept.append({row.serverFolder.trimmed(), row.localFolder.trimmed()});
  }
  return kept;
}
