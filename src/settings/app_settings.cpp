/*
 * Moves the configuration between Settings.ini, php.ini, the options dialog's values and the
 * in-memory record `appSettings`. At start-up the record is read from Settings.ini first, and then
 * the Xdebug port and host are taken from the php.ini that the record names. When the dialog is
 * confirmed, its values are written to the file, and only a successful write replaces the record.
 * Reading and writing share the same clamping of limits and the same theme names, so what the
 * program runs with matches what the next start will read.
 */
#include "settings/app_settings.h"

#include <algorithm>

#include "base/config_dir.h"
#include "base/profile_file.h"

TAppSettings appSettings;

namespace {

// The stored names, by TColourTheme.
const char* const kColourThemeNames[] = {"System", "Light", "Dark"};

}  // namespace

// The number indexes the name array directly, so the range is tested before the lookup. A combo
// box with nothing selected gives -1, which comes out as "System" instead of reading outside the
// array.
QString ColourThemeName(int theme) {
  const bool known = theme >= kColourThemeSystem && theme <= kColourThemeDark;
  return QLatin1String(kColourThemeNames[known ? theme : kColourThemeSystem]);
}

// Compares the trimmed name with the stored names in turn, so " dark " still gives
// kColourThemeDark. A missing key arrives as an empty string, matches no name and falls through to
// the system theme.
int ColourThemeFromName(const QString& name) {
  for (int theme = kColourThemeSystem; theme <= kColourThemeDark; ++theme) {
    if (name.trimmed().compare(QLatin1String(kColourThemeNames[theme]), Qt::CaseInsensitive) == 0) {
      return theme;
    }
  }
  return kColourThemeSystem;
}

// The braces fill TDbgpLimits by position, so the three values must stay in the order of its
// members. For example, {0, 50, 1000} becomes {1, 10, 1000}: the first is raised, the second
// lowered and the third left alone.
TDbgpLimits ClampedDebugLimits(const TDbgpLimits& limits) {
  return {std::clamp(limits.maxChildren, kMinDebugMaxChildren, kMaxDebugMaxChildren),
          std::clamp(limits.maxDepth, kMinDebugMaxDepth, kMaxDebugMaxDepth),
          std::clamp(limits.maxData, kMinDebugMaxData, kMaxDebugMaxData)};
}

// The name is appended without a separator, so this relies on GetConfigDir() ending in one.
QString SettingsIniPath() { return GetConfigDir() + QStringLiteral("Settings.ini"); }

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
  settings.xdebugHost = kDefaultXdebugHost;
  settings.browserCommand =
      ini.ReadString(kSettingsSectionWebBrowser, kSettingsKeyBrowserCommand, QString());
  settings.startApache = ini.ReadBool(kSettingsSectionApache, kSettingsKeyApacheStart, false);
  settings.builtInServer =
      ini.ReadBool(kSettingsSectionWebServer, kSettingsKeyBuiltInServer, false);
  settings.restoreSession = ini.ReadBool(kSettingsSectionSession, kSettingsKeyRestoreSession, true);
  settings.colourTheme = ColourThemeFromName(
      ini.ReadString(kSettingsSectionAppearance, kSettingsKeyColourTheme, QString()));
  // A default-constructed record supplies the value for each missing key. Clamping comes after the
  // read, so a number that was edited by hand in the file is limited too.
  const TDbgpLimits defaults;
  settings.debugLimits = ClampedDebugLimits(
      {ini.ReadInteger(kSettingsSectionDebugger, kSettingsKeyMaxChildren, defaults.maxChildren),
       ini.ReadInteger(kSettingsSectionDebugger, kSettingsKeyMaxDepth, defaults.maxDepth),
       ini.ReadInteger(kSettingsSectionDebugger, kSettingsKeyMaxData, defaults.maxData)});
  settings.debugIgnoredPaths =
      ini.ReadString(kSettingsSectionDebugger, kSettingsKeyIgnoredPaths, QString());
  settings.debugMultipleSessions =
      ini.ReadBool(kSettingsSectionDebugger, kSettingsKeyMultipleSessions, true);
  settings.languageServer =
      ini.ReadString(kSettingsSectionCodeIntelligence, kSettingsKeyLanguageServer, QString());
  return settings;
}

