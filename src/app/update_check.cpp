/*
 * Runs the update check in two ways, both only when UpdateCheckDue agrees. The automatic one
 * starts from a timer, loads the page in the background and opens the window once the page has
 * arrived; the manual one opens the window at once. Both end in ShowWindow, which blocks until the
 * window closes and then stores the selected frequency with today's date.
 */
#include "app/update_check.h"

#include <QApplication>
#include <QElapsedTimer>
#include <utility>

#include "app/update_page.h"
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
    : QObject(parent), window_(window), siteUrl_(siteUrl), page_(new TUpdatePage(this)) {
  upgradetimer.setObjectName(QStringLiteral("upgradetimer"));
  upgradetimer.setSingleShot(true);
  upgradetimer.setInterval(kUpdateDelayMs);
  connect(&upgradetimer, &QTimer::timeout, this, &TUpdateCheck::upgradetimerTimer);
  connect(page_, &TUpdatePage::loaded, this, &TUpdateCheck::AutomaticPageLoaded);
  connect(page_, &TUpdatePage::failed, this, &TUpdateCheck::AutomaticPageFailed);
}

void TUpdateCheck::StartTimer() { upgradetimer.start(); }

void TUpdateCheck::upgradetimerTimer() {
  upgradetimer.stop();
  // The timer serves both as first delay and as retry: a page that is still waiting is offered
  // again without another load.
  if (loadedPage_) {
    ShowLoadedPageWhenFree();
  } else if (!page_->Loading()) {
    Run(TUpdateMode::Automatic);
  }
}

bool TUpdateCheck::Run(TUpdateMode mode) {
  const QDateTime now = QDateTime::currentDateTime();
  const TUpdateSchedule schedule = ReadUpdateSchedule(SettingsIniPath(), now);
  if (!UpdateCheckDue(schedule, now, mode)) return false;

  pageUrl_ = UpdatePageUrl(siteUrl_, MsecsSinceSystemStart());
  lastCheck_ = schedule.lastCheck.date();
  if (mode == TUpdateMode::Manual) {
    ShowWindow(std::nullopt);
  } else {
    page_->Load(pageUrl_);
  }
  return true;
}

void TUpdateCheck::AutomaticPageLoaded(const QString& html) {
  loadedPage_ = html;
  ShowLoadedPageWhenFree();
}

// Neither writes the schedule nor restarts the timer, so a failed background load does not count
// as a check.
void TUpdateCheck::AutomaticPageFailed(const QString& reason) {
  emit message(QStringLiteral("The automatic update check could not load %1: %2")
                   .arg(pageUrl_.toString(QUrl::RemoveQuery), reason));
}

void TUpdateCheck::ShowLoadedPageWhenFree() {
  // A modal dialog or a busy program puts the window off by another 30000 ms, while loadedPage_
  // keeps the page. An unset busy_ counts as not busy.
  if (QApplication::activeModalWidget() || (busy_ && busy_())) {
    upgradetimer.start();
    return;
  }
  // Emptied before the window runs its own event loop; a page left here could be shown again by a
  // later timer tick.
  const std::optional<QString> page = std::exchange(loadedPage_, std::nullopt);
  ShowWindow(page);
}

void TUpdateCheck::ShowWindow(const std::optional<QString>& loadedPage) {
  Tfgetlatestversion window(pageUrl_, lastCheck_, window_);
  if (loadedPage) window.ShowLoadedPage(*loadedPage);
  window.exec();
  // Written however the window was closed: a page that never loaded in the window still counts
  // as a check the user saw.
  QString error;
  if (!WriteUpdateSchedule(SettingsIniPath(), window.SelectedFrequency(), QDate::currentDate(),
                           &error)) {
    Messages().ShowMessage(window_, error);
  }
}
