/*
 * Turns '/'-separated path text into relative addresses and file URIs, and back into paths, by
 * string work alone. MakeRelativeUrl cuts both folders into parts with SplitFolderParts, skips the
 * leading parts they share and climbs out of the rest. The functions keep no state between calls.
 */
#include "base/path_helpers.h"

#include <QUrl>

Qt::CaseSensitivity PlatformCaseRule() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
  return Qt::CaseInsensitive;
#else
  return Qt::CaseSensitive;
#endif
}

void AddTrailingSeparator(QString& path) {
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
}

void RemoveTrailingSlash(QString& path) {
  if (!path.isEmpty() && path.endsWith(QLatin1Char('/'))) path.chop(1);
}

QStringList SplitFolderParts(const QString& path) {
  QStringList parts = path.split(QLatin1Char('/'));
  parts.removeLast();  // the text after the last separator, possibly empty
  return parts;
}

QString MakeRelativeUrl(const QString& baseFolder, const QString& target) {
  const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
  const QString targetFolder = target.left(slash + 1);
  const QString fileName = target.mid(slash + 1);
  // The base needs its trailing '/': "/web/site" would lose "site" here.
  const QStringList base = SplitFolderParts(baseFolder);
  const QStringList folder = SplitFolderParts(targetFolder);

  qsizetype shared = 0;
  while (shared < base.size() && shared < folder.size() &&
         base[shared].compare(folder[shared], PlatformCaseRule()) == 0) {
    ++shared;
  }
  if (shared == 0) return targetFolder + fileName;

  QString url;
  // From "/web/site/" to "/web/img/a.png", "" and "web" are shared, so "site" costs one "../" and
  // "img/" follows: "../img/a.png".
  for (qsizetype i = shared; i < base.size(); ++i) url += QStringLiteral("../");
  for (qsizetype i = shared; i < folder.size(); ++i) url += folder[i] + QLatin1Char('/');
  return url + fileName;
}

QString PathToFileUri(const QString& path) {
  return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

QString FileUriToPath(const QString& uri) {
  if (!uri.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) return uri;
  return QUrl::fromEncoded(uri.toUtf8(), QUrl::TolerantMode).toLocalFile();
}
