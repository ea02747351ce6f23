/*
 * Runs a language server as a child process and exchanges JSON-RPC messages with it over its
 * standard streams. Start() launches it and sends initialize; until the answer arrives, requests
 * and document notices wait in queue_, which Initialized() then works through in order. A request
 * stays in pending_ under its id until Finish() takes it out and runs its callback, with null when
 * no answer will come. documents_ keeps the current text of the open documents, so a new process
 * can be given them after the old one ended. ProcessEnded() starts a server again that ended
 * unasked, up to a limit. Callbacks may destroy the client, so the loops that run them watch a
 * QPointer to it.
 */
#include "lsp/lsp_client.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "base/path_helpers.h"
#include "base/version_info.h"
#include "lsp/lsp_answers.h"
#include "lsp/lsp_document_text.h"

namespace {

// How long a server may take to exit after being told to, before it is killed.
constexpr int kExitGraceMs = 2000;
// Only this much of the end of stderr is kept, so a talkative server cannot fill memory.
constexpr qsizetype kErrorTailBytes = 2048;
// JSON-RPC's code for a method the receiver does not have.
constexpr int kMethodNotFound = -32601;

QString Key(const char* name) { return QString::fromLatin1(name); }

QJsonObject DocumentId(const QString& path) { return {{Key("uri"), PathToFileUri(path)}}; }

QJsonObject PositionParams(const QString& path, TLspPosition position) {
  return {{Key("textDocument"), DocumentId(path)}, {Key("position"), PositionToJson(position)}};
}

// A capability the server did not send gives an empty list.
QStringList StringsOf(const QJsonValue& value) {
  QStringList strings;
  for (const QJsonValue& item : value.toArray()) strings.append(item.toString());
  return strings;
}

// The last line the server wrote to stderr, which usually says why it stopped.
QString LastLine(const QByteArray& bytes) {
  // Trimming first keeps a final newline from making the last piece empty.
  const QList<QByteArray> lines = bytes.trimmed().split('\n');
  return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last().trimmed());
}

}  // namespace

TLspClient::TLspClient(const QStringList& command, const QString& workspaceFolder, QObject* parent)
    : QObject(parent), command_(command), workspaceFolder_(workspaceFolder) {}

// Lets the server end in the background: the process is handed to the application object, so
// destroying the client does not wait for it while there is one.
TLspClient::~TLspClient() {
  if (!process_ || process_->state() == QProcess::NotRunning) return;
  QProcess* process = process_;
  // From here on no signal of the process may reach this object, which is being destroyed.
  process->disconnect(this);
  // shutdown and exit go out together because nobody is left to receive the answer to the first. A
  // server that is not ready has no session to close and is killed.
  if (state_ == TState::Ready) {
    const QJsonObject shutdown{
        {Key("jsonrpc"), Key("2.0")}, {Key("id"), nextId_++}, {Key("method"), Key("shutdown")}};
    const QJsonObject exit{{Key("jsonrpc"), Key("2.0")}, {Key("method"), Key("exit")}};
    process->write(TLspFramer::Frame(QJsonDocument(shutdown).toJson(QJsonDocument::Compact)));
    process->write(TLspFramer::Frame(QJsonDocument(exit).toJson(QJsonDocument::Compact)));
    process->closeWriteChannel();
  } else {
    process->kill();
  }
  // The process outlives the client until it has ended and been reaped; the application
  // object ends it at the latest (QProcess's destructor kills what still runs).
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is no event loop to reap the process later, so this waits
  // here, for up to two seconds.
  if (!app) {
    process->kill();
    process->waitForFinished(kExitGraceMs);
    delete process;
    return;
  }
  // A child would be deleted together with the client, and moveToThread refuses an object that has
  // a parent, so the parent is cleared first and set again after the move.
  process->setParent(nullptr);
  process->moveToThread(app->thread());
  process->setParent(app);
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  // The process is the timer's context, so nothing fires once it has ended and been deleted.
  QTimer::singleShot(kExitGraceMs, process, [process] { process->kill(); });
}

void TLspClient::Start() {
  // Does nothing while a server runs, starts or stops. From the other states it starts one with
  // the restart count at zero.
  if (state_ == TState::Starting || state_ == TState::Ready || state_ == TState::Stopping) return;
  restarts_ = 0;
  StartProcess();
}

