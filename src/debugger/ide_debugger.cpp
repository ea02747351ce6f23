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
  if (breakpoint.Kind == TBreakpointKind::Line) {
    return breakpoint.Line > 0 && !breakpoint.FileName.isEmpty();
  }
  return !breakpoint.Name.trimmed().isEmpty() &&
         std::none_of(breakpoint.Name.begin(), breakpoint.Name.end(),
                      [](QChar c) { return c.unicode() < 32; });
}

bool ValidHitCondition(const TBreakPoint& breakpoint) {
  return breakpoint.HitValue >= 0 && (breakpoint.HitCondition == QLatin1String(">=") ||
                                      breakpoint.HitCondition == QLatin1String("==") ||
                                      breakpoint.HitCondition == QLatin1String("%"));
}

}  // namespace

TIDEDebugger::TIDEDebugger(QObject* parent, qsizetype maxPacketSize)
    : QObject(parent), session_(std::make_unique<TDebugSession>(maxPacketSize)) {
  connect(session_->Transport.get(), &TDbgpTransport::packetReceived, this,
          &TIDEDebugger::ProcessPacket);
  connect(session_->Transport.get(), &TDbgpTransport::failed, this, &TIDEDebugger::Log);
}

TIDEDebugger::~TIDEDebugger() = default;

void TIDEDebugger::SetConnection(QIODevice* connection) {
  if (!connection && (session_->Debugging || session_->State != dsStopped)) EndSession(QString());
  LogCountedLines();
  session_->Transport->SetConnection(connection);
}

QIODevice* TIDEDebugger::Connection() const { return session_->Transport->Connection(); }

int TIDEDebugger::TransactionCounter() const { return session_->Transport->TransactionCounter(); }

void TIDEDebugger::ProcessPacket(const QByteArray& xml) {
  if (xml.isEmpty()) return;
  try {
    pugi::xml_document document;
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
      Dispatch(root);
    } else if (name == "init") {
      HandleInit(TxInitResponse(root));
    } else if (name == "stream") {
      if (session_->Debugging) emit OnStream(TxStream(root).Text);
    } else if (name == "notify") {
      if (const TxBreakpointResolved notify(root); notify.Breakpoint && session_->Debugging) {
        HandleBreakpointResolved(*notify.Breakpoint);
      }
    }
  } catch (const TDbgpParseError& error) {
    Log(QString::fromUtf8(error.what()));
  }
}

void TIDEDebugger::Log(const QString& line) {
  if (const std::optional<QString> shown = session_->Log.Admit(line)) emit OnProtocolError(*shown);
}

void TIDEDebugger::LogCountedLines() {
  if (const std::optional<QString> summary = session_->Log.TakeSummary(
          QStringLiteral("1 more DBGp error of that connection was not shown."),
          QStringLiteral("%1 more DBGp errors of that connection were not shown."))) {
    emit OnProtocolError(*summary);
  }
}

void TIDEDebugger::Dispatch(const pugi::xml_node& element) {
  const QString command = RequiredAttribute(element, "command");
  // Xdebug names the transaction in its error answers too (all but the one to a command
  // without an id, which is never sent).
  const int transactionId = IntAttributeOrDefault(element, "transaction_id", 0);
  if (!session_->Transport->TakeWaiting(transactionId, command)) {
    Log(QStringLiteral("A DBGp response to \"%1\" (transaction %2) answers no waiting command; "
                       "it was dropped.")
            .arg(command)
            .arg(transactionId));
    return;
  }
  if (const TAnswer answer = session_->Answers.take(transactionId)) {
    answer(element);
  } else if (command == QLatin1String("breakpoint_set")) {
    HandleBreakpointSetResponse(TxBreakPointSet(element), transactionId);
  } else if (command == QLatin1String("breakpoint_remove") ||
             command == QLatin1String("breakpoint_update")) {
    const TxBreakPointUpdate answer(element);  // a malformed one sends nothing more
    FlushPendingChange();
  } else if (command == QLatin1String("run") || command == QLatin1String("step_into") ||
             command == QLatin1String("step_over") || command == QLatin1String("step_out") ||
             command == QLatin1String("stop")) {
    HandleRunResponse(TxRun(element));
  } else if (command == QLatin1String("feature_set")) {
    const TxFeatureSet answer(element);
  } else if (command == QLatin1String("feature_get")) {
    HandleFeatureGetResponse(TxFeatureGet(element));
  }
  AfterResponse(transactionId);
}

