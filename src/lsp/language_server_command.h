#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The program and arguments of the language server to run: `configured` (the setting, split
// as QProcess::splitCommand does) when not empty, else the intelephense the build installed,
// else `intelephense` on PATH with --stdio; empty when there is none.
//
// The installed intelephense is looked for in ../share/talvenix/language-server/ beside the
// executable (an installed build), then in the build tree's language-server/ (a program run
// from the build). Its script is started through `node` when it is not executable itself.
QStringList LanguageServerCommand(const QString& configured);

// The intelephense the build installed in `folder` (its npm prefix) as a command, empty when
// it is not there.
QStringList InstalledIntelephense(const QString& folder);

// LanguageServerCommand for the configured text, looked up again only when that text changed:
// cheap enough to ask at every keystroke (the lookup itself looks for files).
class TLanguageServerLookup {
 public:
  QStringList CommandFor(const QString& configured);

 private:
  QString configured_;
  std::optional<QStringList> command_;
};
