#pragma once

#include <QDateTime>
#include <QString>

// Reads a date written as year-month-day with '-' or '/' ("2012-09-26", "2012/9/26"); three
// numbers that are no calendar date fail. Any other text is tried with the system locale's
// date formats. On success sets `date` to that day at midnight, local time.
bool ParseDateText(const QString& text, QDateTime& date);