void TLspClient::StartProcess() {
  if (command_.isEmpty() || command_.first().isEmpty()) {
    SetState(TState::Failed);
    emit message(tr("No language server is configured."));
    return;
  }
  if (process_) {
    // Cut off first, so that a late signal of the old process is not taken for one of the new
    // process.
    process_->disconnect(this);
    process_->deleteLater();
  }
  // Half a message, an error or capabilities of the previous server must not be carried over to
  // this one.
  framer_.Reset();
  brokenReason_.clear();
  errorTail_.clear();
  capabilities_ = QJsonObject();
  process_ = new QProcess(this);
  process_->setProgram(command_.first());
  process_->setArguments(command_.mid(1));
  // A process cannot start in a folder that does not exist; it then gets this program's working
  // directory.
  if (QFileInfo(workspaceFolder_).isDir()) process_->setWorkingDirectory(workspaceFolder_);
  connect(process_, &QProcess::readyReadStandardOutput, this, &TLspClient::ReadOutput);
  connect(process_, &QProcess::readyReadStandardError, this, [this] {
    errorTail_.append(process_->readAllStandardError());
    if (errorTail_.size() > kErrorTailBytes) errorTail_ = errorTail_.right(kErrorTailBytes);
  });
  connect(process_, &QProcess::finished, this, &TLspClient::ProcessEnded);
  connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // After FailedToStart no finished() follows, so it is handled here. The other errors are left
    // alone: a crash also sends finished(), which leads to ProcessEnded().
    if (error != QProcess::FailedToStart) return;
    const QString why = process_->errorString();
    process_->deleteLater();
    // Cleared before the callbacks and signals below run, and so that StartProcess() can see that
    // its start() failed at once.
    process_ = nullptr;
    // Answers what was already sent; requests still in queue_ stay there for a later Start().
    AbandonSent();
    SetState(TState::Failed);
    emit message(tr("The language server \"%1\" could not be started: %2")
                     .arg(command_.join(QLatin1Char(' ')), why));
  });
  // Set before start(), which may report a failure before it returns; set afterwards it would
  // overwrite Failed.
  SetState(TState::Starting);
  process_->start();
  if (!process_) return;  // it failed to start, and said so
  // Goes past the queue, since nothing else may reach the server before it has answered this.
  // QProcess holds the data back while the process is still starting.
  SendNow(Key("initialize"), InitializeParams(),
          [this](const QJsonValue& result) { Initialized(result); });
}

QJsonObject TLspClient::InitializeParams() const {
  const QString rootUri = PathToFileUri(workspaceFolder_);
  // Markdown is accepted because lsp_answers reduces it to plain text.
  const QJsonArray both{Key("plaintext"), Key("markdown")};
  // What is offered here has to match what lsp_answers can read: definitions as links, symbols as
  // a tree and parameter labels as offsets. Snippets are declined, though one sent anyway is still
  // reduced to plain text.
  const QJsonObject textDocument{
      {Key("synchronization"), QJsonObject{{Key("didSave"), true}}},
      {Key("completion"),
       QJsonObject{{Key("completionItem"), QJsonObject{{Key("snippetSupport"), false}}},
                   {Key("contextSupport"), false}}},
      {Key("hover"), QJsonObject{{Key("contentFormat"), both}}},
      {Key("signatureHelp"),
       QJsonObject{{Key("signatureInformation"),
                    QJsonObject{{Key("documentationFormat"), both},
                                {Key("parameterInformation"),
                                 QJsonObject{{Key("labelOffsetSupport"), true}}}}}}},
      {Key("definition"), QJsonObject{{Key("linkSupport"), true}}},
      {Key("references"), QJsonObject()},
      {Key("documentSymbol"), QJsonObject{{Key("hierarchicalDocumentSymbolSupport"), true}}},
      {Key("publishDiagnostics"), QJsonObject{{Key("relatedInformation"), false}}},
      {Key("formatting"), QJsonObject()},
      {Key("rangeFormatting"), QJsonObject()},
  };
  // "configuration" and "workspaceFolders" invite requests from the server, which
  // AnswerServerRequest() answers. With utf-16 a position counts the same units as a QString
  // index, so no conversion is needed.
  const QJsonObject capabilities{
      {Key("textDocument"), textDocument},
      {Key("workspace"), QJsonObject{{Key("workspaceFolders"), true},
                                     {Key("configuration"), true},
                                     {Key("symbol"), QJsonObject()}}},
      {Key("general"), QJsonObject{{Key("positionEncodings"), QJsonArray{Key("utf-16")}}}},
  };
  // The process id lets the server end itself when this program is gone. The folder is given in
  // three forms because older servers read only rootPath or rootUri.
  QJsonObject params{
      {Key("processId"), QCoreApplication::applicationPid()},
      {Key("clientInfo"),
       QJsonObject{{Key("name"), Key("Talvenix")}, {Key("version"), ProgramVersionText()}}},
      {Key("rootUri"), rootUri},
      {Key("rootPath"), workspaceFolder_},
      {Key("workspaceFolders"),
       QJsonArray{QJsonObject{{Key("uri"), rootUri},
                              {Key("name"), QFileInfo(workspaceFolder_).fileName()}}}},
      {Key("capabilities"), capabilities},
  };
  // intelephense keeps its index in these folders, and would otherwise pick folders in the
  // user's home. The cache location is the program's own; tests point it at their own folder.
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                        QStringLiteral("/language-server/");
  // The start of the path's hash serves as folder name, since the path itself contains separators.
  // The same folder gives the same name in each run, so its index is found again.
  const QString workspaceKey = QString::fromLatin1(
      QCryptographicHash::hash(workspaceFolder_.toUtf8(), QCryptographicHash::Sha1)
          .toHex()
          .left(16));
  const QString storage = cache + QStringLiteral("workspaces/") + workspaceKey;
  const QString global = cache + QStringLiteral("global");
  QDir().mkpath(storage);
  QDir().mkpath(global);
  params.insert(Key("initializationOptions"),
                QJsonObject{{Key("storagePath"), storage}, {Key("globalStoragePath"), global}});
  return params;
}

