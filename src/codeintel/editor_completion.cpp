/*
 * Offers the language server's completions in Scintilla's list and inserts the chosen one. A typed
 * character leads to Ask, the reply to Answered, and from there ShowMatching filters the items by
 * the word typed so far. While the list is open, further typing filters the stored answer again,
 * or asks anew if the server called it incomplete. The start of the word, as a byte position, ties
 * these steps together: it tells whether a reply still fits and what text an item replaces.
 */
#include "codeintel/editor_completion.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include "codeintel/code_intelligence.h"
#include "codeintel/completion_images.h"
#include "codeintel/completion_kinds.h"
#include "codeintel/lsp_positions.h"
#include "editor/editor_window.h"
#include "editor/scintilla_lines.h"
#include "lsp/lsp_client.h"

namespace {

// A word this long asks the server by itself; a shorter one waits for more or for Ctrl+Space.
constexpr int kWordLength = 2;
// Scintilla's default separators are a space and a question mark, which a label may contain; these
// two control characters keep labels in one piece.
constexpr char kSeparator = '\n';
constexpr char kImageSeparator = '\x1f';
constexpr int kListLines = 12;

bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Where the word of letters, digits and underscores that ends at `column` (from 0, in QString
// units) of `text` starts.
qsizetype wordStartIn(const QString& text, qsizetype column) {
  while (column > 0 && isWordCharacter(text.at(column - 1))) --column;
  return column;
}

QString orderOf(const TLspCompletionItem& item) {
  return item.sortText.isEmpty() ? item.label : item.sortText;
}

// The prefix test ignores case, so "Str" keeps "strlen". An empty word matches every item, as
// right after a trigger character.
bool matches(const TLspCompletionItem& item, const QString& typed) {
  return (item.filterText.isEmpty() ? item.label : item.filterText)
      .startsWith(typed, Qt::CaseInsensitive);
}

}  // namespace

TEditorCompletion::TEditorCompletion(Tfeditor* editor, TCodeIntelligence* owner)
    : QObject(editor), editor_(editor), owner_(owner) {
  QsciScintilla* control = editor->SynEditor();
  RegisterCompletionImages(control);
  control->SendScintilla(QsciScintilla::SCI_AUTOCSETSEPARATOR, long(kSeparator));
  control->SendScintilla(QsciScintilla::SCI_AUTOCSETTYPESEPARATOR, long(kImageSeparator));
  control->SendScintilla(QsciScintilla::SCI_AUTOCSETIGNORECASE, 1L);
  control->SendScintilla(QsciScintilla::SCI_AUTOCSETCASEINSENSITIVEBEHAVIOUR,
                         long(QsciScintilla::SC_CASEINSENSITIVEBEHAVIOUR_IGNORECASE));
  // The server's order, not the alphabet's.
  control->SendScintilla(QsciScintilla::SCI_AUTOCSETORDER, long(QsciScintilla::SC_ORDER_CUSTOM));
  control->SendScintilla(QsciScintilla::SCI_AUTOCSETAUTOHIDE, 1L);
  // A single match is still shown in the list instead of being inserted unasked.
  control->SendScintilla(QsciScintilla::SCI_AUTOCSETCHOOSESINGLE, 0L);
  control->SendScintilla(QsciScintilla::SCI_AUTOCSETMAXHEIGHT, long(kListLines));
  connect(control, &QsciScintilla::SCN_CHARADDED, this, &TEditorCompletion::CharAdded);
  connect(control, &QsciScintilla::SCN_AUTOCCHARDELETED, this, &TEditorCompletion::WordChanged);
  connect(control, qOverload<const char*, int>(&QsciScintilla::SCN_AUTOCSELECTION), this,
          [this](const char* text, int) { Chosen(text); });
}

// Works because the constructor makes the object a direct child of its editor. A null editor gives
// null.
TEditorCompletion* TEditorCompletion::Of(const Tfeditor* editor) {
  return editor ? editor->findChild<TEditorCompletion*>(QString(), Qt::FindDirectChildrenOnly)
                : nullptr;
}

bool TEditorCompletion::ListActive() const {
  return editor_->SynEditor()->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE) != 0;
}

QList<TLspCompletionItem> TEditorCompletion::ShownItems() const {
  return ListActive() ? items_ : QList<TLspCompletionItem>();
}

// The word's length is taken in UTF-8 bytes, as Scintilla's positions are bytes while the line's
// text is in QString units. With "$né" before the caret, the scan stops at the "n", the "$" is
// added, and the three characters take four bytes, so the result is the caret less 4.
long TEditorCompletion::WordStart(long caret) const {
  const TLineAt at = LineAt(editor_->SynEditor(), caret);
  qsizetype start = wordStartIn(at.text, at.column - 1);
  if (start > 0 && at.text.at(start - 1) == QLatin1Char('$')) --start;
  return caret - long(QStringView(at.text).mid(start, at.column - 1 - start).toUtf8().size());
}

void TEditorCompletion::CharAdded(int character) {
  if (!owner_ || !owner_->CanAsk(editor_, QStringLiteral("completion"))) return;
  // An open list is handled first: the character belongs to the word being filtered and must not
  // start a second question through the rules below.
  if (ListActive()) {
    WordChanged();
    return;
  }
  QsciScintilla* control = editor_->SynEditor();
  const long caret = control->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const QString typed = QString(QChar(character));
  if (owner_->Client()->CompletionTriggers().contains(typed)) {
    const long before = caret - 2;  // the byte before the character, which is ASCII here
    const char previous =
        before >= 0 ? char(control->SendScintilla(QsciScintilla::SCI_GETCHARAT, before)) : 0;
    // ">" and ":" only as parts of "->" and "::".
    if ((character != '>' || previous == '-') && (character != ':' || previous == ':')) Ask();
    return;
  }
  // A word (a name, not a number) that the character made long enough.
  const TLineAt at = LineAt(control, caret);
  // The column counts from 1, so one less is the caret's index in the text. After "st" the column
  // is 3, the end 2 and the start 0, which is long enough to ask; "4a" is as long but starts with
  // a digit. The length test comes first and keeps the index at the start within the text.
  const qsizetype end = at.column - 1;
  const qsizetype start = wordStartIn(at.text, end);
  if (end - start >= kWordLength && !at.text.at(start).isDigit() &&
      isWordCharacter(at.text.at(end - 1))) {
    Ask();
  }
}

