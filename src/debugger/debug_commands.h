#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "debugger/ide_debugger.h"

class QAction;
class QWidget;
class TActionTable;
class TBreakInspector;
class TDebugServer;
class TEditorDebuggerSet;
class TFileManager;
class TLauncher;
class TRunCommands;

// The debug commands of the main window (Run, the steps, Goto Cursor, Pause, Stop and the
// breakpoint commands) with their enabling rules, the session marker, and the window's
// answers to the engine's and the debug server's events: marks in the editors (through a
// TEditorDebuggerSet of its own), the execution point, the status text. UI thread only.
class TDebugCommands final : public QObject {
  Q_OBJECT

 public:
  // `actions` is the window's action table; `inspector` answers the value hints;
  // `ensureListener` makes the debug server listen (asking the user to fix the settings when it
  // cannot) and says whether it does. Nothing is owned.
  TDebugCommands(const TActionTable& actions, TIDEDebugger* engine, TBreakInspector* inspector,
                 TDebugServer* server, TFileManager* files, TRunCommands* runs, TLauncher* launcher,
                 std::function<bool()> ensureListener, QWidget* window);

  // True from the launch of a debug run, or from Xdebug's connection, until a connection
  // closes or Stop is used.
  bool DebugSessionActive() const { return debugSessionActive_; }
  // The debugger's part of the open editors.
  TEditorDebuggerSet* Editors() const { return editors_; }

  void UpdateActions();

  // Run (F9): starts a debug run of the active document, or continues from a break.
  void DebugRun();
  // Stop: ends the session, the script and the web server, and stops listening. Enabled while
  // any of them is alive, also after a run without debugging.
  void Stop();

  // The status bar's text for an engine state.
  static QString StateText(TDebuggerState state);

 signals:
  void stateTextChanged(const QString& text);
  // A line for the "Messages" pane.
  void message(const QString& line);

 private:
  void connectionChanged();
  void listeningChanged(bool listening);

  const TActionTable& actions_;
  TIDEDebugger* engine_;
  TDebugServer* server_;
  TFileManager* files_;
  TEditorDebuggerSet* editors_;
  TRunCommands* runs_;
  TLauncher* launcher_;
  std::function<bool()> ensureListener_;
  bool debugSessionActive_ = false;
};