// Runs when initialize is answered. The order matters: first the initialized notice, then the
// documents, then the queue, and the Ready state last.
void TLspClient::Initialized(const QJsonValue& result) {
  // An error answer arrives as null. So does the answer of a process that ended first, but then
  // process_ is already cleared and Broken() does nothing.
  if (!result.isObject()) {
    Broken(tr("did not answer initialize"));
    return;
  }
  capabilities_ = result.toObject().value(Key("capabilities")).toObject();
  const QJsonValue sync = capabilities_.value(Key("textDocumentSync"));
  // The server gives the kind of sync either as a bare number or as "change" in an object. 1 means
  // whole texts; a missing value counts as 2, changes only.
  const int kind = sync.isObject() ? sync.toObject().value(Key("change")).toInt(2) : sync.toInt(2);
  fullSync_ = kind == 1;
  Write({{Key("jsonrpc"), Key("2.0")},
         {Key("method"), Key("initialized")},
         {Key("params"), QJsonObject()}});
  // A server that wants whole texts cannot take the queued incremental changes: it gets the
  // documents as they are now, as a restarted one does.
  if (fullSync_) reopen_ = true;
  if (reopen_) {
    for (auto it = documents_.cbegin(); it != documents_.cend(); ++it) SendOpen(it.key());
  }
  // The queue is emptied before it is worked through.
  const QList<TQueued> queued = std::exchange(queue_, {});
  for (const TQueued& item : queued) {
    // The texts just sent already contain the queued changes, and sending those too would apply
    // them twice. Requests still go out.
    if (reopen_ && item.document) continue;
    Write(item.message);
  }
  reopen_ = false;
  // ProcessEnded() measures from here whether the server ran steadily.
  readySince_.start();
  // Comes last, so that messages sent from a stateChanged handler follow the queued ones.
  SetState(TState::Ready);
}

// Ends the server without blocking. Where a process is running, Stopped is reached later, in
// ProcessEnded().
void TLspClient::Stop() {
  switch (state_) {
    case TState::NotStarted:
    case TState::Failed:
      SetState(TState::Stopped);
      return;
    case TState::Stopped:
    case TState::Stopping:
      return;
    case TState::Starting:
      if (!process_) {  // between a crash and the start after it
        SetState(TState::Stopped);
        return;
      }
      SetState(TState::Stopping);
      // Before initialize is answered the protocol allows no shutdown request, so the process is
      // simply killed.
      process_->kill();
      return;
    case TState::Ready:
      break;
  }
  // Set before anything is sent, so that ProcessEnded() takes the end as wanted and starts nothing
  // again.
  SetState(TState::Stopping);
  SendNow(Key("shutdown"), QJsonObject(), [this](const QJsonValue&) {
    // This also runs, with null, when the process ended before it answered; there is nothing left
    // to tell then.
    if (!process_) return;
    Write({{Key("jsonrpc"), Key("2.0")}, {Key("method"), Key("exit")}});
    process_->closeWriteChannel();
  });
  // Captures the process itself, because process_ may be another one or null by then. If the
  // process is deleted earlier, the timer is dropped with it.
  QTimer::singleShot(kExitGraceMs, process_, [process = process_] { process->kill(); });
}

