/*
 * Finds the command that starts the language server, trying the configured text, the script in the
 * install and build folders and then PATH, and keeps the last result until the configured text
 * changes.
 */
#include "lsp/language_server_command.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QStringList InstalledIntelephense(const QString& folder) {
  const QFileInfo script(folder + QStringLiteral("/node_modules/intelephense/lib/intelephense.js"));
  if (!script.isFile()) return {};
  const QString stdio = QStringLiteral("--stdio");
  if (script.isExecutable()) return {script.absoluteFilePath(), stdio};
  const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
  // Without node a script that is not executable cannot run, so the folder counts as empty and the
  // caller tries its next place.
  if (node.isEmpty()) return {};
  return {node, script.absoluteFilePath(), stdio};
}

QStringList LanguageServerCommand(const QString& configured) {
  if (!configured.trimmed().isEmpty()) return QProcess::splitCommand(configured);
  QStringList folders;
  if (QCoreApplication::instance())
    folders.append(QCoreApplication::applicationDirPath() +
                   QStringLiteral("/../share/talvenix/language-server"));
  folders.append(QStringLiteral(TALVENIX_LANGUAGE_SERVER_DIR));
  for (const QString& folder : folders) {
    const QStringList command = InstalledIntelephense(folder);
    if (!command.isEmpty()) return command;
  }
  const QString onPath = QStandardPaths::findExecutable(QStringLiteral("intelephense"));
  if (!onPath.isEmpty()) return {onPath, QStringLiteral("--stdio")};
  return {};
}

QStringList TLanguageServerLookup::CommandFor(const QString& configured) {
  // The optional tells "never looked up" from "found nothing", so an empty result is kept too: a
  // server installed later is found only once the text changes.
  if (!command_ || configured != configured_) {
    configured_ = configured;
    command_ = LanguageServerCommand(configured);
  }
  return *command_;
}
