/*
 * Tries a fixed numeric pattern first and the locale's formats only when that does not match; a
 * failure leaves `date` untouched.
 */
#include "base/date_text.h"

#include <QLocale>
#include <QRegularExpression>

bool ParseDateText(const QString& text, QDateTime& date) {
  // `\2` demands the same separator twice, so "2012-9/26" does not match; the end is open, so
  // "2012-09-26 10:00" still gives the 26th.
  static const QRegularExpression numeric(
      QStringLiteral("^\\s*([+-]?\\d+)\\s*([-/])\\s*([+-]?\\d+)\\s*\\2\\s*([+-]?\\d+)"));
  const QRegularExpressionMatch match = numeric.match(text);
  if (match.hasMatch()) {
    const QDate day(match.captured(1).toInt(), match.captured(3).toInt(),
                    match.captured(4).toInt());
    if (!day.isValid()) return false;
    date = day.startOfDay();
    return true;
  }

  const QLocale locale = QLocale::system();
  for (const QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
    const QDate day = locale.toDate(text.trimmed(), format);
    if (day.isValid()) {
      date = day.startOfDay();
      return true;
    }
  }
  return false;
}