void TIDEDebugger::AfterResponse(int transactionId) {
  if (session_->InitStep != TInitStep::Done && transactionId == session_->AwaitedId) {
    session_->AwaitedId = 0;
    ContinueInit();
  }
  if (transactionId == session_->RunAfterId) {
    session_->RunAfterId = 0;
    Run();
  }
}

void TIDEDebugger::HandleInit(const TxInitResponse& init) {
  // Xdebug opens a connection with one init packet; another would restart the session's
  // start, each time with one more command waiting.
  if (session_->Debugging) {
    Log(QStringLiteral("A DBGp init packet arrived during a session; it was dropped."));
    return;
  }
  if (const QString script = LocalPath(init.FileUri); ignoreRule_ && ignoreRule_(script)) {
    session_->Transport->Send([](int id) { return PlainCommand("detach", id); });
    emit OnSessionSkipped(script);
    return;
  }
  session_->Debugging = true;
  session_->Number = ++lastSessionNumber_;
  session_->SupportsAsync = false;
  emit OnRunningStateChange();
  session_->InitStep = TInitStep::Features;
  ContinueInit();
}

void TIDEDebugger::ContinueInit() {
  for (;;) {
    int id = 0;
    switch (session_->InitStep) {
      case TInitStep::Done:
        return;
      case TInitStep::Features:
        session_->InitStep = TInitStep::Breakpoints;
        id = SendFeatures();
        break;
      case TInitStep::Breakpoints:
        session_->InitStep = TInitStep::RunToCursorTarget;
        id = SendUnsentBreakpoints();
        if (id < 0) continue;
        break;
      case TInitStep::RunToCursorTarget:
        session_->InitStep = TInitStep::Run;
        if (!runToCursorWaiting_) continue;
        runToCursorWaiting_ = false;
        id = SendTemporaryBreakpoint();
        break;
      case TInitStep::Run:
        session_->InitStep = TInitStep::Done;
        Run();
        return;
    }
    if (id == 0) session_->InitStep = TInitStep::Done;  // the connection is gone
    session_->AwaitedId = id;
    return;
  }
}

int TIDEDebugger::SendFeatures() {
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
    session_->Transport->Send([&feature](int id) {
      return FeatureSetCommand(id, QLatin1String(feature.first), QString::number(feature.second));
    });
  }
  session_->Transport->Send([](int id) { return StdoutCommand(id, 1); });
  return session_->Transport->Send(
      [](int id) { return FeatureGetCommand(id, QStringLiteral("supports_async")); });
}

int TIDEDebugger::Request(const std::function<QByteArray(int id)>& command, TAnswer answer) {
  const int id = session_->Transport->Send(command);
  if (id != 0) session_->Answers.insert(id, std::move(answer));
  return id;
}

QString TIDEDebugger::LocalPath(const QString& fileUri) const {
  const QString path = FileUriToPath(fileUri);
  return path == fileUri ? path : pathMapping_.ToLocal(path);
}

void TIDEDebugger::HandleRunResponse(const TxRun& response) {
  const QString fileName = LocalPath(response.MessageFileName);
  session_->ReturnValue.reset();
  session_->BreakException.clear();
  session_->BreakExceptionMessage.clear();
  if (response.Status == QLatin1String("break")) {
    if (PassLogPoint(response)) return;
    session_->ReturnValue = response.ReturnValue;
    session_->BreakException = response.Exception;
    session_->BreakExceptionMessage = response.ExceptionMessage;
    SetState(dsBreak);
    session_->CurrentLine = response.MessageLineNo;
    session_->CurrentFile = fileName;
    emit OnBreak();
    // The script waits at the break whether or not its place can be shown: the session goes
    // on, and its variables still arrive.
    if (fileName.isEmpty()) return;
    const QString problem = BreakLocationProblem(fileName);
    if (problem.isEmpty()) {
      emit OnCurrentLineChange();
    } else {
      Log(problem);
    }
  } else if (response.Status == QLatin1String("stopping")) {
    SetState(dsStopping);
    session_->CurrentLine = -1;
    session_->CurrentFile = fileName;
    AskHitCounts();
    session_->Transport->Send([](int id) { return PlainCommand("stop", id); });
  } else if (response.Status == QLatin1String("stopped")) {
    EndSession(fileName);
    // PHP waits until the IDE closes the socket; a late "stopping" that Xdebug sends after a
    // stop at a break is dropped with the connection.
    session_->Transport->Close();
  }
}

