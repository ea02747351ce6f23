#pragma once

#include <QString>
#include <functional>
#include <optional>

class QsciScintilla;

// How a search in a document runs.
struct TTextSearchOptions {
  bool backwards = false;
  bool matchCase = false;
  bool wholeWord = false;
  // ECMAScript syntax; a replacement may use \0 to \9 for the match and its groups.
  bool regularExpression = false;
  // From the start of the scope (its end when searching backwards) instead of the caret.
  bool entireScope = false;
  // The scope is the selection, searched whole, when there is one; otherwise the whole
  // document.
  bool selectedOnly = false;
  // A search that reaches the end of the scope (its start, going backwards) without a match
  // goes on from the other end up to where it began.
  bool wrapAround = false;
};

// How a search for the next match ended.
enum class TFindResult {
  Found,     // a match between the starting place and the end of the scope
  Wrapped,   // none there; a match from the other end of the scope (wrapAround only)
  NotFound,  // no match anywhere it looked
};

enum class TReplaceAnswer { Replace, Skip, ReplaceAll, Cancel };

// Why `text` cannot be searched for with `options` (an invalid regular expression), or
// nothing when it can.
std::optional<QString> SearchPatternError(const QString& text, const TTextSearchOptions& options);

// Searches a document with the editor control's own search (Scintilla's search in target),
// in the scope and from the place the options give. Positions are the control's byte
// positions.
class TTextSearch {
 public:
  TTextSearch(QsciScintilla* editor, const QString& text, const TTextSearchOptions& options);

  // Selects the next match and scrolls it into view; NotFound, with the selection untouched,
  // when there is none. A forward match leaves the caret at its end, a backward one at its
  // start, so the next search in the same direction goes on from it.
  TFindResult FindNext();

  // Visits every match from the starting place to the end of the scope (or its start, going
  // backwards), selected and in view, and asks `ask` about each; `ask` is not asked again
  // after ReplaceAll. All replacements are one undo step. Returns the number of matches
  // visited.
  int ReplaceAll(const QString& replacement, const std::function<TReplaceAnswer()>& ask);

  // What a failed search leaves: the selection collapsed to its end (forward) or its start
  // (backward), with the caret there.
  void CollapseSelection();

 private:
  struct TMatch {
    long start;
    long end;
  };
  std::optional<TMatch> Search(long from, long to) const;
  void Show(const TMatch& match) const;
  long Step(long position, int direction) const;

  QsciScintilla* editor_;
  QByteArray pattern_;
  TTextSearchOptions options_;
  int flags_ = 0;
  long scopeStart_ = 0;
  long scopeEnd_ = 0;
  long origin_ = 0;  // where the search begins
};
