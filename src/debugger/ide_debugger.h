#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "base/dbgp_limits.h"
#include "base/path_mapping.h"
#include "debugger/breakpoint.h"
#include "debugger/dbgp_framer.h"
#include "debugger/dbgp_responses.h"
#include "debugger/debug_session.h"

class QIODevice;

// Bits of GetLineFlags.
enum TLineFlag { lfCurrentLine = 1, lfBreakpoint = 2, lfCodeLine = 4 };

// What the engine tells of one session: its number (counting init packets), the script its
// request runs, where it is.
struct TSessionInfo {
  int Number = 0;
  QString Script;  // local path
  TDebuggerState State = dsStopped;
  int Line = -1;  // at a break; -1 otherwise
  QString File;   // local path, at a break
  bool Selected = false;
};

// The debug session engine: holds the breakpoints of all files, runs the DBGp conversation of
// each connection it is given (one TDebugSession each) and reports through its signals. Used
// on the user-interface thread only; it never blocks and never runs a nested event loop.
//
// Several sessions: every connection runs its own session at once; Xdebug of each gets every
// breakpoint and every change to them. One session is the selected one: the state, the
// execution point, the commands (Run, the steps, Request) and the session signals
// (OnRunningStateChange, OnStateChange, OnBreak, OnCurrentLineChange, OnBreakPassed) are the
// selected session's. The others run on their own and wait at their breaks until selected
// (SelectSession); OnSessionsChange tells of every change to the list. When the selected one
// ends, the next that lives is selected; so is one that stops at a break while the selected
// one runs. Before any connection, and after the last one, the selected session is an empty
// one that keeps what the last session ended with.
//
// A response is taken only as the answer to a command the engine sent over that connection
// and that still waits: the same transaction id and the same command name. Anything else is
// dropped with a log line, so a peer cannot move the execution point by itself. The execution
// point is shown (OnCurrentLineChange) only when it is a regular file, or a file that is not on
// this machine at all (its source can then be asked from Xdebug); never a folder, a device, a
// FIFO or a socket. Log lines are bounded per connection (see TBoundedLog).
//
// Paths: breakpoints and everything else the engine holds name local files. File URIs go out
// and come in through the path mapping (SetPathMapping), so PHP may run the code from another
// folder or machine.
//
// A session starts with Xdebug's init packet (another one during the session is dropped)
// and ends with the status "stopped" or when the connection closes. At its start the engine
// sends the session's settings in one go: feature_set multiple_sessions, extended_properties
// (so keys and values holding NUL bytes arrive as base64 instead of as XML that is not
// well-formed), max_children, max_depth, max_data (Limits()), breakpoint_include_return_value,
// stdout -c 1 (the script's output is copied to the IDE as <stream> packets), resolved_breakpoints,
// breakpoint_details, notify_ok and feature_get supports_async. After the last answer it sends
// every breakpoint at once, with a check of each new condition (PHP's parser, run by an eval
// that runs nothing else), then, each after the previous one's answer, the run-to-cursor target
// if one waits, and run.
//
// A run or a step makes the state dsRunning at once; the answer brings dsBreak (then OnBreak)
// or the end. A stop at a log point is no break: OnLogPoint lets its message be evaluated, the
// script runs on at once and OnBreakPassed follows. Before the script ends the hit count of
// every breakpoint is asked (breakpoint_list). Of <notify> packets only breakpoint_resolved
// counts: the breakpoint is verified and moves to the line Xdebug uses.
class TIDEDebugger final : public QObject {
  Q_OBJECT

 public:
  // `maxPacketSize`: a packet larger than this drops the connection (see TDbgpFramer).
  explicit TIDEDebugger(QObject* parent = nullptr,
                        qsizetype maxPacketSize = TDbgpFramer::kDefaultMaxPacketSize);
  ~TIDEDebugger() override;

  // An accepted connection to run a session over (not owned); with none selected, its session
  // is. The session starts with Xdebug's init packet.
  void AddConnection(QIODevice* connection);
  // The connection closed: its session ends as a "stopped" status would, and goes.
  void RemoveConnection(QIODevice* connection);
  // The selected session's connection, or nullptr.
  QIODevice* Connection() const;

  // Parses one packet's XML text as the selected session's and hands it to its handler. An
  // empty text is ignored; a packet that cannot be parsed, and a response that answers no
  // waiting command, are reported through OnProtocolError and otherwise ignored.
  void ProcessPacket(const QByteArray& xml);

  // The sessions that started (their init packet came), in the order they did.
  QList<TSessionInfo> Sessions() const;
  // Makes the session of that number the selected one; the session signals follow for it.
  void SelectSession(int number);

  int CurrentLine() const { return selected_->CurrentLine; }             // -1 when there is none
  const QString& CurrentFile() const { return selected_->CurrentFile; }  // local path
  bool Debugging() const { return selected_->Debugging; }
  TDebuggerState State() const { return selected_->State; }
  bool SupportsAsync() const { return selected_->SupportsAsync; }
  // Whether the debug server listens for Xdebug; told by the server. Code lines show it.
  bool ServerRunning() const { return serverRunning_; }
  void SetServerRunning(bool running) { serverRunning_ = running; }
  int TransactionCounter() const;

