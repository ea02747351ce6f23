/*
 * Reads and writes lists with one entry a line. Reading goes piece by piece and can stop early,
 * while writing builds the whole content first and leaves the replacing to WriteFileAtomically.
 */
#include "base/text_list_file.h"

#include <QDir>
#include <QFileInfo>

#include "base/atomic_file.h"
#include "base/regular_file.h"

QStringList ReadTextLines(const QString& path) {
  QStringList lines;
  ForEachTextLine(path, [&lines](const QString& line) {
    lines << line;
    return true;
  });
  return lines;
}

void ForEachTextLine(const QString& path, const std::function<bool(const QString& line)>& take) {
  // These lists are read at start-up: a FIFO or a device in their place must not block it.
  TRegularFile file;
  if (!file.Open(path)) return;
  const auto takeLine = [&take](QByteArrayView line) {
    // One '\r' is dropped, so "\r\n" line breaks work too.
    if (line.endsWith('\r')) line.chop(1);
    return take(QString::fromUtf8(line));
  };
  // Holds the unfinished line between reads: after "ab\ncd" the "cd" waits for more, so a UTF-8
  // character split across two reads is still decoded whole.
  QByteArray pending;
  char piece[1 << 16];
  qint64 got = 0;
  while ((got = file.Read(piece, sizeof piece)) > 0) {
    pending.append(piece, got);
    qsizetype start = 0;
    for (qsizetype end; (end = pending.indexOf('\n', start)) >= 0; start = end + 1) {
      if (!takeLine(QByteArrayView(pending).sliced(start, end - start))) return;
    }
    pending.remove(0, start);
  }
  // The last line may lack its break; after a final '\n' nothing is left.
  if (!pending.isEmpty()) takeLine(pending);
}

bool WriteTextLines(const QString& path, const QStringList& lines, QString* error) {
  QByteArray bytes;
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
