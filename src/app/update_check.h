#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

#include "app/update_schedule.h"

class QWidget;
class TUpdatePage;

// The update check of the main window: the automatic one, once per run from the update timer,
// and the manual one of "Get Latest Version ...". It reads the schedule in Settings.ini, shows
// the update window modally over `window` when the check is due, and records the display and
// the chosen frequency when the window closes.
//
// The automatic check never interrupts with a failure: it loads the page in the background and
// opens the window only once the page is there, and not while a modal window is open or the
// program is busy (a debug session takes the keys). A page that cannot be loaded becomes one
// line for the Messages pane, and the schedule stays as it was, so the next start tries again.
class TUpdateCheck final : public QObject {
  Q_OBJECT

 public:
  // `siteUrl`: the product site, ending with '/'; the update page lies below it.
  TUpdateCheck(QWidget* window, const QString& siteUrl, QObject* parent = nullptr);

  void SetSiteUrl(const QString& siteUrl) { siteUrl_ = siteUrl; }

  // While `busy` answers true, a page the automatic check loaded waits before its window
  // opens, checking again every timer period.
  void SetBusyTest(std::function<bool()> busy) { busy_ = std::move(busy); }

  // Arms the update timer `upgradetimer`: the automatic check runs 30 seconds later. The
  // program's start-up calls it; a window created without it never checks on its own.
  void StartTimer();

  // The timer's tick: disarms the timer, then runs the automatic check, or opens the window of
  // a page it loaded earlier when nothing stands in the way any longer.
  void upgradetimerTimer();

  // Manual: shows the window at once, which loads the page itself; true. Automatic: when the
  // check is due, starts loading the page and returns true; the window follows once it loaded.
  bool Run(TUpdateMode mode);

  QTimer upgradetimer;

 signals:
  // One line for the Messages pane.
  void message(const QString& line);

 private:
  void AutomaticPageLoaded(const QString& html);
  void AutomaticPageFailed(const QString& reason);
  // Opens the window of the loaded page, or waits a timer period while something is in the way.
  void ShowLoadedPageWhenFree();
  // Shows the window (over the page given, else loading it itself) and records the schedule.
  void ShowWindow(const std::optional<QString>& loadedPage);

  QWidget* window_;
  QString siteUrl_;
  std::function<bool()> busy_;
  TUpdatePage* page_;
  QUrl pageUrl_;
  QDate lastCheck_;
  std::optional<QString> loadedPage_;
};
