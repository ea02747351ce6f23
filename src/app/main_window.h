#pragma once

#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <optional>

#include "app/main_window_ui.h"
#include "base/session_file.h"
#include "lsp/language_server_command.h"
#include "widgets/action_table.h"

class TBreakInspector;
class TBreakpointsView;
class TCallStackView;
class TDebugCommands;
class TDebugConsole;
class TCallStackPane;
class TCodeIntelligence;
class TCodeNavigation;
class TDebugServer;
class TDocumentCommands;
class TIDEDebugger;
class TLogPointWriter;
class TFileManager;
class TFontCommands;
class THtmlCommands;
class TOftenCommands;
class TPathMappingKeeper;
class TProblemReporting;
class TProblemSet;
class TBreakpointKeeper;
class TLauncher;
class TRunCommands;
class TSearchCommands;
class TProjectCommands;
class TProjectSettings;
class TProjectTree;
class TProjectTreeCommands;
class TWatchExpressionKeeper;
class TWatchesView;
class TUpdateCheck;
class TFunctionHintDatabase;
class TSearchResults;
struct TFindHit;
struct TFindRequest;

// The program's one top-level window. Its constructor and destructor are the start-up and
// shutdown sequences of the program; its actions are the whole command set.
class Tfmain final : public QMainWindow {
  Q_OBJECT

 public:
  // How much of start-up the constructor does: all of it, or only what the first window shows
  // (WindowFirst, for a program that shows its window before the rest); FinishStart then does
  // the rest.
  enum class TStart { Complete, WindowFirst };

  explicit Tfmain(QWidget* parent = nullptr, TStart start = TStart::Complete);
  ~Tfmain() override;

  // The part of start-up that the first window shows nothing of: opens the default project (its
  // file is made on the first start) and loads its watch expressions, path mappings and
  // breakpoints. Done by the constructor unless it was told WindowFirst; then by the first
  // call, or before the first key, mouse button or drop reaches the program, whichever comes
  // first. Later calls do nothing.
  void FinishStart();

  // The action of the action table with this objectName (see TActionTable::Action).
  QAction* action(QAnyStringView name) const { return actions_.Action(name); }

  const TMainWindowUi& controls() const { return ui; }

  // The text of status panel 0 ("Ready" after start-up).
  const QString& StateText() const { return stateText_; }
  void SetStateText(const QString& text);

  TFileManager* FileManager() const { return fileManager_; }
  TLauncher* Launcher() const { return launcher_; }

  // Hands each path, in order, to OpenEditableFile.
  void OpenDroppedFiles(const QStringList& paths);

  // Opens a file in an editor when its extension is one of the editable ones; otherwise
  // tells the user why not. Returns whether the file opened.
  bool OpenEditableFile(const QString& path);

  // Offers the documents kept when the program was last ended without asking: opens them
  // or discards them, as the user says; keeps them when the question gets no answer (the
  // program is being ended). Does nothing when none were kept.
  void OfferRecoveredDocuments();

  // Opens the documents and the project that were open when the last window went (see
  // ReopenSession), when the options ask for it; what no longer exists is named in Messages.
  // Documents open already, such as recovered ones, are not opened twice.
  void RestoreSession();

  // Makes the debug server socket listen on the configured Xdebug host and port before a debug
  // run. An unconfigured port, or one that cannot be opened, sends the user to the options
  // dialog until it works or the dialog is cancelled (false). A host that other machines may
  // reach (ListenAddressWarning) is warned about when the listener starts on it.
  bool EnsureDebugListener();
  TIDEDebugger* Debugger() const { return debugger_; }
  TDebugServer* DebugServer() const { return sktDebugServer_; }
  TDebugCommands* DebugCommands() const { return debugCommands_; }
  TBreakInspector* Inspector() const { return inspector_; }
  TWatchesView* Watches() const { return watches_; }
  TDebugConsole* DebugConsole() const { return debugConsole_; }
  // The page "Call Stack" beside Watches.
  TCallStackView* CallStack() const { return callStack_; }
  // The page "Breakpoints" beside the Debug Console.
  TBreakpointsView* BreakpointsView() const { return breakpoints_; }
  // The update check: "Get Latest Version ..." and the automatic check after start.
  TUpdateCheck* UpdateCheck() const { return updateCheck_; }
  TPathMappingKeeper* PathMappingKeeper() const { return pathMappingKeeper_; }
  // Every problem known of every file (php -l on save, the language server's diagnostics),
  // listed on the page "Problems" and marked in the editors.
  TProblemSet* Problems() const { return problems_; }
  TProblemReporting* ProblemReporting() const { return problemReporting_; }