void TIDEDebugger::EndSession(const QString& fileName) {
  SetState(dsStopped);
  session_->End();
  session_->CurrentFile = fileName;
  // The next session sends every breakpoint at its current line; what was still to be told
  // to this one is settled here.
  breakpoints_.removeIf(
      [](const TBreakPoint& breakpoint) { return breakpoint.PendingChange == pcRemove; });
  for (TBreakPoint& breakpoint : breakpoints_) {
    breakpoint.PendingChange = pcNone;
    breakpoint.Verified = false;
    breakpoint.BreakpointId.clear();
    breakpoint.SetAnswerPending = false;
  }
  emit OnRunningStateChange();
  emit OnBreakpointsChange();
}

void TIDEDebugger::HandleFeatureGetResponse(const TxFeatureGet& response) {
  // "supported" only says that Xdebug knows the feature; its value is the element text.
  if (response.FeatureName == QLatin1String("supports_async")) {
    session_->SupportsAsync = response.Supported == QLatin1String("1") &&
                              response.ElementText.trimmed() == QLatin1String("1");
  }
}

void TIDEDebugger::HandleBreakpointSetResponse(const TxBreakPointSet& response, int transactionId) {
  const auto sent = std::find_if(
      breakpoints_.begin(), breakpoints_.end(),
      [&](const TBreakPoint& breakpoint) { return breakpoint.SetTransactionId == transactionId; });
  if (sent != breakpoints_.end()) {
    sent->SetAnswerPending = false;
    if (response.IsError) {
      sent->Problem = QStringLiteral("Xdebug refused it: %1 (error %2).")
                          .arg(response.ErrorMessage.isEmpty() ? QStringLiteral("no reason given")
                                                               : response.ErrorMessage,
                               response.ErrorCode);
      emit OnBreakpointProblem(
          QStringLiteral("The breakpoint at %1: %2").arg(Place(*sent), sent->Problem));
    } else {
      sent->BreakpointId = response.BreakpointId;
      sent->Verified = response.Resolved;
      if (const auto early = session_->ResolvedEarly.constFind(response.BreakpointId);
          early != session_->ResolvedEarly.cend()) {
        ApplyResolved(*sent, *early);
      }
    }
    emit OnBreakpointChange(sent->Line, sent->FileName);
    emit OnBreakpointsChange();
  }
  session_->ResolvedEarly.remove(response.BreakpointId);
  // A moved breakpoint's new place is set; the next pending change may go out.
  FlushPendingChange();
}

