#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "debugger/bounded_log.h"
#include "debugger/dbgp_responses.h"

class TDbgpTransport;

enum TDebuggerState { dsStarting, dsStopping, dsStopped, dsRunning, dsBreak };

// Where the start of a session is: each step waits for the answer to its last command.
enum class TInitStep { Done, Features, Breakpoints, RunToCursorTarget, Run };

// The handler of a command's answer (an error response too).
using TDbgpAnswer = std::function<void(const pugi::xml_node& response)>;

// What the engine knows of one DBGp connection: its transport, where its script is, how far
// its start has gone, the commands whose answers it waits for and what the last break said.
// Owned and driven by TIDEDebugger, which keeps the breakpoints that every session shares.
// Used on the user-interface thread only.
struct TDebugSession {
  // `maxPacketSize`: a packet larger than this drops the connection (see TDbgpFramer).
  explicit TDebugSession(qsizetype maxPacketSize);
  ~TDebugSession();

  // Forgets what belongs to the session that ended; the transport (and its transaction
  // counter), the number and the log stay.
  void End();

  std::unique_ptr<TDbgpTransport> Transport;
  TBoundedLog Log;  // bounded per connection

  int Number = 0;  // the init packet that started it, counted by the engine; 0 before one
  bool Debugging = false;
  TDebuggerState State = dsStopped;
  int CurrentLine = -1;  // -1 when there is none
  QString CurrentFile;   // local path
  bool SupportsAsync = false;

  TInitStep InitStep = TInitStep::Done;
  int AwaitedId = 0;            // the init command whose answer continues the start
  int RunAfterId = 0;           // the temporary breakpoint whose answer sends "run"
  bool ContinuedByRun = false;  // the script runs on by "run", not by a step

  QHash<int, TDbgpAnswer> Answers;  // the handlers of requests, by transaction id
  // Xdebug tells where it placed a breakpoint before it answers the breakpoint_set: by id.
  QHash<QString, TxBreakpointInfo> ResolvedEarly;

  // What the current break said: the return value of a step out of a function, and the
  // exception or PHP error it stopped at (its class or name, and its message).
  std::optional<TxProperty> ReturnValue;
  QString BreakException;
  QString BreakExceptionMessage;
};
