/*
 * Reads and writes text files as UTF-8, one string per line. ReadTextLines collects what
 * ForEachTextLine streams; a file that cannot be opened gives no lines and no error, while the
 * writers return false on failure.
 */
#include "app/text_list_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/atomic_file.h"

QStringList ReadTextLines(const QString& path) {
  QStringList lines;
  ForEachTextLine(path, [&lines](const QString& line) {
    lines << line;
    return true;
  });
  return lines;
}

void ForEachTextLine(const QString& path, const std::function<bool(const QString& line)>& take) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  while (!file.atEnd()) {
    QByteArray line = file.readLine();
    // The order matters: "a\r\n" loses both bytes, and a last line without a break stays whole.
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    if (!take(QString::fromUtf8(line))) return;
  }
}

bool WriteTextLines(const QString& path, const QStringList& lines, QString* error) {
  QByteArray bytes;
  // Every line gets a break, so an empty list writes an empty file.
  for (const QString& line : lines) bytes += line.toUtf8() + '\n';
  return WriteFileAtomically(path, bytes, error);
}

bool WriteTextLinesCreatingFolder(const QString& path, const QStringList& lines, QString* error) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("Cannot create the folder %1").arg(folder);
    return false;
  }
  return WriteTextLines(path, lines, error);
}
