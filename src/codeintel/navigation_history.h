#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// A place in a file: line and column from 1, the column in QString units of the line's text.
struct TNavigationPlace {
  QString path;
  int line = 1;
  int column = 1;
  friend bool operator==(const TNavigationPlace&, const TNavigationPlace&) = default;
};

// Where the caret was taken by the jumps of code navigation (to a definition, a reference or a
// symbol), for Back and Forward. It holds places; one of them is the current one, the place
// the last jump, Back or Forward arrived at. Back returns to the place before it, Forward to
// the one after; the caret may have moved since, so each step first keeps where it is now in
// the current entry, and Forward after Back returns there. A jump after going back drops the
// places ahead. At most `capacity` places are kept, the oldest going first. Places follow the
// lines that edits add or remove (ShiftLines); a place past the end of a file that got shorter
// is the caller's to clamp. Plain value logic, any thread.
class TNavigationHistory {
 public:
  static constexpr int kDefaultCapacity = 100;
  explicit TNavigationHistory(int capacity = kDefaultCapacity);

  // A jump from `from` to `to`: the places ahead of the current one go, then `from` takes the
  // current place's entry when in the same file (the caret moved there since) or is added,
  // and `to` is added as the current one.
  void Record(const TNavigationPlace& from, const TNavigationPlace& to);

  bool CanGoBack() const { return current_ > 0; }
  bool CanGoForward() const { return current_ + 1 < int(places_.size()); }

  // What a step arrives at: the place, or none when there is nowhere to go; `skipped` names the
  // files of the places passed over (and forgotten) because `reachable` said no.
  struct TStep {
    std::optional<TNavigationPlace> place;
    QStringList skipped;
  };
  using TReachable = std::function<bool(const QString& path)>;
  // `caret` is where the caret is now; it replaces the current entry before the step.
  TStep Back(const TNavigationPlace& caret, const TReachable& reachable);
  TStep Forward(const TNavigationPlace& caret, const TReachable& reachable);

  // An edit on `line` (from 1) of `path` added `linesAdded` lines (removed -linesAdded when
  // negative): places below it move with their text; places on removed lines go to `line`.
  // `atLineStart`: the edit began before the line's text, which moved too (as
  // Tfeditor::lineCountChanged tells).
  void ShiftLines(const QString& path, int line, bool atLineStart, int linesAdded);

  // The files of places kept under `oldPath` are now under `newPath` (a document renamed).
  void RenameFile(const QString& oldPath, const QString& newPath);

  const QList<TNavigationPlace>& Places() const { return places_; }
  int CurrentIndex() const { return current_; }

 private:
  TStep Step(const TNavigationPlace& caret, int direction, const TReachable& reachable);

  int capacity_;
  QList<TNavigationPlace> places_;
  int current_ = -1;
};
