/*
 * Keeps copies of unsaved documents in one folder, with an index line per copy holding its file
 * name, a tab and the original path. Saving adds a line, listing reads them back, and discarding
 * removes the folder, which the next save makes again.
 */
#include "editor/recovery_store.h"

#include <QDir>
#include <QFileInfo>

#include "base/atomic_file.h"
#include "base/config_dir.h"
#include "base/text_list_file.h"

namespace {

QString recoveryDir() { return GetConfigDir() + QStringLiteral("Recovery/"); }

QString indexPath() { return recoveryDir() + QStringLiteral("index.txt"); }

}  // namespace

bool SaveRecoveryCopy(const QString& originalPath, QByteArrayView text, QString* error) {
  QDir().mkpath(recoveryDir());
  QStringList index = ReadTextLines(indexPath());
  const QString name =
      originalPath.isEmpty() ? QStringLiteral("Untitled.php") : QFileInfo(originalPath).fileName();
  // The number keeps documents with equal file names apart: with two lines in the index, the next
  // copy is "3-Untitled.php".
  const QString copyPath = recoveryDir() + QStringLiteral("%1-%2").arg(index.size() + 1).arg(name);
  // The copy is written before its index line, so a failed write adds no entry.
  if (!WriteFileAtomically(copyPath, text, error)) return false;
  index << QFileInfo(copyPath).fileName() + QLatin1Char('\t') + originalPath;
  return WriteTextLines(indexPath(), index, error);
}

QList<TRecoveryEntry> RecoveryCopies() {
  QList<TRecoveryEntry> entries;
  for (const QString& line : ReadTextLines(indexPath())) {
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    // Skips lines with no tab (-1) or no copy name (0).
    if (tab <= 0) continue;
    const TRecoveryEntry entry{recoveryDir() + line.left(tab), line.mid(tab + 1)};
    if (QFileInfo::exists(entry.copyPath)) entries << entry;
  }
  return entries;
}

void DiscardRecoveryCopies() { QDir(recoveryDir()).removeRecursively(); }
