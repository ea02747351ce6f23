#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "debugger/bounded_log.h"
#include "debugger/breakpoint.h"
#include "debugger/dbgp_responses.h"

class QIODevice;
class TDbgpTransport;

enum TDebuggerState { dsStarting, dsStopping, dsStopped, dsRunning, dsBreak };

// Where the start of a session is: each step waits for the answer to its last command.
enum class TInitStep { Done, Features, Breakpoints, RunToCursorTarget, Run };

// The handler of a command's answer (an error response too).
using TDbgpAnswer = std::function<void(const pugi::xml_node& response)>;

// What one session's Xdebug has of a breakpoint the engine sent it.
struct TSentBreakpoint {
  QString Id;                  // Xdebug's id; empty until its breakpoint_set is answered
  int SetTransactionId = 0;    // of the last breakpoint_set sent for it
  bool AnswerPending = false;  // that breakpoint_set is not answered yet
  TPendingChange PendingChange = pcNone;
};

// What the engine knows of one DBGp connection: its transport, where its script is, how far
// its start has gone, the commands whose answers it waits for and what the last break said.
// Owned and driven by TIDEDebugger, which keeps the breakpoints that every session shares;
// each session keeps what its Xdebug has of them. Used on the user-interface thread only.
struct TDebugSession {
  // `maxPacketSize`: a packet larger than this drops the connection (see TDbgpFramer).
  explicit TDebugSession(qsizetype maxPacketSize);
  ~TDebugSession();

  // Forgets what belongs to the session that ended; the transport (and its transaction
  // counter), the number, the script and the log stay.
  void End();

  // The breakpoint this session sent for `serial`, or nullptr.
  TSentBreakpoint* Sent(int serial);
  // The serial of the breakpoint whose breakpoint_set went with `transactionId`, or 0.
  int SerialSetBy(int transactionId) const;
  // The serial of the breakpoint Xdebug knows as `id`, or 0.
  int SerialOf(const QString& id) const;

  std::unique_ptr<TDbgpTransport> Transport;
  // The connection it was given; it names the session even after the transport let it go.
  const QIODevice* Connection = nullptr;
  TBoundedLog Log;  // bounded per connection

  int Number = 0;  // the init packet that started it, counted by the engine; 0 before one
  QString Script;  // local path of the script the init packet named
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
  // By the breakpoint's serial. A breakpoint removed from the engine stays here until Xdebug
  // has been told (PendingChange pcRemove).
  QMap<int, TSentBreakpoint> Breakpoints;
  // Xdebug tells where it placed a breakpoint before it answers the breakpoint_set: by id.
  QHash<QString, TxBreakpointInfo> ResolvedEarly;

  // What the current break said: the return value of a step out of a function, and the
  // exception or PHP error it stopped at (its class or name, and its message).
  std::optional<TxProperty> ReturnValue;
  QString BreakException;
  QString BreakExceptionMessage;
};
