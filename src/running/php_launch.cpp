#include "running/php_launch.h"

#include <QFileInfo>

bool PhpScriptCommand(const QString& phpCli, const QString& phpIni, const QString& file,
                      TProcessCommand* command, QString* error) {
  if (phpCli.isEmpty() || !QFileInfo(phpCli).isFile()) {
    *error = QString::fromLatin1(kPhpExeIncorrect);
    return false;
  }
  if (!phpIni.isEmpty() && !QFileInfo(phpIni).isFile()) {
    *error = QString::fromLatin1(kPhpIniIncorrect);
    return false;
  }
  command->program = phpCli;
  command->arguments.clear();
  if (!phpIni.isEmpty()) command->arguments << QStringLiteral("-c") << phpIni;
  command->arguments << QStringLiteral("-f") << file;
  // Relative includes and file names in the script are meant from its own folder.
  command->workingDirectory = QFileInfo(file).absolutePath();
  return true;
}
