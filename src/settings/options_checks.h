#pragma once

#include <QString>
#include <optional>

#include "settings/options_values.h"

// The options dialog's pages, in their order on the page control.
enum class TOptionsPage { Php = 0, Xdebug = 1, Apache = 2, WebBrowser = 3, FileExtensions = 4 };

// The box that a failed check puts the focus on.
enum class TOptionsField {
  PhpExe,
  PhpIni,
  PhpManual,
  XdebugHost,
  XdebugPort,
  ApacheExe,
  ApacheConf,
  ApachePort,
  PhpExtensions,
  ProjectExtensions,
  BrowserCommand,
};

struct TOptionsCheckFailure {
  QString message;
  TOptionsPage page = TOptionsPage::Php;
  TOptionsField field = TOptionsField::PhpExe;
};

// The checks run by the options dialog's OK, in their fixed order; the first that fails is
// returned, nothing when all pass. No box may hold a line break (the values go into
// Settings.ini, one a line); that is checked first, box by box. Paths are checked as typed: a
// blank path passes (the program is optional until a command needs it), any other must name
// an existing file.
std::optional<TOptionsCheckFailure> CheckOptions(const TOptionsValues& values);

// Whether the text is a decimal integer, blanks around it allowed.
bool IsIntegerText(const QString& text);
