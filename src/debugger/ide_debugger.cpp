#include "debugger/ide_debugger.h"

#include <QFileInfo>
#include <algorithm>
#include <pugixml.hpp>
#include <string_view>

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

}  // namespace

TIDEDebugger::TIDEDebugger(QObject* parent, qsizetype maxPacketSize)
    : QObject(parent), transport_(new TDbgpTransport(this, maxPacketSize)) {
  connect(transport_, &TDbgpTransport::packetReceived, this, &TIDEDebugger::ProcessPacket);
  connect(transport_, &TDbgpTransport::failed, this, &TIDEDebugger::Log);
}

TIDEDebugger::~TIDEDebugger() = default;

void TIDEDebugger::SetConnection(QIODevice* connection) {
  if (!connection && (debugging_ || state_ != dsStopped)) EndSession(QString());
  LogCountedLines();
  transport_->SetConnection(connection);
}

QIODevice* TIDEDebugger::Connection() const { return transport_->Connection(); }

int TIDEDebugger::TransactionCounter() const { return transport_->TransactionCounter(); }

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
      if (debugging_) emit OnStream(TxStream(root).Text);
    }
    // "notify" packets carry nothing the engine acts on.
  } catch (const TDbgpParseError& error) {
    Log(QString::fromUtf8(error.what()));
  }
}

void TIDEDebugger::Log(const QString& line) {
  if (const std::optional<QString> shown = log_.Admit(line)) emit OnProtocolError(*shown);
}