  // Takes effect at the next session's start.
  void SetLimits(const TDbgpLimits& limits) { limits_ = limits; }

  // How the paths of the machine PHP runs on translate to this one's. Takes effect for every
  // path sent or received from now on; breakpoints Xdebug has already keep their paths there.
  void SetPathMapping(const TPathMapping& mapping) { pathMapping_ = mapping; }
  const TPathMapping& PathMapping() const { return pathMapping_; }
  // The local path of a file URI that Xdebug sent, through the path mapping. Any other text (a
  // dbgp: URI of code that eval() ran) comes back as it is.
  QString LocalPath(const QString& fileUri) const;
  const TDbgpLimits& Limits() const { return limits_; }
  // Which requests are not debugged, asked with the local path of each request's script (the
  // init packet's file, mapped): for those the engine detaches at once, the script runs on as
  // without Xdebug, and OnSessionSkipped tells.
  using TIgnoreRule = std::function<bool(const QString& path)>;
  void SetIgnoreRule(TIgnoreRule rule) { ignoreRule_ = std::move(rule); }

  // Sends a command built for its transaction id; `answer` gets the response element when it
  // arrives in this session (an error response too), and is dropped unanswered when the session
  // ends first. A TDbgpParseError thrown by `answer` is logged like any bad packet. Returns the
  // id used, 0 when there is no connection. It goes to the selected session, or, while
  // OnLogPoint is handled, to the session that stopped at the log point.
  using TAnswer = TDbgpAnswer;
  int Request(const std::function<QByteArray(int id)>& command, TAnswer answer);
  // The return value that came with the current break (a step out of a function).
  const std::optional<TxProperty>& ReturnValue() const { return selected_->ReturnValue; }

  // Sends "run" when connected; the state becomes dsRunning.
  void Run();
  // At a break only; the state follows the answer.
  void StepInto();
  void StepOver();
  void StepOut();
  // Unless stopped; the state follows the answer.
  void StopSession();
  // Runs until the line: at a break a temporary breakpoint is set there and the script runs
  // on; before a session the target waits for the next session's start.
  void RunToCursor(int line, const QString& file);
  // Interrupts a running script; only an engine that answered supports_async with 1 can.
  void Pause();

  // Breakpoints of every kind, each named by its Serial while the program runs.
  // Adds one; a breakpoint at the same place (line of a file, or kind and name) takes the new
  // settings instead. Returns its serial, or 0 when it names no place: a line breakpoint needs a
  // file and a line, the others a name on one line; a hit condition is ">=", "==" or "%".
  int AddBreakpoint(TBreakPoint breakpoint);
  // Takes the settings a user edits (enabled, condition, hit value and condition, log message).
  void ChangeBreakpoint(int serial, const TBreakPoint& settings);
  void RemoveBreakpoint(int serial);
  // All breakpoints anew (a project was opened).
  void SetBreakpoints(const QList<TBreakPoint>& breakpoints);
  const TBreakPoint* FindBreakpoint(int serial) const;
  const TBreakPoint* BreakpointAt(int line, const QString& file) const;

  void ToggleBreakpoint(int line, const QString& file);
  // Follows an edit: `count` lines inserted at `firstLine`, or deleted so that the lines
  // firstLine - count .. firstLine - 1 are gone and those from firstLine on move up.
  void ShiftBreakpoints(int firstLine, int count, bool inserted, const QString& file);
  void ClearAllBreakpoints();
  bool HasBreakpoints() const { return !breakpoints_.isEmpty(); }
  const QList<TBreakPoint>& Breakpoints() const { return breakpoints_; }
  // At a break on an exception or a PHP error: its class or name ("Warning") and its message.
  const QString& BreakException() const { return selected_->BreakException; }
  const QString& BreakExceptionMessage() const { return selected_->BreakExceptionMessage; }
  // Xdebug's id of a breakpoint in the selected session; empty when it has none (yet).
  QString XdebugId(int serial) const;

  bool CanRun() const { return selected_->State != dsRunning; }
  bool IsInBreak() const { return selected_->State == dsBreak; }
  bool IsRunning() const { return selected_->State == dsRunning; }
  bool CanPause() const { return IsRunning() && selected_->SupportsAsync; }
  bool IsCurrentLine(int line, const QString& file) const;
  bool HasBreakpointAt(int line, const QString& file) const;
  static bool IsCodeLine(const QString& lineText);
  int GetLineFlags(int line, const QString& lineText, const QString& file) const;
  // On a code line, before a session or at a break.
  bool CanRunToCursor(int line, const QString& lineText, const QString& file) const;

