#pragma once

#include <QLatin1String>
#include <QString>

#include "base/dbgp_limits.h"
#include "settings/options_values.h"

// The program's configuration. One instance, `appSettings`, lives for the whole run: filled
// by LoadAppSettings() at start-up, replaced by the options dialog, read by everything else.
// Only the user-interface thread touches it; workers get the values they need as arguments.
struct TAppSettings {
  QString phpCli;      // the PHP command-line interpreter
  QString phpIni;      // the php.ini used with it
  QString phpManual;   // the PHP manual, opened by the desktop
  int xdebugPort = 0;  // where the debug server listens for Xdebug; -1 when not configured
  QString apacheExe;
  QString apacheConf;
  int apachePort = 0;          // port of the local web server for web-page runs
  int webBrowser = 0;          // 0 the desktop's browser, 1 Internet Explorer, 2 Firefox, 3 Chrome
  QString phpExtensions;       // files that open in the editor, e.g. ".php;.html"
  QString projectExtensions;   // files that the project tree shows
  QString xdebugHost;          // the address the debug server listens on, from php.ini
  QString browserCommand;      // the browser program with its arguments, for kWebBrowserCustom
  bool startApache = false;    // start the web server when the IDE starts
  bool restoreSession = true;  // open the documents and project of the last run at start
  // Page runs use PHP's built-in web server even though Apache is configured; see
  // UsesBuiltInServer.
  bool builtInServer = false;
  int colourTheme = kColourThemeSystem;  // a TColourTheme
  // How much of each variable Xdebug sends at a break; given to the engine before every debug
  // session.
  TDbgpLimits debugLimits;
  // Requests whose script matches are not debugged; patterns as TIgnoredPaths reads them.
  QString debugIgnoredPaths;
  // Every request that connects is debugged at once (listed in the Call Stack pane); off, a
  // request waits until the one being debugged ends.
  bool debugMultipleSessions = true;
  // The language server's command line (program and arguments, split as QProcess::splitCommand
  // does); empty runs the intelephense the build installed. See LanguageServerCommand.
  QString languageServer;
};

extern TAppSettings appSettings;

// Names in Settings.ini, shared with the options dialog that writes them.
inline constexpr QLatin1String kSettingsSectionPhp("PHP");
inline constexpr QLatin1String kSettingsKeyPhpCli("cli");
inline constexpr QLatin1String kSettingsKeyPhpIni("ini");
inline constexpr QLatin1String kSettingsKeyPhpManual("manual");
inline constexpr QLatin1String kSettingsSectionApache("Apache");
inline constexpr QLatin1String kSettingsKeyApacheExe("exe");
inline constexpr QLatin1String kSettingsKeyApacheConf("conf");
inline constexpr QLatin1String kSettingsKeyApachePort("port");
inline constexpr QLatin1String kSettingsKeyApacheStart("autostart");
inline constexpr QLatin1String kSettingsSectionWebServer("WebServer");
inline constexpr QLatin1String kSettingsKeyBuiltInServer("BuiltIn");
inline constexpr QLatin1String kSettingsSectionExtensions("Extensions");
inline constexpr QLatin1String kSettingsKeyPhpExtensions("PHP");
inline constexpr QLatin1String kSettingsKeyProjectExtensions("Project");
inline constexpr QLatin1String kSettingsSectionWebBrowser("WebBrowser");
inline constexpr QLatin1String kSettingsKeyWebBrowser("Selected");
inline constexpr QLatin1String kSettingsKeyBrowserCommand("Command");
inline constexpr QLatin1String kSettingsSectionSession("Session");
inline constexpr QLatin1String kSettingsKeyRestoreSession("restore");
inline constexpr QLatin1String kSettingsSectionAppearance("Appearance");
inline constexpr QLatin1String kSettingsKeyColourTheme("ColourTheme");
inline constexpr QLatin1String kSettingsSectionDebugger("Debugger");
inline constexpr QLatin1String kSettingsKeyMaxChildren("MaxChildren");
inline constexpr QLatin1String kSettingsKeyMaxDepth("MaxDepth");
inline constexpr QLatin1String kSettingsKeyMaxData("MaxData");
inline constexpr QLatin1String kSettingsKeyIgnoredPaths("IgnoredPaths");
inline constexpr QLatin1String kSettingsKeyMultipleSessions("MultipleSessions");
inline constexpr QLatin1String kSettingsSectionCodeIntelligence("CodeIntelligence");
inline constexpr QLatin1String kSettingsKeyLanguageServer("Server");
// The update check's schedule; not part of the record, the check reads and writes it itself.
inline constexpr QLatin1String kSettingsSectionUpgrade("upgrade");
inline constexpr QLatin1String kSettingsKeyLastCheck("lastcheck");
inline constexpr QLatin1String kSettingsKeyFrequency("frequency");
inline constexpr QLatin1String kSettingsKeyFirstChecked("firstchecked");

