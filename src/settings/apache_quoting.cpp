/*
 * Checks a path for what would change its meaning inside a quoted Apache argument and names the
 * first problem found.
 */
#include "settings/apache_quoting.h"

QString ApacheQuotingProblem(const QString& path) {
  if (path.contains(u'"')) return QStringLiteral("a double quote");
  if (path.contains(u'\n') || path.contains(u'\r')) return QStringLiteral("a line break");
  if (path.contains(QLatin1String("${"))) {
    return QStringLiteral("\"${\" (Apache puts the value of a variable there)");
  }
  // A single backslash inside is accepted: C:\www passes, while \\server\www is refused for its
  // first two characters.
  if (path.contains(QLatin1String("\\\\")) || path.endsWith(u'\\')) {
    return QStringLiteral(
        "a backslash that Apache reads as an escape (two in a row, or one at the end)");
  }
  return QString();
}