  // Runs a Find in Files search on the page "Search Results", brought to the front with the
  // message pane shown. A request that cannot run (an invalid regular expression) is told to
  // the user and the page stays as it was.
  void FindInFiles(const TFindRequest& request);
  TSearchResults* SearchResults() const { return ui.searchResults; }
  // Opens the hit's file (or activates its open document, unsaved edits and all) and selects
  // the match, focused and in view.
  void ShowFindHit(const TFindHit& hit);

  // The current project, or null; the tree that shows it and the commands on both.
  TProjectSettings* CurrentProject() const;
  TProjectTree* ProjectTree() const { return projectTree_; }
  TProjectTreeCommands* ProjectTreeCommands() const { return projectTreeCommands_; }
  TProjectCommands* ProjectCommands() const { return projectCommands_; }

  // The language server of the window's workspace and the editors' parts that use it.
  TCodeIntelligence* CodeIntelligence() const { return codeIntelligence_; }
  // Definitions, Back and Forward, references, symbols and formatting from the server.
  TCodeNavigation* CodeNavigation() const { return codeNavigation_; }

  // Ends the program without asking anything (SIGTERM at logout): unsaved documents are kept
  // as recovery copies, then the event loop ends and the window is destroyed normally.
  void TerminateWithoutAsking();

  // Recomputes enabled and checked states and the status bar at the next idle moment;
  // several requests before then cost one pass.
  void ScheduleActionUpdate();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate(TStart start);
  void CreateDebugger();
  void CreateBreakpointParts();
  void CreateCodeIntelligence();
  void CreateProblemParts();
  // At a break on an exception or a PHP error, tells which and its message.
  void TellBreakException();
  bool FormCloseQuery();
  void FormDestroy();
  // Writes the session file: what was open at the close, else what is open now.
  void SaveSession();
  void connectCommands();

  void updateActions();
  void actUpdateStatusBarPanelsUpdate();
  void updateViewToggles();

  void pcmainChange();
  // "file — project — product", see MainWindowTitle.
  void UpdateWindowTitle();
  // Runs the Find in Files search the search state describes.
  void FindInFilesRequested();
  // Brings the Search Results page to the front, the message pane shown.
  void ShowSearchResultsPage();
  void BuildRecentFilesMenu();
  QList<QKeySequence> reservedKeys() const;
  void CreateProjectParts();
  void OpenDefaultProject();
  void StartWebServerIfConfigured();
  void logMessage(const QString& line);

  void OpenConfigurationDirectory1Click();
  // Edits the path mappings of the project in use (the default project outside projects).
  void actProjectPathMappingsExecute();
  void PHPManual1Click();

  // What was open when the window was asked to close, before the documents closed; the
  // session file gets it when the window goes.
  std::optional<TSession> closingSession_;
  std::unique_ptr<TFunctionHintDatabase> fdatam_;
  TIDEDebugger* debugger_ = nullptr;
  TDebugServer* sktDebugServer_ = nullptr;
  TActionTable actions_;
  TMainWindowUi ui;
  QTimer actionUpdateTimer_;
  QString stateText_;
  std::unique_ptr<TProjectSettings> defaultProject_;
  TProjectTree* projectTree_ = nullptr;
  TProjectTreeCommands* projectTreeCommands_ = nullptr;
  TProjectCommands* projectCommands_ = nullptr;
  TFileManager* fileManager_ = nullptr;
  TDocumentCommands* documentCommands_ = nullptr;
  TSearchCommands* searchCommands_ = nullptr;
  TFontCommands* fontCommands_ = nullptr;
  THtmlCommands* htmlCommands_ = nullptr;
  TOftenCommands* oftenCommands_ = nullptr;
  TLauncher* launcher_ = nullptr;
  TRunCommands* runCommands_ = nullptr;
  TBreakInspector* inspector_ = nullptr;
  TWatchesView* watches_ = nullptr;
  TDebugConsole* debugConsole_ = nullptr;
  TCallStackPane* callStackPane_ = nullptr;
  TCallStackView* callStack_ = nullptr;  // in callStackPane_
  TBreakpointsView* breakpoints_ = nullptr;
  TLogPointWriter* logPointWriter_ = nullptr;
  TWatchExpressionKeeper* watchExpressionKeeper_ = nullptr;
  TPathMappingKeeper* pathMappingKeeper_ = nullptr;
  TBreakpointKeeper* breakpointKeeper_ = nullptr;
  TDebugCommands* debugCommands_ = nullptr;
  bool showWatchesAtBreak_ = false;
  bool started_ = false;  // FinishStart has run
  TUpdateCheck* updateCheck_ = nullptr;
  TProblemSet* problems_ = nullptr;
  TCodeIntelligence* codeIntelligence_ = nullptr;
  TLanguageServerLookup serverLookup_;  // the server command of the options
  TCodeNavigation* codeNavigation_ = nullptr;
  TProblemReporting* problemReporting_ = nullptr;
};
