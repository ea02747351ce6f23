#pragma once

#include <QObject>
#include <QString>

class TFileManager;
class TIDEDebugger;
class TWatchesView;
class Tfeditor;

// Attaches a TEditorDebugger to every editor the document manager creates, and answers the
// engine's events in the open documents: a breakpoint's line is repainted where its file is
// open, a new execution point opens its file and shows there, and a run starting or ending
// repaints every gutter. UI thread only.
class TEditorDebuggerSet final : public QObject {
  Q_OBJECT

 public:
  // None of `files`, `engine`, `watches` is owned; all must outlive the documents. Editors open
  // already get their part at once.
  TEditorDebuggerSet(TFileManager* files, TIDEDebugger* engine, const TWatchesView* watches,
                     QObject* parent);

  // Toggles a breakpoint on the caret's line of the active document.
  void ToggleBreakpointAtCaret();
  // Brings the marks of every line on screen up to date: of the active editor, or of all.
  void RepaintActive();
  void RepaintAll();
  // The engine stopped in `path`: the document is opened when needed and made active, and its
  // editor shows the execution point.
  void ShowExecutionPoint(const QString& path);
  // The user selected a call stack frame below the top one, standing at `line` of `path`: the
  // document is opened when needed and made active, and shows that line with the frame mark,
  // which leaves any other line.
  void ShowFrame(const QString& path, int line);
  // Takes the frame mark off every document.
  void ClearFrame();

 private:
  void Attach(Tfeditor* editor);
  // Repaints one line of the document of `path`, or all of its lines on screen when the line is
  // outside it; an empty path repaints every editor.
  void RepaintLine(const QString& path, int line);

  TFileManager* files_;
  TIDEDebugger* engine_;
  const TWatchesView* watches_;
};
