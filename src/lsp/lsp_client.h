#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "lsp/lsp_framer.h"
#include "lsp/lsp_types.h"

class QProcess;

// A client of one language server that runs as a child process speaking the Language Server
// Protocol (JSON-RPC 2.0 with Content-Length framing) on its standard input and output. It
// starts the server, initializes it for one workspace folder, keeps it told of the documents
// the caller opens and edits, and asks it questions whose answers come back later through
// callbacks. Nothing here waits: the UI thread never blocks on the server, however slow.
//
// A server that crashes is started again, at most kMaxRestarts times in a row (a server that
// stayed Ready for kSteadyMs resets the count, so one that crashes soon after every start is
// given up too); the documents open at the crash are opened again with the text the caller gave
// last. After that the client is Failed and says so once in message().
//
// UI thread only (it lives on the thread that made it).
class TLspClient final : public QObject {
  Q_OBJECT

 public:
  enum class TState { NotStarted, Starting, Ready, Stopping, Stopped, Failed };
  static constexpr int kMaxRestarts = 3;
  static constexpr int kSteadyMs = 60000;

  // `command` is the program and its arguments (never run through a shell); `workspaceFolder`
  // the root the server indexes (the project folder, or the file's folder without a project).
  TLspClient(const QStringList& command, const QString& workspaceFolder, QObject* parent = nullptr);
  // Ends the server: shutdown and exit when it is Ready, then a kill if it lingers; does not
  // wait for it.
  ~TLspClient() override;

  // Starts the server and initializes it; stateChanged() tells when it is Ready (or Failed,
  // when the program cannot be started). Requests and document changes made before Ready are
  // sent once it is.
  void Start();
  // shutdown, then exit; Stopped when the process ended.
  void Stop();
  TState State() const;
  const QString& WorkspaceFolder() const;
  // Whether the server said it offers the feature (valid once Ready): "completion", "hover",
  // "signatureHelp", "definition", "references", "documentSymbol", "workspaceSymbol",
  // "documentFormatting", "documentRangeFormatting".
  bool Supports(const QString& feature) const;
  // The characters after which the server wants completion asked for (e.g. "$", ">", ":")
  // and those that start or move on a signature help ("(", ",").
  QStringList CompletionTriggers() const;
  QStringList SignatureTriggers() const;

  // Document synchronisation. `path` is a local file path; `languageId` e.g. "php". The
  // client numbers the versions. ChangeDocument replaces `range` (of the text before the
  // change) with `newText`: one incremental change per call.
  void OpenDocument(const QString& path, const QString& languageId, const QString& text);
  void ChangeDocument(const QString& path, const TLspRange& range, const QString& newText);
  void SaveDocument(const QString& path);
  void CloseDocument(const QString& path);
  bool IsOpen(const QString& path) const;

  // Requests. Each returns an id for Cancel. The answer is given to `done` at most once, on
  // this thread, and only while `context` lives; an error answer or a server that goes away
  // gives the empty value (a null `context` means no such condition). A request of the same kind
  // for the same document sent while an earlier one is unanswered supersedes it: the earlier one is
  // cancelled ($/cancelRequest) and its `done` never runs.
  using TRequestId = int;
  TRequestId Completion(const QString& path, TLspPosition position, QObject* context,
                        std::function<void(const TLspCompletionList&)> done);
  TRequestId Hover(const QString& path, TLspPosition position, QObject* context,
                   std::function<void(const TLspHover&)> done);
  TRequestId SignatureHelp(const QString& path, TLspPosition position, QObject* context,
                           std::function<void(const TLspSignatureHelp&)> done);
  TRequestId Definition(const QString& path, TLspPosition position, QObject* context,
                        std::function<void(const QList<TLspLocation>&)> done);
  // With the declaration itself among the references.
  TRequestId References(const QString& path, TLspPosition position, QObject* context,
                        std::function<void(const QList<TLspLocation>&)> done);
  TRequestId DocumentSymbols(const QString& path, QObject* context,
                             std::function<void(const QList<TLspSymbol>&)> done);
  TRequestId WorkspaceSymbols(const QString& query, QObject* context,
                              std::function<void(const QList<TLspSymbol>&)> done);
  // Edits that format the whole document, or `range` of it.
  TRequestId Formatting(const QString& path, int tabSize, bool insertSpaces, QObject* context,
                        std::function<void(const QList<TLspTextEdit>&)> done);
  TRequestId RangeFormatting(const QString& path, const TLspRange& range, int tabSize,
                             bool insertSpaces, QObject* context,
                             std::function<void(const QList<TLspTextEdit>&)> done);
  // Gives up an unanswered request: $/cancelRequest goes out, `done` never runs.
  void Cancel(TRequestId id);

