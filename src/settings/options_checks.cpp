#include "settings/options_checks.h"

#include <QFileInfo>

namespace {

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// A directory is no program and no configuration file, so only files count.
bool MissingFile(const QString& path) { return !IsBlank(path) && !QFileInfo(path).isFile(); }

QString DoesNotExist(const QString& path) { return path + QStringLiteral(" dosen't exist."); }

}  // namespace

bool IsIntegerText(const QString& text) {
  bool ok = false;
  text.trimmed().toInt(&ok, 10);
  return ok;
}

std::optional<TOptionsCheckFailure> CheckOptions(const TOptionsValues& v) {
  using P = TOptionsPage;
  using F = TOptionsField;
  if (MissingFile(v.phpExe)) {
    return TOptionsCheckFailure{QStringLiteral("Please specify file path of php.exe."), P::Php,
                                F::PhpExe};
  }
  if (MissingFile(v.phpIni)) {
    return TOptionsCheckFailure{QStringLiteral("Please specify file path of php.ini."), P::Php,
                                F::PhpIni};
  }
  if (MissingFile(v.phpManual)) {
    return TOptionsCheckFailure{DoesNotExist(v.phpManual), P::Php, F::PhpManual};
  }
  if (IsBlank(v.xdebugHost)) {
    return TOptionsCheckFailure{QStringLiteral("Please specify debug server address."), P::Xdebug,
                                F::XdebugHost};
  }
  if (IsBlank(v.xdebugPort)) {
    return TOptionsCheckFailure{QStringLiteral("Please specify debug server port."), P::Xdebug,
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
  if (!IsIntegerText(v.apachePort)) {
    return TOptionsCheckFailure{
        QStringLiteral("Please specify a valid number for apache debugging port."), P::Apache,
        F::ApachePort};
  }
  if (IsBlank(v.phpExtensions)) {
    return TOptionsCheckFailure{QStringLiteral("Extension for PHP Debuger cann't be empty."),
                                P::FileExtensions, F::PhpExtensions};
  }
  if (IsBlank(v.projectExtensions)) {
    return TOptionsCheckFailure{QStringLiteral("Extension for Project treeview cann't be empty."),
                                P::FileExtensions, F::ProjectExtensions};
  }
  // A custom browser without a command would open nothing at all.
  if (v.webBrowser == kWebBrowserCustom && IsBlank(v.browserCommand)) {
    return TOptionsCheckFailure{QStringLiteral("Please specify the command of the web browser."),
                                P::WebBrowser, F::BrowserCommand};
  }
  return std::nullopt;
}
