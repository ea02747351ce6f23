/*
 * Runs PHP debugging sessions over DBGp: packets from each connection become session state,
 * breakpoint changes and signals, and user commands go back the same way. A packet passes from
 * ProcessPacket through Dispatch, which matches it to a waiting command by transaction id, to the
 * handler for its kind. An init packet starts a chain of steps in ContinueInit that ends with the
 * script running. One breakpoint list serves all sessions, while each session records what it sent
 * under a breakpoint's serial. Signals about state, line and break describe the selected session,
 * and the idle session stands in when there is none.
 */
#include "debugger/ide_debugger.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <algorithm>
#include <pugixml.hpp>
#include <string_view>
#include <utility>

#include "base/path_helpers.h"
#include "debugger/dbgp_commands.h"
#include "debugger/dbgp_transport.h"
#include "debugger/dbgp_xml.h"

namespace {

// Why the editor must not open `path` as an execution point, or an empty text when it may:
// only regular files can be shown, and reading a device or a FIFO never ends. A file that is
// not here at all (PHP runs elsewhere and no mapping leads to it) can be shown from the source
// Xdebug sends.
QString BreakLocationProblem(const QString& path) {
  const QFileInfo file(path);
  QString why;
  if (!file.exists()) {
    // An absolute path that is absent here may be a file of the server, so it is no problem. A
    // relative one is reported.
    if (file.isAbsolute()) return {};
    why = QStringLiteral("does not exist");
  } else if (file.isDir()) {
    why = QStringLiteral("is a folder");
  } else if (!file.isFile()) {
    why = QStringLiteral("is not a regular file (a device, FIFO or socket)");
  } else {
    return {};
  }
  return QStringLiteral("The break location %1 %2; it is not shown.").arg(path, why);
}

// Where a breakpoint is, for a message.
QString Place(const TBreakPoint& breakpoint) {
  switch (breakpoint.Kind) {
    case TBreakpointKind::Line:
      return QStringLiteral("line %1 of %2").arg(breakpoint.Line).arg(breakpoint.FileName);
    case TBreakpointKind::Call:
      return QStringLiteral("the call of %1").arg(breakpoint.Name);
    case TBreakpointKind::Return:
      return QStringLiteral("the return from %1").arg(breakpoint.Name);
    case TBreakpointKind::Exception:
      return QStringLiteral("%1").arg(breakpoint.Name);
  }
  return {};
}

// Whether a breakpoint names a place Xdebug can be told of. Names travel quoted, so only a line
// break or a NUL byte could not be sent.
bool Placed(const TBreakPoint& breakpoint) {
  // Lines count from 1, so 0 means that no line was set.
  if (breakpoint.Kind == TBreakpointKind::Line) {
    return breakpoint.Line > 0 && !breakpoint.FileName.isEmpty();
  }
  return !breakpoint.Name.trimmed().isEmpty() &&
         std::none_of(breakpoint.Name.begin(), breakpoint.Name.end(),
                      [](QChar c) { return c.unicode() < 32; });
}

// AddBreakpoint and ChangeBreakpoint both turn down anything else, so the list holds just these
// three operators and no negative hit value.
bool ValidHitCondition(const TBreakPoint& breakpoint) {
  return breakpoint.HitValue >= 0 && (breakpoint.HitCondition == QLatin1String(">=") ||
                                      breakpoint.HitCondition == QLatin1String("==") ||
                                      breakpoint.HitCondition == QLatin1String("%"));
}

}  // namespace

TIDEDebugger::TIDEDebugger(QObject* parent, qsizetype maxPacketSize)
    : QObject(parent),
      maxPacketSize_(maxPacketSize),
      idle_(std::make_unique<TDebugSession>(maxPacketSize)) {
  // From here on selected_ points at a session, which is why the other methods use it without a
  // null check.
  selected_ = idle_.get();
}

TIDEDebugger::~TIDEDebugger() = default;

void TIDEDebugger::AddConnection(QIODevice* connection) {
  // A null connection and one that already has a session are ignored, so a device is never read by
  // two sessions.
  if (!connection || SessionOf(connection)) return;
  auto session = std::make_unique<TDebugSession>(maxPacketSize_);
  TDebugSession* added = session.get();
  // The raw pointer stays good when sessions_ grows, since the vector moves the owning pointers
  // and not the sessions. RemoveConnection also keeps the session alive until the event loop runs
  // again.
  connect(added->Transport.get(), &TDbgpTransport::packetReceived, this,
          [this, added](const QByteArray& xml) { ProcessPacket(*added, xml); });
  connect(added->Transport.get(), &TDbgpTransport::failed, this,
          [this, added](const QString& line) { Log(*added, line); });
  added->Connection = connection;
  added->Transport->SetConnection(connection);
  sessions_.push_back(std::move(session));
  if (selected_ == idle_.get()) {
    // What the last session ended with goes with the idle one.
    added->CurrentFile = idle_->CurrentFile;
    selected_ = added;
  }
}

void TIDEDebugger::RemoveConnection(QIODevice* connection) {
  TDebugSession* session = SessionOf(connection);
  if (!session) return;
  // The session is ended while it is still in sessions_, so listeners of the signals sent from
  // here can still look it up by its connection.
  if (session->Debugging || session->State != dsStopped) EndSession(*session, QString());
  LogCountedLines(*session);
  session->Transport->SetConnection(nullptr);
  const auto found = std::find_if(sessions_.begin(), sessions_.end(),
                                  [session](const auto& s) { return s.get() == session; });
  // Its transport may be the caller (it dropped a connection that flooded): it goes from the
  // event loop.
  retired_.push_back(std::move(*found));
  sessions_.erase(found);
  // Size 1 means that no clearing is queued yet. Sessions retired before it runs go with the same
  // call, so one queued call is enough.
  if (retired_.size() == 1) {
    QMetaObject::invokeMethod(
        this, [this] { retired_.clear(); }, Qt::QueuedConnection);
  }
  if (selected_ == session) {
    // The removed session has already left sessions_, so it cannot be picked again. The first live
    // one takes its place, or the idle one when no script is being debugged.
    const std::vector<TDebugSession*> live = LiveSessions();
    if (live.empty()) {
      // What the last session ended with stays in view.
      idle_->CurrentFile = session->CurrentFile;
      selected_ = idle_.get();
    } else {
      Select(live.front());
    }
  }
  emit OnSessionsChange();
}

