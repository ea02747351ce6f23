#pragma once

#include <QHash>
#include <QString>

// Which values changed since the script last stood at a break in the same frame, so the watches
// can highlight them. A frame is named by the caller (its function and depth, say); a value by
// a key that stays the same across breaks (group and full name).
//
// Each value is compared with the last break where its frame showed it: stepping into a function
// and back out compares the caller's values with those before the call. Widget-free.
class TValueChanges {
 public:
  // The script stopped at a new break: the values seen so far become the previous ones.
  void NextBreak() { ++break_; }
  // Notes that `key` shows `value` in `frame` now; true when the same frame showed another value
  // for it at its previous break. A key never seen before, or a frame not seen before, has no
  // change.
  bool Changed(const QString& frame, const QString& key, const QString& value);
  // Forgets everything (the session ended).
  void Clear();

 private:
  // What a key showed at the last break it was seen at, and at the break before that. A key
  // not seen at a break (its frame not shown, its row never loaded) keeps both.
  struct TSeen {
    int atBreak = 0;
    QString value;
    bool seenBefore = false;
    QString valueBefore;
  };
  using TValues = QHash<QString, TSeen>;  // by key

  TValues& ValuesOf(const QString& frame);

  QHash<QString, TValues> frames_;
  int break_ = 1;
  // The frame asked for last: the rows of one break all ask for the same frame.
  QString lastFrame_;
  TValues* lastValues_ = nullptr;
};
