/*
 * Applies a list of server edits to the editor's text in one undo group, then puts caret and view
 * back. The edits are ordered and checked before the text is touched, so a refusal leaves it as it
 * was. The old text and caret are read before the first edit, since the caret's new place is
 * worked out by comparing the text before and after.
 */
#include "codeintel/editor_text_edits.h"

#include <Qsci/qsciscintilla.h>

#include "codeintel/lsp_positions.h"
#include "codeintel/text_edits.h"
#include "editor/document_file.h"
#include "editor/editor_window.h"

bool ApplyTextEdits(Tfeditor* editor, const QList<TLspTextEdit>& edits) {
  if (editor->IsReadOnly()) return false;
  const std::optional<QList<TLspTextEdit>> ordered = EditsInApplyingOrder(edits);
  if (!ordered) return false;
  if (ordered->isEmpty()) return true;
  QsciScintilla* control = editor->SynEditor();
  const QString before = editor->Text();
  const long caretBytes = control->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  // Scintilla counts bytes, the caret mapping QString units: after a single "é" the caret is at
  // byte 2 but unit 1.
  const qsizetype caret = TextOfUtf8(editor->Utf8Text().first(caretBytes)).size();
  const int firstVisible = control->firstVisibleLine();
  const QString lineBreak = editor->LineBreak();

  control->SendScintilla(QsciScintilla::SCI_BEGINUNDOACTION);
  // Going from the end to the start keeps the positions of the edits still to come valid.
  for (const TLspTextEdit& edit : *ordered) {
    const QByteArray text = WithLineBreak(edit.newText, lineBreak).toUtf8();
    const long start = ScintillaPositionOf(control, edit.range.start);
    const long end = ScintillaPositionOf(control, edit.range.end);
    // Only what changes: lines whose breaks stay keep their marks (breakpoints, bookmarks).
    const auto [kept, keptAtEnd] =
        UnchangedEnds(editor->Utf8Text().sliced(start, end - start), text);
    const QByteArrayView changed =
        QByteArrayView(text).sliced(kept, text.size() - kept - keptAtEnd);
    // An empty replacement can still be a deletion, so the old range must also be fully kept
    // before the edit is skipped.
    if (changed.isEmpty() && end - start == kept + keptAtEnd) continue;
    // With a range of 10 to 20, 3 bytes kept in front and 2 at the end, only 13 to 18 is replaced.
    control->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, start + long(kept),
                           end - long(keptAtEnd));
    control->SendScintilla(QsciScintilla::SCI_REPLACETARGET, changed.size(), changed.data());
  }
  control->SendScintilla(QsciScintilla::SCI_ENDUNDOACTION);

  const QString after = editor->Text();
  const qsizetype moved = CaretAfterReformat(before, caret, after);
  const long position = QStringView(after).left(moved).toUtf8().size();
  control->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, position);
  control->setFirstVisibleLine(firstVisible);
  // Comes after the old first line is restored, so the view moves from there only if the caret
  // would be out of sight.
  control->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
  return true;
}
