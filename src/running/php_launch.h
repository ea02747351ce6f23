#pragma once

#include <QString>

#include "running/process_runner.h"

inline constexpr const char* kPhpExeIncorrect =
    "The path of php is not set or wrong. Please set it in Options > Settings.";
inline constexpr const char* kPhpIniIncorrect =
    "The path of php.ini is not set or wrong. Please set it in Options > Settings.";

// The command that runs `file` through the interpreter `phpCli`: the arguments
// `-c INI -f FILE`, without `-c INI` when no php.ini is configured (empty `phpIni`), each
// path one argument however it is spelled. The working directory is the script's folder, as
// when the script is run from a shell in its folder.
// False with `error` set to the message to show when the interpreter, or a configured
// php.ini, is not an existing file.
bool PhpScriptCommand(const QString& phpCli, const QString& phpIni, const QString& file,
                      TProcessCommand* command, QString* error);

// The command that checks the syntax of `file` without running it: `-c INI -l FILE` (without
// `-c INI` when no php.ini is configured, so the file parses as its runs do) with settings that
// make php describe each error in its output, never in a log file, and leave Xdebug asleep. The
// working directory is the file's folder. Refused as PhpScriptCommand refuses.
bool PhpLintCommand(const QString& phpCli, const QString& phpIni, const QString& file,
                    TProcessCommand* command, QString* error);

// The command that starts PHP's built-in web server on 127.0.0.1:`port` serving the folder
// `documentRoot`: `-c INI -S 127.0.0.1:PORT -t ROOT` (one trailing '/' of a root other than "/"
// removed), without `-c INI` when no php.ini is configured. The working directory is the root.
// Refused as PhpScriptCommand refuses.
bool PhpServerCommand(const QString& phpCli, const QString& phpIni, quint16 port,
                      const QString& documentRoot, TProcessCommand* command, QString* error);