// The paths are trimmed, so one made of blanks counts as not configured. With `builtInServer` off,
// a server program set and a configuration of "  ", the result is still true.
bool UsesBuiltInServer(const TAppSettings& settings) {
  return settings.builtInServer || settings.apacheExe.trimmed().isEmpty() ||
         settings.apacheConf.trimmed().isEmpty();
}

// The key is chosen by its presence, not by its value. When client_port exists but is not a number
// the result is -1, even if remote_port holds a usable one.
int ReadXdebugPort(const QString& phpIniPath) {
  const TProfileFile ini(phpIniPath);
  const QLatin1String key = ini.ValueExists(kPhpIniSectionXdebug, kPhpIniKeyClientPort)
                                ? kPhpIniKeyClientPort
                                : kPhpIniKeyRemotePort;
  return ini.ReadInteger(kPhpIniSectionXdebug, key, -1);
}

QString ReadXdebugHost(const QString& phpIniPath) {
  const TProfileFile ini(phpIniPath);
  for (const QLatin1String key : {kPhpIniKeyClientHost, kPhpIniKeyRemoteHost}) {
    // The first key that exists decides: an empty client_host gives kDefaultXdebugHost without
    // looking at remote_host.
    if (!ini.ValueExists(kPhpIniSectionXdebug, key)) continue;
    const QString host = ini.ReadString(kPhpIniSectionXdebug, key, QString());
    return host.isEmpty() ? QString(kDefaultXdebugHost) : host;
  }
  return kDefaultXdebugHost;
}

void LoadAppSettings() {
  appSettings = ReadAppSettings(SettingsIniPath());
  // Both php.ini reads need `phpIni`, so they must follow the assignment above, which leaves
  // placeholders in the port and the host.
  appSettings.xdebugPort = ReadXdebugPort(appSettings.phpIni);
  appSettings.xdebugHost = ReadXdebugHost(appSettings.phpIni);
}

namespace {

// None checked stores 0, the desktop's browser.
int StoredBrowser(int checked) {
  // Values() in the dialog gives -1 when no button is checked; the test turns that, and any other
  // number outside the range, into the default.
  return checked >= kWebBrowserIE && checked <= kWebBrowserCustom ? checked : kWebBrowserDefault;
}

}  // namespace

