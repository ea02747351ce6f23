/*
 * Compiles each pattern once, in the constructor, so that Matches only runs the expressions in
 * turn until one fits.
 */
#include "base/ignored_paths.h"

#include <QStringList>

TIgnoredPaths::TIgnoredPaths(const QString& patterns) {
  for (const QString& written : patterns.split(QLatin1Char(';'))) {
    const QString pattern = written.trimmed();
    if (pattern.isEmpty()) continue;
    TPattern entry;
    if (pattern.endsWith(QLatin1Char('/'))) {
      // A folder of that name (or path) anywhere, as a whole component.
      QString folder = pattern;
      while (folder.startsWith(QLatin1Char('/'))) folder.remove(0, 1);
      // "vendor/" fits "lib/vendor/a.php" but not "myvendor/a.php", as the name must follow a '/'
      // or start the path. Escaping keeps a '.' in the name literal.
      entry.expression =
          QRegularExpression(QStringLiteral("(^|/)") + QRegularExpression::escape(folder));
    } else {
      entry.fileNameOnly = !pattern.contains(QLatin1Char('/'));
      entry.expression =
          QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern));
    }
    patterns_.append(entry);
  }
}

bool TIgnoredPaths::Matches(const QString& path) const {
  // Without a '/', lastIndexOf gives -1 and mid(0) takes the whole path as the name.
  const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  for (const TPattern& pattern : patterns_) {
    if (pattern.expression.match(pattern.fileNameOnly ? fileName : path).hasMatch()) return true;
  }
  return false;
}
