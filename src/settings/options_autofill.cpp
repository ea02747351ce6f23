/*
 * Completes the path boxes of one program from a single chosen file. Both entry points copy the
 * boxes, derive a folder from the chosen file, probe fixed names below it and return the copy.
 * Since a box is written only while blank, earlier candidates win over later ones and text already
 * there survives.
 */
#include "settings/options_autofill.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// Returns the first name that is an existing file, so the list order is the priority; empty when
// none is. cleanPath() folds ".." in the text alone: "/etc" with "../usr/sbin/apache2" becomes
// "/usr/sbin/apache2".
QString FirstFileIn(const QString& folder, const QStringList& names) {
  for (const QString& name : names) {
    const QString path = QDir::cleanPath(folder + u'/' + name);
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

void FillWhenBlank(QString& box, const QString& found) {
  if (IsBlank(box) && !found.isEmpty()) box = found;
}

}  // namespace

TPhpPaths PhpAutoFill(const QString& chosenFile, const TPhpPaths& boxes) {
  const QString folder = QFileInfo(chosenFile).absolutePath();
  TPhpPaths filled = boxes;
  FillWhenBlank(filled.exe, FirstFileIn(folder, {QStringLiteral("php")}));
  FillWhenBlank(filled.ini, FirstFileIn(folder, {QStringLiteral("php.ini")}));
  FillWhenBlank(filled.manual, FirstFileIn(folder, {QStringLiteral("php_manual_en.chm"),
                                                    QStringLiteral("php_manual_en.html")}));
  return filled;
}

TApachePaths ApacheAutoFill(const QString& chosenFile, const TApachePaths& boxes,
                            const QString& ideHttpdConf) {
  // /opt/apache/bin/httpd gives /opt/apache; /usr/sbin/apache2 gives /usr and
  // /etc/apache2/apache2.conf gives /etc, whose sibling is the other half of Debian's layout.
  const QString base = QFileInfo(QFileInfo(chosenFile).absolutePath()).absolutePath();
  TApachePaths filled = boxes;
  FillWhenBlank(
      filled.exe,
      FirstFileIn(base, {QStringLiteral("bin/httpd"), QStringLiteral("bin/apache2"),
                         QStringLiteral("sbin/apache2"), QStringLiteral("../usr/sbin/apache2")}));
  // This runs before the Debian step, so an httpd.conf found here fills the box and the IDE's own
  // file is then not used.
  FillWhenBlank(filled.conf, FirstFileIn(base, {QStringLiteral("conf/httpd.conf")}));
  const bool debianLayout = !FirstFileIn(base, {QStringLiteral("../etc/apache2/apache2.conf"),
                                                QStringLiteral("apache2/apache2.conf")})
                                 .isEmpty();
  if (debianLayout && QFileInfo(ideHttpdConf).isFile()) FillWhenBlank(filled.conf, ideHttpdConf);
  return filled;
}
