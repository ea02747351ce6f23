#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

#include "lsp/lsp_types.h"

class TEditorSync;
class TFileManager;
class TLspClient;
class TProblemSet;
class Tfeditor;

// The language server of the main window: one TLspClient for the current workspace (the
// project folder; without a project the folder of the active document), started on demand
// from the configured server command, and the documents of the editors kept in sync with it.
// UI thread only.
//
// Every editor the file manager creates gets its parts, children of the editor: the document
// sync (TEditorSync), completion, signature help and hover. A PHP document with a file name is
// opened at the server; its edits, saves, renames, reloads and its close follow. The server's
// diagnostics of open documents go to the problem set, under the server's name as source; a
// closed document's go away.
//
// Without a server command (none configured, none installed) the editors work as before and
// message() says once how to get one. A new workspace stops the old server and starts one
// there; the server's own messages (crash, restart, failure) go to message().
class TCodeIntelligence final : public QObject {
  Q_OBJECT

 public:
  // None of `files`, `problems` is owned; both must outlive this object. `serverCommand`
  // gives the program and arguments of the server (empty: there is none), asked at every
  // change of the documents, so it must be cheap (TLanguageServerLookup);
  // `projectFolder` the open project's folder (empty without one). Editors open already get
  // their parts at once.
  TCodeIntelligence(TFileManager* files, TProblemSet* problems,
                    std::function<QStringList()> serverCommand,
                    std::function<QString()> projectFolder, QObject* parent);
  // Ends the server (see ~TLspClient); the editors' parts stay and talk to no server.
  ~TCodeIntelligence() override;

  // The running client for the active workspace, or null when no server runs (none
  // configured or installed, it failed, or it is still starting: then Ready comes later).
  TLspClient* Client() const;
  // Whether `editor`'s document has been opened at the server (didOpen sent) — requests about
  // it make sense.
  bool IsSynced(const Tfeditor* editor) const;
  // Whether the server runs, is ready, offers `feature` (see TLspClient::Supports) and knows
  // `editor`'s document (false for a null editor).
  bool CanAsk(const Tfeditor* editor, const QString& feature) const;

  // The workspace may have changed (another project, another active document): a server for
  // the new one replaces the old, started when a PHP document is open. Called at every change
  // of the documents, with the server command as `serverCommand` gives it then (another one
  // takes the running server's place).
  void UpdateWorkspace();
  // While `mouseTaken` says so (the debugger shows values at a break), the mouse resting in an
  // editor shows no hover.
  void SetMouseTaken(std::function<bool()> mouseTaken);
  bool MouseTaken() const { return mouseTaken_ && mouseTaken_(); }

  // Completion at the caret of `editor`, asked for by the user (Ctrl+Space).
  void Complete(Tfeditor* editor);
  // The hover text of the symbol at the caret of `editor`, as a tooltip.
  void ShowHoverAtCaret(Tfeditor* editor);

  // A PHP document the server is told of: a file name with a PHP extension.
  static bool IsPhpDocument(const QString& fileName);

 signals:
  // Client() changed (started, became ready, restarted, failed or stopped).
  void clientChanged();
  // A line for the Messages pane.
  void message(const QString& line);

 private:
  friend class TEditorSync;

  void Attach(Tfeditor* editor);
  // The folder the server should index now; empty when no PHP document asks for one.
  QString WantedWorkspace() const;
  void StartClient(const QStringList& command, const QString& folder);
  void StopClient();
  // The client the syncs talk to: started, maybe not yet ready; null without one.
  TLspClient* SyncClient() const;
  void DiagnosticsPublished(const QString& path, const QList<TLspDiagnostic>& diagnostics);
  // Takes away every problem the server said of `path`.
  void ClearServerProblems(const QString& path);
  // The sync of the open document of `path`, or null.
  TEditorSync* SyncOf(const QString& path) const;
  // Every editor's sync, also of one not yet among the file manager's documents.
  QList<TEditorSync*> Syncs() const;

  TFileManager* files_;
  TProblemSet* problems_;
  std::function<QStringList()> serverCommand_;
  std::function<QString()> projectFolder_;
  std::function<bool()> mouseTaken_;
  QList<QPointer<TEditorSync>> syncs_;
  QPointer<TLspClient> client_;
  QStringList clientCommand_;
  QString serverName_;
  bool toldNoServer_ = false;
  // The sources under which the server's problems of each file went to the problem set.
  QHash<QString, QSet<QString>> problemSources_;
};
