#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QUrl>

// When the update window may open on its own, and the [upgrade] keys of Settings.ini that
// remember it. No widgets: the window and the timer live in TUpdateCheck.

// [upgrade] frequency: how often the automatic check shows the update window.
enum TUpdateFrequency : int { kUpdateNever = 0, kUpdateWeekly = 1, kUpdateMonthly = 2 };

// Automatic: from the update timer after start; Manual: "Get Latest Version ...".
enum class TUpdateMode { Automatic, Manual };

struct TUpdateSchedule {
  QDateTime lastCheck;            // the day of the last display, at midnight local time
  int frequency = kUpdateWeekly;  // a TUpdateFrequency, or any other number Settings.ini holds
  bool firstChecked = false;      // the update window was shown at least once
};

// The schedule as Settings.ini at `settingsIniPath` holds it. Missing keys read as today,
// weekly and not yet checked; a lastcheck that is no date counts as `now` itself, so a weekly
// or monthly schedule waits a full period from this moment. A missing file gives the defaults.
TUpdateSchedule ReadUpdateSchedule(const QString& settingsIniPath, const QDateTime& now);

// Records one display of the update window: lastcheck = `today` as "yyyy-mm-dd", the chosen
// frequency, firstchecked = true. Other lines of the file stay; a missing file is created.
// False with a readable reason when the file cannot be written.
bool WriteUpdateSchedule(const QString& settingsIniPath, int frequency, const QDate& today,
                         QString* error = nullptr);

// Whether the check goes on to show the update window. Manual checks and the first automatic
// one always do. Otherwise never stops it, weekly needs 7 whole days since the last check,
// monthly one whole month of 30.4375 days; any other frequency goes on.
bool UpdateCheckDue(const TUpdateSchedule& schedule, const QDateTime& now, TUpdateMode mode);

// The product site's update page below `siteUrl` (which ends with '/'), with "?a=" and
// `cacheBuster` in decimal so no cached copy of an earlier visit is shown.
QUrl UpdatePageUrl(const QString& siteUrl, qint64 cacheBuster);
