/*
 * Keeps the server's copy of one document in step with the editor. A non-empty path_ marks the
 * document as open, and client_ is the client it was opened at; edits and saves are passed on only
 * while both are set. A loaded text or a new file name goes through Reopen, which closes under the
 * old path before opening under the present one.
 */
#include "codeintel/editor_sync.h"

#include <Qsci/qsciscintilla.h>

#include "codeintel/code_intelligence.h"
#include "codeintel/editor_changes.h"
#include "editor/editor_window.h"
#include "lsp/lsp_client.h"

namespace {

const QString kLanguageId = QStringLiteral("php");

}  // namespace

TEditorSync::TEditorSync(Tfeditor* editor, TCodeIntelligence* owner)
    : QObject(editor), editor_(editor), owner_(owner) {
  auto* changes = new TEditorChanges(editor->SynEditor(), this);
  connect(changes, &TEditorChanges::changed, this,
          [this](const TLspRange& range, const QString& text) {
            // Edits made while the document is not open need no sending, as OpenAt passes the
            // whole text.
            if (client_ && !path_.isEmpty()) client_->ChangeDocument(path_, range, text);
          });
  connect(editor, &Tfeditor::textLoaded, this, &TEditorSync::Reopen);
  connect(editor, &Tfeditor::fileNameChanged, this, &TEditorSync::Reopen);
}

// This can run while the editor is deleting its children, so Close must not use editor_.
TEditorSync::~TEditorSync() { Close(); }

TEditorSync* TEditorSync::Of(const Tfeditor* editor) {
  return editor ? editor->findChild<TEditorSync*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString TEditorSync::OpenPath(const TLspClient* client) const {
  return client && client == client_ ? path_ : QString();
}

void TEditorSync::OpenAt(TLspClient* client) {
  client_ = nullptr;
  path_.clear();
  const QString path = editor_->FileName();
  if (!client || !TCodeIntelligence::IsPhpDocument(path)) return;
  client->OpenDocument(path, kLanguageId, editor_->Text());
  client_ = client;
  path_ = path;
}

void TEditorSync::Saved() {
  if (client_ && !path_.isEmpty()) client_->SaveDocument(path_);
}

void TEditorSync::Reopen() {
  Close();
  if (!owner_ || !TCodeIntelligence::IsPhpDocument(editor_->FileName())) return;
  // A server for this document's workspace may start now, opening every document there, this
  // one among them.
  owner_->UpdateWorkspace();
  // UpdateWorkspace may already have opened this document through OpenAt; the test keeps it from
  // being opened twice.
  if (path_.isEmpty()) OpenAt(owner_->SyncClient());
}

void TEditorSync::Close() {
  if (path_.isEmpty()) return;
  if (client_) client_->CloseDocument(path_);
  if (owner_) owner_->ClearServerProblems(path_);
  client_ = nullptr;
  path_.clear();
}
