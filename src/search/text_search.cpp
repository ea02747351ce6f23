/*
 * Finds and replaces text through Scintilla's search target. The constructor fixes pattern, flags,
 * scope and starting place from the options and the selection at that moment, so later changes to
 * the selection do not alter them. FindNext and ReplaceAll both go through Search, which sets the
 * target and reads the match back from it, and Show, which selects the match. Going backwards is
 * expressed by a range whose start lies after its end. SearchPatternError needs no editor and can
 * check a pattern beforehand.
 */
#include "search/text_search.h"

#include <Qsci/qsciscintilla.h>

#include <regex>

namespace {

// Scintilla's regular expressions honour no whole-word flag: the word boundaries go into the
// pattern instead, around a group that keeps the user's numbering.
QString RegexPattern(const QString& text, bool wholeWord) {
  // The group matters for alternatives: \b(?:one|two)\b bounds both words, while \bone|two\b would
  // bound each on one side only.
  return wholeWord ? QStringLiteral("\\b(?:") + text + QStringLiteral(")\\b") : text;
}

}  // namespace

std::optional<QString> SearchPatternError(const QString& text, const TTextSearchOptions& options) {
  if (!options.regularExpression) return std::nullopt;
  // The expression is compiled only to see whether it throws; the result is dropped.
  try {
    const std::wregex check(RegexPattern(text, options.wholeWord).toStdWString(),
                            std::regex_constants::ECMAScript);
  } catch (const std::regex_error& error) {
    return QStringLiteral("Invalid regular expression \"%1\": %2")
        .arg(text, QString::fromLocal8Bit(error.what()));
  }
  return std::nullopt;
}

TTextSearch::TTextSearch(QsciScintilla* editor, const QString& text,
                         const TTextSearchOptions& options)
    : editor_(editor), options_(options) {
  if (options.regularExpression) {
    pattern_ = RegexPattern(text, options.wholeWord).toUtf8();
    flags_ = QsciScintilla::SCFIND_REGEXP | QsciScintilla::SCFIND_CXX11REGEX;
  } else {
    // Scintilla compares bytes, so beyond ASCII this pattern fits a control that holds UTF-8.
    pattern_ = text.toUtf8();
    if (options.wholeWord) flags_ |= QsciScintilla::SCFIND_WHOLEWORD;
  }
  if (options.matchCase) flags_ |= QsciScintilla::SCFIND_MATCHCASE;

  const long anchor = editor->SendScintilla(QsciScintilla::SCI_GETANCHOR);
  const long caret = editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const long selectionStart = qMin(anchor, caret);
  const long selectionEnd = qMax(anchor, caret);
  // With nothing selected the option has no effect and the scope is the whole document.
  const bool inSelection = options.selectedOnly && selectionStart != selectionEnd;
  if (inSelection) {
    scopeStart_ = selectionStart;
    scopeEnd_ = selectionEnd;
  } else {
    scopeEnd_ = editor->SendScintilla(QsciScintilla::SCI_GETLENGTH);
  }
  // The caret always stands at one end of a selection: a search inside the selection covers
  // all of it.
  if (options.entireScope || inSelection) {
    origin_ = options.backwards ? scopeEnd_ : scopeStart_;
  } else {
    // Going on from a match means passing it, whichever way the last search went.
    origin_ = options.backwards ? selectionStart : selectionEnd;
  }
}

// Scintilla searches backwards when `from` is greater than `to`. The target is left on the match.
std::optional<TTextSearch::TMatch> TTextSearch::Search(long from, long to) const {
  editor_->SendScintilla(QsciScintilla::SCI_SETSEARCHFLAGS, flags_);
  editor_->SendScintilla(QsciScintilla::SCI_SETTARGETSTART, from);
  editor_->SendScintilla(QsciScintilla::SCI_SETTARGETEND, to);
  const long found = editor_->SendScintilla(QsciScintilla::SCI_SEARCHINTARGET, pattern_.size(),
                                            pattern_.constData());
  // Negative results cover both no match and an expression Scintilla rejects.
  if (found < 0) return std::nullopt;
  return TMatch{editor_->SendScintilla(QsciScintilla::SCI_GETTARGETSTART),
                editor_->SendScintilla(QsciScintilla::SCI_GETTARGETEND)};
}