void TIDEDebugger::LogCountedLines() {
  if (const std::optional<QString> summary = log_.TakeSummary(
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
  if (!transport_->TakeWaiting(transactionId, command)) {
    Log(QStringLiteral("A DBGp response to \"%1\" (transaction %2) answers no waiting command; "
                       "it was dropped.")
            .arg(command)
            .arg(transactionId));
    return;
  }
  if (const TAnswer answer = answers_.take(transactionId)) {
    answer(element);
  } else if (command == QLatin1String("breakpoint_set")) {
    HandleBreakpointSetResponse(TxBreakPointSet(element));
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
  if (initStep_ != TInitStep::Done && transactionId == awaitedId_) {
    awaitedId_ = 0;
    ContinueInit();
  }
  if (transactionId == runAfterId_) {
    runAfterId_ = 0;
    Run();
  }
}

void TIDEDebugger::HandleInit(const TxInitResponse&) {
  // Xdebug opens a connection with one init packet; another would restart the session's
  // start, each time with one more command waiting.
  if (debugging_) {
    Log(QStringLiteral("A DBGp init packet arrived during a session; it was dropped."));
    return;
  }
  debugging_ = true;
  ++session_;
  supportsAsync_ = false;
  emit OnRunningStateChange();
  initStep_ = TInitStep::Features;
  ContinueInit();
}

void TIDEDebugger::ContinueInit() {
  for (;;) {
    int id = 0;
    switch (initStep_) {
      case TInitStep::Done:
        return;
      case TInitStep::Features:
        initStep_ = TInitStep::Breakpoints;
        id = SendFeatures();
        break;
      case TInitStep::Breakpoints: {
        const auto unsent = std::find_if(
            breakpoints_.begin(), breakpoints_.end(), [this](const TBreakPoint& breakpoint) {
              return breakpoint.SentInSession != session_ && breakpoint.PendingChange != pcRemove;
            });
        if (unsent == breakpoints_.end()) {
          initStep_ = TInitStep::RunToCursorTarget;
          continue;
        }
        id = SendBreakpointSet(*unsent);
        break;
      }
      case TInitStep::RunToCursorTarget:
        initStep_ = TInitStep::Run;
        if (!runToCursorWaiting_) continue;
        runToCursorWaiting_ = false;
        id = SendTemporaryBreakpoint();
        break;
      case TInitStep::Run:
        initStep_ = TInitStep::Done;
        Run();
        return;
    }
    if (id == 0) initStep_ = TInitStep::Done;  // the connection is gone
    awaitedId_ = id;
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
  };
  for (const auto& feature : features) {
    transport_->Send([&feature](int id) {
      return FeatureSetCommand(id, QLatin1String(feature.first), QString::number(feature.second));
    });
  }
  transport_->Send([](int id) { return StdoutCommand(id, 1); });
  return transport_->Send(
      [](int id) { return FeatureGetCommand(id, QStringLiteral("supports_async")); });
}

int TIDEDebugger::Request(const std::function<QByteArray(int id)>& command, TAnswer answer) {
  const int id = transport_->Send(command);
  if (id != 0) answers_.insert(id, std::move(answer));
  return id;
}

QString TIDEDebugger::LocalPath(const QString& fileUri) const {
  const QString path = FileUriToPath(fileUri);
  return path == fileUri ? path : pathMapping_.ToLocal(path);
}

void TIDEDebugger::HandleRunResponse(const TxRun& response) {
  const QString fileName = LocalPath(response.MessageFileName);
  returnValue_.reset();
  if (response.Status == QLatin1String("break")) {
    returnValue_ = response.ReturnValue;
    SetState(dsBreak);
    currentLine_ = response.MessageLineNo;
    currentFile_ = fileName;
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
    currentLine_ = -1;
    currentFile_ = fileName;
    transport_->Send([](int id) { return PlainCommand("stop", id); });
  } else if (response.Status == QLatin1String("stopped")) {
    EndSession(fileName);
    // PHP waits until the IDE closes the socket; a late "stopping" that Xdebug sends after a
    // stop at a break is dropped with the connection.
    transport_->Close();
  }
}

void TIDEDebugger::EndSession(const QString& fileName) {
  SetState(dsStopped);
  debugging_ = false;
  currentLine_ = -1;
  currentFile_ = fileName;
  initStep_ = TInitStep::Done;
  awaitedId_ = 0;
  runAfterId_ = 0;
  answers_.clear();
  returnValue_.reset();
  // The next session sends every breakpoint at its current line; what was still to be told
  // to this one is settled here.
  breakpoints_.removeIf(
      [](const TBreakPoint& breakpoint) { return breakpoint.PendingChange == pcRemove; });
  for (TBreakPoint& breakpoint : breakpoints_) breakpoint.PendingChange = pcNone;
  emit OnRunningStateChange();
}

void TIDEDebugger::HandleFeatureGetResponse(const TxFeatureGet& response) {
  // "supported" only says that Xdebug knows the feature; its value is the element text.
  if (response.FeatureName == QLatin1String("supports_async")) {
    supportsAsync_ = response.Supported == QLatin1String("1") &&
                     response.ElementText.trimmed() == QLatin1String("1");
  }
}

void TIDEDebugger::HandleBreakpointSetResponse(const TxBreakPointSet& response) {
  if (response.IsError) return;
  for (TBreakPoint& breakpoint : breakpoints_) {
    if (breakpoint.SetTransactionId == response.TransactionId) {
      breakpoint.BreakpointId = response.BreakpointId;
      emit OnBreakpointChange(breakpoint.Line, breakpoint.FileName);
      break;
    }
  }
  // A moved breakpoint's new place is set; the next pending change may go out.
  FlushPendingChange();
}

void TIDEDebugger::SetState(TDebuggerState newState) {
  if (newState == state_) return;
  const TDebuggerState oldState = state_;
  state_ = newState;
  emit OnStateChange(oldState, newState);
}

void TIDEDebugger::Continue(const char* command) {
  if (!transport_->Send([command](int id) { return PlainCommand(command, id); })) return;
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
  if (state_ != dsStopped) transport_->Send([](int id) { return PlainCommand("stop", id); });
}

void TIDEDebugger::RunToCursor(int line, const QString& file) {
  runToCursorLine_ = line;
  runToCursorFile_ = file;
  if (IsInBreak()) {
    runAfterId_ = SendTemporaryBreakpoint();
  } else if (!debugging_) {
    runToCursorWaiting_ = true;
  }
}

void TIDEDebugger::Pause() {
  if (CanPause()) transport_->Send([](int id) { return PlainCommand("break", id); });
}

int TIDEDebugger::SendBreakpointSet(TBreakPoint& breakpoint) {
  const int id = transport_->Send([this, &breakpoint](int id) {
    return BreakpointSetCommand(id, pathMapping_.ToServer(breakpoint.FileName), breakpoint.Line);
  });
  if (id != 0) {
    breakpoint.SetTransactionId = id;
    breakpoint.SentInSession = session_;
  }
  return id;
}

int TIDEDebugger::SendTemporaryBreakpoint() {
  return transport_->Send([this](int id) {
    return BreakpointSetCommand(id, pathMapping_.ToServer(runToCursorFile_), runToCursorLine_,
                                /*temporary=*/true);
  });
}

void TIDEDebugger::SendBreakpointRemove(const TBreakPoint& breakpoint) {
  transport_->Send(
      [&breakpoint](int id) { return BreakpointRemoveCommand(id, breakpoint.BreakpointId); });
}

void TIDEDebugger::ToggleBreakpoint(int line, const QString& file) {
  if (line <= 0) return;
  // A breakpoint waiting to be removed from Xdebug no longer counts: it neither answers the
  // toggle nor decides where a new one goes.
  qsizetype at = 0;
  for (; at < breakpoints_.size(); ++at) {
    const TBreakPoint& breakpoint = breakpoints_[at];
    if (breakpoint.FileName == file && breakpoint.Line >= line &&
        breakpoint.PendingChange != pcRemove) {
      break;
    }
  }
  if (at < breakpoints_.size() && breakpoints_[at].Line == line) {
    if (debugging_) SendBreakpointRemove(breakpoints_[at]);
    breakpoints_.removeAt(at);
    emit OnBreakpointChange(line, file);
    return;
  }
  TBreakPoint breakpoint;
  breakpoint.Line = line;
  breakpoint.FileName = file;
  breakpoints_.insert(at, breakpoint);
  if (debugging_) SendBreakpointSet(breakpoints_[at]);
  emit OnBreakpointChange(line, file);
}

void TIDEDebugger::ShiftBreakpoints(int firstLine, int count, bool inserted, const QString& file) {
  if (inserted) {
    if (file == currentFile_ && currentLine_ >= firstLine) currentLine_ += count;
    for (TBreakPoint& breakpoint : breakpoints_) {
      if (breakpoint.FileName != file || breakpoint.Line < firstLine) continue;
      breakpoint.Line += count;
      if (debugging_) breakpoint.PendingChange = pcUpdate;
      emit OnBreakpointChange(breakpoint.Line, file);
    }
  } else {
    const int firstRemoved = firstLine - count;
    if (file == currentFile_ && currentLine_ >= firstRemoved) currentLine_ -= count;
    for (qsizetype i = breakpoints_.size() - 1; i >= 0; --i) {
      TBreakPoint& breakpoint = breakpoints_[i];
      if (breakpoint.FileName != file || breakpoint.Line < firstRemoved) continue;
      if (breakpoint.Line >= firstLine) {
        breakpoint.Line -= count;
        if (debugging_) breakpoint.PendingChange = pcUpdate;
        emit OnBreakpointChange(breakpoint.Line, file);
      } else if (debugging_) {
        breakpoint.PendingChange = pcRemove;
        emit OnBreakpointChange(breakpoint.Line, file);
      } else {
        const int line = breakpoint.Line;
        breakpoints_.removeAt(i);
        emit OnBreakpointChange(line, file);
      }
    }
  }
  FlushPendingChange();
}

void TIDEDebugger::FlushPendingChange() {
  if (!debugging_) return;
  for (qsizetype i = breakpoints_.size() - 1; i >= 0; --i) {
    TBreakPoint& breakpoint = breakpoints_[i];
    switch (breakpoint.PendingChange) {
      case pcNone:
        continue;
      case pcRemove:
        SendBreakpointRemove(breakpoint);
        breakpoints_.removeAt(i);
        return;
      case pcUpdate:
        SendBreakpointRemove(breakpoint);
        breakpoint.PendingChange = pcSet;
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
  if (debugging_) {
    for (const TBreakPoint& breakpoint : breakpoints_) SendBreakpointRemove(breakpoint);
  }
  breakpoints_.clear();
  emit OnBreakpointChange(-1, QString());
}

bool TIDEDebugger::IsCurrentLine(int line, const QString& file) const {
  return currentLine_ == line && currentFile_ == file;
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
  return line > 0 && IsCodeLine(lineText) && (IsInBreak() || !debugging_);
}
