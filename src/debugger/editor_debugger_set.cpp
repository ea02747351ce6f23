/*
 * Routes engine events and the user's choices to the TEditorDebugger of the right document. Those
 * parts are not stored here but looked up with TEditorDebugger::Of, which counts on Attach having
 * run for the document first. Showing a place goes through OpenLocation: a local or already open
 * file is shown at once, while OpenServerCopy asks the debugger for any other and comes back to
 * OpenLocation when the source arrives. What is passed as `shown` may therefore run after its
 * caller has returned, so it captures copies.
 */
#include "debugger/editor_debugger_set.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "base/path_mapping.h"
#include "debugger/break_inspector.h"
#include "debugger/dbgp_commands.h"
#include "debugger/dbgp_responses.h"
#include "debugger/editor_debugger.h"
#include "debugger/ide_debugger.h"
#include "debugger/server_file_note.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"

TEditorDebuggerSet::TEditorDebuggerSet(TFileManager* files, TIDEDebugger* engine,
                                       TBreakInspector* inspector, QObject* parent)
    : QObject(parent), files_(files), engine_(engine), inspector_(inspector) {
  // Documents open already get no editorCreated signal any more, so they are attached by hand;
  // later ones come through the connection below.
  for (const TOpenFileInfo& document : files_->Documents()) Attach(document.Editor);
  connect(files_, &TFileManager::editorCreated, this, &TEditorDebuggerSet::Attach);
  connect(engine_, &TIDEDebugger::OnBreakpointChange, this,
          [this](int line, const QString& file) { RepaintLine(file, line); });
  connect(engine_, &TIDEDebugger::OnCurrentLineChange, this,
          [this] { ShowExecutionPoint(engine_->CurrentFile()); });
  connect(engine_, &TIDEDebugger::OnRunningStateChange, this, &TEditorDebuggerSet::RepaintAll);
}

void TEditorDebuggerSet::Attach(Tfeditor* editor) {
  // The editor owns the new part, so there is nothing to store or delete here.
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
  // A file that is not open needs no repaint, and the search stops at the first document with this
  // path.
  for (const TOpenFileInfo& document : files_->Documents()) {
    if (document.FileName == path) {
      TEditorDebugger::Of(document.Editor)->RepaintLine(line);
      return;
    }
  }
}

void TEditorDebuggerSet::ShowExecutionPoint(const QString& path) {
  // No line is passed along: ShowCurrentLine reads the engine when it runs, so a source that
  // arrives late shows where the script stands by then, not where it stood when asked.
  OpenLocation(path, [](TEditorDebugger* debugger) { debugger->ShowCurrentLine(); });
}

void TEditorDebuggerSet::SuggestMappingsBelow(std::function<QString()> projectFolder) {
  // The function is kept, not its answer, so each suggestion uses the folder that is current at
  // that time.
  projectFolder_ = std::move(projectFolder);
}

bool TEditorDebuggerSet::IsOpen(const QString& path) const {
  const QList<TOpenFileInfo>& documents = files_->Documents();
  return std::any_of(documents.begin(), documents.end(),
                     [&path](const TOpenFileInfo& document) { return document.FileName == path; });
}

void TEditorDebuggerSet::OpenLocation(const QString& path,
                                      const std::function<void(TEditorDebugger*)>& shown) {
  // An open document counts even when no such file exists on disk; this is how a read-only copy is
  // found again without another request.
  if (!IsOpen(path) && !QFileInfo::exists(path)) {
    OpenServerCopy(path, shown);
    return;
  }
  // Opening a document that is open already only makes it active.
  if (files_->OpenFile(path)) shown(TEditorDebugger::Of(files_->ActiveEditor()));
}

void TEditorDebuggerSet::OpenServerCopy(const QString& path,
                                        const std::function<void(TEditorDebugger*)>& shown) {
  const QString serverPath = engine_->PathMapping().ToServer(path);
  engine_->Request(
      [&serverPath](int id) { return SourceCommand(id, serverPath); },
      [this, path, serverPath, shown](const pugi::xml_node& response) {
        const TxSource source(response);
        if (source.IsError) {
          emit message(QStringLiteral("The script runs %1, which is not on this "
                                      "machine, and the debugger cannot send it: %2")
                           .arg(serverPath, source.ErrorMessage));
          return;
        }
        // Asked twice before the first answer came, it is shown and noted once.
        if (!IsOpen(path)) {
          files_->OpenReadOnlyCopy(path, source.Bytes);
          const QString folder = projectFolder_ ? projectFolder_() : QString();
          emit message(ServerFileNote(serverPath, path, SuggestMapping(serverPath, folder)));
        }
        // Relies on IsOpen(path) being true by now: otherwise OpenLocation would ask the debugger
        // for the source again.
        OpenLocation(path, shown);
      });
}

void TEditorDebuggerSet::FollowFrames(const TBreakInspector* inspector) {
  connect(inspector, &TBreakInspector::frameSelected, this, [this, inspector](int level) {
    const QList<TStackFrame>& frames = inspector->Frames();
    // Frames are matched by their level, not by their position in the list.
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
  // Clearing first, even for a frame without a file, keeps the mark in one document at most.
  ClearFrame();
  if (frame.fileName.isEmpty()) return;
  // A document opened anew takes the focus; the user choosing frames in a list with the
  // keyboard keeps it.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  const auto keepFocus = [focus] {
    if (focus) focus->setFocus();
  };
  OpenLocation(frame.fileName, [keepFocus, frame](TEditorDebugger* debugger) {
    // Needed here as well as at the end, because for a server copy this runs only after ShowFrame
    // has returned.
    keepFocus();
    if (frame.level == 0) {
      debugger->GoToLine(frame.line);
    } else {
      debugger->ShowFrameLine(frame.line);
    }
  });
  keepFocus();  // also when the document could not be opened
}

void TEditorDebuggerSet::ClearFrame() {
  for (const TOpenFileInfo& document : files_->Documents()) {
    TEditorDebugger::Of(document.Editor)->ShowFrameLine(-1);
  }
}

void TEditorDebuggerSet::ShowLine(const QString& path, int line) {
  OpenLocation(path, [this, line](TEditorDebugger* debugger) {
    debugger->GoToLine(line);
    // OpenLocation has just made this document the active one, so the focus goes to the editor
    // whose caret was moved.
    files_->ActiveEditor()->setFocus();
  });
}