 signals:
  // A breakpoint at `line` of `file` was added, removed, moved or confirmed; line -1 and an
  // empty file after all were cleared.
  void OnBreakpointChange(int line, const QString& file);
  // Anything about the breakpoints changed: one was added, removed, moved or edited, Xdebug
  // verified one, a hit count or a problem changed.
  void OnBreakpointsChange();
  // What is kept of the breakpoints changed (all but verified, hit counts and problems).
  void OnBreakpointsEdited();
  // Xdebug refused a breakpoint, or its condition is no valid PHP; `msg` says which and why.
  void OnBreakpointProblem(const QString& msg);
  // The script stopped at a log point. Commands sent now are answered at that stop; the
  // script runs on when this returns.
  void OnLogPoint(const TBreakPoint& breakpoint);
  // The script stopped at a log point and runs on; no break was shown.
  void OnBreakPassed();
  // A request for `path` was left to run without the debugger: it is on the ignore list.
  void OnSessionSkipped(const QString& path);
  void OnCurrentLineChange();
  // The selected session started or ended, or another session was selected.
  void OnRunningStateChange();
  // A session started, ended, stopped at a break, ran on or was selected.
  void OnSessionsChange();
  void OnStateChange(TDebuggerState oldState, TDebuggerState newState);
  // Something went wrong with what Xdebug sent; `msg` says what. At most
  // TBoundedLog::kDefaultMaxLines different lines per connection; when it ends, one more line
  // counts those that were not shown.
  void OnProtocolError(const QString& msg);
  // The script stopped at a break (after OnStateChange, before OnCurrentLineChange); the
  // inspector asks its questions now.
  void OnBreak();
  // Output of a script that Xdebug copied to the IDE (stdout -c 1), decoded as DbgpText; of
  // every session.
  void OnStream(const QString& text);

 private:
  TDebugSession* SessionOf(const QIODevice* connection) const;
  void Select(TDebugSession* session);
  void ProcessPacket(TDebugSession& session, const QByteArray& xml);
  void SetState(TDebugSession& session, TDebuggerState newState);
  void Dispatch(TDebugSession& session, const pugi::xml_node& response);
  void HandleInit(TDebugSession& session, const TxInitResponse& init);
  void ContinueInit(TDebugSession& session);
  void AfterResponse(TDebugSession& session, int transactionId);
  void HandleRunResponse(TDebugSession& session, const TxRun& response);
  void HandleBreak(TDebugSession& session, const TxRun& response);
  void HandleFeatureGetResponse(TDebugSession& session, const TxFeatureGet& response);
  void HandleBreakpointSetResponse(TDebugSession& session, const TxBreakPointSet& response,
                                   int transactionId);
  void HandleBreakpointResolved(TDebugSession& session, const TxBreakpointInfo& info);
  void ApplyResolved(TBreakPoint& breakpoint, const TxBreakpointInfo& info);
  void AskHitCounts(TDebugSession& session);
  bool PassLogPoint(TDebugSession& session, const TxRun& response);
  TBreakPoint* FindSerial(int serial);
  void BreakpointEdited(const TBreakPoint& breakpoint);
  void EndSession(TDebugSession& session, const QString& fileName);
  int SendFeatures(TDebugSession& session);
  void Continue(TDebugSession& session, const char* command);
  void Log(TDebugSession& session, const QString& line);
  void LogCountedLines(TDebugSession& session);
  TDebugSession& Target() const;
  // Sends a command in `session` whose answer goes to `answer`; 0 without a connection.
  int Ask(TDebugSession& session, const std::function<QByteArray(int id)>& command, TAnswer answer);
  std::vector<TDebugSession*> LiveSessions() const;

  int SendBreakpointSet(TDebugSession& session, TBreakPoint& breakpoint);
  int SendUnsentBreakpoints(TDebugSession& session);
  void CheckCondition(TDebugSession& session, const QString& condition);
  int SendTemporaryBreakpoint(TDebugSession& session);
  void SendBreakpointRemove(TDebugSession& session, const QString& id);
  // Tells every live session of a changed breakpoint (moved or edited), or of one removed.
  void ResendBreakpoint(int serial);
  void ForgetBreakpoint(int serial);
  // Sends what waited for the answer to a breakpoint_set of this session.
  void SendPendingChange(TDebugSession& session, int serial);

  qsizetype maxPacketSize_;
  std::vector<std::unique_ptr<TDebugSession>> sessions_;  // one per connection
  // The selected session: one of sessions_, or idle_ when none is.
  TDebugSession* selected_;
  std::unique_ptr<TDebugSession> idle_;
  std::vector<std::unique_ptr<TDebugSession>> retired_;  // removed; deleted from the event loop
  TDebugSession* logPointSession_ = nullptr;             // whose log point OnLogPoint tells of
  int lastSessionNumber_ = 0;                            // counts init packets
  QList<TBreakPoint> breakpoints_;
  int lastSerial_ = 0;
  // What PHP's parser said of each condition checked: empty when it parses. A condition is
  // checked once while the program runs.
  QHash<QString, QString> conditionProblems_;
  bool serverRunning_ = false;

  int runToCursorLine_ = 0;
  QString runToCursorFile_;
  bool runToCursorWaiting_ = false;  // to be set at the next session's start

  TDbgpLimits limits_;
  TPathMapping pathMapping_;
  TIgnoreRule ignoreRule_;
};
