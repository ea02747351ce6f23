#pragma once

#include <QObject>
#include <QString>

#include "lsp/lsp_types.h"

class QsciScintilla;

// Follows the edits of one QScintilla control as the language server wants them told: each
// insertion and deletion, from Scintilla's change notifications, as the range it replaced in
// the text as it was before the change (LSP positions) and the text put there. A deletion's
// range is measured while its text is still there (just before it goes); an insertion leaves
// the text before it, and so its start, as it was.
//
// Loading a whole text with the notifications off (Tfeditor::LoadText) goes unseen: whoever
// follows the edits takes that text anew. UI thread only.
class TEditorChanges final : public QObject {
  Q_OBJECT

 public:
  // Watches `editor` (not owned), which `parent` must not outlive.
  TEditorChanges(QsciScintilla* editor, QObject* parent);

 signals:
  // `range` of the text before the change now holds `newText`.
  void changed(const TLspRange& range, const QString& newText);

 private:
  void Modified(int position, int modificationType, const char* text, int length);

  QsciScintilla* editor_;
  // Where the deletion that Scintilla announced is, until it is done.
  TLspRange pendingDeletion_;
  bool deletionPending_ = false;
};
