#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include "running/process_runner.h"
#include "settings/options_values.h"

// The browser program for a Selected value: "firefox" for 2; for 3 "google-chrome" when it
// is on the PATH, else "chromium"; empty for the desktop's default browser (0, Internet
// Explorer's 1 of older settings and any value not named here) and for the custom command.
QString BrowserExe(int selection);

// How a URL is to be opened.
struct TBrowserLaunch {
  bool useDesktop = false;  // hand the URL to the desktop's default browser
  TProcessCommand command;  // else start this program, the URL among its arguments
  QString error;            // not empty: the choice cannot open anything
};

// The launch for `url` with the browser `selection`. For kWebBrowserCustom, `customCommand` is
// split into program and arguments as QProcess::splitCommand does (blanks separate, double
// quotes group); every "%u" inside an argument becomes the URL, and without any "%u" the URL
// is added as the last argument. The URL is always one argument, never re-split.
TBrowserLaunch BrowserLaunchFor(int selection, const QString& customCommand, const QString& url);

// Opens a URL with the desktop's default browser; the caller provides it (it needs the GUI).
using TOpenWithDesktop = std::function<bool(const QUrl&)>;

// Opens `url` as BrowserLaunchFor says: through `openWithDesktop`, or by starting the
// program detached (it outlives the IDE and is never waited for). False with `error` set to
// a message to show when nothing could be started.
bool OpenInBrowser(const QString& url, int selection, const QString& customCommand,
                   const TOpenWithDesktop& openWithDesktop, QString* error);
