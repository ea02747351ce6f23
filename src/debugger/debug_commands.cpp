/*
 * Connects the debug actions to the engine, the editors and the run commands, and decides when
 * each action is enabled. Steps and Pause go straight to the engine, whereas Run and Stop pass
 * through here because they also involve the launcher, the listening server and the session
 * marker. DebugRun sets that marker before launching, connectionChanged then recomputes it from
 * the engine's connection, and Stop clears it. Engine and server events travel the other way, as
 * status text, messages and editor repaints.
 */
#include "debugger/debug_commands.h"

#include <QAction>
#include <QWidget>

#include "debugger/debug_server.h"
#include "debugger/editor_debugger_set.h"
#include "editor/file_manager.h"
#include "running/launcher.h"
#include "running/run_commands.h"
#include "widgets/action_table.h"

TDebugCommands::TDebugCommands(const TActionTable& actions, TIDEDebugger* engine,
                               TBreakInspector* inspector, TDebugServer* server,
                               TFileManager* files, TRunCommands* runs, TLauncher* launcher,
                               std::function<bool()> ensureListener, QWidget* window)
    : QObject(window),
      actions_(actions),
      engine_(engine),
      server_(server),
      files_(files),
      editors_(new TEditorDebuggerSet(files, engine, inspector, this)),
      runs_(runs),
      launcher_(launcher),
      ensureListener_(std::move(ensureListener)) {
  connect(actions_.Action("actDebugRun"), &QAction::triggered, this, &TDebugCommands::DebugRun);
  connect(actions_.Action("actDebugStepInto"), &QAction::triggered, engine_,
          &TIDEDebugger::StepInto);
  connect(actions_.Action("actDebugStepOver"), &QAction::triggered, engine_,
          &TIDEDebugger::StepOver);
  connect(actions_.Action("actDebugStepOut"), &QAction::triggered, engine_, &TIDEDebugger::StepOut);
  // The lambda reads the caret and file name when the action is triggered, so the target is the
  // document active at that moment.
  connect(actions_.Action("actDebugGotoCursor"), &QAction::triggered, this,
          [this] { engine_->RunToCursor(files_->ActiveCaretLine(), files_->ActiveFileName()); });
  connect(actions_.Action("actDebugPause"), &QAction::triggered, engine_, &TIDEDebugger::Pause);
  connect(actions_.Action("actDebugStop"), &QAction::triggered, this, &TDebugCommands::Stop);
  connect(actions_.Action("actToggleBreakpoint"), &QAction::triggered, editors_,
          &TEditorDebuggerSet::ToggleBreakpointAtCaret);
  connect(actions_.Action("actClearAllBreakpoints"), &QAction::triggered, engine_,
          &TIDEDebugger::ClearAllBreakpoints);

  connect(engine_, &TIDEDebugger::OnStateChange, this,
          [this](TDebuggerState, TDebuggerState newState) {
            emit stateTextChanged(StateText(newState));
          });
  connect(server_, &TDebugServer::connectionChanged, this, &TDebugCommands::connectionChanged);
  connect(server_, &TDebugServer::listeningChanged, this, &TDebugCommands::listeningChanged);
  connect(server_, &TDebugServer::message, this, &TDebugCommands::message);
  connect(editors_, &TEditorDebuggerSet::message, this, &TDebugCommands::message);
}

QString TDebugCommands::StateText(TDebuggerState state) {
  switch (state) {
    case dsStarting:
      return QStringLiteral("Program is ready");
    case dsStopping:
      return QStringLiteral("Program is ending");
    case dsStopped:
      return QStringLiteral("Program is stopped");
    case dsRunning:
      return QStringLiteral("Program is running");
    case dsBreak:
      return QStringLiteral("Program is at a break");
  }
  // Reached by a state that has no case above.
  return QStringLiteral("Ready");
}

