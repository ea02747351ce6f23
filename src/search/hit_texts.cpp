#include "search/hit_texts.h"

#include <QDir>
#include <QStringList>
#include <algorithm>

namespace {

const QChar kEllipsis(0x2026);

QString Counted(int count, const char* noun) {
  return QStringLiteral("%1 %2%3")
      .arg(count)
      .arg(QLatin1String(noun))
      .arg(count == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

QString HitFileLabel(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return path;
  // The engine builds its paths from the folder as given, so the folder's own spelling is the
  // prefix to look for; only its trailing separators may differ.
  QString prefix = folder;
  while (prefix.size() > 1 && prefix.endsWith(QLatin1Char('/'))) prefix.chop(1);
  if (!prefix.endsWith(QLatin1Char('/'))) prefix += QLatin1Char('/');
  if (path.size() <= prefix.size() || !path.startsWith(prefix)) return path;
  return path.mid(prefix.size());
}

QString HitFileRow(const QString& label, int hits) {
  return QStringLiteral("%1 (%2)").arg(label).arg(hits);
}

THitRowText HitLineRow(const TFindHit& hit) {
  const QString& line = hit.lineText;
  const int size = int(line.size());
  const int start = std::clamp(hit.start, 0, size);
  const int end = std::clamp(hit.start + hit.length, start, size);
  int from = 0;
  while (from < start && line[from].isSpace()) ++from;
  int to = size;
  bool cutBefore = false, cutAfter = false;
  if (to - from > kHitRowMaxChars) {
    if (start - from > kHitRowCharsBefore) {
      from = start - kHitRowCharsBefore;
      cutBefore = true;
      if (line[from].isLowSurrogate()) ++from;
    }
    if (to - from > kHitRowMaxChars) {
      to = from + kHitRowMaxChars;
      cutAfter = true;
      if (line[to].isLowSurrogate()) --to;
    }
  }
  QString shown = line.mid(from, to - from);
  // Tabs and other control characters would draw as boxes or jump the columns.
  for (QChar& c : shown) {
    if (c.unicode() < 0x20) c = QLatin1Char(' ');
  }
  QString prefix = QString::number(hit.line) + QStringLiteral(": ");
  if (cutBefore) prefix += kEllipsis;
  THitRowText row;
  row.text = prefix + shown;
  if (cutAfter) row.text += kEllipsis;
  row.markStart = int(prefix.size()) + start - from;
  row.markLength = std::max(0, std::min(end, to) - start);
  return row;
}

QString SearchTitle(const TFindRequest& request) {
  QString title = QStringLiteral("Searching for \"%1\" ").arg(request.text);
  title += request.searchDocuments
               ? QStringLiteral("in the open files")
               : QStringLiteral("in %1").arg(QDir::toNativeSeparators(request.folder));
  QStringList options;
  if (request.caseSensitive) options << QStringLiteral("case sensitive");
  if (request.wholeWords) options << QStringLiteral("whole words");
  if (request.regularExpression) options << QStringLiteral("regular expression");
  if (!options.isEmpty()) title += QStringLiteral(" (%1)").arg(options.join(QStringLiteral(", ")));
  return title;
}

QString SearchProgressText(int searched, int found, int hits) {
  return QStringLiteral("%1 of %2 searched, %3")
      .arg(searched)
      .arg(Counted(found, "file"), Counted(hits, "hit"));
}

QString HitsInFilesText(int hits, int hitFiles) {
  const QString where = hits > 0 ? QStringLiteral(" in ") + Counted(hitFiles, "file") : QString();
  return Counted(hits, "hit") + where;
}

QString SearchEndText(int searched, int found, int hits, int hitFiles, bool cancelled) {
  if (cancelled) {
    return QStringLiteral("Cancelled after %1 of %2, %3")
        .arg(searched)
        .arg(Counted(found, "file"), HitsInFilesText(hits, hitFiles));
  }
  return QStringLiteral("%1 searched, %2")
      .arg(Counted(searched, "file"), HitsInFilesText(hits, hitFiles));
}
