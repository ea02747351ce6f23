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

// The debug session engine: holds the breakpoints of all files, runs the DBGp conversation of
// one session at a time over the connection it is given, keeps the execution point and the
// session state, and reports changes through its signals. Used on the user-interface thread
// only; it never blocks and never runs a nested event loop.
// What belongs to the connection (its transport, state, execution point, start and waiting
// answers) is kept in a TDebugSession; the breakpoints stay with the engine.
//
// A response is taken only as the answer to a command the engine sent over the connection and
// that still waits: the same transaction id and the same command name. Anything else is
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

  // The accepted connection to talk over (not owned), or nullptr when it has closed. Losing
  // the connection ends a running session as a "stopped" status would.
  void SetConnection(QIODevice* connection);
  QIODevice* Connection() const;

  // Parses one packet's XML text and hands it to its handler. An empty text is ignored; a
  // packet that cannot be parsed, and a response that answers no waiting command, are
  // reported through OnProtocolError and otherwise ignored.
  void ProcessPacket(const QByteArray& xml);

  int CurrentLine() const { return session_->CurrentLine; }             // -1 when there is none
  const QString& CurrentFile() const { return session_->CurrentFile; }  // local path
  bool Debugging() const { return session_->Debugging; }
  TDebuggerState State() const { return session_->State; }
  bool SupportsAsync() const { return session_->SupportsAsync; }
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
  // id used, 0 when there is no connection.
  using TAnswer = TDbgpAnswer;
  int Request(const std::function<QByteArray(int id)>& command, TAnswer answer);
  // The return value that came with the current break (a step out of a function).
  const std::optional<TxProperty>& ReturnValue() const { return session_->ReturnValue; }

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
  // Sends the last pending breakpoint change, if any; its answer sends the next.
  void FlushPendingChange();
  bool HasBreakpoints() const { return !breakpoints_.isEmpty(); }
  const QList<TBreakPoint>& Breakpoints() const { return breakpoints_; }
  // At a break on an exception or a PHP error: its class or name ("Warning") and its message.
  const QString& BreakException() const { return session_->BreakException; }
  const QString& BreakExceptionMessage() const { return session_->BreakExceptionMessage; }

  bool CanRun() const { return session_->State != dsRunning; }
  bool IsInBreak() const { return session_->State == dsBreak; }
  bool IsRunning() const { return session_->State == dsRunning; }
  bool CanPause() const { return IsRunning() && session_->SupportsAsync; }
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
  // A session started or ended.
  void OnRunningStateChange();
  void OnStateChange(TDebuggerState oldState, TDebuggerState newState);
  // Something went wrong with what Xdebug sent; `msg` says what. At most
  // TBoundedLog::kDefaultMaxLines different lines per connection; when it ends, one more line
  // counts those that were not shown.
  void OnProtocolError(const QString& msg);
  // The script stopped at a break (after OnStateChange, before OnCurrentLineChange); the
  // inspector asks its questions now.
  void OnBreak();
  // Output of the script that Xdebug copied to the IDE (stdout -c 1), decoded as DbgpText.
  void OnStream(const QString& text);

 private:
  void SetState(TDebuggerState newState);
  void Dispatch(const pugi::xml_node& response);
  void HandleInit(const TxInitResponse& init);
  void ContinueInit();
  void AfterResponse(int transactionId);
  void HandleRunResponse(const TxRun& response);
  void HandleFeatureGetResponse(const TxFeatureGet& response);
  void HandleBreakpointSetResponse(const TxBreakPointSet& response, int transactionId);
  void HandleBreakpointResolved(const TxBreakpointInfo& info);
  void ApplyResolved(TBreakPoint& breakpoint, const TxBreakpointInfo& info);
  void AskHitCounts();
  bool PassLogPoint(const TxRun& response);
  TBreakPoint* FindById(const QString& breakpointId);
  TBreakPoint* FindSerial(int serial);
  void BreakpointEdited(const TBreakPoint& breakpoint);
  void EndSession(const QString& fileName);
  int SendFeatures();
  void Continue(const char* command);
  void Log(const QString& line);
  void LogCountedLines();

  int SendBreakpointSet(TBreakPoint& breakpoint);
  int SendUnsentBreakpoints();
  void CheckCondition(const QString& condition);
  int SendTemporaryBreakpoint();
  void SendBreakpointRemove(const TBreakPoint& breakpoint);

  std::unique_ptr<TDebugSession> session_;
  int lastSessionNumber_ = 0;  // counts init packets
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
