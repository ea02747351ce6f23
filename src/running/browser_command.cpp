/*
 * Opens a URL in two steps. BrowserLaunchFor turns the browser choice into a launch record without
 * starting anything, and OpenInBrowser carries that record out. The record's error is looked at
 * first, then useDesktop, and only then is the command used.
 */
#include "running/browser_command.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

TBrowserLaunch CustomLaunch(const QString& customCommand, const QString& url) {
  TBrowserLaunch launch;
  QStringList parts = QProcess::splitCommand(customCommand);
  if (parts.isEmpty()) {
    launch.error = QStringLiteral("The custom web browser command is empty.");
    return launch;
  }
  // The program is taken out before the loop, so a "%u" in its name is left as it is.
  launch.command.program = parts.takeFirst();
  bool placed = false;
  for (QString& part : parts) {
    if (!part.contains(QLatin1String("%u"))) continue;
    part.replace(QLatin1String("%u"), url);
    placed = true;
  }
  if (!placed) parts.append(url);
  launch.command.arguments = parts;
  return launch;
}

}  // namespace

QString BrowserExe(int selection) {
  switch (selection) {
    case kWebBrowserFirefox:
      return QStringLiteral("firefox");
    case kWebBrowserChrome:
      if (!QStandardPaths::findExecutable(QStringLiteral("google-chrome")).isEmpty()) {
        return QStringLiteral("google-chrome");
      }
      // Returned without a check that it is installed; if it is not, the failure shows when
      // OpenInBrowser starts it.
      return QStringLiteral("chromium");
    default:
      return QString();
  }
}

TBrowserLaunch BrowserLaunchFor(int selection, const QString& customCommand, const QString& url) {
  // Must come before BrowserExe, whose empty answer for the custom choice would be taken for the
  // desktop's browser.
  if (selection == kWebBrowserCustom) return CustomLaunch(customCommand, url);
  TBrowserLaunch launch;
  const QString program = BrowserExe(selection);
  if (program.isEmpty()) {
    launch.useDesktop = true;
  } else {
    launch.command.program = program;
    launch.command.arguments = {url};
  }
  return launch;
}

bool OpenInBrowser(const QString& url, int selection, const QString& customCommand,
                   const TOpenWithDesktop& openWithDesktop, QString* error) {
  const TBrowserLaunch launch = BrowserLaunchFor(selection, customCommand, url);
  if (!launch.error.isEmpty()) {
    *error = launch.error;
    return false;
  }
  if (launch.useDesktop) {
    // An empty std::function would throw when called, so a missing opener is reported like a
    // failed one.
    if (openWithDesktop && openWithDesktop(QUrl(url, QUrl::TolerantMode))) return true;
    *error = QStringLiteral("The desktop could not open %1").arg(url);
    return false;
  }
  // The arguments go to the program as a list, without a shell, so "&" and "?" in the URL need no
  // quoting. True means only that the program started, not that the page loaded.
  if (QProcess::startDetached(launch.command.program, launch.command.arguments)) return true;
  *error = QStringLiteral("Could not start the web browser %1").arg(launch.command.program);
  return false;
}
