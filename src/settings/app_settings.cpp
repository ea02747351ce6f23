#include "settings/app_settings.h"

#include <QFileInfo>

#include "app/config_dir.h"
#include "app/profile_file.h"

TAppSettings appSettings;

TAppSettings ReadAppSettings(const QString& settingsIniPath) {
  const TProfileFile ini(settingsIniPath);
  TAppSettings settings;
  settings.phpCli = ini.ReadString(kSettingsSectionPhp, kSettingsKeyPhpCli, QString());
  settings.phpIni = ini.ReadString(kSettingsSectionPhp, kSettingsKeyPhpIni, QString());
  settings.phpManual = ini.ReadString(kSettingsSectionPhp, kSettingsKeyPhpManual, QString());
  settings.xdebugPort = -1;
  settings.apacheExe = ini.ReadString(kSettingsSectionApache, kSettingsKeyApacheExe, QString());
  settings.apacheConf = ini.ReadString(kSettingsSectionApache, kSettingsKeyApacheConf, QString());
  settings.apachePort =
      ini.ReadInteger(kSettingsSectionApache, kSettingsKeyApachePort, kDefaultApachePort);
  settings.webBrowser = ini.ReadInteger(kSettingsSectionWebBrowser, kSettingsKeyWebBrowser, 0);
  settings.phpExtensions =
      ini.ReadString(kSettingsSectionExtensions, kSettingsKeyPhpExtensions, kDefaultPhpExtensions);
  settings.projectExtensions = ini.ReadString(
      kSettingsSectionExtensions, kSettingsKeyProjectExtensions, kDefaultProjectExtensions);
  return settings;
}

int ReadXdebugPort(const QString& phpIniPath) {
  const TProfileFile ini(phpIniPath);
  const QLatin1String key = ini.ValueExists(kPhpIniSectionXdebug, kPhpIniKeyClientPort)
                                ? kPhpIniKeyClientPort
                                : kPhpIniKeyRemotePort;
  return ini.ReadInteger(kPhpIniSectionXdebug, key, -1);
}

void LoadAppSettings() {
  appSettings = ReadAppSettings(GetConfigDir() + QStringLiteral("Settings.ini"));
  appSettings.xdebugPort = ReadXdebugPort(appSettings.phpIni);
}

bool FileInExtensionList(const QString& path, const QString& extensionList) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A name ending in a dot has no extension; a lone "." would match every list.
  if (dot < 0 || dot == name.size() - 1) return false;
  return extensionList.toLower().contains(name.mid(dot).toLower());
}