TLspClient::TState TLspClient::State() const { return state_; }

const QString& TLspClient::WorkspaceFolder() const { return workspaceFolder_; }

// Supports("hover") reads hoverProvider, which a server sends as true or as an object of options.
// Before the first answer to initialize the capabilities are empty and the result is false.
bool TLspClient::Supports(const QString& feature) const {
  const QJsonValue provider = capabilities_.value(feature + QStringLiteral("Provider"));
  return provider.isObject() || provider.toBool();
}

QStringList TLspClient::CompletionTriggers() const {
  return StringsOf(
      capabilities_.value(Key("completionProvider")).toObject().value(Key("triggerCharacters")));
}

// Joins the characters that open the help with those that refresh it while it is open, each listed
// once.
QStringList TLspClient::SignatureTriggers() const {
  const QJsonObject provider = capabilities_.value(Key("signatureHelpProvider")).toObject();
  QStringList triggers = StringsOf(provider.value(Key("triggerCharacters")));
  for (const QString& c : StringsOf(provider.value(Key("retriggerCharacters"))))
    if (!triggers.contains(c)) triggers.append(c);
  return triggers;
}

qint64 TLspClient::ServerProcessId() const {
  return process_ && process_->state() != QProcess::NotRunning ? process_->processId() : 0;
}

void TLspClient::OpenDocument(const QString& path, const QString& languageId, const QString& text) {
  // The protocol forbids opening a document twice without closing it between, so the open one is
  // closed first.
  if (documents_.contains(path)) CloseDocument(path);
  // Stored before the notice is built, since OpenParams() reads it from here. Versions start at 1
  // and rise with each change.
  documents_.insert(path, {languageId, text, 1});
  NotifyDocument(Key("textDocument/didOpen"), OpenParams(path));
}

// Writes directly, because Initialized() calls this while the state is still Starting and
// NotifyDocument() would not send.
void TLspClient::SendOpen(const QString& path) {
  Write({{Key("jsonrpc"), Key("2.0")},
         {Key("method"), Key("textDocument/didOpen")},
         {Key("params"), OpenParams(path)}});
}

QJsonObject TLspClient::OpenParams(const QString& path) const {
  // `path` has to be in documents_.
  const TDocument& document = documents_[path];
  return {{Key("textDocument"), QJsonObject{{Key("uri"), PathToFileUri(path)},
                                            {Key("languageId"), document.languageId},
                                            {Key("version"), document.version},
                                            {Key("text"), document.text}}}};
}

// `range` refers to the text before this change, so changes must be reported one by one in the
// order they were made.
void TLspClient::ChangeDocument(const QString& path, const TLspRange& range,
                                const QString& newText) {
  auto it = documents_.find(path);
  if (it == documents_.end()) return;
  // The kept text is changed first, because a server with full sync is sent the text as it is
  // after the change.
  ApplyLspChange(it->text, range, newText);
  ++it->version;
  const QJsonObject change =
      fullSync_ ? QJsonObject{{Key("text"), it->text}}
                : QJsonObject{{Key("range"), RangeToJson(range)}, {Key("text"), newText}};
  NotifyDocument(Key("textDocument/didChange"),
                 {{Key("textDocument"),
                   QJsonObject{{Key("uri"), PathToFileUri(path)}, {Key("version"), it->version}}},
                  {Key("contentChanges"), QJsonArray{change}}});
}

void TLspClient::SaveDocument(const QString& path) {
  if (!documents_.contains(path)) return;
  NotifyDocument(Key("textDocument/didSave"), {{Key("textDocument"), DocumentId(path)}});
}

void TLspClient::CloseDocument(const QString& path) {
  if (!documents_.remove(path)) return;
  NotifyDocument(Key("textDocument/didClose"), {{Key("textDocument"), DocumentId(path)}});
}

bool TLspClient::IsOpen(const QString& path) const { return documents_.contains(path); }