// Gathers the changes in `ini` and puts them on disk with the single Save() at the end, so leaving
// early keeps the file as it was.
bool WriteAppSettings(const QString& settingsIniPath, const TOptionsValues& values,
                      QString* error) {
  TProfileFile ini(settingsIniPath);
  // The file refuses a value with a line break; then nothing is saved.
  bool written = true;
  // Texts go through this lambda because they can be refused; numbers and booleans cannot hold a
  // line break and are written directly.
  const auto write = [&](QLatin1String section, QLatin1String key, const QString& value) {
    // The call stands to the left of &&, so it runs even after an earlier refusal, and a later
    // success cannot turn `written` back to true.
    written = ini.WriteString(section, key, value) && written;
  };
  write(kSettingsSectionPhp, kSettingsKeyPhpCli, values.phpExe);
  write(kSettingsSectionPhp, kSettingsKeyPhpIni, values.phpIni);
  write(kSettingsSectionPhp, kSettingsKeyPhpManual, values.phpManual);
  write(kSettingsSectionApache, kSettingsKeyApacheExe, values.apacheExe);
  write(kSettingsSectionApache, kSettingsKeyApacheConf, values.apacheConf);
  // toInt() gives 0 for text that is not a number, which is why the values have to be checked
  // beforehand.
  ini.WriteInteger(kSettingsSectionApache, kSettingsKeyApachePort,
                   values.apachePort.trimmed().toInt());
  ini.WriteBool(kSettingsSectionApache, kSettingsKeyApacheStart, values.startApache);
  write(kSettingsSectionExtensions, kSettingsKeyPhpExtensions, values.phpExtensions);
  write(kSettingsSectionExtensions, kSettingsKeyProjectExtensions, values.projectExtensions);
  ini.WriteInteger(kSettingsSectionWebBrowser, kSettingsKeyWebBrowser,
                   StoredBrowser(values.webBrowser));
  write(kSettingsSectionWebBrowser, kSettingsKeyBrowserCommand, values.browserCommand);
  ini.WriteBool(kSettingsSectionWebServer, kSettingsKeyBuiltInServer, values.builtInServer);
  ini.WriteBool(kSettingsSectionSession, kSettingsKeyRestoreSession, values.restoreSession);
  write(kSettingsSectionAppearance, kSettingsKeyColourTheme, ColourThemeName(values.colourTheme));
  // Clamped here as on reading, so the file gets no limit that the next start would change.
  const TDbgpLimits limits = ClampedDebugLimits(values.debugLimits);
  ini.WriteInteger(kSettingsSectionDebugger, kSettingsKeyMaxChildren, limits.maxChildren);
  ini.WriteInteger(kSettingsSectionDebugger, kSettingsKeyMaxDepth, limits.maxDepth);
  ini.WriteInteger(kSettingsSectionDebugger, kSettingsKeyMaxData, limits.maxData);
  write(kSettingsSectionDebugger, kSettingsKeyIgnoredPaths, values.debugIgnoredPaths.trimmed());
  ini.WriteBool(kSettingsSectionDebugger, kSettingsKeyMultipleSessions,
                values.debugMultipleSessions);
  write(kSettingsSectionCodeIntelligence, kSettingsKeyLanguageServer,
        values.languageServer.trimmed());
  if (!written) {
    // `error` may be null, as it is by default; the failure is then reported by the return value
    // alone.
    if (error) {
      *error = QStringLiteral("Cannot write %1: a value holds a line break.").arg(settingsIniPath);
    }
    return false;
  }
  return ini.Save(error);
}

// Builds the record without reading the file again. A new setting therefore has to be added here
// as well as in ReadAppSettings() and WriteAppSettings(), or the running program and the next
// start would disagree.
TAppSettings AppSettingsFromOptions(const TOptionsValues& values) {
  TAppSettings settings;
  settings.phpCli = values.phpExe;
  settings.phpIni = values.phpIni;
  settings.phpManual = values.phpManual;
  settings.xdebugPort = values.xdebugPort.trimmed().toInt();
  settings.apacheExe = values.apacheExe;
  settings.apacheConf = values.apacheConf;
  settings.apachePort = values.apachePort.trimmed().toInt();
  settings.webBrowser = StoredBrowser(values.webBrowser);
  settings.phpExtensions = values.phpExtensions.trimmed();
  settings.projectExtensions = values.projectExtensions.trimmed();
  settings.xdebugHost = values.xdebugHost.trimmed();
  settings.browserCommand = values.browserCommand;
  settings.startApache = values.startApache;
  settings.builtInServer = values.builtInServer;
  settings.restoreSession = values.restoreSession;
  // The trip through the name and back applies the same fallback as saving and loading: -1 becomes
  // "System" and then kColourThemeSystem.
  settings.colourTheme = ColourThemeFromName(ColourThemeName(values.colourTheme));
  settings.debugLimits = ClampedDebugLimits(values.debugLimits);
  settings.debugIgnoredPaths = values.debugIgnoredPaths.trimmed();
  settings.debugMultipleSessions = values.debugMultipleSessions;
  settings.languageServer = values.languageServer.trimmed();
  return settings;
}

bool SaveAppSettings(const TOptionsValues& values, QString* error) {
  if (!WriteAppSettings(SettingsIniPath(), values, error)) {
    return false;
  }
  appSettings = AppSettingsFromOptions(values);
  return true;
}
