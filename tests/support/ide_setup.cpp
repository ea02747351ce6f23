/*
 * Writes the IDE's configuration files for a detected PHP setup and then copies the paths, host
 * and ports used into the global appSettings, so that both sides agree.
 */
#include "support/ide_setup.h"

#include "base/config_dir.h"
#include "settings/app_settings.h"
#include "support/test_environment.h"

bool UseIdeSetup(const TPhpSetup& found, bool apache) {
  TIdeSetupRequest request;
  request.configDir = GetConfigDir();
  request.xdebugHost = QStringLiteral("127.0.0.1");
  request.xdebugPort = FreePort();
  request.apachePort = FreePort();
  const TIdeSetup written = WriteIdeSetup(found, request);
  // A missing httpd.conf matters only with apache. Returning here leaves appSettings untouched.
  if (written.phpIni.isEmpty() || (apache && written.httpdConf.isEmpty())) {
    qWarning("%s", qPrintable(written.errors.join(QLatin1Char('\n'))));
    return false;
  }
  appSettings.phpCli = found.phpExe;
  appSettings.phpIni = written.phpIni;
  appSettings.phpExtensions = QStringLiteral(".php");
  appSettings.xdebugHost = request.xdebugHost;
  appSettings.xdebugPort = request.xdebugPort;
  if (apache) {
    appSettings.apacheExe = found.apacheExe;
    appSettings.apacheConf = written.httpdConf;
    appSettings.apachePort = request.apachePort;
  }
  return true;
}