// Sends a document notice when the server is ready and queues it before the first one is. With
// reopen_ set nothing is queued, because Initialized() will send the whole texts.
void TLspClient::NotifyDocument(const QString& method, const QJsonObject& params) {
  const QJsonObject message{
      {Key("jsonrpc"), Key("2.0")}, {Key("method"), method}, {Key("params"), params}};
  if (state_ == TState::Ready) {
    Write(message);
  } else if (!reopen_ && (state_ == TState::NotStarted || state_ == TState::Starting)) {
    queue_.append({message, true, 0});
  }
  // Otherwise the kept text is all a later server needs.
}

// This and the requests after it differ in method, parameters and the function that reads the
// result. An error or a lost server reaches `done` as the empty value, just like an answer with
// nothing in it; a cancelled or replaced request does not reach it at all.
TLspClient::TRequestId TLspClient::Completion(const QString& path, TLspPosition position,
                                              QObject* context,
                                              std::function<void(const TLspCompletionList&)> done) {
  return Request(Key("textDocument/completion"), PositionParams(path, position), path, context,
                 [done](const QJsonValue& result) { done(CompletionFromJson(result)); });
}

TLspClient::TRequestId TLspClient::Hover(const QString& path, TLspPosition position,
                                         QObject* context,
                                         std::function<void(const TLspHover&)> done) {
  return Request(Key("textDocument/hover"), PositionParams(path, position), path, context,
                 [done](const QJsonValue& result) { done(HoverFromJson(result)); });
}

TLspClient::TRequestId TLspClient::SignatureHelp(
    const QString& path, TLspPosition position, QObject* context,
    std::function<void(const TLspSignatureHelp&)> done) {
  return Request(Key("textDocument/signatureHelp"), PositionParams(path, position), path, context,
                 [done](const QJsonValue& result) { done(SignatureHelpFromJson(result)); });
}

TLspClient::TRequestId TLspClient::Definition(
    const QString& path, TLspPosition position, QObject* context,
    std::function<void(const QList<TLspLocation>&)> done) {
  return Request(Key("textDocument/definition"), PositionParams(path, position), path, context,
                 [done](const QJsonValue& result) { done(LocationsFromJson(result)); });
}

TLspClient::TRequestId TLspClient::References(
    const QString& path, TLspPosition position, QObject* context,
    std::function<void(const QList<TLspLocation>&)> done) {
  QJsonObject params = PositionParams(path, position);
  // The declaration itself is listed among the references.
  params.insert(Key("context"), QJsonObject{{Key("includeDeclaration"), true}});
  return Request(Key("textDocument/references"), params, path, context,
                 [done](const QJsonValue& result) { done(LocationsFromJson(result)); });
}

TLspClient::TRequestId TLspClient::DocumentSymbols(
    const QString& path, QObject* context, std::function<void(const QList<TLspSymbol>&)> done) {
  return Request(
      Key("textDocument/documentSymbol"), {{Key("textDocument"), DocumentId(path)}}, path, context,
      [done, path](const QJsonValue& result) { done(DocumentSymbolsFromJson(result, path)); });
}

TLspClient::TRequestId TLspClient::WorkspaceSymbols(
    const QString& query, QObject* context, std::function<void(const QList<TLspSymbol>&)> done) {
  // The empty path gives all these searches one key, so a new query replaces the one before it
  // whatever its text.
  return Request(Key("workspace/symbol"), {{Key("query"), query}}, QString(), context,
                 [done](const QJsonValue& result) { done(WorkspaceSymbolsFromJson(result)); });
}

TLspClient::TRequestId TLspClient::Formatting(
    const QString& path, int tabSize, bool insertSpaces, QObject* context,
    std::function<void(const QList<TLspTextEdit>&)> done) {
  // The answer is a list of edits; applying them is left to the caller.
  return Request(Key("textDocument/formatting"),
                 {{Key("textDocument"), DocumentId(path)},
                  {Key("options"),
                   QJsonObject{{Key("tabSize"), tabSize}, {Key("insertSpaces"), insertSpaces}}}},
                 path, context,
                 [done](const QJsonValue& result) { done(TextEditsFromJson(result)); });
}

TLspClient::TRequestId TLspClient::RangeFormatting(
    const QString& path, const TLspRange& range, int tabSize, bool insertSpaces, QObject* context,
    std::function<void(const QList<TLspTextEdit>&)> done) {
  return Request(Key("textDocument/rangeFormatting"),
                 {{Key("textDocument"), DocumentId(path)},
                  {Key("range"), RangeToJson(range)},
                  {Key("options"),
                   QJsonObject{{Key("tabSize"), tabSize}, {Key("insertSpaces"), insertSpaces}}}},
                 path, context,
                 [done](const QJsonValue& result) { done(TextEditsFromJson(result)); });
}

