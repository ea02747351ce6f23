/*
 * Keeps one language server client matched to the open PHP documents and passes its diagnostics on
 * to the problem set. A change in the file manager leads to UpdateWorkspace, which works out the
 * wanted folder and command, then keeps, replaces or stops the client. Both starting and stopping
 * go through the editors' sync objects, which are handed the new client or null. Diagnostics
 * return through DiagnosticsPublished, and problemSources_ remembers what was filed for each path,
 * so that StopClient can withdraw it.
 */
#include "codeintel/code_intelligence.h"

#include <QDir>
#include <QFileInfo>

#include "codeintel/diagnostic_problems.h"
#include "codeintel/editor_completion.h"
#include "codeintel/editor_hover.h"
#include "codeintel/editor_signature_help.h"
#include "codeintel/editor_sync.h"
#include "codeintel/problem_set.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "lsp/lsp_client.h"

namespace {

// The name the problems of a server go under when its diagnostics name no source: the
// program's, or with an interpreter in front the script's.
QString serverNameOf(const QStringList& command) {
  static const QStringList interpreters = {QStringLiteral("node"), QStringLiteral("nodejs"),
                                           QStringLiteral("php")};
  // Interpreters and options are passed over: "node", "/opt/intelephense.js", "--stdio" gives
  // "intelephense". When nothing else is left, as in "php", "-n", the first part's name serves.
  for (const QString& part : command) {
    const QString name = QFileInfo(part).completeBaseName();
    if (!interpreters.contains(name) && !part.startsWith(QLatin1Char('-'))) return name;
  }
  return command.isEmpty() ? QString() : QFileInfo(command.first()).completeBaseName();
}

// Whether `path` lies in `folder` or below it.
bool isBelow(const QString& path, const QString& folder) {
  // Seen from "/w/app", "/w/app/lib/a.php" becomes "lib/a.php" and counts as below; "/w/b.php"
  // becomes "../b.php" and does not.
  const QString relative = QDir(folder).relativeFilePath(path);
  return !relative.startsWith(QStringLiteral("..")) && !QDir::isAbsolutePath(relative);
}

}  // namespace

TCodeIntelligence::TCodeIntelligence(TFileManager* files, TProblemSet* problems,
                                     std::function<QStringList()> serverCommand,
                                     std::function<QString()> projectFolder, QObject* parent)
    : QObject(parent),
      files_(files),
      problems_(problems),
      serverCommand_(std::move(serverCommand)),
      projectFolder_(std::move(projectFolder)) {
  for (const TOpenFileInfo& document : files_->Documents()) Attach(document.Editor);
  connect(files_, &TFileManager::editorCreated, this, &TCodeIntelligence::Attach);
  connect(files_, &TFileManager::documentSaved, this, [](Tfeditor* editor, const QString&) {
    if (TEditorSync* sync = TEditorSync::Of(editor)) sync->Saved();
  });
  // The active document may have moved to another folder.
  connect(files_, &TFileManager::changed, this, &TCodeIntelligence::UpdateWorkspace);
}

// Deleted here and not left to QObject, which would delete this child only after the members above
// were destroyed; signals sent while the client ends still find them alive.
TCodeIntelligence::~TCodeIntelligence() { delete client_; }

bool TCodeIntelligence::IsPhpDocument(const QString& fileName) {
  if (fileName.isEmpty()) return false;
  static const QStringList extensions = {QStringLiteral("php"), QStringLiteral("phtml"),
                                         QStringLiteral("inc")};
  // Only the last suffix counts, in either case: "page.inc.PHP" is a PHP document, "page.php.bak"
  // is not.
  return extensions.contains(QFileInfo(fileName).suffix().toLower());
}

void TCodeIntelligence::Attach(Tfeditor* editor) {
  // Syncs destroyed since the last call have left null pointers behind; dropping them keeps the
  // list from growing with every editor opened.
  syncs_.removeAll(nullptr);
  syncs_ << new TEditorSync(editor, this);
  new TEditorCompletion(editor, this);
  new TEditorSignatureHelp(editor, this);
  new TEditorHover(editor, this);
}

TLspClient* TCodeIntelligence::Client() const {
  return client_ && client_->State() == TLspClient::TState::Ready ? client_.data() : nullptr;
}

TLspClient* TCodeIntelligence::SyncClient() const { return client_; }

bool TCodeIntelligence::IsSynced(const Tfeditor* editor) const {
  const TEditorSync* sync = TEditorSync::Of(editor);
  return sync && client_ && !sync->OpenPath(client_).isEmpty();
}

bool TCodeIntelligence::CanAsk(const Tfeditor* editor, const QString& feature) const {
  const TLspClient* client = Client();
  return client && client->Supports(feature) && IsSynced(editor);
}

void TCodeIntelligence::SetMouseTaken(std::function<bool()> mouseTaken) {
  mouseTaken_ = std::move(mouseTaken);
}

void TCodeIntelligence::Complete(Tfeditor* editor) {
  if (TEditorCompletion* completion = TEditorCompletion::Of(editor)) completion->Ask();
}

void TCodeIntelligence::ShowHoverAtCaret(Tfeditor* editor) {
  if (TEditorHover* hover = TEditorHover::Of(editor)) hover->ShowAtCaret();
}

