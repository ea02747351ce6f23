#pragma once

#include <QObject>

#include "debugger/breakpoint_form.h"

class QMenu;
class QPoint;
class QsciScintilla;
class TDebugGutter;
class TBreakInspector;
class TIDEDebugger;
class Tfeditor;

// The debugger's part of one editor: the debug margin with its marks (TDebugGutter), a click
// there toggling a breakpoint and a right click opening the breakpoint menu of the line
// (BreakpointMenu), breakpoints that follow the lines the user adds and deletes, the execution
// point, the selected call stack frame, and the value hints at a break. The editor knows nothing
// of it.
//
// A child of the editor it attaches to, so it goes with the editor. UI thread only.
class TEditorDebugger final : public QObject {
  Q_OBJECT

 public:
  // Attaches to `editor` (which takes ownership). Neither `engine` nor `inspector` is owned;
  // both must outlive the editor.
  TEditorDebugger(Tfeditor* editor, TIDEDebugger* engine, TBreakInspector* inspector);

  // The debugger part attached to `editor`, or null when there is none.
  static TEditorDebugger* Of(const Tfeditor* editor);

  // Brings the marks of `line` (from 1) up to date after the engine's state changed; a line
  // outside the document brings every line on screen up to date.
  void RepaintLine(int line);
  void RepaintGutter();
  // Toggles a breakpoint on the caret's line. A document never saved gets none.
  void ToggleBreakpointAtCaret();
  // Follows the engine's execution point: when it stands in this document, away from the
  // caret's line, the caret goes to column 1 of its line, scrolled into view. The marks of the
  // line shown before and of the new one are brought up to date.
  void ShowCurrentLine();
  // The line ShowCurrentLine last took as the execution point (from 1); -1 for none.
  int HighlightedLine() const { return highlightedLine_; }
  // Marks `line` (from 1) as where the call stack frame the user selected stands, with the
  // caret on it (column 1, scrolled into view); -1 takes the mark away.
  void ShowFrameLine(int line);
  // Puts the caret at column 1 of `line` (from 1), scrolled into view, unless it is on that line.
  void GoToLine(int line);
  // The marks as the editor shows them.
  const TDebugGutter& Gutter() const { return *gutter_; }
  // A new menu (deleted when it closes) of the breakpoint commands for `line` (from 1): Toggle
  // Breakpoint ("ToggleBreakpoint1"), Edit Breakpoint… ("EditBreakpoint1"), Enable or Disable
  // Breakpoint ("EnableBreakpoint1"), Add Conditional Breakpoint… ("AddConditionalBreakpoint1")
  // and Add Log Point… ("AddLogPoint1"); the dialogs open over the editor's window. In a
  // document never saved every entry is disabled.
  QMenu* BreakpointMenu(int line);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The line (from 1) whose debug margin is at `point` of the control's viewport; 0 when the
  // point is elsewhere.
  int DebugMarginLineAt(const QPoint& point) const;
  void ToggleBreakpoint(int line);
  // Opens the breakpoint dialog for `line`: the breakpoint there, or a new one.
  void EditBreakpointAt(int line, TBreakpointFocus focus);
  // An edit added (or removed, when negative) `linesAdded` lines at `line`: the breakpoints
  // below move with their text.
  void ShiftBreakpoints(int line, bool atLineStart, int linesAdded);

  Tfeditor* editor_;
  TIDEDebugger* engine_;
  TDebugGutter* gutter_;  // a child of the editor's QScintilla control
  int highlightedLine_ = -1;
};
