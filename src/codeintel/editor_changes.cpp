#include "codeintel/editor_changes.h"

#include <Qsci/qsciscintilla.h>

#include "codeintel/lsp_positions.h"

TEditorChanges::TEditorChanges(QsciScintilla* editor, QObject* parent)
    : QObject(parent), editor_(editor) {
  connect(editor_, &QsciScintilla::SCN_MODIFIED, this,
          [this](int position, int modificationType, const char* text, int length, int, int, int,
                 int, int, int) { Modified(position, modificationType, text, length); });
}

void TEditorChanges::Modified(int position, int modificationType, const char* text, int length) {
  if (modificationType & QsciScintilla::SC_MOD_BEFOREDELETE) {
    pendingDeletion_ = {LspPositionAt(editor_, position),
                        LspPositionAt(editor_, long(position) + length)};
    deletionPending_ = true;
  } else if (modificationType & QsciScintilla::SC_MOD_DELETETEXT) {
    // Scintilla announces every deletion it does; one without a notice before it (a mask
    // that left the notice out) cannot be placed any more.
    if (!deletionPending_) return;
    deletionPending_ = false;
    emit changed(pendingDeletion_, QString());
  } else if (modificationType & QsciScintilla::SC_MOD_INSERTTEXT) {
    const TLspPosition start = LspPositionAt(editor_, position);
    emit changed({start, start}, QString::fromUtf8(text, length));
  }
}
