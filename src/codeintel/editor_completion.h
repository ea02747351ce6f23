#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include "lsp/lsp_types.h"

class TCodeIntelligence;
class Tfeditor;

// Completion from the language server in one editor. Typing asks the server as the user goes:
// after the server's trigger characters ("$", "->", "::" and the like) and in a word of two or
// more characters while no list shows; Ctrl+Space asks anywhere (Ask). The answer shows in
// Scintilla's list with an icon per kind of item (RegisterCompletionImages): the items whose
// filter text starts with the word typed so far, ignoring case (servers leave that filtering to
// the client), narrowed and widened again as the user types and deletes; a list the server
// called incomplete is asked for again at each character typed or deleted. Choosing an item puts in
// its edit (or its text) in place of the word typed, as one undo step.
//
// Nothing waits: an answer that comes when the caret has left the word it was asked for is
// dropped, and a newer question supersedes an unanswered one.
//
// A child of the editor, made by TCodeIntelligence. UI thread only.
class TEditorCompletion final : public QObject {
  Q_OBJECT

 public:
  // Attaches to `editor`, which owns it; `owner` is not owned and may go first.
  TEditorCompletion(Tfeditor* editor, TCodeIntelligence* owner);

  static TEditorCompletion* Of(const Tfeditor* editor);

  // Asks the server about the caret's place (also what typing asks). Nothing happens when the
  // server cannot answer.
  void Ask();
  // The items of the list that shows, in its order; empty when none shows.
  QList<TLspCompletionItem> ShownItems() const;

 signals:
  // The list shows (again) with the server's answer.
  void listShown();

 private:
  void CharAdded(int character);
  void Answered(const TLspCompletionList& list, long wordStart);
  // Shows the items of the answer that match the word typed so far; none cancels the list.
  void ShowMatching();
  // The list showing, the word changed: narrowed or widened here, or asked for anew.
  void WordChanged();
  void Chosen(const char* text);
  void Apply(const TLspCompletionItem& item);
  // Where the word that ends at byte `caret` starts (a "$" in front counts).
  long WordStart(long caret) const;
  bool ListActive() const;

  Tfeditor* editor_;
  QPointer<TCodeIntelligence> owner_;
  QList<TLspCompletionItem> answer_;  // the server's last answer, in its order
  QList<TLspCompletionItem> items_;   // those of it the list shows, in its order
  QHash<QString, int> itemOfLabel_;   // the first item with each label
  bool incomplete_ = false;
  long wordStart_ = -1;  // where the word of the list starts
};
