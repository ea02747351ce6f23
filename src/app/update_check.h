#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include "app/update_schedule.h"

class QWidget;

// The update check of the main window: the automatic one, once per run from the update timer,
// and the manual one of "Get Latest Version ...". It reads the schedule in Settings.ini, shows
// the update window modally over `window` when the check is due, and records the display and
// the chosen frequency when the window closes.
class TUpdateCheck final : public QObject {
  Q_OBJECT

 public:
  // `siteUrl`: the product site, ending with '/'; the update page lies below it.
  TUpdateCheck(QWidget* window, const QString& siteUrl, QObject* parent = nullptr);

  void SetSiteUrl(const QString& siteUrl) { siteUrl_ = siteUrl; }

  // Arms the update timer `upgradetimer`: the automatic check runs 30 seconds later. The
  // program's start-up calls it; a window created without it never checks on its own.
  void StartTimer();

  // The timer's tick: disarms the timer, then runs the automatic check. While another modal
  // window is open (a question, the options dialog) the check waits one more period instead
  // of opening over it.
  void upgradetimerTimer();

  // Runs the check; true when the update window was shown.
  bool Run(TUpdateMode mode);

  QTimer upgradetimer;

 private:
  QWidget* window_;
  QString siteUrl_;
};
