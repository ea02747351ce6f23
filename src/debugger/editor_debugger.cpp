/*
 * Connects one editor to the debugger engine. Clicks and menu commands in the debug margin become
 * engine calls on the line and the editor's file name, after which the gutter redraws that line.
 * In the other direction, ShowCurrentLine and ShowFrameLine bring the engine's position and the
 * selected frame into the editor. Lines count from 1 here and from 0 in the control, so they are
 * converted where the two meet.
 */
#include "debugger/editor_debugger.h"

#include <Qsci/qsciscintilla.h>

#include <QContextMenuEvent>
#include <QMenu>

#include "debugger/breakpoint_dialog.h"
#include "debugger/debug_gutter.h"
#include "debugger/debug_marks.h"
#include "debugger/ide_debugger.h"
#include "debugger/value_hints.h"
#include "editor/editor_window.h"
#include "editor/scintilla_lines.h"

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
            // The control counts lines from 0, so the check runs against the count before 1 is
            // added.
            if (margin == Tfeditor::kLineMarkMargin && line >= 0 && line < editor_->LineCount()) {
              ToggleBreakpoint(line + 1);
            }
          });
  // Context menu events of the text area arrive at the viewport, not at the control itself.
  editor->SynEditor()->viewport()->installEventFilter(this);
  connect(editor, &Tfeditor::lineCountChanged, this, &TEditorDebugger::ShiftBreakpoints);
  connect(editor, &Tfeditor::coloursChanged, gutter_, &TDebugGutter::ApplyColours);
}

TEditorDebugger* TEditorDebugger::Of(const Tfeditor* editor) {
  return editor->findChild<TEditorDebugger*>(QString(), Qt::FindDirectChildrenOnly);
}

void TEditorDebugger::RepaintLine(int line) {
  // No line is numbered 0, so RepaintGutter passes 0 to reach this branch.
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
  // With -1 only the mark goes; the caret stays where it is.
  gutter_->SetFrameLine(line);
  if (line > 0) GoToLine(line);
}

void TEditorDebugger::ShowCurrentLine() {
  // The target stays -1 while the script runs or when it stopped in another file, and the old mark
  // is then cleared without moving the caret.
  int target = -1;
  if (!engine_->IsRunning() && !editor_->FileName().isEmpty() &&
      engine_->CurrentFile() == editor_->FileName()) {
    target = engine_->CurrentLine();
  }
  // Repeated calls for the same stop end here, so a caret the user has moved since is not pulled
  // back.
  if (target == highlightedLine_) return;
  gutter_->RefreshLine(highlightedLine_);
  highlightedLine_ = target;
  if (target > 0) GoToLine(target);
  gutter_->RefreshLine(target);
}

void TEditorDebugger::GoToLine(int line) {
  // A caret already on the line keeps its column, since SCI_GOTOLINE would send it to the line's
  // start.
  if (line != editor_->CaretPos().y()) {
    editor_->SynEditor()->SendScintilla(QsciScintilla::SCI_GOTOLINE, line - 1);
  }
}

int TEditorDebugger::DebugMarginLineAt(const QPoint& point) const {
  // Adding 1 turns the control's count into ours and "no line" (-1) into 0, which eventFilter
  // tests as false.
  return MarginLineAt(editor_->SynEditor(), Tfeditor::kLineMarkMargin, point) + 1;
}

bool TEditorDebugger::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu) {
    const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    if (const int line = DebugMarginLineAt(menuEvent->pos())) {
      BreakpointMenu(line)->popup(menuEvent->globalPos());
      // Returning true consumes the event, so the editor's own context menu does not open as well;
      // elsewhere the event passes on.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

QMenu* TEditorDebugger::BreakpointMenu(int line) {
  auto* menu = new QMenu(editor_->SynEditor());
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool saved = !editor_->FileName().isEmpty();
  // This pointer serves only while the menu is built. The handlers capture the line and look the
  // breakpoint up again, because it may have changed or gone by the time an entry is chosen.
  const TBreakPoint* breakpoint =
      saved ? engine_->BreakpointAt(line, editor_->FileName()) : nullptr;
  const auto add = [this, menu, saved](const char* name, const QString& text, auto handler) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    // Entries that need an existing breakpoint are narrowed further by the setEnabled calls below.
    // In an unsaved document breakpoint is null, so those calls cannot enable them again.
    action->setEnabled(saved);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  add("ToggleBreakpoint1", QStringLiteral("&Toggle Breakpoint"),
      [this, line] { ToggleBreakpoint(line); });
  add("EditBreakpoint1", QStringLiteral("&Edit Breakpoint\u2026"), [this, line] {
    EditBreakpointAt(line, TBreakpointFocus::Enabled);
  })->setEnabled(breakpoint);
  add("EnableBreakpoint1",
      breakpoint && !breakpoint->Enabled ? QStringLiteral("E&nable Breakpoint")
                                         : QStringLiteral("Disa&ble Breakpoint"),
      [this, line] {
        const TBreakPoint* current = engine_->BreakpointAt(line, editor_->FileName());
        if (!current) return;
        // The change is made on a copy and handed to the engine by serial, so the engine's own
        // breakpoint is altered only through ChangeBreakpoint.
        TBreakPoint settings = *current;
        settings.Enabled = !settings.Enabled;
        engine_->ChangeBreakpoint(settings.Serial, settings);
      })
      ->setEnabled(breakpoint);
  menu->addSeparator();
  add("AddConditionalBreakpoint1", QStringLiteral("Add &Conditional Breakpoint\u2026"),
      [this, line] { EditBreakpointAt(line, TBreakpointFocus::Condition); });
  add("AddLogPoint1", QStringLiteral("Add &Log Point\u2026"),
      [this, line] { EditBreakpointAt(line, TBreakpointFocus::LogMessage); });
  return menu;
}

void TEditorDebugger::EditBreakpointAt(int line, TBreakpointFocus focus) {
  if (editor_->FileName().isEmpty()) return;
  // The dialog gets a copy of the breakpoint on the line, or a fresh one with just its line and
  // file filled in.
  TBreakPoint breakpoint;
  if (const TBreakPoint* existing = engine_->BreakpointAt(line, editor_->FileName())) {
    breakpoint = *existing;
  } else {
    breakpoint.Line = line;
    breakpoint.FileName = editor_->FileName();
  }
  EditBreakpoint(*engine_, breakpoint, focus, editor_->window());
  gutter_->RefreshLine(line);
}
