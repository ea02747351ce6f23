#include "running/php_launch.h"

#include <QFileInfo>

#include "base/path_helpers.h"

namespace {

// The interpreter with its php.ini, the first arguments of every php command.
bool PhpCommand(const QString& phpCli, const QString& phpIni, TProcessCommand* command,
                QString* error) {
  if (phpCli.isEmpty() || !QFileInfo(phpCli).isFile()) {
    *error = QString::fromLatin1(kPhpExeIncorrect);
    return false;
  }
  if (!phpIni.isEmpty() && !QFileInfo(phpIni).isFile()) {
    *error = QString::fromLatin1(kPhpIniIncorrect);
    return false;
  }
  command->program = phpCli;
  // The callers append with <<, so a reused command would otherwise keep its old arguments.
  command->arguments.clear();
  if (!phpIni.isEmpty()) command->arguments << QStringLiteral("-c") << phpIni;
  return true;
}

}  // namespace

bool PhpScriptCommand(const QString& phpCli, const QString& phpIni, const QString& file,
                      TProcessCommand* command, QString* error) {
  if (!PhpCommand(phpCli, phpIni, command, error)) return false;
  command->arguments << QStringLiteral("-f") << file;
  // Relative includes and file names in the script are meant from its own folder.
  command->workingDirectory = QFileInfo(file).absolutePath();
  return true;
}

bool PhpLintCommand(const QString& phpCli, const QString& phpIni, const QString& file,
                    TProcessCommand* command, QString* error) {
  if (!PhpCommand(phpCli, phpIni, command, error)) return false;
  // A php.ini that logs errors to a file, or hides them, would leave only "Errors parsing";
  // Xdebug, when loaded, would try to reach a debugger for every save.
  command->arguments << QStringLiteral("-d") << QStringLiteral("display_errors=1")
                     << QStringLiteral("-d") << QStringLiteral("log_errors=0")
                     << QStringLiteral("-d") << QStringLiteral("html_errors=0")
                     << QStringLiteral("-d") << QStringLiteral("xdebug.mode=off")
                     << QStringLiteral("-l") << file;
  command->workingDirectory = QFileInfo(file).absolutePath();
  return true;
}

bool PhpServerCommand(const QString& phpCli, const QString& phpIni, quint16 port,
                      const QString& documentRoot, TProcessCommand* command, QString* error) {
  if (!PhpCommand(phpCli, phpIni, command, error)) return false;
  QString root = documentRoot;
  // The size check keeps "/" whole, as stripping it would leave an empty root.
  if (root.size() > 1) RemoveTrailingSlash(root);
  command->arguments << QStringLiteral("-S") << QStringLiteral("127.0.0.1:%1").arg(port)
                     << QStringLiteral("-t") << root;
  command->workingDirectory = root;
  return true;
}