QString TCodeIntelligence::WantedWorkspace() const {
  QStringList phpFiles;
  for (const TOpenFileInfo& document : files_->Documents()) {
    if (IsPhpDocument(document.Editor->FileName())) phpFiles << document.Editor->FileName();
  }
  if (phpFiles.isEmpty()) return {};
  if (const QString project = projectFolder_ ? projectFolder_() : QString(); !project.isEmpty()) {
    return QDir::cleanPath(project);
  }
  const Tfeditor* active = files_->ActiveEditor();
  // With another kind of document in front, the first open PHP file decides the folder.
  const QString activeFile =
      active && IsPhpDocument(active->FileName()) ? active->FileName() : phpFiles.first();
  // Without a project a document below the folder the server indexes already keeps it.
  if (client_ && isBelow(activeFile, client_->WorkspaceFolder())) {
    return client_->WorkspaceFolder();
  }
  return QFileInfo(activeFile).absolutePath();
}

void TCodeIntelligence::UpdateWorkspace() {
  const QString folder = WantedWorkspace();
  // With no PHP document open, a running server is kept, not stopped.
  if (folder.isEmpty()) return;
  const QStringList command = serverCommand_ ? serverCommand_() : QStringList();
  // This runs at every document change, so an unchanged folder and command must end here;
  // otherwise each change would restart the server.
  if (client_ && client_->WorkspaceFolder() == folder && clientCommand_ == command) return;
  if (command.isEmpty()) {
    StopClient();
    // The exchange sets the flag and tests its old value in one step. Nothing resets it, so the
    // hint appears once in this object's life.
    if (!std::exchange(toldNoServer_, true)) {
      emit message(QStringLiteral(
          "Code intelligence (completion, hints, diagnostics) needs a PHP language server: "
          "./build.sh installs intelephense, or set the server command in Options, Settings "
          "(for example \"phpactor language-server\")."));
    }
    return;
  }
  StartClient(command, folder);
}

void TCodeIntelligence::StartClient(const QStringList& command, const QString& folder) {
  // Must come before the new command is stored, because StopClient clears clientCommand_.
  StopClient();
  clientCommand_ = command;
  serverName_ = serverNameOf(command);
  client_ = new TLspClient(command, folder, this);
  connect(client_, &TLspClient::stateChanged, this, &TCodeIntelligence::clientChanged);
  connect(client_, &TLspClient::message, this, &TCodeIntelligence::message);
  connect(client_, &TLspClient::diagnosticsPublished, this,
          &TCodeIntelligence::DiagnosticsPublished);
  // Started only after the signals are connected, so that nothing emitted during the start is
  // lost.
  client_->Start();
  for (TEditorSync* sync : Syncs()) sync->OpenAt(client_);
  emit clientChanged();
}

void TCodeIntelligence::StopClient() {
  if (!client_) return;
  // keys() returns a copy, which the loop needs because ClearServerProblems removes entries from
  // the hash.
  for (const QString& path : problemSources_.keys()) ClearServerProblems(path);
  for (TEditorSync* sync : Syncs()) sync->OpenAt(nullptr);
  // It may be telling something right now: it goes once that is done.
  disconnect(client_, nullptr, this, nullptr);
  client_->deleteLater();
  // The QPointer would clear itself only when the deferred deletion happens; until then Client()
  // could still hand out the stopped client.
  client_ = nullptr;
  clientCommand_.clear();
  emit clientChanged();
}

QList<TEditorSync*> TCodeIntelligence::Syncs() const {
  QList<TEditorSync*> syncs;
  for (const QPointer<TEditorSync>& sync : syncs_) {
    if (sync) syncs << sync.data();
  }
  return syncs;
}

TEditorSync* TCodeIntelligence::SyncOf(const QString& path) const {
  for (TEditorSync* sync : Syncs()) {
    if (sync->OpenPath(client_) == path) return sync;
  }
  return nullptr;
}

// Each report replaces the previous one for its file. If the file had problems from sources "a"
// and "b" and the new report has only "a", then "b" is set to an empty list, "a" gets its new
// list, and only "a" stays remembered. An empty report clears both and drops the file's entry.
void TCodeIntelligence::DiagnosticsPublished(const QString& path,
                                             const QList<TLspDiagnostic>& diagnostics) {
  // Only documents open in an editor show problems from the server.
  if (!SyncOf(path)) return;
  const QHash<QString, QList<TProblem>> problems =
      ProblemsOfDiagnostics(path, diagnostics, serverName_);
  QSet<QString>& sources = problemSources_[path];
  for (const QString& source : std::as_const(sources)) {
    if (!problems.contains(source)) problems_->SetProblems(path, source, {});
  }
  sources.clear();
  for (auto it = problems.begin(); it != problems.end(); ++it) {
    problems_->SetProblems(path, it.key(), it.value());
    sources.insert(it.key());
  }
  if (sources.isEmpty()) problemSources_.remove(path);
}

void TCodeIntelligence::ClearServerProblems(const QString& path) {
  // take() removes the entry while handing over its sources; a path without one gives an empty
  // set, and nothing happens.
  for (const QString& source : problemSources_.take(path)) problems_->SetProblems(path, source, {});
}
