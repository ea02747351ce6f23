#pragma once

#include <QObject>
#include <QString>
#include <functional>

class TBreakInspector;
class TEditorDebugger;
class TFileManager;
class TIDEDebugger;
class Tfeditor;
struct TStackFrame;

// Attaches a TEditorDebugger to every editor the document manager creates, and answers the
// engine's events in the open documents: a breakpoint's line is repainted where its file is
// open, a new execution point opens its file and shows there, a call stack frame the user
// selects does the same with its own mark, and a run starting or ending repaints every gutter.
// A file the script runs that is not on this machine (PHP runs elsewhere and no path mapping
// leads to a local copy) is shown read-only from the source the debugger sends, with a note
// (`message`) that says which path mapping would open the local file. UI thread only.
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
  // Where the path mappings suggested for a file that is not here look for its local copy: the
  // folder `projectFolder` answers (the open project's; empty for none).
  void SuggestMappingsBelow(std::function<QString()> projectFolder);
  // Follows the call stack frame the user selects in `inspector` (not owned; it must outlive
  // this object): see ShowFrame. The frame mark goes when the script runs on, at a new break
  // and when the session ends.
  void FollowFrames(const TBreakInspector* inspector);
  // Shows where `frame` stands: its document is opened when needed (keeping the focus where it
  // is) and made active, with the caret on the frame's line. A frame below the top one gets the
  // frame mark there, which leaves any other line; the top frame's line is the execution point's. A
  // frame without a file (code that eval() ran) shows nothing.
  void ShowFrame(const TStackFrame& frame);
  // Takes the frame mark off every document.
  void ClearFrame();
  // Opens the document of `path` when needed, makes it active and focused, and puts the caret
  // on `line` (from 1), scrolled into view: where a breakpoint the user chose stands.
  void ShowLine(const QString& path, int line);

 signals:
  // A line for the Messages pane.
  void message(const QString& line);

 private:
  void Attach(Tfeditor* editor);
  // Makes the document of `path` active, opening it when needed, and then calls `shown` with its
  // editor's part. A file that is not here comes from the debugger, so `shown` may run later,
  // or never when it cannot be had.
  void OpenLocation(const QString& path, const std::function<void(TEditorDebugger*)>& shown);
  void OpenServerCopy(const QString& path, const std::function<void(TEditorDebugger*)>& shown);
  bool IsOpen(const QString& path) const;
  // Repaints one line of the document of `path`, or all of its lines on screen when the line is
  // outside it; an empty path repaints every editor.
  void RepaintLine(const QString& path, int line);

  TFileManager* files_;
  TIDEDebugger* engine_;
  TBreakInspector* inspector_;
  std::function<QString()> projectFolder_;
};