TLspClient::TRequestId TLspClient::Request(const QString& method, const QJsonObject& params,
                                           const QString& path, QObject* context,
                                           std::function<void(const QJsonValue&)> answer) {
  // One request per method and document is kept: a second hover in the same file cancels the
  // first, whose callback then never runs. Hover and completion in one file do not disturb each
  // other.
  const QString key = method + QLatin1Char('\n') + path;
  const auto earlier = latest_.constFind(key);
  if (earlier != latest_.cend()) Cancel(earlier.value());
  const TRequestId id = nextId_++;
  // Whether a context was given is stored apart from the pointer, so that Finish() can tell a
  // destroyed context from none at all.
  pending_.insert(id, {key, context, context != nullptr, std::move(answer)});
  latest_.insert(key, id);
  const QJsonObject message{{Key("jsonrpc"), Key("2.0")},
                            {Key("id"), id},
                            {Key("method"), method},
                            {Key("params"), params}};
  switch (state_) {
    case TState::Ready:
      // A symbol search waits while the server builds its index, as an early answer would miss the
      // files not yet read.
      if (indexing_ && method == QLatin1String("workspace/symbol")) {
        afterIndexing_.append({message, false, id});
      } else {
        Write(message);
      }
      break;
    case TState::NotStarted:
    case TState::Starting:
      queue_.append({message, false, id});
      break;
    case TState::Stopping:
    case TState::Stopped:
    case TState::Failed:
      // No server will answer: the empty value, later, as an answer would come.
      QTimer::singleShot(0, this, [this, id] { Finish(id, QJsonValue()); });
      break;
  }
  return id;
}

// For the client's own initialize and shutdown: sent at once in any state, and with an empty key,
// so no other request replaces it.
TLspClient::TRequestId TLspClient::SendNow(const QString& method, const QJsonObject& params,
                                           std::function<void(const QJsonValue&)> answer) {
  const TRequestId id = nextId_++;
  pending_.insert(id, {QString(), nullptr, false, std::move(answer)});
  Write({{Key("jsonrpc"), Key("2.0")},
         {Key("id"), id},
         {Key("method"), method},
         {Key("params"), params}});
  return id;
}

void TLspClient::Cancel(TRequestId id) {
  const auto it = pending_.find(id);
  if (it == pending_.end()) return;
  // The key is freed only while it still points to this request; a newer one may have taken it
  // over.
  if (latest_.value(it->supersedeKey) == id) latest_.remove(it->supersedeKey);
  // Removed without running the callback. If the server answers all the same, Finish() finds no
  // entry and ignores it.
  pending_.erase(it);
  for (qsizetype i = 0; i < queue_.size(); ++i) {
    if (queue_[i].id != id) continue;
    queue_.removeAt(i);
    return;  // never sent: nothing to cancel at the server
  }
  if (state_ == TState::Ready)
    Write({{Key("jsonrpc"), Key("2.0")},
           {Key("method"), Key("$/cancelRequest")},
           {Key("params"), QJsonObject{{Key("id"), id}}}});
}

// Ends a request exactly once: an unknown id, whether cancelled or already answered, is ignored.
void TLspClient::Finish(TRequestId id, const QJsonValue& result) {
  const auto it = pending_.find(id);
  if (it == pending_.end()) return;
  // Taken out before the callback runs, because the callback may send or cancel requests and so
  // change pending_ under the iterator.
  TPending pending = std::move(it.value());
  pending_.erase(it);
  if (latest_.value(pending.supersedeKey) == id) latest_.remove(pending.supersedeKey);
  // The receiver is gone, so the answer is dropped.
  if (pending.hasContext && !pending.context) return;
  // Must stay the last step: the callback may have destroyed this object.
  pending.answer(result);
}

void TLspClient::AbandonSent() {
  // Requests the server had: it will never answer them. Those still queued wait for the next.
  QList<TRequestId> sent;
  // The ids are collected first, since the callbacks run by Finish() change pending_.
  for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
    const bool queued = std::any_of(queue_.cbegin(), queue_.cend(),
                                    [&](const TQueued& item) { return item.id == it.key(); });
    if (!queued) sent.append(it.key());
  }
  // Ids rise with each request, so the callbacks run in the order the requests were made.
  std::sort(sent.begin(), sent.end());
  const QPointer<TLspClient> self(this);
  for (TRequestId id : sent) {
    Finish(id, QJsonValue());
    if (!self) return;
  }
}

