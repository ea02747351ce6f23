#include "debugger/editor_debugger.h"

#include <Qsci/qsciscintilla.h>

#include "debugger/debug_gutter.h"
#include "debugger/debug_marks.h"
#include "debugger/ide_debugger.h"
#include "debugger/value_hints.h"
#include "editor/editor_window.h"

TEditorDebugger::TEditorDebugger(Tfeditor* editor, TIDEDebugger* engine, TBreakInspector* inspector)
    : QObject(editor),
      editor_(editor),
      engine_(engine),
      gutter_(
          new TDebugGutter(editor->SynEditor(), Tfeditor::kLineMarkMargin, editor->FileName())) {
  new TValueHints(editor->SynEditor(), inspector, this);
  gutter_->SetEngine(engine);
  connect(editor->SynEditor(), &QsciScintilla::marginClicked, this,
          [this](int margin, int line, Qt::KeyboardModifiers) {
            if (margin == Tfeditor::kLineMarkMargin && line >= 0 && line < editor_->LineCount()) {
              ToggleBreakpoint(line + 1);
            }
          });
  connect(editor, &Tfeditor::lineCountChanged, this, &TEditorDebugger::ShiftBreakpoints);
  connect(editor, &Tfeditor::coloursChanged, gutter_, &TDebugGutter::ApplyColours);
}

TEditorDebugger* TEditorDebugger::Of(const Tfeditor* editor) {
  return editor->findChild<TEditorDebugger*>(QString(), Qt::FindDirectChildrenOnly);
}

void TEditorDebugger::RepaintLine(int line) {
  if (line < 1 || line > editor_->LineCount()) {
    gutter_->RefreshVisible();
  } else {
    gutter_->RefreshLine(line);
  }
}

void TEditorDebugger::RepaintGutter() { RepaintLine(0); }

void TEditorDebugger::ToggleBreakpointAtCaret() { ToggleBreakpoint(editor_->CaretPos().y()); }

void TEditorDebugger::ToggleBreakpoint(int line) {
  // Breakpoints are kept by file: a document without one has nowhere to keep them.
  if (editor_->FileName().isEmpty()) return;
  engine_->ToggleBreakpoint(line, editor_->FileName());
  gutter_->RefreshLine(line);
}

void TEditorDebugger::ShiftBreakpoints(int line, bool atLineStart, int linesAdded) {
  if (editor_->FileName().isEmpty()) return;
  const TLineShift shift = LineShiftOfEdit(line, atLineStart, linesAdded);
  engine_->ShiftBreakpoints(shift.firstLine, shift.count, shift.inserted, editor_->FileName());
}

void TEditorDebugger::ShowFrameLine(int line) {
  gutter_->SetFrameLine(line);
  if (line > 0) GoToLine(line);
}

void TEditorDebugger::ShowCurrentLine() {
  int target = -1;
  if (!engine_->IsRunning() && !editor_->FileName().isEmpty() &&
      engine_->CurrentFile() == editor_->FileName()) {
    target = engine_->CurrentLine();
  }
  if (target == highlightedLine_) return;
  gutter_->RefreshLine(highlightedLine_);
  highlightedLine_ = target;
  if (target > 0) GoToLine(target);
  gutter_->RefreshLine(target);
}

void TEditorDebugger::GoToLine(int line) {
  if (line != editor_->CaretPos().y()) {
    editor_->SynEditor()->SendScintilla(QsciScintilla::SCI_GOTOLINE, line - 1);
  }
}
