#pragma once

#include <QString>
#include <QStringList>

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
