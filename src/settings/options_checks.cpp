/*
 * Decides whether the options may be saved, and which box to show when they may not.
 * CheckOptions() runs the line break test first, then the single checks from top to bottom, and
 * stops at the first failure, which carries the message, the page and the field. Nothing is
 * changed or remembered, so the dialog can call it again after each correction.
 */
#include "settings/options_checks.h"

#include <QFileInfo>

#include "base/profile_file.h"

namespace {

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// A directory is no program and no configuration file, so only files count.
bool MissingFile(const QString& path) { return !IsBlank(path) && !QFileInfo(path).isFile(); }

QString DoesNotExist(const QString& path) { return path + QStringLiteral(" does not exist."); }

// The first box, in the order of the pages, that holds a line break. The xDebug page shows
// values of php.ini, the others are kept in Settings.ini.
std::optional<TOptionsCheckFailure> LineBreakFailure(const TOptionsValues& v) {
  using P = TOptionsPage;
  using F = TOptionsField;
  // The entries refer to the strings in `v` instead of copying them, so the table must not outlive
  // this call. Its order decides which box is reported when several hold a line break.
  const struct {
    const QString& text;
    P page;
    F field;
    const char* what;
  } boxes[] = {
      {v.phpExe, P::Php, F::PhpExe, "The path of php"},
      {v.phpIni, P::Php, F::PhpIni, "The path of php.ini"},
      {v.phpManual, P::Php, F::PhpManual, "The path of the PHP manual"},
      {v.xdebugHost, P::Xdebug, F::XdebugHost, "The debug server host"},
      {v.xdebugPort, P::Xdebug, F::XdebugPort, "The debug server port"},
      {v.apacheExe, P::Apache, F::ApacheExe, "The path of the web server"},
      {v.apacheConf, P::Apache, F::ApacheConf, "The path of the web server's configuration"},
      {v.apachePort, P::Apache, F::ApachePort, "The web server's port"},
      {v.browserCommand, P::WebBrowser, F::BrowserCommand, "The command of the web browser"},
      {v.phpExtensions, P::FileExtensions, F::PhpExtensions, "The extensions for the debugger"},
      {v.projectExtensions, P::FileExtensions, F::ProjectExtensions,
       "The extensions for the project tree"},
  };
  for (const auto& box : boxes) {
    if (TProfileFile::CanHold(box.text)) continue;
    // Only the wording of the message depends on this name; no file is opened here.
    const QString file =
        box.page == P::Xdebug ? QStringLiteral("php.ini") : QStringLiteral("Settings.ini");
    return TOptionsCheckFailure{TProfileFile::LineBreakRefusal(QLatin1String(box.what), file),
                                box.page, box.field};
  }
  return std::nullopt;
}

}  // namespace

// The value must also fit an int: " 9003 " passes, while an empty text, "90a" and "99999999999"
// fail.
bool IsIntegerText(const QString& text) {
  bool ok = false;
  text.trimmed().toInt(&ok, 10);
  return ok;
}

std::optional<TOptionsCheckFailure> CheckOptions(const TOptionsValues& v) {
  using P = TOptionsPage;
  using F = TOptionsField;
  // A path may hold a line break and still name a file, so this comes first.
  if (std::optional<TOptionsCheckFailure> failure = LineBreakFailure(v)) return failure;
  // MissingFile() lets a blank path through, so this fails only for text that names no existing
  // file. A directory fails too.
  if (MissingFile(v.phpExe)) {
    return TOptionsCheckFailure{QStringLiteral("Please specify the file path of php."), P::Php,
                                F::PhpExe};
  }
  if (MissingFile(v.phpIni)) {
    return TOptionsCheckFailure{QStringLiteral("Please specify the file path of php.ini."), P::Php,
                                F::PhpIni};
  }
  if (MissingFile(v.phpManual)) {
    return TOptionsCheckFailure{DoesNotExist(v.phpManual), P::Php, F::PhpManual};
  }
  // Unlike the paths, the host has no optional state: a blank one is refused.
  if (IsBlank(v.xdebugHost)) {
    return TOptionsCheckFailure{QStringLiteral("Please specify the debug server address."),
                                P::Xdebug, F::XdebugHost};
  }
  // A blank port would also fail the integer check below; testing it first gives the user the more
  // exact message.
  if (IsBlank(v.xdebugPort)) {
    return TOptionsCheckFailure{QStringLiteral("Please specify the debug server port."), P::Xdebug,
                                F::XdebugPort};
  }
  if (!IsIntegerText(v.xdebugPort)) {
    return TOptionsCheckFailure{QStringLiteral("Please specify a valid number for the port."),
                                P::Xdebug, F::XdebugPort};
  }
  if (MissingFile(v.apacheExe)) {
    return TOptionsCheckFailure{DoesNotExist(v.apacheExe), P::Apache, F::ApacheExe};
  }
  if (MissingFile(v.apacheConf)) {
    return TOptionsCheckFailure{DoesNotExist(v.apacheConf), P::Apache, F::ApacheConf};
  }
  // There is no separate blank test here, because IsIntegerText() is false for an empty text as
  // well. The check applies whichever web server is chosen, so the port box must hold a number
  // even for the built-in one.
  if (!IsIntegerText(v.apachePort)) {
    return TOptionsCheckFailure{
        QStringLiteral("Please specify a valid number for the Apache debugging port."), P::Apache,
        F::ApachePort};
  }
  if (IsBlank(v.phpExtensions)) {
    return TOptionsCheckFailure{
        QStringLiteral("The extensions for the PHP debugger cannot be empty."), P::FileExtensions,
        F::PhpExtensions};
  }
  if (IsBlank(v.projectExtensions)) {
    return TOptionsCheckFailure{
        QStringLiteral("The extensions for the project tree cannot be empty."), P::FileExtensions,
        F::ProjectExtensions};
  }
  // A custom browser without a command would open nothing at all.
  if (v.webBrowser == kWebBrowserCustom && IsBlank(v.browserCommand)) {
    return TOptionsCheckFailure{QStringLiteral("Please specify the command of the web browser."),
                                P::WebBrowser, F::BrowserCommand};
  }
  return std::nullopt;
}
