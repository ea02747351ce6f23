#pragma once

#include <QObject>
#include <QString>

class TBreakInspector;
class TFileManager;
class TBreakInspector;
class TIDEDebugger;
class Tfeditor;
struct TStackFrame;

// Attaches a TEditorDebugger to every editor the document manager creates, and answers the
// engine's events in the open documents: a breakpoint's line is repainted where its file is
// open, a new execution point opens its file and shows there, a call stack frame the user
// selects does the same with its own mark, and a run starting or ending repaints every gutter.
// UI thread only.
class TEditorDebuggerSet final : public QObject {
  Q_OBJECT

 public:
  // None of `files`, `engine`, `inspector` is owned; all must outlive the documents. Editors
  // open already get their part at once.
  TEditorDebuggerSet(TFileManager* files, TIDEDebugger* engine, TBreakInspector* inspector,
                     QObject* parent);

  // Toggles a breakpoint on the caret's line of the active document.
  void ToggleBreakpointAtCaret();
  // Brings the marks of every line on screen up to date: of the active editor, or of all.
  void RepaintActive();
  void RepaintAll();
  // The engine stopped in `path`: the document is opened when needed and made active, and its
  // editor shows the execution point.
  void ShowExecutionPoint(const QString& path);
  // Follows the call stack frame the user selects in `inspector` (not owned; it must outlive
  // this object): see ShowFrame. The frame mark goes when the script runs on, at a new break
  // and when the session ends.
  void FollowFrames(const TBreakInspector* inspector);
  // Shows where `frame` stands: its document is opened when needed and made active, with the
  // caret on the frame's line. A frame below the top one gets the frame mark there, which
  // leaves any other line; the top frame's line is the execution point's. A frame without a file
  // (code that eval() ran) shows nothing.
  void ShowFrame(const TStackFrame& frame);
  // Takes the frame mark off every document.
  void ClearFrame();

 private:
  void Attach(Tfeditor* editor);
  // Repaints one line of the document of `path`, or all of its lines on screen when the line is
  // outside it; an empty path repaints every editor.
  void RepaintLine(const QString& path, int line);

  TFileManager* files_;
  TIDEDebugger* engine_;
  TBreakInspector* inspector_;
};
