/*
 * Keeps visited places in one list with an index, current_, which is -1 only while the list is
 * empty. Record cuts the list after the current place and appends, while Back and Forward share
 * Step, which moves the index and drops places whose file cannot be reached. ShiftLines and
 * RenameFile adjust the stored places without changing their number or order.
 */
#include "codeintel/navigation_history.h"

#include <algorithm>

// At least two, so that a jump's start and its target both fit.
TNavigationHistory::TNavigationHistory(int capacity) : capacity_(std::max(capacity, 2)) {}

void TNavigationHistory::Record(const TNavigationPlace& from, const TNavigationPlace& to) {
  // Before the first jump current_ + 1 is 0, so this erases nothing from an empty list.
  places_.erase(places_.begin() + (current_ + 1), places_.end());
  // A caret moved within the file of the current place since: the place it left counts.
  if (!places_.isEmpty() && places_.back().path == from.path) places_.back() = from;
  if (places_.isEmpty() || places_.back() != from) places_.append(from);
  if (places_.back() != to) places_.append(to);
  if (places_.size() > capacity_) places_.erase(places_.begin(), places_.end() - capacity_);
  current_ = int(places_.size()) - 1;
}

TNavigationHistory::TStep TNavigationHistory::Back(const TNavigationPlace& caret,
                                                   const TReachable& reachable) {
  return Step(caret, -1, reachable);
}

TNavigationHistory::TStep TNavigationHistory::Forward(const TNavigationPlace& caret,
                                                      const TReachable& reachable) {
  return Step(caret, +1, reachable);
}

TNavigationHistory::TStep TNavigationHistory::Step(const TNavigationPlace& caret, int direction,
                                                   const TReachable& reachable) {
  TStep step;
  if (current_ < 0) return step;
  places_[current_] = caret;
  int target = current_ + direction;
  while (target >= 0 && target < places_.size()) {
    if (reachable(places_[target].path)) {
      current_ = target;
      step.place = places_[target];
      return step;
    }
    if (!step.skipped.contains(places_[target].path)) step.skipped << places_[target].path;
    places_.removeAt(target);
    // Removing an entry before the current one shifts both indexes: from C in A, B, C with B
    // unreachable, C moves to index 1 and A at 0 is tried next. Going forward, the next entry
    // slides into target by itself.
    if (direction < 0) {
      --current_;
      --target;
    }
  }
  return step;
}

void TNavigationHistory::ShiftLines(const QString& path, int line, bool atLineStart,
                                    int linesAdded) {
  // The first line whose text moves: the edit's own line when the edit began before its text.
  const int firstMoved = atLineStart ? line : line + 1;
  for (TNavigationPlace& place : places_) {
    if (place.path != path || place.line < firstMoved) continue;
    if (linesAdded < 0 && place.line < firstMoved - linesAdded) {
      place.line = line;  // its line went
      place.column = 1;
    } else {
      place.line += linesAdded;
    }
  }
}

void TNavigationHistory::RenameFile(const QString& oldPath, const QString& newPath) {
  for (TNavigationPlace& place : places_) {
    if (place.path == oldPath) place.path = newPath;
  }
}
