#pragma once

#include <QString>

#include "base/dbgp_limits.h"

// What the options dialog's boxes hold, as typed. The checks and the saving work on this, so
// they run without widgets.
struct TOptionsValues {
  QString phpExe;
  QString phpIni;
  QString phpManual;
  QString xdebugExtension;  // the xDebug page's extension file box
  QString xdebugHost;
  QString xdebugPort;  // text: the checks decide whether it is a number
  QString apacheExe;
  QString apacheConf;
  QString apachePort;
  bool startApache = false;
  bool builtInServer = false;  // the built-in server is chosen over a configured Apache
  int webBrowser = 0;          // the checked browser button, -1 when none is checked
  QString browserCommand;
  QString phpExtensions;
  QString projectExtensions;
  bool restoreSession = true;
  int colourTheme = 0;  // a TColourTheme
  TDbgpLimits debugLimits;
  QString debugIgnoredPaths;
  bool debugMultipleSessions = true;
  QString languageServer;  // the language server's command line; empty for the default
};

// The browser buttons, as Settings.ini [WebBrowser] Selected stores them. Custom runs
// TAppSettings::browserCommand with the address appended.
enum TWebBrowser {
  kWebBrowserDefault = 0,
  kWebBrowserIE = 1,  // no choice any more: older settings may hold it; opens the default
  kWebBrowserFirefox = 2,
  kWebBrowserChrome = 3,
  kWebBrowserCustom = 4,
};

// The colour theme choices, in the order the options dialog lists them.
enum TColourTheme {
  kColourThemeSystem = 0,  // the desktop's palette
  kColourThemeLight = 1,
  kColourThemeDark = 2,
};