// Names in php.ini. Xdebug 3 reads client_port; remote_port is the Xdebug 2 key.
inline constexpr QLatin1String kPhpIniSectionXdebug("Xdebug");
inline constexpr QLatin1String kPhpIniKeyClientPort("xdebug.client_port");
inline constexpr QLatin1String kPhpIniKeyRemotePort("xdebug.remote_port");
inline constexpr QLatin1String kPhpIniKeyClientHost("xdebug.client_host");
inline constexpr QLatin1String kPhpIniKeyRemoteHost("xdebug.remote_host");

inline constexpr int kDefaultApachePort = 8086;
inline constexpr QLatin1String kDefaultXdebugHost("127.0.0.1");
inline constexpr QLatin1String kDefaultPhpExtensions(".php;.php3;.php4;.html;.htm;.css;.txt;.js");
inline constexpr QLatin1String kDefaultProjectExtensions(
    ".php;.php3;.php4;.html;.htm;.txt;.js;.css;.png;.gif;.jpg;.bmp;.swf");

// The debugger's limits that the options offer; Settings.ini values outside them are brought to
// the nearest end. Up to 10 000 children per page, 10 levels and 10 MB of a string: enough to
// see real data without a step that takes seconds.
inline constexpr int kMinDebugMaxChildren = 1;
inline constexpr int kMaxDebugMaxChildren = 10000;
inline constexpr int kMinDebugMaxDepth = 1;
inline constexpr int kMaxDebugMaxDepth = 10;
inline constexpr int kMinDebugMaxData = 64;
inline constexpr int kMaxDebugMaxData = 10 * 1024 * 1024;

// `limits` with each value brought into its range above.
TDbgpLimits ClampedDebugLimits(const TDbgpLimits& limits);

// Whether page runs on the default web server use PHP's built-in server (`php -S`) rather than
// Apache: always when Apache is not configured (no server program or no configuration), else
// as the user chose.
bool UsesBuiltInServer(const TAppSettings& settings);
// The colour theme as Settings.ini stores it: "System", "Light" or "Dark".
QString ColourThemeName(int theme);
// The theme a stored name stands for, in any case; kColourThemeSystem for anything else.
int ColourThemeFromName(const QString& name);

// Settings.ini in the configuration folder.
QString SettingsIniPath();

// The record as Settings.ini at `settingsIniPath` gives it, each missing key (or integer key
// that is not a number) at its default; a missing file gives all defaults. `xdebugPort` is
// -1 and `xdebugHost` kDefaultXdebugHost: they come from php.ini, see ReadXdebugPort() and
// ReadXdebugHost().
TAppSettings ReadAppSettings(const QString& settingsIniPath);

// The debug port that php.ini gives Xdebug: [Xdebug] xdebug.client_port when present, else
// xdebug.remote_port. -1 when the file is missing, neither key is there or the value is not a
// number.
int ReadXdebugPort(const QString& phpIniPath);

// The debug server's host that php.ini gives Xdebug: [Xdebug] xdebug.client_host when present,
// else xdebug.remote_host; kDefaultXdebugHost when the file is missing or neither key holds a
// value.
QString ReadXdebugHost(const QString& phpIniPath);

// Fills `appSettings` from Settings.ini in the configuration folder and its xdebugPort from
// the php.ini named there. Never fails: what cannot be read takes its default.
void LoadAppSettings();

// Writes the options dialog's values to Settings.ini at `settingsIniPath`, in place (other
// keys and lines stay). `values` must have passed CheckOptions(). False with a reason naming
// the file when it cannot be written, or when a value holds a line break (then nothing is
// written).
bool WriteAppSettings(const QString& settingsIniPath, const TOptionsValues& values,
                      QString* error = nullptr);

// The record that confirmed options give: paths as typed, ports as numbers, extension lists
// trimmed. The xDebug port and host follow the dialog at once, whether or not they were also
// saved to php.ini.
TAppSettings AppSettingsFromOptions(const TOptionsValues& values);

// The options dialog's confirmation: writes Settings.ini in the configuration folder, then
// assigns `appSettings`. When the file cannot be written the record is left as it was.
bool SaveAppSettings(const TOptionsValues& values, QString* error = nullptr);