QIODevice* TIDEDebugger::Connection() const { return selected_->Transport->Connection(); }

TDebugSession* TIDEDebugger::SessionOf(const QIODevice* connection) const {
  for (const auto& session : sessions_) {
    if (session->Connection == connection) return session.get();
  }
  return nullptr;
}

// Returns a snapshot of pointers, not of sessions. A connection that has not sent its init packet,
// or whose script is ignored, is not live and so gets no breakpoints and no number.
std::vector<TDebugSession*> TIDEDebugger::LiveSessions() const {
  std::vector<TDebugSession*> live;
  // Without a connection the idle session can be driven by ProcessPacket alone.
  if (idle_->Debugging) live.push_back(idle_.get());
  for (const auto& session : sessions_) {
    if (session->Debugging) live.push_back(session.get());
  }
  return live;
}

QList<TSessionInfo> TIDEDebugger::Sessions() const {
  QList<TSessionInfo> sessions;
  for (const TDebugSession* session : LiveSessions()) {
    // A session that runs has no place to show, so its line is given as -1 and its file as empty,
    // whatever the fields still hold.
    const bool atBreak = session->State == dsBreak;
    sessions.append({session->Number, session->Script, session->State,
                     atBreak ? session->CurrentLine : -1,
                     atBreak ? session->CurrentFile : QString(), session == selected_});
  }
  return sessions;
}

// An unknown number, such as that of a session that has just ended, changes nothing. Numbers are
// not reused, so an old one cannot reach a newer session.
void TIDEDebugger::SelectSession(int number) {
  for (TDebugSession* session : LiveSessions()) {
    if (session->Number == number) {
      Select(session);
      emit OnSessionsChange();
      return;
    }
  }
}

void TIDEDebugger::Select(TDebugSession* session) {
  if (session == selected_) return;
  // The change of state reported below is between two sessions: going from one at a break to one
  // that runs is told as dsBreak to dsRunning, though neither session changed.
  const TDebuggerState oldState = selected_->State;
  selected_ = session;
  // Listeners forget the other session first, then learn where this one is.
  emit OnRunningStateChange();
  if (oldState != session->State) emit OnStateChange(oldState, session->State);
  if (session->State != dsBreak) {
    emit OnCurrentLineChange();
    return;
  }
  emit OnBreak();
  // Its place was checked when it stopped; a place that cannot be shown still is not.
  if (BreakLocationProblem(session->CurrentFile).isEmpty()) emit OnCurrentLineChange();
}

// While a log point is being handled, requests go to the session that hit it. Otherwise its
// message would read the variables of whichever session is selected.
TDebugSession& TIDEDebugger::Target() const {
  return logPointSession_ ? *logPointSession_ : *selected_;
}

int TIDEDebugger::TransactionCounter() const { return selected_->Transport->TransactionCounter(); }

void TIDEDebugger::ProcessPacket(const QByteArray& xml) { ProcessPacket(*selected_, xml); }

