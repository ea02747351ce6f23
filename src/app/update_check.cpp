#include "app/update_check.h"

#include <QApplication>
#include <QElapsedTimer>

#include "app/update_window.h"
#include "settings/app_settings.h"
#include "widgets/message_service.h"

namespace {

constexpr int kUpdateDelayMs = 30000;

// Milliseconds since the system started: the monotonic clock counts from boot on Linux. The
// number only has to differ from one visit to the next.
qint64 MsecsSinceSystemStart() {
  QElapsedTimer clock;
  clock.start();
  return clock.msecsSinceReference();
}

}  // namespace

TUpdateCheck::TUpdateCheck(QWidget* window, const QString& siteUrl, QObject* parent)
    : QObject(parent), window_(window), siteUrl_(siteUrl) {
  upgradetimer.setObjectName(QStringLiteral("upgradetimer"));
  upgradetimer.setSingleShot(true);
  upgradetimer.setInterval(kUpdateDelayMs);
  connect(&upgradetimer, &QTimer::timeout, this, &TUpdateCheck::upgradetimerTimer);
}

void TUpdateCheck::StartTimer() { upgradetimer.start(); }

void TUpdateCheck::upgradetimerTimer() {
  upgradetimer.stop();
  if (QApplication::activeModalWidget()) {
    upgradetimer.start();
    return;
  }
  Run(TUpdateMode::Automatic);
}

bool TUpdateCheck::Run(TUpdateMode mode) {
  const QString settingsIni = SettingsIniPath();
  const QDateTime now = QDateTime::currentDateTime();
  const TUpdateSchedule schedule = ReadUpdateSchedule(settingsIni, now);
  if (!UpdateCheckDue(schedule, now, mode)) return false;

  Tfgetlatestversion window(UpdatePageUrl(siteUrl_, MsecsSinceSystemStart()),
                            schedule.lastCheck.date(), window_);
  window.exec();
  // Written however the window was closed: a page that never loaded still counts as a check.
  QString error;
  if (!WriteUpdateSchedule(settingsIni, window.SelectedFrequency(), QDate::currentDate(), &error)) {
    Messages().ShowMessage(window_, error);
  }
  return true;
}
