/*
 * Builds the folder paths from the platform's configuration location and from where the executable
 * lies.
 */
#include "base/config_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString GetConfigDir() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QString dir = base + QStringLiteral("/Brannock/Orvell/");
  QDir().mkpath(dir);
  return dir;
}

QString GetProgramDataDir() {
  const QString exeDir = QCoreApplication::applicationDirPath();
  // An executable in "/usr/bin" gives "/usr/share/talvenix"; when that folder exists it wins, and
  // the executable's own folder is the unchecked fallback.
  const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/../share/talvenix"));
  if (QDir(installed).exists()) return installed + QLatin1Char('/');
  return exeDir + QLatin1Char('/');
}

QString UserDataDir() { return GetConfigDir() + QStringLiteral("UserData/"); }