void TIDEDebugger::ProcessPacket(TDebugSession& session, const QByteArray& xml) {
  if (xml.isEmpty()) return;
  // A TDbgpParseError from the parser or from reading an answer ends up as a log line. The packet
  // is given up at that point, but the session and its connection stay.
  try {
    pugi::xml_document document;
    // The encoding is given, so pugixml does not try to detect it from the bytes or the XML
    // declaration.
    const pugi::xml_parse_result parsed = document.load_buffer(
        xml.constData(), size_t(xml.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
      throw TDbgpParseError(QStringLiteral("Bad DBGp packet: %1 at byte %2")
                                .arg(QLatin1String(parsed.description()))
                                .arg(parsed.offset)
                                .toStdString());
    }
    const pugi::xml_node root = document.document_element();
    const std::string_view name = root.name();
    if (name == "response") {
      Dispatch(session, root);
    } else if (name == "init") {
      HandleInit(session, TxInitResponse(root));
    } else if (name == "stream") {
      if (session.Debugging) emit OnStream(TxStream(root).Text);
    } else if (name == "notify") {
      // A notification without breakpoint details is passed over, and so is one that arrives
      // outside a session.
      if (const TxBreakpointResolved notify(root); notify.Breakpoint && session.Debugging) {
        HandleBreakpointResolved(session, *notify.Breakpoint);
      }
    }
  } catch (const TDbgpParseError& error) {
    Log(session, QString::fromUtf8(error.what()));
  }
}

// The session's log decides whether a line is shown. What it holds back is counted and reported
// once by LogCountedLines when the connection goes.
void TIDEDebugger::Log(TDebugSession& session, const QString& line) {
  if (const std::optional<QString> shown = session.Log.Admit(line)) emit OnProtocolError(*shown);
}

void TIDEDebugger::LogCountedLines(TDebugSession& session) {
  if (const std::optional<QString> summary = session.Log.TakeSummary(
          QStringLiteral("1 more DBGp error of that connection was not shown."),
          QStringLiteral("%1 more DBGp errors of that connection were not shown."))) {
    emit OnProtocolError(*summary);
  }
}

void TIDEDebugger::Dispatch(TDebugSession& session, const pugi::xml_node& element) {
  const QString command = RequiredAttribute(element, "command");
  // Xdebug names the transaction in its error answers too (all but the one to a command
  // without an id, which is never sent).
  const int transactionId = IntAttributeOrDefault(element, "transaction_id", 0);
  // Both the id and the command name must match a command that waits. An answer without an id
  // counts as transaction 0. This also stops a repeated answer from moving the session on twice.
  if (!session.Transport->TakeWaiting(transactionId, command)) {
    Log(session, QStringLiteral("A DBGp response to \"%1\" (transaction %2) answers no waiting "
                                "command; it was dropped.")
                     .arg(command)
                     .arg(transactionId));
    return;
  }
  // take() gives an empty function when no answer handler was filed, and then the command name
  // decides. It also removes the handler before the call, so a handler runs once and may send
  // further requests.
  if (const TAnswer answer = session.Answers.take(transactionId)) {
    answer(element);
  } else if (command == QLatin1String("breakpoint_set")) {
    HandleBreakpointSetResponse(session, TxBreakPointSet(element), transactionId);
  } else if (command == QLatin1String("breakpoint_remove")) {
    const TxBreakPointUpdate answer(element);
  } else if (command == QLatin1String("run") || command == QLatin1String("step_into") ||
             command == QLatin1String("step_over") || command == QLatin1String("step_out") ||
             command == QLatin1String("stop")) {
    HandleRunResponse(session, TxRun(element));
  } else if (command == QLatin1String("feature_set")) {
    const TxFeatureSet answer(element);
  } else if (command == QLatin1String("feature_get")) {
    HandleFeatureGetResponse(session, TxFeatureGet(element));
  }
  // This comes after the handler, so what the answer says is recorded before the next command goes
  // out. A breakpoint that Xdebug refused gets here too and does not hold up the start.
  AfterResponse(session, transactionId);
}

void TIDEDebugger::AfterResponse(TDebugSession& session, int transactionId) {
  if (session.InitStep != TInitStep::Done && transactionId == session.AwaitedId) {
    // The id is cleared first because ContinueInit sets the next one to wait for.
    session.AwaitedId = 0;
    ContinueInit(session);
  }
  // RunToCursor left this id: the script may run on only after Xdebug has answered the command for
  // the temporary breakpoint, or it could pass the line.
  if (transactionId == session.RunAfterId) {
    session.RunAfterId = 0;
    Continue(session, "run");
  }
}

void TIDEDebugger::HandleInit(TDebugSession& session, const TxInitResponse& init) {
  // Xdebug opens a connection with one init packet; another would restart the session's
  // start, each time with one more command waiting.
  if (session.Debugging) {
    Log(session, QStringLiteral("A DBGp init packet arrived during a session; it was dropped."));
    return;
  }
  const QString script = LocalPath(init.FileUri);
  // An ignored script is detached and runs on without the debugger. Debugging stays false, so the
  // session never counts as live and uses up no number.
  if (ignoreRule_ && ignoreRule_(script)) {
    session.Transport->Send([](int id) { return PlainCommand("detach", id); });
    emit OnSessionSkipped(script);
    return;
  }
  session.Debugging = true;
  session.Number = ++lastSessionNumber_;
  session.Script = script;
  session.SupportsAsync = false;
  // A live session keeps the view when another script starts. One that merely has a connection,
  // with no script yet or an ignored one, gives it up.
  if (!selected_->Debugging) selected_ = &session;
  if (&session == selected_) emit OnRunningStateChange();
  emit OnSessionsChange();
  session.InitStep = TInitStep::Features;
  ContinueInit(session);
}

// Sends the commands of one step and returns; the answer to the last of them calls this again
// through AfterResponse. Steps with nothing to send are passed in the same call: with no
// breakpoints and no cursor target, the answer to the features leads straight to "run". The script
// has not started yet, so its first lines cannot be missed.
void TIDEDebugger::ContinueInit(TDebugSession& session) {
  for (;;) {
    int id = 0;
    switch (session.InitStep) {
      case TInitStep::Done:
        return;
      case TInitStep::Features:
        // Each case stores the next step before it sends, so the answer finds the session already
        // moved on.
        session.InitStep = TInitStep::Breakpoints;
        id = SendFeatures(session);
        break;
      case TInitStep::Breakpoints:
        session.InitStep = TInitStep::RunToCursorTarget;
        id = SendUnsentBreakpoints(session);
        // -1 means that there was nothing to send, so no answer would come to go on from. 0 means
        // that sending failed and ends the start below.
        if (id < 0) continue;
        break;
      case TInitStep::RunToCursorTarget:
        session.InitStep = TInitStep::Run;
        // The target belongs to the debugger, not to a session: the first session to reach this
        // step takes it, and later ones run without it.
        if (!runToCursorWaiting_) continue;
        runToCursorWaiting_ = false;
        id = SendTemporaryBreakpoint(session);
        break;
      case TInitStep::Run:
        session.InitStep = TInitStep::Done;
        Continue(session, "run");
        return;
    }
    if (id == 0) session.InitStep = TInitStep::Done;  // the connection is gone
    session.AwaitedId = id;
    return;
  }
}

int TIDEDebugger::SendFeatures(TDebugSession& session) {
  // Xdebug answers in order: the answer to the last one says that all have been taken.
  const QList<std::pair<const char*, int>> features = {
      {"multiple_sessions", 1},
      {"extended_properties", 1},
      {"max_children", limits_.maxChildren},
      {"max_depth", limits_.maxDepth},
      {"max_data", limits_.maxData},
      {"breakpoint_include_return_value", 1},
      {"resolved_breakpoints", 1},
      {"breakpoint_details", 1},
      {"notify_ok", 1},
  };
  for (const auto& feature : features) {
    session.Transport->Send([&feature](int id) {
      return FeatureSetCommand(id, QLatin1String(feature.first), QString::number(feature.second));
    });
  }
  session.Transport->Send([](int id) { return StdoutCommand(id, 1); });
  // Only this last id is waited for. If the nine features, stdout and this command go out as
  // transactions 11 to 21, the answer to 21 starts the next step.
  return session.Transport->Send(
      [](int id) { return FeatureGetCommand(id, QStringLiteral("supports_async")); });
}

int TIDEDebugger::Request(const std::function<QByteArray(int id)>& command, TAnswer answer) {
  return Ask(Target(), command, std::move(answer));
}

// The answer is filed under the id that the transport chose. When nothing could be sent the result
// is 0 and `answer` is dropped without being called, so a caller that needs to know must look at
// the id.
int TIDEDebugger::Ask(TDebugSession& session, const std::function<QByteArray(int id)>& command,
                      TAnswer answer) {
  const int id = session.Transport->Send(command);
  if (id != 0) session.Answers.insert(id, std::move(answer));
  return id;
}

QString TIDEDebugger::LocalPath(const QString& fileUri) const {
  const QString path = FileUriToPath(fileUri);
  // Text that FileUriToPath leaves unchanged is not treated as a server path, so no mapping is
  // applied to it.
  return path == fileUri ? path : pathMapping_.ToLocal(path);
}

void TIDEDebugger::HandleRunResponse(TDebugSession& session, const TxRun& response) {
  const QString fileName = LocalPath(response.MessageFileName);
  // What the last break told is cleared for every run answer, so a return value or exception
  // cannot linger into a later break or the end.
  session.ReturnValue.reset();
  session.BreakException.clear();
  session.BreakExceptionMessage.clear();
  if (response.Status == QLatin1String("break")) {
    // A log point is tried first. When it handles the break, the script is already running again
    // and no listener sees a stop.
    if (!PassLogPoint(session, response)) HandleBreak(session, response);
  } else if (response.Status == QLatin1String("stopping")) {
    // The script has ended but Xdebug still answers. Hit counts are therefore asked for before
    // "stop" is sent, and the answer to "stop" comes back here as "stopped".
    SetState(session, dsStopping);
    session.CurrentLine = -1;
    session.CurrentFile = fileName;
    AskHitCounts(session);
    session.Transport->Send([](int id) { return PlainCommand("stop", id); });
  } else if (response.Status == QLatin1String("stopped")) {
    EndSession(session, fileName);
    // PHP waits until the IDE closes the socket; a late "stopping" that Xdebug sends after a
    // stop at a break is dropped with the connection.
    session.Transport->Close();
  }
}

void TIDEDebugger::HandleBreak(TDebugSession& session, const TxRun& response) {
  const QString fileName = LocalPath(response.MessageFileName);
  // All details of the break are stored before SetState, because its signal may make listeners
  // read them at once.
  session.ReturnValue = response.ReturnValue;
  session.BreakException = response.Exception;
  session.BreakExceptionMessage = response.ExceptionMessage;
  session.CurrentLine = response.MessageLineNo;
  session.CurrentFile = fileName;
  SetState(session, dsBreak);
  if (&session != selected_) {
    // It waits to be looked at; unless the one shown runs on, then this one is shown.
    if (selected_->State == dsRunning) Select(&session);
    emit OnSessionsChange();
    return;
  }
  emit OnSessionsChange();
  emit OnBreak();
  // The script waits at the break whether or not its place can be shown: the session goes
  // on, and its variables still arrive.
  if (fileName.isEmpty()) return;
  const QString problem = BreakLocationProblem(fileName);
  if (problem.isEmpty()) {
    emit OnCurrentLineChange();
  } else {
    Log(session, problem);
  }
}

void TIDEDebugger::EndSession(TDebugSession& session, const QString& fileName) {
  SetState(session, dsStopped);
  session.End();
  session.CurrentFile = fileName;
  // The next session sends every breakpoint at its current line.
  for (TBreakPoint& breakpoint : breakpoints_) {
    // SentInSession names the session that sent the breakpoint last. One that another session has
    // sent since keeps its mark, as that session may still be live.
    if (breakpoint.SentInSession == session.Number) breakpoint.Verified = false;
  }
  if (&session == selected_) emit OnRunningStateChange();
  emit OnSessionsChange();
  emit OnBreakpointsChange();
}

void TIDEDebugger::HandleFeatureGetResponse(TDebugSession& session, const TxFeatureGet& response) {
  // "supported" only says that Xdebug knows the feature; its value is the element text.
  if (response.FeatureName == QLatin1String("supports_async")) {
    // Both parts are needed: "supported" can be 1 while the element text is 0, and then pausing a
    // running script is not available.
    session.SupportsAsync = response.Supported == QLatin1String("1") &&
                            response.ElementText.trimmed() == QLatin1String("1");
  }
}

void TIDEDebugger::HandleBreakpointSetResponse(TDebugSession& session,
                                               const TxBreakPointSet& response, int transactionId) {
  // The temporary breakpoint of RunToCursor is not recorded under a serial, so its answer changes
  // no entry of the list.
  const int serial = session.SerialSetBy(transactionId);
  if (TSentBreakpoint* sent = session.Sent(serial)) {
    sent->AnswerPending = false;
    // The id is stored on success alone. An empty id after the answer thus means that Xdebug has
    // nothing to remove, which SendPendingChange relies on.
    if (!response.IsError) sent->Id = response.BreakpointId;
  }
  // The user may have removed the breakpoint while the answer was on its way. It is then gone from
  // the list but still in the session's record, and the removal is sent at the end of this method.
  TBreakPoint* breakpoint = FindSerial(serial);
  if (serial != 0 && breakpoint) {
    if (response.IsError) {
      breakpoint->Problem =
          QStringLiteral("Xdebug refused it: %1 (error %2).")
              .arg(response.ErrorMessage.isEmpty() ? QStringLiteral("no reason given")
                                                   : response.ErrorMessage,
                   response.ErrorCode);
      emit OnBreakpointProblem(
          QStringLiteral("The breakpoint at %1: %2").arg(Place(*breakpoint), breakpoint->Problem));
      emit OnBreakpointChange(breakpoint->Line, breakpoint->FileName);
    } else {
      breakpoint->Verified = response.Resolved;
      emit OnBreakpointChange(breakpoint->Line, breakpoint->FileName);
      // It may move, or go: it is not used after this.
      if (const auto early = session.ResolvedEarly.constFind(response.BreakpointId);
          early != session.ResolvedEarly.cend()) {
        ApplyResolved(*breakpoint, *early);
      }
    }
    emit OnBreakpointsChange();
  }
  session.ResolvedEarly.remove(response.BreakpointId);
  // The record is looked up again by serial, since ApplyResolved may have removed the breakpoint
  // and dropped its record.
  SendPendingChange(session, serial);
}

void TIDEDebugger::HandleBreakpointResolved(TDebugSession& session, const TxBreakpointInfo& info) {
  if (TBreakPoint* breakpoint = FindSerial(session.SerialOf(info.Id))) {
    ApplyResolved(*breakpoint, info);
    emit OnBreakpointsChange();
  } else {
    // No breakpoint is known under this id yet, so the details wait for the answer to
    // breakpoint_set.
    session.ResolvedEarly.insert(info.Id, info);
  }
}

void TIDEDebugger::ApplyResolved(TBreakPoint& breakpoint, const TxBreakpointInfo& info) {
  if (!info.Resolved) return;
  breakpoint.Verified = true;
  // On a line without code (a closing brace) Xdebug uses the next line that has some.
  if (breakpoint.Kind != TBreakpointKind::Line || info.LineNo <= 0 ||
      info.LineNo == breakpoint.Line) {
    emit OnBreakpointChange(breakpoint.Line, breakpoint.FileName);
    return;
  }
  // Copies, because removeIf below may destroy the entry that `breakpoint` refers to.
  const int serial = breakpoint.Serial;
  const int oldLine = breakpoint.Line;
  const QString file = breakpoint.FileName;
  // Looked up before the line changes; afterwards the search could find the moved breakpoint
  // itself.
  const bool taken = BreakpointAt(info.LineNo, file) != nullptr;
  breakpoint.Line = info.LineNo;
  // Two breakpoints on one line would show as one: the one that was there stays.
  if (taken) {
    breakpoints_.removeIf([serial](const TBreakPoint& b) { return b.Serial == serial; });
    ForgetBreakpoint(serial);
  }
  emit OnBreakpointChange(oldLine, file);
  emit OnBreakpointChange(info.LineNo, file);
  emit OnBreakpointsEdited();
}

void TIDEDebugger::AskHitCounts(TDebugSession& session) {
  // The handler is kept in the session's own Answers, so it does not outlive the session it points
  // to.
  TDebugSession* asked = &session;
  Ask(
      session, [](int id) { return PlainCommand("breakpoint_list", id); },
      [this, asked](const pugi::xml_node& response) {
        const TxBreakpointList answer(response);
        for (const TxBreakpointInfo& info : answer.Breakpoints) {
          // Ids without a serial here, such as the temporary breakpoint's, are skipped.
          if (TBreakPoint* breakpoint = FindSerial(asked->SerialOf(info.Id))) {
            breakpoint->HitCount = info.HitCount;
          }
        }
        emit OnBreakpointsChange();
      });
}

// Handles a stop at a log point: the message is sent out and the script runs on. Returns false
// when the stop has to be shown as a break, though the hit count has been taken over even then.
// The state never becomes dsBreak on this path, so the view does not flicker between stopped and
// running.
bool TIDEDebugger::PassLogPoint(TDebugSession& session, const TxRun& response) {
  if (!response.HitBreakpoint) return false;
  TBreakPoint* hit = FindSerial(session.SerialOf(response.HitBreakpoint->Id));
  if (!hit) return false;
  hit->HitCount = response.HitBreakpoint->HitCount;
  emit OnBreakpointsChange();
  // A step that ends on a log point's line shows that line like any other.
  if (!hit->IsLogPoint() || !session.ContinuedByRun) return false;
  // Its message is evaluated in this session, whichever is selected.
  TDebugSession* const outer = std::exchange(logPointSession_, &session);
  emit OnLogPoint(*hit);
  logPointSession_ = outer;
  // Requests that listeners sent during OnLogPoint went out before this "run", so Xdebug evaluates
  // them while the script still stands at the log point.
  Continue(session, "run");
  if (&session == selected_) emit OnBreakPassed();
  return true;
}

TBreakPoint* TIDEDebugger::FindSerial(int serial) {
  // The cast is sound because this method is not const, so the list it points into is not const
  // either.
  return const_cast<TBreakPoint*>(std::as_const(*this).FindBreakpoint(serial));
}

const TBreakPoint* TIDEDebugger::FindBreakpoint(int serial) const {
  for (const TBreakPoint& breakpoint : breakpoints_) {
    if (breakpoint.Serial == serial) return &breakpoint;
  }
  return nullptr;
}

// Finds line breakpoints, disabled ones included. Paths are compared as exact text, so `file` must
// be spelled as it was when the breakpoint was added.
const TBreakPoint* TIDEDebugger::BreakpointAt(int line, const QString& file) const {
  for (const TBreakPoint& breakpoint : breakpoints_) {
    if (breakpoint.Kind == TBreakpointKind::Line && breakpoint.Line == line &&
        breakpoint.FileName == file) {
      return &breakpoint;
    }
  }
  return nullptr;
}

// Empty when the selected session has not sent the breakpoint, and also while the answer with the
// id is still to come or when Xdebug refused it.
QString TIDEDebugger::XdebugId(int serial) const {
  const auto sent = selected_->Breakpoints.constFind(serial);
  return sent == selected_->Breakpoints.cend() ? QString() : sent->Id;
}

void TIDEDebugger::SetState(TDebugSession& session, TDebuggerState newState) {
  if (newState == session.State) return;
  const TDebuggerState oldState = session.State;
  session.State = newState;
  // Other sessions change state silently; they show through OnSessionsChange and are reported in
  // full when they are selected.
  if (&session == selected_) emit OnStateChange(oldState, newState);
}

void TIDEDebugger::Continue(TDebugSession& session, const char* command) {
  // When nothing could be sent the state stays as it is, so a lost connection does not look like a
  // running script.
  if (!session.Transport->Send([command](int id) { return PlainCommand(command, id); })) return;
  // PassLogPoint needs this: a log point is passed silently after "run", but a step that ends on
  // it is shown.
  session.ContinuedByRun = std::string_view(command) == "run";
  const bool wasAtBreak = session.State == dsBreak;
  SetState(session, dsRunning);
  if (wasAtBreak) emit OnSessionsChange();
}

void TIDEDebugger::Run() { Continue(*selected_, "run"); }

void TIDEDebugger::StepInto() {
  if (IsInBreak()) Continue(*selected_, "step_into");
}

void TIDEDebugger::StepOver() {
  if (IsInBreak()) Continue(*selected_, "step_over");
}

void TIDEDebugger::StepOut() {
  if (IsInBreak()) Continue(*selected_, "step_out");
}

// The state does not change here. It becomes dsStopped when Xdebug answers "stopped", or when the
// connection is removed.
void TIDEDebugger::StopSession() {
  if (selected_->State != dsStopped)
    selected_->Transport->Send([](int id) { return PlainCommand("stop", id); });
}

void TIDEDebugger::RunToCursor(int line, const QString& file) {
  runToCursorLine_ = line;
  runToCursorFile_ = file;
  if (IsInBreak()) {
    // At a break the script runs on once this command is answered; see AfterResponse. A failed
    // send gives 0.
    selected_->RunAfterId = SendTemporaryBreakpoint(*selected_);
  } else if (!selected_->Debugging) {
    // Without a session the target waits for the next script, which sets it during its start.
    // While a script runs, the place is stored but nothing is sent.
    runToCursorWaiting_ = true;
  }
}

void TIDEDebugger::Pause() {
  if (CanPause()) selected_->Transport->Send([](int id) { return PlainCommand("break", id); });
}

int TIDEDebugger::SendBreakpointSet(TDebugSession& session, TBreakPoint& breakpoint) {
  const int id = session.Transport->Send([this, &breakpoint](int id) {
    return BreakpointSetCommand(id, breakpoint, pathMapping_.ToServer(breakpoint.FileName));
  });
  // Nothing is recorded for a failed send, so the breakpoint still counts as unsent in this
  // session.
  if (id == 0) return 0;
  // Sending again reuses the record under the same serial. The old id is cleared because the new
  // breakpoint gets another one from Xdebug.
  TSentBreakpoint& sent = session.Breakpoints[breakpoint.Serial];
  sent.Id.clear();
  sent.SetTransactionId = id;
  sent.AnswerPending = true;
  sent.PendingChange = pcNone;
  // Hits count per session: the first send in a session starts at 0, while sending again after an
  // edit keeps the count so far.
  if (breakpoint.SentInSession != session.Number) breakpoint.HitCount = 0;
  breakpoint.SentInSession = session.Number;
  breakpoint.Verified = false;
  breakpoint.Problem = conditionProblems_.value(breakpoint.Condition);
  // Each condition text is checked once, however many breakpoints share it. An entry with an empty
  // text means that it is being checked or that no problem was found.
  if (breakpoint.Kind == TBreakpointKind::Line && !breakpoint.Condition.isEmpty() &&
      !conditionProblems_.contains(breakpoint.Condition)) {
    CheckCondition(session, breakpoint.Condition);
  }
  return id;
}

// Returns the last transaction id, -1 when there was nothing to send, or 0 as soon as a send
// fails.
int TIDEDebugger::SendUnsentBreakpoints(TDebugSession& session) {
  // Xdebug answers in order: the answer to the last command says that all have been taken.
  int last = -1;
  for (TBreakPoint& breakpoint : breakpoints_) {
    // The session is live from its init packet on, so a breakpoint added while the features were
    // being answered has gone out already.
    if (session.Sent(breakpoint.Serial)) continue;
    const int id = SendBreakpointSet(session, breakpoint);
    if (id == 0) return 0;
    last = id;
  }
  if (last > 0) emit OnBreakpointsChange();
  return last;
}

void TIDEDebugger::CheckCondition(TDebugSession& session, const QString& condition) {
  // Entered before the question is sent, so a second breakpoint with the same condition does not
  // ask again while the answer is awaited.
  conditionProblems_.insert(condition, QString());
  const int id = Ask(
      session, [&condition](int id) { return EvalCommand(id, ParseCheckCode(condition)); },
      [this, condition](const pugi::xml_node& response) {
        const TxPropertyGet answer(response);
        // Just a string result reports a problem, and its text is the reason. An error or any
        // other type leaves the condition without one.
        if (answer.IsError || answer.Properties.isEmpty() ||
            answer.Properties.first().type != QLatin1String("string")) {
          return;
        }
        const QString problem =
            QStringLiteral("Its condition is no valid PHP, so Xdebug would never stop there: %1")
                .arg(answer.Properties.first().Value());
        conditionProblems_.insert(condition, problem);
        // The list is walked when the answer is here, so breakpoints that took on this condition
        // in the meantime are marked, and those that lost it are not.
        for (TBreakPoint& breakpoint : breakpoints_) {
          if (breakpoint.Kind != TBreakpointKind::Line || breakpoint.Condition != condition) {
            continue;
          }
          breakpoint.Problem = problem;
          emit OnBreakpointProblem(
              QStringLiteral("The breakpoint at %1: %2").arg(Place(breakpoint), problem));
        }
        emit OnBreakpointsChange();
      });
  // Without a connection it is checked in the next session.
  if (id == 0) conditionProblems_.remove(condition);
}

int TIDEDebugger::SendTemporaryBreakpoint(TDebugSession& session) {
  return session.Transport->Send([this](int id) {
    return BreakpointSetCommand(id, pathMapping_.ToServer(runToCursorFile_), runToCursorLine_,
                                /*temporary=*/true);
  });
}

void TIDEDebugger::SendBreakpointRemove(TDebugSession& session, const QString& id) {
  session.Transport->Send(
      [&id](int transaction) { return BreakpointRemoveCommand(transaction, id); });
}

// Carries out a change that waited for Xdebug's id. Until breakpoint_set is answered there is no
// id to remove, so changes are just noted in PendingChange, and the answer calls this again. Two
// edits made during that wait therefore cost one removal and one new breakpoint_set.
void TIDEDebugger::SendPendingChange(TDebugSession& session, int serial) {
  TSentBreakpoint* sent = session.Sent(serial);
  if (!sent || sent->AnswerPending || sent->PendingChange == pcNone) return;
  const TPendingChange change = std::exchange(sent->PendingChange, pcNone);
  // Xdebug has it unless it refused it.
  if (!sent->Id.isEmpty()) SendBreakpointRemove(session, sent->Id);
  TBreakPoint* breakpoint = FindSerial(serial);
  if (change == pcRemove || !breakpoint) {
    session.Breakpoints.remove(serial);
    return;
  }
  SendBreakpointSet(session, *breakpoint);
}

void TIDEDebugger::ResendBreakpoint(int serial) {
  for (TDebugSession* session : LiveSessions()) {
    TSentBreakpoint* sent = session->Sent(serial);
    // A session that has not sent it yet sends it at its start.
    if (!sent) continue;
    // A removal waiting for the answer is not undone.
    if (sent->PendingChange != pcRemove) sent->PendingChange = pcUpdate;
    SendPendingChange(*session, serial);
  }
}

// Callers take the breakpoint out of the list first. Sessions that are waiting for its id keep
// their record until the answer comes and then remove it from Xdebug.
void TIDEDebugger::ForgetBreakpoint(int serial) {
  for (TDebugSession* session : LiveSessions()) {
    if (TSentBreakpoint* sent = session->Sent(serial)) {
      sent->PendingChange = pcRemove;
      SendPendingChange(*session, serial);
    }
  }
}

int TIDEDebugger::AddBreakpoint(TBreakPoint breakpoint) {
  // 0 tells the caller that nothing was added. Serials are counted up before use, so it stands for
  // no breakpoint.
  if (!Placed(breakpoint) || !ValidHitCondition(breakpoint)) return 0;
  for (const TBreakPoint& existing : breakpoints_) {
    if (existing.SamePlace(breakpoint)) {
      // A second breakpoint at the same place passes its settings on to the first, which keeps its
      // serial.
      ChangeBreakpoint(existing.Serial, breakpoint);
      return existing.Serial;
    }
  }
  breakpoint.Serial = ++lastSerial_;
  // The caller's copy may come from another list, so everything that belongs to a running session
  // starts afresh.
  breakpoint.Verified = false;
  breakpoint.HitCount = 0;
  breakpoint.Problem.clear();
  breakpoint.SentInSession = 0;
  // Line breakpoints of a file stay in the order of their lines.
  qsizetype at = breakpoints_.size();
  if (breakpoint.Kind == TBreakpointKind::Line) {
    at = std::find_if(breakpoints_.begin(), breakpoints_.end(),
                      [&breakpoint](const TBreakPoint& other) {
                        return other.Kind == TBreakpointKind::Line &&
                               other.FileName == breakpoint.FileName &&
                               other.Line >= breakpoint.Line;
                      }) -
         breakpoints_.begin();
  }
  breakpoints_.insert(at, breakpoint);
  // The list's own entry is passed, not the parameter, because SendBreakpointSet writes the
  // session number and the problem into it.
  for (TDebugSession* session : LiveSessions()) SendBreakpointSet(*session, breakpoints_[at]);
  BreakpointEdited(breakpoints_[at]);
  return breakpoint.Serial;
}

void TIDEDebugger::ChangeBreakpoint(int serial, const TBreakPoint& settings) {
  TBreakPoint* breakpoint = FindSerial(serial);
  // Equal settings end here, so nothing is sent to Xdebug and the list does not count as edited.
  if (!breakpoint || breakpoint->SameSettings(settings) || !ValidHitCondition(settings)) return;
  breakpoint->Enabled = settings.Enabled;
  breakpoint->Condition = settings.Condition;
  breakpoint->HitValue = settings.HitValue;
  breakpoint->HitCondition = settings.HitCondition;
  breakpoint->LogMessage = settings.LogMessage;
  // Conditions are kept for line breakpoints alone; whatever the caller passed for another kind is
  // dropped before it is sent.
  if (breakpoint->Kind != TBreakpointKind::Line) breakpoint->Condition.clear();
  ResendBreakpoint(serial);
  BreakpointEdited(*breakpoint);
}

void TIDEDebugger::RemoveBreakpoint(int serial) {
  const TBreakPoint* breakpoint = FindSerial(serial);
  if (!breakpoint) return;
  // The signals need the line and file after the entry is gone, and `breakpoint` points into the
  // list that changes next.
  const TBreakPoint removed = *breakpoint;
  breakpoints_.removeIf([serial](const TBreakPoint& b) { return b.Serial == serial; });
  ForgetBreakpoint(serial);
  BreakpointEdited(removed);
}

void TIDEDebugger::SetBreakpoints(const QList<TBreakPoint>& breakpoints) {
  // Signals are blocked while the list is replaced, so listeners get one refresh at the end and
  // not one for each entry. OnBreakpointsEdited is not sent afterwards: loading a list is not an
  // edit by the user.
  QSignalBlocker quiet(this);
  ClearAllBreakpoints();
  for (const TBreakPoint& breakpoint : breakpoints) AddBreakpoint(breakpoint);
  quiet.unblock();
  // Line -1 with an empty path stands for every line of every file.
  emit OnBreakpointChange(-1, QString());
  emit OnBreakpointsChange();
}

void TIDEDebugger::BreakpointEdited(const TBreakPoint& breakpoint) {
  if (breakpoint.Kind == TBreakpointKind::Line) {
    emit OnBreakpointChange(breakpoint.Line, breakpoint.FileName);
  }
  emit OnBreakpointsChange();
  emit OnBreakpointsEdited();
}

void TIDEDebugger::ToggleBreakpoint(int line, const QString& file) {
  if (line <= 0) return;
  // A disabled breakpoint is removed as well, not enabled.
  if (const TBreakPoint* existing = BreakpointAt(line, file)) {
    RemoveBreakpoint(existing->Serial);
    return;
  }
  TBreakPoint breakpoint;
  breakpoint.Line = line;
  breakpoint.FileName = file;
  AddBreakpoint(breakpoint);
}

void TIDEDebugger::ShiftBreakpoints(int firstLine, int count, bool inserted, const QString& file) {
  // The first line that moves, and by how much; deleted lines before it lose their breakpoints.
  const int firstRemoved = inserted ? firstLine : firstLine - count;
  const int shift = inserted ? count : -count;
  // A session that is not live has no execution point.
  for (TDebugSession* session : LiveSessions()) {
    if (session->CurrentFile == file && session->CurrentLine >= firstRemoved) {
      session->CurrentLine += shift;
    }
  }
  QList<int> moved;
  QList<int> removed;
  // Goes backwards so that removeAt does not shift entries still to be visited.
  for (qsizetype i = breakpoints_.size() - 1; i >= 0; --i) {
    TBreakPoint& breakpoint = breakpoints_[i];
    if (breakpoint.Kind != TBreakpointKind::Line || breakpoint.FileName != file ||
        breakpoint.Line < firstRemoved) {
      continue;
    }
    if (inserted || breakpoint.Line >= firstLine) {
      breakpoint.Line += shift;
      moved.append(breakpoint.Serial);
      emit OnBreakpointChange(breakpoint.Line, file);
    } else {
      const int line = breakpoint.Line;
      removed.append(breakpoint.Serial);
      breakpoints_.removeAt(i);
      emit OnBreakpointChange(line, file);
    }
  }
  // Xdebug is told after the walk, when all lines are final. The serials stay valid although
  // entries have moved within the list.
  for (const int serial : std::as_const(moved)) ResendBreakpoint(serial);
  for (const int serial : std::as_const(removed)) ForgetBreakpoint(serial);
  if (!moved.isEmpty() || !removed.isEmpty()) {
    emit OnBreakpointsChange();
    emit OnBreakpointsEdited();
  }
}

void TIDEDebugger::ClearAllBreakpoints() {
  if (breakpoints_.isEmpty()) return;
  // The list is emptied before the sessions are told, so listeners already find it empty when the
  // signals arrive.
  const QList<TBreakPoint> removed = std::exchange(breakpoints_, {});
  for (const TBreakPoint& breakpoint : removed) ForgetBreakpoint(breakpoint.Serial);
  emit OnBreakpointChange(-1, QString());
  emit OnBreakpointsChange();
  emit OnBreakpointsEdited();
}

bool TIDEDebugger::IsCurrentLine(int line, const QString& file) const {
  return selected_->CurrentLine == line && selected_->CurrentFile == file;
}

bool TIDEDebugger::HasBreakpointAt(int line, const QString& file) const {
  return line > 0 && BreakpointAt(line, file);
}

// Judges the text of one line, without any context: blank lines, a PHP tag standing alone and
// lines that start with // are ruled out, and everything else passes.
bool TIDEDebugger::IsCodeLine(const QString& lineText) {
  qsizetype begin = 0;
  qsizetype end = lineText.size();
  while (begin < end && lineText[begin].unicode() <= 32) ++begin;
  while (end > begin && lineText[end - 1].unicode() <= 32) --end;
  const QStringView code = QStringView(lineText).mid(begin, end - begin);
  return !code.isEmpty() && code != QLatin1String("<?php") && code != QLatin1String("?>") &&
         !code.startsWith(QLatin1String("//"));
}

// The flags add up: the execution point on a code line with a breakpoint gives all three. Disabled
// breakpoints set lfBreakpoint too.
int TIDEDebugger::GetLineFlags(int line, const QString& lineText, const QString& file) const {
  if (line <= 0) return 0;
  int flags = 0;
  if (IsCurrentLine(line, file)) flags |= lfCurrentLine;
  if (IsCodeLine(lineText)) flags |= lfCodeLine;
  if (HasBreakpointAt(line, file)) flags |= lfBreakpoint;
  return flags;
}

bool TIDEDebugger::CanRunToCursor(int line, const QString& lineText, const QString&) const {
  // These are the two situations in which RunToCursor acts: at a break, or with no session, when
  // the target waits for the next one.
  return line > 0 && IsCodeLine(lineText) && (IsInBreak() || !selected_->Debugging);
}