// An incomplete answer lacks items that a changed word might match, so the server is asked again.
// A complete one is filtered here without a round trip.
void TEditorCompletion::WordChanged() {
  if (incomplete_) {
    Ask();
  } else {
    ShowMatching();
  }
}

void TEditorCompletion::Ask() {
  if (!owner_ || !owner_->CanAsk(editor_, QStringLiteral("completion"))) return;
  QsciScintilla* control = editor_->SynEditor();
  const long caret = control->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  // Remembered with the request rather than the caret: typing on in the same word moves the caret
  // but not the word's start, so the answer can still be used.
  const long wordStart = WordStart(caret);
  TLspClient* client = owner_->Client();
  client->Completion(
      editor_->FileName(), LspPositionAt(control, caret), this,
      [this, wordStart](const TLspCompletionList& list) { Answered(list, wordStart); });
}

void TEditorCompletion::Answered(const TLspCompletionList& list, long wordStart) {
  QsciScintilla* control = editor_->SynEditor();
  const long caret = control->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  // The caret went elsewhere meanwhile: the answer is for a place the user left, or one out
  // of view.
  if (caret < wordStart || WordStart(caret) != wordStart || !PositionOnScreen(control, caret)) {
    return;
  }
  answer_ = list.items;
  // A stable sort leaves items with equal sort texts in the order the server sent them.
  std::stable_sort(answer_.begin(), answer_.end(),
                   [](const TLspCompletionItem& a, const TLspCompletionItem& b) {
                     return orderOf(a) < orderOf(b);
                   });
  incomplete_ = list.incomplete;
  wordStart_ = wordStart;
  ShowMatching();
}

// Filters from the whole answer into the shown items, so that deleting a character can bring back
// items that the longer word had ruled out.
void TEditorCompletion::ShowMatching() {
  QsciScintilla* control = editor_->SynEditor();
  const long caret = control->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  if (caret < wordStart_) return;  // Scintilla cancels the list itself then
  const QString typed = control->text(int(wordStart_), int(caret));
  items_.clear();
  for (const TLspCompletionItem& item : answer_) {
    if (matches(item, typed)) items_.append(item);
  }
  if (items_.isEmpty()) {
    if (ListActive()) control->SendScintilla(QsciScintilla::SCI_AUTOCCANCEL);
    return;
  }
  // Rebuilt together with the shown items, because it holds indexes into them; Chosen relies on
  // the two matching.
  itemOfLabel_.clear();
  QByteArray entries;
  for (int i = 0; i < items_.size(); ++i) {
    const TLspCompletionItem& item = items_[i];
    if (i > 0) entries += kSeparator;
    entries += item.label.toUtf8();
    entries += kImageSeparator;
    // The group's number is also the one its image is registered under, so a function "strlen" is
    // sent as its label, the image separator and 2.
    entries += QByteArray::number(int(CompletionGroupOf(item.kind)));
  }
  // The first of several items with one label is the one chosen.
  for (int i = int(items_.size()) - 1; i >= 0; --i) itemOfLabel_[items_[i].label] = i;
  // The length passed is the number of bytes already typed, which Scintilla takes as the part of
  // the word that stands before the caret.
  control->SendScintilla(QsciScintilla::SCI_AUTOCSHOW, caret - wordStart_, entries.constData());
  emit listShown();
}

void TEditorCompletion::Chosen(const char* text) {
  const auto found = itemOfLabel_.constFind(QString::fromUtf8(text));
  // A label that is not in the map is left to Scintilla, which then inserts it itself.
  if (found == itemOfLabel_.constEnd()) return;
  // The item's own edit goes in instead of Scintilla's insertion of the label.
  editor_->SynEditor()->SendScintilla(QsciScintilla::SCI_AUTOCCANCEL);
  Apply(items_[found.value()]);
}

void TEditorCompletion::Apply(const TLspCompletionItem& item) {
  QsciScintilla* control = editor_->SynEditor();
  const long caret = control->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  // Without an edit from the server, the text from the word's start to the caret is replaced.
  long start = wordStart_;
  long end = caret;
  QString text = item.insertText.isEmpty() ? item.label : item.insertText;
  if (item.textEdit) {
    // The edit's range ends where the question was asked; what was typed since goes too.
    start = ScintillaPositionOf(control, item.textEdit->range.start);
    // If the edit ended at byte 12 when the question was asked and the caret is now at 14, the end
    // becomes 14, so the two bytes typed since do not remain after the inserted text.
    end = std::max(ScintillaPositionOf(control, item.textEdit->range.end), caret);
    text = item.textEdit->newText;
  }
  const QByteArray bytes = text.toUtf8();
  // Groups the replacement into one undo step.
  control->beginUndoAction();
  control->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, start, end);
  control->SendScintilla(QsciScintilla::SCI_REPLACETARGET, bytes.size(), bytes.constData());
  control->endUndoAction();
  // Puts the caret behind the new text, counted in bytes: 6 bytes inserted at 10 leave it at 16.
  control->SendScintilla(QsciScintilla::SCI_GOTOPOS, start + long(bytes.size()));
}
