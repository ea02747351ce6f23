/*
 * Keeps a capped list of paths in memory, newest first; Load replaces it from disk, and Add
 * changes memory alone until Save is called.
 */
#include "base/recent_list.h"

#include <QFileInfo>

#include "base/config_dir.h"
#include "base/text_list_file.h"

TRecentList::TRecentList(QString fileName, int capacity)
    : fileName_(std::move(fileName)), capacity_(capacity) {}

void TRecentList::Load() {
  entries_.clear();
  ForEachTextLine(filePath(), [this](const QString& path) {
    if (QFileInfo::exists(path)) entries_ << path;
    return entries_.size() < capacity_;
  });
}

void TRecentList::Add(const QString& path) {
  // Taking the old entry out first keeps a re-added path from appearing twice.
  entries_.removeOne(path);
  entries_.prepend(path);
  while (entries_.size() > capacity_) entries_.removeLast();
}

bool TRecentList::Save(QString* error) const { return WriteTextLines(filePath(), entries_, error); }

QString TRecentList::filePath() const { return GetConfigDir() + fileName_; }
