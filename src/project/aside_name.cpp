#include "project/aside_name.h"

#include <QFileInfo>

QString AsideName(const QString& file, const QDateTime& when) {
  const QString base =
      file + QStringLiteral(".broken-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString name = base;
  // A dangling link counts as taken too: it is an entry that a rename would replace.
  for (int n = 2; QFileInfo(name).exists() || QFileInfo(name).isSymLink(); ++n) {
    name = base + QLatin1Char('-') + QString::number(n);
  }
  return name;
}
