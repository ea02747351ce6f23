/*
 * Builds the main window's title by collecting the parts that are not empty and joining them, so
 * no dash stands without a neighbour.
 */
#include "base/window_title.h"

#include <QFileInfo>
#include <QStringList>

#include "base/product_site.h"

QString MainWindowTitle(const QString& documentPath, bool modified, const QString& projectName) {
  QStringList parts;
  const QString fileName = QFileInfo(documentPath).fileName();
  if (!fileName.isEmpty()) parts << (modified ? QStringLiteral("*") : QString()) + fileName;
  if (!projectName.isEmpty()) parts << projectName;
  parts << QLatin1String(kProductName);
  return parts.join(QStringLiteral(" \u2014 "));
}