  // The process id of the running server, 0 when none runs.
  qint64 ServerProcessId() const;

 signals:
  void stateChanged();
  // The server's diagnostics for `path` (all of them: an empty list clears the file).
  void diagnosticsPublished(const QString& path, const QList<TLspDiagnostic>& diagnostics);
  // A line for the Messages pane: the server crashed and is started again, cannot be started,
  // or sent window/showMessage.
  void message(const QString& line);

 private:
  struct TPending {
    QString supersedeKey;  // method and document: a later request with the same key replaces it
    QPointer<QObject> context;
    bool hasContext = false;
    std::function<void(const QJsonValue&)> answer;
  };
  struct TDocument {
    QString languageId;
    QString text;
    int version = 0;
  };
  // A message waiting for Ready; `document` marks notifications about documents, which a
  // restarted server does not need (it is given the documents afresh).
  struct TQueued {
    QJsonObject message;
    bool document = false;
    TRequestId id = 0;
  };

  TRequestId Request(const QString& method, const QJsonObject& params, const QString& path,
                     QObject* context, std::function<void(const QJsonValue&)> answer);
  TRequestId SendNow(const QString& method, const QJsonObject& params,
                     std::function<void(const QJsonValue&)> answer);
  void NotifyDocument(const QString& method, const QJsonObject& params);
  void Write(const QJsonObject& message);
  void Finish(TRequestId id, const QJsonValue& result);
  void AbandonSent();

  void StartProcess();
  QJsonObject InitializeParams() const;
  void Initialized(const QJsonValue& result);
  void ReadOutput();
  void HandleMessage(const QJsonObject& message);
  void AnswerServerRequest(const QJsonObject& request);
  void HandleNotification(const QString& method, const QJsonObject& params);
  void ProcessEnded();
  void Broken(const QString& why);
  void SetState(TState state);
  // didOpen with the kept text, sent at once (to a server that was just started again).
  void SendOpen(const QString& path);
  QJsonObject OpenParams(const QString& path) const;

  QStringList command_;
  QString workspaceFolder_;
  TState state_ = TState::NotStarted;
  QProcess* process_ = nullptr;
  TLspFramer framer_;
  QString brokenReason_;  // why the running server is being ended, empty while it is fine
  QByteArray errorTail_;  // the end of what the server wrote to stderr
  int restarts_ = 0;
  // intelephense says when it indexes the workspace; a workspace/symbol asked meanwhile is
  // answered from the unfinished index and that answer sticks for the query, so those wait.
  bool indexing_ = false;
  QList<TQueued> afterIndexing_;
  QElapsedTimer readySince_;  // since the server last became Ready
  bool reopen_ = false;       // the documents are opened afresh at the next Ready
  TRequestId nextId_ = 1;
  QHash<TRequestId, TPending> pending_;
  QHash<QString, TRequestId> latest_;  // supersede key -> the unanswered request
  QList<TQueued> queue_;
  QHash<QString, TDocument> documents_;
  QJsonObject capabilities_;
  bool fullSync_ = false;
};
