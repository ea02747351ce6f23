#pragma once

#include <QString>
#include <QStringList>

// A most-recent-first list of file paths kept in a list file of the configuration folder
// (recent projects, recent files).
class TRecentList {
 public:
  // `fileName` is the list file's name inside the configuration folder; `capacity` the most
  // entries the list keeps.
  TRecentList(QString fileName, int capacity);

  // Reads the list file (a missing file gives an empty list), leaving out every entry whose
  // file no longer exists, up to `capacity` entries: the rest of a longer file, written by
  // hand or by another program, is not read.
  void Load();

  // Moves `path` to the top (exact comparison), then drops entries past the capacity.
  void Add(const QString& path);

  // Writes the list file; false with `error` set when it cannot be written.
  bool Save(QString* error = nullptr) const;

  const QStringList& Entries() const { return entries_; }

 private:
  QString filePath() const;

  QString fileName_;
  int capacity_;
  QStringList entries_;
};