void TLspClient::Write(const QJsonObject& message) {
  // Without a running process the message is dropped. A request lost this way stays in pending_
  // until it is abandoned or cancelled.
  if (!process_ || process_->state() == QProcess::NotRunning) return;
  process_->write(TLspFramer::Frame(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void TLspClient::ReadOutput() {
  if (!process_) return;
  // One read may bring part of a message or several at once; the framer keeps the rest for the
  // next read.
  framer_.Feed(process_->readAllStandardOutput());
  const QPointer<TLspClient> self(this);
  // Remembered to notice when a callback has replaced or ended the process whose output is being
  // read.
  QProcess* process = process_;
  QByteArray body;
  while (framer_.Next(body)) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // JSON-RPC messages are objects here. Anything else ends this server, and ProcessEnded()
    // decides about a new one.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
      Broken(tr("sent a message that is not JSON (%1)").arg(error.errorString()));
      return;
    }
    HandleMessage(document.object());
    // An answer's callback may have stopped, restarted or destroyed the client.
    if (!self || process_ != process || !brokenReason_.isEmpty()) return;
  }
  // Checked after the loop, so that complete messages ahead of the damaged part are still handled.
  if (framer_.Broken()) Broken(tr("sent %1").arg(framer_.Error()));
}

void TLspClient::HandleMessage(const QJsonObject& message) {
  const QJsonValue id = message.value(Key("id"));
  const QString method = message.value(Key("method")).toString();
  // A message with a method comes from the server on its own account: with an id it is a request
  // that needs an answer, without one a notice. No method means an answer to one of our requests.
  if (!method.isEmpty()) {
    if (id.isUndefined() || id.isNull())
      HandleNotification(method, message.value(Key("params")).toObject());
    else
      AnswerServerRequest(message);
    return;
  }
  if (!id.isDouble()) return;  // an answer to nothing of ours
  // An error is passed on as null, which the readers in lsp_answers turn into the empty value.
  Finish(id.toInt(), message.contains(Key("error")) ? QJsonValue() : message.value(Key("result")));
}

void TLspClient::AnswerServerRequest(const QJsonObject& request) {
  const QString method = request.value(Key("method")).toString();
  const QJsonObject params = request.value(Key("params")).toObject();
  // The id is sent back as it came, since the server may use a number or a string.
  QJsonObject answer{{Key("jsonrpc"), Key("2.0")}, {Key("id"), request.value(Key("id"))}};
  if (method == QLatin1String("workspace/configuration")) {
    // No settings of ours: each asked-for section gets null, so the server keeps its defaults.
    QJsonArray values;
    for (qsizetype i = 0; i < params.value(Key("items")).toArray().size(); ++i)
      values.append(QJsonValue::Null);
    answer.insert(Key("result"), values);
  } else if (method == QLatin1String("workspace/workspaceFolders")) {
    answer.insert(Key("result"),
                  QJsonArray{QJsonObject{{Key("uri"), PathToFileUri(workspaceFolder_)},
                                         {Key("name"), QFileInfo(workspaceFolder_).fileName()}}});
  } else if (method == QLatin1String("window/workDoneProgress/create") ||
             method == QLatin1String("client/registerCapability") ||
             method == QLatin1String("client/unregisterCapability")) {
    // Agreed to, but not recorded: Supports() goes on reading only the answer to initialize.
    answer.insert(Key("result"), QJsonValue::Null);
  } else if (method == QLatin1String("window/showMessageRequest")) {
    emit message(tr("Language server: %1").arg(params.value(Key("message")).toString()));
    // Null tells the server that none of the offered actions was chosen.
    answer.insert(Key("result"), QJsonValue::Null);
  } else {
    // An unknown request is answered as well, or the server could wait for it forever.
    answer.insert(Key("error"),
                  QJsonObject{{Key("code"), kMethodNotFound},
                              {Key("message"), QStringLiteral("Unknown method %1").arg(method)}});
  }
  Write(answer);
}

void TLspClient::HandleNotification(const QString& method, const QJsonObject& params) {
  if (method == QLatin1String("textDocument/publishDiagnostics")) {
    emit diagnosticsPublished(FileUriToPath(params.value(Key("uri")).toString()),
                              DiagnosticsFromJson(params.value(Key("diagnostics"))));
  } else if (method == QLatin1String("indexingStarted")) {
    // These two notices are intelephense's own and not part of the protocol. A server that never
    // sends them leaves indexing_ false, and its symbol searches go out at once.
    indexing_ = true;
  } else if (method == QLatin1String("indexingEnded")) {
    indexing_ = false;
    for (const TQueued& item : std::exchange(afterIndexing_, {})) {
      // A search cancelled or replaced while it waited is no longer in pending_ and is not sent.
      if (pending_.contains(item.id)) Write(item.message);
    }
  } else if (method == QLatin1String("window/showMessage") ||
             (method == QLatin1String("window/logMessage") &&
              params.value(Key("type")).toInt() == 1)) {
    emit message(tr("Language server: %1").arg(params.value(Key("message")).toString()));
  }
}

void TLspClient::Broken(const QString& why) {
  // The first reason is kept. Without a process there is nothing to kill.
  if (!brokenReason_.isEmpty() || !process_) return;
  brokenReason_ = why;
  // The kill leads to ProcessEnded(), which reports brokenReason_ and handles the restart.
  process_->kill();
}

void TLspClient::ProcessEnded() {
  // Exit code and status are read before the process is given up below, and the reason and stderr
  // text are copied before callbacks can start another server and clear them.
  const int exitCode = process_->exitCode();
  const bool crashed = process_->exitStatus() == QProcess::CrashExit;
  const QString why = brokenReason_;
  const QString stderrLine = LastLine(errorTail_);
  // Deleted later, because this runs inside the process's own finished signal.
  process_->deleteLater();
  // Cleared before any callback runs, so that a Stop() or Start() called from one does not act on
  // the dead process.
  process_ = nullptr;
  const QPointer<TLspClient> self(this);
  // What waited for the index was never sent: it waits for the next server like the queue.
  indexing_ = false;
  queue_.append(std::exchange(afterIndexing_, {}));
  AbandonSent();
  if (!self) return;
  // The queued document changes were for a server that is gone; the next one, started again or
  // by a later Start(), gets the texts as they are then.
  queue_.removeIf([](const TQueued& item) { return item.document; });
  reopen_ = true;
  // The end was asked for: no message and no restart.
  if (state_ == TState::Stopping || state_ == TState::Stopped) {
    SetState(TState::Stopped);
    return;
  }
  // The stored reason comes first, because a process killed by Broken() also counts as crashed.
  QString what = !why.isEmpty() ? tr("The language server %1").arg(why)
                 : crashed      ? tr("The language server crashed")
                                : tr("The language server stopped (exit code %1)").arg(exitCode);
  if (why.isEmpty() && !stderrLine.isEmpty()) what += QStringLiteral(": ") + stderrLine;
  // A server that ran for at least kSteadyMs after it became ready starts a new count, so only
  // ends in quick succession add up to the limit.
  if (readySince_.isValid() && readySince_.elapsed() >= kSteadyMs) restarts_ = 0;
  // Otherwise a next server that never becomes ready would be judged by this one's start time.
  readySince_.invalidate();
  if (restarts_ >= kMaxRestarts) {
    SetState(TState::Failed);
    // A copy of the ids, since Finish() removes entries. No server will follow by itself, so the
    // queued requests are answered with null too.
    const QList<TRequestId> waiting = pending_.keys();
    queue_.clear();
    for (TRequestId id : waiting) {
      Finish(id, QJsonValue());
      if (!self) return;
    }
    // The first run is not a restart, so the server has ended one time more than it was started
    // again.
    emit message(tr("%1. It stopped %2 times in a row and is not started again.")
                     .arg(what)
                     .arg(kMaxRestarts + 1));
    return;
  }
  ++restarts_;
  // While the restart is due, new requests are queued for the next server.
  SetState(TState::Starting);
  if (!self) return;
  emit message(tr("%1. Starting it again (%2 of %3).").arg(what).arg(restarts_).arg(kMaxRestarts));
  if (!self) return;
  // Started from the event loop, not from inside the old process's signal.
  QTimer::singleShot(0, this, [this] {
    // A Stop() in the meantime has changed the state, and a Stop() followed by Start() has already
    // made a process; in both cases nothing is started here.
    if (state_ == TState::Starting && !process_) StartProcess();
  });
}

void TLspClient::SetState(TState state) {
  if (state_ == state) return;
  // Set before the signal, so that handlers calling State() see the new value. A handler may
  // destroy the client, so a caller that goes on afterwards has to check for that.
  state_ = state;
  emit stateChanged();
}
