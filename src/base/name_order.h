#pragma once

#include <QCollator>
#include <QString>
#include <QStringList>

// Orders names the way a file manager lists a folder: by the rules of the user's language
// (English ones under the "C" locale, whose plain code-point order knows no numbers),
// ignoring case, with runs of digits compared as numbers ("file2" before "file10"). Names
// that these rules call equal ("a" and "A", "file2" and "file02") are ordered by their code
// points, so the order is total and the same on every run. Not for several threads at once.
class TNameOrder {
 public:
  TNameOrder();

  // Negative when `left` comes first, positive when `right` does, 0 only for equal texts.
  int Compare(const QString& left, const QString& right) const;
  bool operator()(const QString& left, const QString& right) const {
    return Compare(left, right) < 0;
  }

  // Sorts `names` in this order.
  void Sort(QStringList& names) const;

 private:
  QCollator collator_;
};