void TTextSearch::Show(const TMatch& match) const {
  const long line = editor_->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, match.start);
  // The line may be hidden in a fold, which has to open before the match can be seen.
  editor_->SendScintilla(QsciScintilla::SCI_ENSUREVISIBLEENFORCEPOLICY, line);
  if (options_.backwards) {
    // The first position is the anchor and the second the caret, so the caret lands at the start
    // of the match.
    editor_->SendScintilla(QsciScintilla::SCI_SETSEL, match.end, match.start);
  } else {
    editor_->SendScintilla(QsciScintilla::SCI_SETSEL, match.start, match.end);
  }
}

// Moves by a whole character, so a position never falls between the bytes of one.
long TTextSearch::Step(long position, int direction) const {
  return editor_->SendScintilla(
      direction > 0 ? QsciScintilla::SCI_POSITIONAFTER : QsciScintilla::SCI_POSITIONBEFORE,
      position);
}

TFindResult TTextSearch::FindNext() {
  const long scopeFirst = options_.backwards ? scopeEnd_ : scopeStart_;
  const long scopeLast = options_.backwards ? scopeStart_ : scopeEnd_;
  TFindResult result = TFindResult::Found;
  std::optional<TMatch> match = Search(origin_, scopeLast);
  // From the other end the whole scope is searched again: a match that begins before the
  // starting place and reaches over it is found as well.
  if (!match && options_.wrapAround && origin_ != scopeFirst) {
    match = Search(scopeFirst, scopeLast);
    result = TFindResult::Wrapped;
  }
  if (!match) return TFindResult::NotFound;
  Show(*match);
  // Moves only after a match, so the same object can be asked again for the one after it.
  origin_ = options_.backwards ? match->start : match->end;
  return result;
}

int TTextSearch::ReplaceAll(const QString& replacement,
                            const std::function<TReplaceAnswer()>& ask) {
  const QByteArray replacementBytes = replacement.toUtf8();
  // The regular expression message fills in \0 to \9 from the last search; the plain one inserts
  // such text literally.
  const int replaceMessage = options_.regularExpression ? QsciScintilla::SCI_REPLACETARGETRE
                                                        : QsciScintilla::SCI_REPLACETARGET;
  int visited = 0;
  bool askEach = true;
  long position = origin_;
  // Every way out of the loop is a break, so the closing call below is reached and the undo group
  // does not stay open.
  editor_->SendScintilla(QsciScintilla::SCI_BEGINUNDOACTION);
  for (;;) {
    const std::optional<TMatch> match =
        Search(position, options_.backwards ? scopeStart_ : scopeEnd_);
    if (!match) break;
    // Counted before the answer, so skipped matches and the one where the user cancels are
    // included.
    ++visited;
    Show(*match);
    TReplaceAnswer answer = askEach ? ask() : TReplaceAnswer::Replace;
    if (answer == TReplaceAnswer::Cancel) break;
    if (answer == TReplaceAnswer::ReplaceAll) {
      askEach = false;
      answer = TReplaceAnswer::Replace;
    }
    long next = options_.backwards ? match->start : match->end;
    if (answer == TReplaceAnswer::Replace) {
      // Asking may have let the user move the selection: the target is the match again.
      editor_->SendScintilla(QsciScintilla::SCI_SETTARGETSTART, match->start);
      editor_->SendScintilla(QsciScintilla::SCI_SETTARGETEND, match->end);
      const long length = editor_->SendScintilla(replaceMessage, replacementBytes.size(),
                                                 replacementBytes.constData());
      // The scope grows or shrinks with the text: 3 bytes replaced by 5 move an end of 100 to 102,
      // so the last part is still searched.
      scopeEnd_ += length - (match->end - match->start);
      editor_->SendScintilla(QsciScintilla::SCI_SETSEL, match->start, match->start + length);
      // Going on after the inserted text keeps a replacement that contains the search text from
      // being matched again. Backwards, the start of the match is already clear of it.
      if (!options_.backwards) next = match->start + length;
    }
    // An empty match would be found again at the same place forever.
    if (match->start == match->end) {
      // At the edge of the scope there is no character left to step over.
      if (next == (options_.backwards ? scopeStart_ : scopeEnd_)) break;
      next = Step(next, options_.backwards ? -1 : 1);
    }
    position = next;
  }
  editor_->SendScintilla(QsciScintilla::SCI_ENDUNDOACTION);
  return visited;
}

void TTextSearch::CollapseSelection() {
  const long anchor = editor_->SendScintilla(QsciScintilla::SCI_GETANCHOR);
  const long caret = editor_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const long to = options_.backwards ? qMin(anchor, caret) : qMax(anchor, caret);
  editor_->SendScintilla(QsciScintilla::SCI_SETSEL, to, to);
}