void TIDEDebugger::HandleBreakpointResolved(const TxBreakpointInfo& info) {
  if (TBreakPoint* breakpoint = FindById(info.Id)) {
    ApplyResolved(*breakpoint, info);
    emit OnBreakpointsChange();
    FlushPendingChange();
  } else {
    session_->ResolvedEarly.insert(info.Id, info);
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
  const int oldLine = breakpoint.Line;
  const TBreakPoint* there = BreakpointAt(info.LineNo, breakpoint.FileName);
  breakpoint.Line = info.LineNo;
  // Two breakpoints on one line would show as one: the one that was there stays.
  if (there) breakpoint.PendingChange = pcRemove;
  emit OnBreakpointChange(oldLine, breakpoint.FileName);
  emit OnBreakpointChange(breakpoint.Line, breakpoint.FileName);
  emit OnBreakpointsEdited();
}

void TIDEDebugger::AskHitCounts() {
  Request([](int id) { return PlainCommand("breakpoint_list", id); },
          [this](const pugi::xml_node& response) {
            const TxBreakpointList answer(response);
            for (const TxBreakpointInfo& info : answer.Breakpoints) {
              if (TBreakPoint* breakpoint = FindById(info.Id)) breakpoint->HitCount = info.HitCount;
            }
            emit OnBreakpointsChange();
          });
}

bool TIDEDebugger::PassLogPoint(const TxRun& response) {
  if (!response.HitBreakpoint) return false;
  TBreakPoint* hit = FindById(response.HitBreakpoint->Id);
  if (!hit) return false;
  hit->HitCount = response.HitBreakpoint->HitCount;
  emit OnBreakpointsChange();
  // A step that ends on a log point's line shows that line like any other.
  if (!hit->IsLogPoint() || !session_->ContinuedByRun) return false;
  emit OnLogPoint(*hit);
  Continue("run");
  emit OnBreakPassed();
  return true;
}

TBreakPoint* TIDEDebugger::FindById(const QString& breakpointId) {
  if (breakpointId.isEmpty()) return nullptr;
  for (TBreakPoint& breakpoint : breakpoints_) {
    if (breakpoint.BreakpointId == breakpointId) return &breakpoint;
  }
  return nullptr;
}

TBreakPoint* TIDEDebugger::FindSerial(int serial) {
  return const_cast<TBreakPoint*>(std::as_const(*this).FindBreakpoint(serial));
}

const TBreakPoint* TIDEDebugger::FindBreakpoint(int serial) const {
  for (const TBreakPoint& breakpoint : breakpoints_) {
    if (breakpoint.Serial == serial) return &breakpoint;
  }
  return nullptr;
}

const TBreakPoint* TIDEDebugger::BreakpointAt(int line, const QString& file) const {
  for (const TBreakPoint& breakpoint : breakpoints_) {
    if (breakpoint.Kind == TBreakpointKind::Line && breakpoint.Line == line &&
        breakpoint.FileName == file && breakpoint.PendingChange != pcRemove) {
      return &breakpoint;
    }
  }
  return nullptr;
}

void TIDEDebugger::SetState(TDebuggerState newState) {
  if (newState == session_->State) return;
  const TDebuggerState oldState = session_->State;
  session_->State = newState;
  emit OnStateChange(oldState, newState);
}

void TIDEDebugger::Continue(const char* command) {
  if (!session_->Transport->Send([command](int id) { return PlainCommand(command, id); })) return;
  session_->ContinuedByRun = std::string_view(command) == "run";
  SetState(dsRunning);
}

void TIDEDebugger::Run() { Continue("run"); }

void TIDEDebugger::StepInto() {
  if (IsInBreak()) Continue("step_into");
}

void TIDEDebugger::StepOver() {
  if (IsInBreak()) Continue("step_over");
}

void TIDEDebugger::StepOut() {
  if (IsInBreak()) Continue("step_out");
}

void TIDEDebugger::StopSession() {
  if (session_->State != dsStopped)
    session_->Transport->Send([](int id) { return PlainCommand("stop", id); });
}

void TIDEDebugger::RunToCursor(int line, const QString& file) {
  runToCursorLine_ = line;
  runToCursorFile_ = file;
  if (IsInBreak()) {
    session_->RunAfterId = SendTemporaryBreakpoint();
  } else if (!session_->Debugging) {
    runToCursorWaiting_ = true;
  }
}

void TIDEDebugger::Pause() {
  if (CanPause()) session_->Transport->Send([](int id) { return PlainCommand("break", id); });
}

int TIDEDebugger::SendBreakpointSet(TBreakPoint& breakpoint) {
  const int id = session_->Transport->Send([this, &breakpoint](int id) {
    return BreakpointSetCommand(id, breakpoint, pathMapping_.ToServer(breakpoint.FileName));
  });
  if (id == 0) return 0;
  if (breakpoint.SentInSession != session_->Number) breakpoint.HitCount = 0;
  breakpoint.SetTransactionId = id;
  breakpoint.SetAnswerPending = true;
  breakpoint.SentInSession = session_->Number;
  breakpoint.BreakpointId.clear();
  breakpoint.Verified = false;
  breakpoint.Problem = conditionProblems_.value(breakpoint.Condition);
  if (breakpoint.Kind == TBreakpointKind::Line && !breakpoint.Condition.isEmpty() &&
      !conditionProblems_.contains(breakpoint.Condition)) {
    CheckCondition(breakpoint.Condition);
  }
  return id;
}

int TIDEDebugger::SendUnsentBreakpoints() {
  // Xdebug answers in order: the answer to the last command says that all have been taken.
  int last = -1;
  for (TBreakPoint& breakpoint : breakpoints_) {
    if (breakpoint.SentInSession == session_->Number || breakpoint.PendingChange == pcRemove)
      continue;
    const int id = SendBreakpointSet(breakpoint);
    if (id == 0) return 0;
    last = id;
  }
  if (last > 0) emit OnBreakpointsChange();
  return last;
}

void TIDEDebugger::CheckCondition(const QString& condition) {
  conditionProblems_.insert(condition, QString());
  const int id = Request(
      [&condition](int id) { return EvalCommand(id, ParseCheckCode(condition)); },
      [this, condition](const pugi::xml_node& response) {
        const TxPropertyGet answer(response);
        if (answer.IsError || answer.Properties.isEmpty() ||
            answer.Properties.first().type != QLatin1String("string")) {
          return;
        }
        const QString problem =
            QStringLiteral("Its condition is no valid PHP, so Xdebug would never stop there: %1")
                .arg(answer.Properties.first().value);
        conditionProblems_.insert(condition, problem);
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

int TIDEDebugger::SendTemporaryBreakpoint() {
  return session_->Transport->Send([this](int id) {
    return BreakpointSetCommand(id, pathMapping_.ToServer(runToCursorFile_), runToCursorLine_,
                                /*temporary=*/true);
  });
}

void TIDEDebugger::SendBreakpointRemove(const TBreakPoint& breakpoint) {
  session_->Transport->Send(
      [&breakpoint](int id) { return BreakpointRemoveCommand(id, breakpoint.BreakpointId); });
}

int TIDEDebugger::AddBreakpoint(TBreakPoint breakpoint) {
  if (!Placed(breakpoint) || !ValidHitCondition(breakpoint)) return 0;
  for (const TBreakPoint& existing : breakpoints_) {
    if (existing.PendingChange != pcRemove && existing.SamePlace(breakpoint)) {
      ChangeBreakpoint(existing.Serial, breakpoint);
      return existing.Serial;
    }
  }
  breakpoint.Serial = ++lastSerial_;
  breakpoint.Verified = false;
  breakpoint.HitCount = 0;
  breakpoint.Problem.clear();
  breakpoint.SetTransactionId = 0;
  breakpoint.BreakpointId.clear();
  breakpoint.PendingChange = pcNone;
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
  if (session_->Debugging) SendBreakpointSet(breakpoints_[at]);
  BreakpointEdited(breakpoints_[at]);
  return breakpoint.Serial;
}

void TIDEDebugger::ChangeBreakpoint(int serial, const TBreakPoint& settings) {
  TBreakPoint* breakpoint = FindSerial(serial);
  if (!breakpoint || breakpoint->SameSettings(settings) || !ValidHitCondition(settings)) return;
  breakpoint->Enabled = settings.Enabled;
  breakpoint->Condition = settings.Condition;
  breakpoint->HitValue = settings.HitValue;
  breakpoint->HitCondition = settings.HitCondition;
  breakpoint->LogMessage = settings.LogMessage;
  if (breakpoint->Kind != TBreakpointKind::Line) breakpoint->Condition.clear();
  if (session_->Debugging && breakpoint->SentInSession == session_->Number) {
    breakpoint->PendingChange = pcUpdate;
    FlushPendingChange();
  }
  BreakpointEdited(*breakpoint);
}

void TIDEDebugger::RemoveBreakpoint(int serial) {
  TBreakPoint* breakpoint = FindSerial(serial);
  if (!breakpoint) return;
  const TBreakPoint removed = *breakpoint;
  if (session_->Debugging) {
    // Xdebug is told as every pending change is: after the answer that brings its id.
    breakpoint->PendingChange = pcRemove;
    FlushPendingChange();
  } else {
    breakpoints_.removeIf([serial](const TBreakPoint& b) { return b.Serial == serial; });
  }
  BreakpointEdited(removed);
}

void TIDEDebugger::SetBreakpoints(const QList<TBreakPoint>& breakpoints) {
  QSignalBlocker quiet(this);
  ClearAllBreakpoints();
  for (const TBreakPoint& breakpoint : breakpoints) AddBreakpoint(breakpoint);
  quiet.unblock();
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
  // A breakpoint waiting to be removed from Xdebug no longer counts.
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
  bool moved = false;
  if (inserted) {
    if (file == session_->CurrentFile && session_->CurrentLine >= firstLine)
      session_->CurrentLine += count;
    for (TBreakPoint& breakpoint : breakpoints_) {
      if (breakpoint.FileName != file || breakpoint.Line < firstLine) continue;
      breakpoint.Line += count;
      if (session_->Debugging) breakpoint.PendingChange = pcUpdate;
      moved = true;
      emit OnBreakpointChange(breakpoint.Line, file);
    }
  } else {
    const int firstRemoved = firstLine - count;
    if (file == session_->CurrentFile && session_->CurrentLine >= firstRemoved)
      session_->CurrentLine -= count;
    for (qsizetype i = breakpoints_.size() - 1; i >= 0; --i) {
      TBreakPoint& breakpoint = breakpoints_[i];
      if (breakpoint.FileName != file || breakpoint.Line < firstRemoved) continue;
      if (breakpoint.Line >= firstLine) {
        breakpoint.Line -= count;
        if (session_->Debugging) breakpoint.PendingChange = pcUpdate;
        moved = true;
        emit OnBreakpointChange(breakpoint.Line, file);
      } else if (session_->Debugging) {
        breakpoint.PendingChange = pcRemove;
        moved = true;
        emit OnBreakpointChange(breakpoint.Line, file);
      } else {
        const int line = breakpoint.Line;
        breakpoints_.removeAt(i);
        moved = true;
        emit OnBreakpointChange(line, file);
      }
    }
  }
  if (moved) {
    emit OnBreakpointsChange();
    emit OnBreakpointsEdited();
  }
  FlushPendingChange();
}

void TIDEDebugger::FlushPendingChange() {
  if (!session_->Debugging) return;
  for (qsizetype i = breakpoints_.size() - 1; i >= 0; --i) {
    TBreakPoint& breakpoint = breakpoints_[i];
    switch (breakpoint.PendingChange) {
      case pcNone:
        continue;
      case pcRemove:
      case pcUpdate:
        // Xdebug's id comes with the answer to the breakpoint_set, which flushes again.
        if (breakpoint.SetAnswerPending) continue;
        if (breakpoint.BreakpointId.isEmpty()) {
          // Xdebug does not have it (it refused it, or this session has not sent it yet).
          if (breakpoint.PendingChange == pcRemove) {
            breakpoints_.removeAt(i);
            continue;
          }
          breakpoint.PendingChange = pcNone;
          if (breakpoint.SentInSession != session_->Number)
            continue;  // the session's start sends it
          SendBreakpointSet(breakpoint);
          return;
        }
        SendBreakpointRemove(breakpoint);
        if (breakpoint.PendingChange == pcRemove) {
          breakpoints_.removeAt(i);
        } else {
          breakpoint.PendingChange = pcSet;
        }
        return;
      case pcSet:
        breakpoint.PendingChange = pcNone;
        SendBreakpointSet(breakpoint);
        return;
    }
  }
}

void TIDEDebugger::ClearAllBreakpoints() {
  if (breakpoints_.isEmpty()) return;
  if (session_->Debugging) {
    for (const TBreakPoint& breakpoint : breakpoints_) {
      if (!breakpoint.BreakpointId.isEmpty()) SendBreakpointRemove(breakpoint);
    }
  }
  breakpoints_.clear();
  emit OnBreakpointChange(-1, QString());
  emit OnBreakpointsChange();
  emit OnBreakpointsEdited();
}

bool TIDEDebugger::IsCurrentLine(int line, const QString& file) const {
  return session_->CurrentLine == line && session_->CurrentFile == file;
}

bool TIDEDebugger::HasBreakpointAt(int line, const QString& file) const {
  return line > 0 &&
         std::any_of(breakpoints_.begin(), breakpoints_.end(), [&](const TBreakPoint& breakpoint) {
           return breakpoint.Line == line && breakpoint.FileName == file &&
                  breakpoint.PendingChange != pcRemove;
         });
}

bool TIDEDebugger::IsCodeLine(const QString& lineText) {
  qsizetype begin = 0;
  qsizetype end = lineText.size();
  while (begin < end && lineText[begin].unicode() <= 32) ++begin;
  while (end > begin && lineText[end - 1].unicode() <= 32) --end;
  const QStringView code = QStringView(lineText).mid(begin, end - begin);
  return !code.isEmpty() && code != QLatin1String("<?php") && code != QLatin1String("?>") &&
         !code.startsWith(QLatin1String("//"));
}

int TIDEDebugger::GetLineFlags(int line, const QString& lineText, const QString& file) const {
  if (line <= 0) return 0;
  int flags = 0;
  if (IsCurrentLine(line, file)) flags |= lfCurrentLine;
  if (IsCodeLine(lineText)) flags |= lfCodeLine;
  if (HasBreakpointAt(line, file)) flags |= lfBreakpoint;
  return flags;
}

bool TIDEDebugger::CanRunToCursor(int line, const QString& lineText, const QString&) const {
  return line > 0 && IsCodeLine(lineText) && (IsInBreak() || !session_->Debugging);
}
