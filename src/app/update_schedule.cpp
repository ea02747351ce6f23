#include "app/update_schedule.h"

#include <cmath>

#include "base/date_text.h"
#include "base/profile_file.h"
#include "settings/app_settings.h"

namespace {

constexpr double kDaysPerMonth = 30.4375;
constexpr int kDaysPerWeek = 7;
constexpr double kMsecsPerDay = 24.0 * 60 * 60 * 1000;
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Days between two local times as the calendar and the clock show them: a daylight-saving
// change in between neither adds nor removes an hour, so "30 days at nine" stays 30.375 days.
double WallClockDaysBetween(const QDateTime& from, const QDateTime& to) {
  const QDateTime a(from.date(), from.time(), Qt::UTC);
  const QDateTime b(to.date(), to.time(), Qt::UTC);
  return std::abs(double(a.msecsTo(b))) / kMsecsPerDay;
}

}  // namespace

TUpdateSchedule ReadUpdateSchedule(const QString& settingsIniPath, const QDateTime& now) {
  const TProfileFile ini(settingsIniPath);
  TUpdateSchedule schedule;
  const QString lastCheck = ini.ReadString(kSettingsSectionUpgrade, kSettingsKeyLastCheck,
                                           now.date().toString(kDateFormat));
  if (!ParseDateText(lastCheck, schedule.lastCheck)) schedule.lastCheck = now;
  schedule.frequency =
      ini.ReadInteger(kSettingsSectionUpgrade, kSettingsKeyFrequency, kUpdateWeekly);
  schedule.firstChecked = ini.ReadBool(kSettingsSectionUpgrade, kSettingsKeyFirstChecked, false);
  return schedule;
}

bool WriteUpdateSchedule(const QString& settingsIniPath, int frequency, const QDate& today,
                         QString* error) {
  TProfileFile ini(settingsIniPath);
  ini.WriteString(kSettingsSectionUpgrade, kSettingsKeyLastCheck, today.toString(kDateFormat));
  ini.WriteInteger(kSettingsSectionUpgrade, kSettingsKeyFrequency, frequency);
  ini.WriteBool(kSettingsSectionUpgrade, kSettingsKeyFirstChecked, true);
  return ini.Save(error);
}

bool UpdateCheckDue(const TUpdateSchedule& schedule, const QDateTime& now, TUpdateMode mode) {
  if (mode == TUpdateMode::Manual || !schedule.firstChecked) return true;
  // Whole periods, the remainder dropped; "between" counts either way, so a last check dated
  // in the future (a clock set wrong at the time) does not silence the check for as long.
  const double days = WallClockDaysBetween(schedule.lastCheck, now);
  switch (schedule.frequency) {
    case kUpdateNever:
      return false;
    case kUpdateWeekly:
      return std::floor(days) >= kDaysPerWeek;
    case kUpdateMonthly:
      return std::floor(days / kDaysPerMonth) >= 1;
    default:
      return true;
  }
}

QUrl UpdatePageUrl(const QString& siteUrl, qint64 cacheBuster) {
  return QUrl(siteUrl + QStringLiteral("updates4php.html?a=") + QString::number(cacheBuster));
}