// Works from the current state of the engine, files, server and launcher and remembers nothing, so
// it has to be called again after any of them changes for the actions to match.
void TDebugCommands::UpdateActions() {
  const bool hasText = files_->ActiveHasText();
  const bool inBreak = engine_->IsInBreak();
  actions_.Action("actDebugRun")->setEnabled(engine_->CanRun() && hasText);
  for (const char* step : {"actDebugStepInto", "actDebugStepOver", "actDebugStepOut"}) {
    actions_.Action(step)->setEnabled(inBreak);
  }
  // The document check comes first: without an active document, && stops there and the caret's
  // line and text are not asked for.
  actions_.Action("actDebugGotoCursor")
      ->setEnabled(files_->HasActiveDocument() &&
                   engine_->CanRunToCursor(files_->ActiveCaretLine(), files_->ActiveCaretLineText(),
                                           files_->ActiveFileName()));
  // Xdebug cannot interrupt a running script: say so instead of offering a dead command.
  QAction* pause = actions_.Action("actDebugPause");
  pause->setEnabled(engine_->CanPause());
  pause->setToolTip(engine_->Debugging() && !engine_->SupportsAsync()
                        ? QStringLiteral("Pause (this debugger cannot interrupt a running script)")
                        : QStringLiteral("Pause"));
  // Stop also ends a run without debugging and the IDE's web server.
  actions_.Action("actDebugStop")
      ->setEnabled(server_->IsListening() || launcher_->PhpRunning() ||
                   launcher_->WebServerRunning());
  actions_.Action("actToggleBreakpoint")->setEnabled(hasText);
  actions_.Action("actClearAllBreakpoints")->setEnabled(engine_->HasBreakpoints());
}

// While a session is active this can only continue from a break; with the script running, or
// launched but not yet connected, it does nothing. Otherwise each step may end the attempt: no
// text, a declined save, no listener or no chosen target. The marker is still false on those
// paths, so the command can be tried again.
void TDebugCommands::DebugRun() {
  if (debugSessionActive_) {
    if (engine_->IsInBreak()) engine_->Run();
    return;
  }
  if (!files_->ActiveHasText() || !runs_->AskToSaveModified()) return;
  // Read before ensureListener_, which may start the server; afterwards the answer would be true
  // in either case. A run that had to start listening launches with startXdebugSession true, and
  // one that found the server already listening passes false.
  const bool wasListening = server_->IsListening();
  if (!ensureListener_()) return;
  const std::optional<TRunTarget> target = runs_->ChooseRunTarget(/*alwaysAsk=*/true);
  if (!target) return;
  // Set before Launch, since Xdebug connects later: a second Run in between finds the session
  // active and starts no second script.
  debugSessionActive_ = true;
  // Xdebug connects back to where the server listens; a wildcard address is reached locally.
  const QHostAddress address = server_->Address();
  const bool local = address.isLoopback() || address == QHostAddress::Any ||
                     address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6;
  const TXdebugClient client{local ? QStringLiteral("127.0.0.1") : address.toString(),
                             server_->Port()};
  runs_->Launch(*target, client, /*startXdebugSession=*/!wasListening);
}

// Ends everything a debug run may have started, whichever parts are alive. The marker is cleared
// here explicitly because DebugRun sets it before any connection exists, so a script that never
// connected has no closing connection to reset it.
void TDebugCommands::Stop() {
  engine_->StopSession();
  launcher_->StopPhpRun();
  launcher_->StopWebServer();
  server_->Close();
  debugSessionActive_ = false;
  editors_->RepaintActive();
}

// The engine must already hold the new connection, or have let go of the old one, when the server
// emits this signal; the marker is taken from the engine, not from the signal.
void TDebugCommands::connectionChanged() { debugSessionActive_ = engine_->Connection() != nullptr; }

void TDebugCommands::listeningChanged(bool listening) {
  if (listening) emit message(QStringLiteral("Debugger Ready."));
  // Code lines show whether the server listens.
  editors_->RepaintAll();
}
