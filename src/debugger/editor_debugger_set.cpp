#include "debugger/editor_debugger_set.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "debugger/break_inspector.h"
#include "debugger/editor_debugger.h"
#include "debugger/ide_debugger.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"

TEditorDebuggerSet::TEditorDebuggerSet(TFileManager* files, TIDEDebugger* engine,
                                       TBreakInspector* inspector, QObject* parent)
    : QObject(parent), files_(files), engine_(engine), inspector_(inspector) {
  for (const TOpenFileInfo& document : files_->Documents()) Attach(document.Editor);
  connect(files_, &TFileManager::editorCreated, this, &TEditorDebuggerSet::Attach);
  connect(engine_, &TIDEDebugger::OnBreakpointChange, this,
          [this](int line, const QString& file) { RepaintLine(file, line); });
  connect(engine_, &TIDEDebugger::OnCurrentLineChange, this,
          [this] { ShowExecutionPoint(engine_->CurrentFile()); });
  connect(engine_, &TIDEDebugger::OnRunningStateChange, this, &TEditorDebuggerSet::RepaintAll);
}

void TEditorDebuggerSet::Attach(Tfeditor* editor) {
  new TEditorDebugger(editor, engine_, inspector_);
}

void TEditorDebuggerSet::ToggleBreakpointAtCaret() {
  if (Tfeditor* editor = files_->ActiveEditor()) {
    TEditorDebugger::Of(editor)->ToggleBreakpointAtCaret();
  }
}

void TEditorDebuggerSet::RepaintActive() {
  if (Tfeditor* editor = files_->ActiveEditor()) TEditorDebugger::Of(editor)->RepaintGutter();
}

void TEditorDebuggerSet::RepaintAll() {
  for (const TOpenFileInfo& document : files_->Documents()) {
    TEditorDebugger::Of(document.Editor)->RepaintGutter();
  }
}

void TEditorDebuggerSet::RepaintLine(const QString& path, int line) {
  if (path.isEmpty()) {
    RepaintAll();
    return;
  }
  for (const TOpenFileInfo& document : files_->Documents()) {
    if (document.FileName == path) {
      TEditorDebugger::Of(document.Editor)->RepaintLine(line);
      return;
    }
  }
}

void TEditorDebuggerSet::ShowExecutionPoint(const QString& path) {
  // Opening a document that is open already only makes it active.
  if (!files_->OpenFile(path)) return;
  TEditorDebugger::Of(files_->ActiveEditor())->ShowCurrentLine();
}

void TEditorDebuggerSet::FollowFrames(const TBreakInspector* inspector) {
  connect(inspector, &TBreakInspector::frameSelected, this, [this, inspector](int level) {
    const QList<TStackFrame>& frames = inspector->Frames();
    const auto frame = std::find_if(frames.begin(), frames.end(),
                                    [level](const TStackFrame& f) { return f.level == level; });
    // A new break selects the top frame before its frames are known: the execution point shows.
    if (frame == frames.end()) {
      ClearFrame();
    } else {
      ShowFrame(*frame);
    }
  });
  for (const auto done : {&TBreakInspector::valuesStale, &TBreakInspector::cleared}) {
    connect(inspector, done, this, &TEditorDebuggerSet::ClearFrame);
  }
}

void TEditorDebuggerSet::ShowFrame(const TStackFrame& frame) {
  ClearFrame();
  if (frame.fileName.isEmpty()) return;
  // A document opened anew takes the focus; the user choosing frames in a list with the
  // keyboard keeps it.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  const bool opened = files_->OpenFile(frame.fileName);
  if (focus) focus->setFocus();
  if (!opened) return;
  TEditorDebugger* debugger = TEditorDebugger::Of(files_->ActiveEditor());
  if (frame.level == 0) {
    debugger->GoToLine(frame.line);
  } else {
    debugger->ShowFrameLine(frame.line);
  }
}

void TEditorDebuggerSet::ClearFrame() {
  for (const TOpenFileInfo& document : files_->Documents()) {
    TEditorDebugger::Of(document.Editor)->ShowFrameLine(-1);
  }
}
