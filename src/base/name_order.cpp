/*
 * Sorting and the call operator both go through Compare, so they cannot disagree on the order of
 * two names.
 */
#include "base/name_order.h"

#include <QLocale>
#include <algorithm>

namespace {

QLocale CollationLocale() {
  const QLocale system;
  return system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                         : system;
}

}  // namespace

TNameOrder::TNameOrder() : collator_(CollationLocale()) {
  collator_.setCaseSensitivity(Qt::CaseInsensitive);
  collator_.setNumericMode(true);
}

int TNameOrder::Compare(const QString& left, const QString& right) const {
  const int order = collator_.compare(left, right);
  // The collator finds "file02" and "file2" equal; code points then put "file02" first, since '0'
  // comes before '2'.
  return order != 0 ? order : left.compare(right, Qt::CaseSensitive);
}

void TNameOrder::Sort(QStringList& names) const {
  std::sort(names.begin(), names.end(),
            [this](const QString& left, const QString& right) { return Compare(left, right) < 0; });
}
