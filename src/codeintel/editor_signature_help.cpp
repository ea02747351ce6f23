/*
 * Feeds the editor's parameter hint from the language server. The constructor hands the editor a
 * provider that calls Ask, and typed trigger characters ask the editor to show its hint. Ask only
 * sends the request; its callback later picks a signature, records it in shown_ and shows the call
 * tip, or falls back to the editor's hint table.
 */
#include "codeintel/editor_signature_help.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include "codeintel/code_intelligence.h"
#include "codeintel/lsp_positions.h"
#include "editor/editor_window.h"
#include "lsp/lsp_client.h"

namespace {

const QString kFeature = QStringLiteral("signatureHelp");

}  // namespace

TEditorSignatureHelp::TEditorSignatureHelp(Tfeditor* editor, TCodeIntelligence* owner)
    : QObject(editor), editor_(editor), owner_(owner) {
  // The editor keeps this function, so it holds a guarded pointer: once this object is gone it
  // answers false instead of calling into freed memory.
  editor->SetParamHintProvider([self = QPointer(this)] { return self && self->Ask(); });
  connect(editor->SynEditor(), &QsciScintilla::SCN_CHARADDED, this,
          &TEditorSignatureHelp::CharAdded);
}

TEditorSignatureHelp* TEditorSignatureHelp::Of(const Tfeditor* editor) {
  return editor ? editor->findChild<TEditorSignatureHelp*>(QString(), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void TEditorSignatureHelp::CharAdded(int character) {
  if (!owner_ || !owner_->CanAsk(editor_, kFeature)) return;
  // "(" starts the editor's own short wait for the hint; the others ask at once.
  if (character != '(' &&
      owner_->Client()->SignatureTriggers().contains(QString(QChar(character)))) {
    editor_->ShowParamHint();
  }
}

// True means that the request went out, not that a hint will show.
bool TEditorSignatureHelp::Ask() {
  if (!owner_ || !owner_->CanAsk(editor_, kFeature)) return false;
  QsciScintilla* control = editor_->SynEditor();
  const long caret = control->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  owner_->Client()->SignatureHelp(
      editor_->FileName(), LspPositionAt(control, caret), this,
      [this](const TLspSignatureHelp& help) {
        // The server knows no call here (intelephense finds none in a call statement that is
        // not closed yet): PHP's own functions still have the table's hint.
        if (help.signatures.isEmpty()) {
          editor_->ShowTableParamHint();
          return;
        }
        // The server's index may be out of range: with two signatures, 5 becomes 1 and -1 becomes
        // 0. The list must not be empty here, or the clamp's upper bound would be below its lower
        // one.
        const TLspSignature& signature = help.signatures.at(
            std::clamp(help.activeSignature, 0, int(help.signatures.size()) - 1));
        // Stays empty, so nothing is highlighted, when the active parameter is negative or past
        // the last one.
        std::pair<int, int> parameter{0, 0};
        if (help.activeParameter >= 0 && help.activeParameter < signature.parameters.size()) {
          parameter = signature.parameters.at(help.activeParameter);
        }
        shown_ = {signature.label, parameter.first, parameter.second};
        editor_->ShowCallTip(shown_.text, shown_.start, shown_.end);
        emit tipShown();
      });
  return true;
}
