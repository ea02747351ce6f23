/*
 * Builds the main window and ties its parts together: documents, search, projects, debugger,
 * problems and code intelligence. FormCreate makes the parts in the order they depend on each
 * other, and FinishStart then loads what was stored. The parts ask for the current project and the
 * settings through callbacks, so they follow later changes, and they report back by signals that
 * end in the log, the title or the status bar. Whatever may change which commands are possible
 * restarts one timer, after which updateActions works out the states afresh. On closing, the
 * session is captured before the documents go, and FormDestroy takes the parts down in a fixed
 * order.
 */
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "app/about_box.h"
#include "app/main_actions.h"
#include "app/update_check.h"
#include "base/config_dir.h"
#include "base/extension_list.h"
#include "base/ignored_paths.h"
#include "base/product_site.h"
#include "base/window_title.h"
#include "codeintel/code_intelligence.h"
#include "codeintel/code_navigation.h"
#include "codeintel/problem_reporting.h"
#include "codeintel/problem_set.h"
#include "debugger/break_inspector.h"
#include "debugger/breakpoint_keeper.h"
#include "debugger/breakpoint_texts.h"
#include "debugger/breakpoints_view.h"
#include "debugger/call_stack_pane.h"
#include "debugger/call_stack_view.h"
#include "debugger/debug_commands.h"
#include "debugger/debug_console.h"
#include "debugger/debug_server.h"
#include "debugger/editor_debugger_set.h"
#include "debugger/ide_debugger.h"
#include "debugger/log_point_writer.h"
#include "debugger/path_mapping_keeper.h"
#include "debugger/watch_expression_keeper.h"
#include "debugger/watches_view.h"
#include "editor/bookmarks.h"
#include "editor/document_commands.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "editor/function_hints.h"
#include "editor/recovery_store.h"
#include "editor/status_bar_texts.h"
#include "html/font_commands.h"
#include "html/html2js_window.h"
#include "html/html2php_window.h"
#include "html/html_commands.h"
#include "html/html_toolbar.h"
#include "html/often_commands.h"
#include "lsp/language_server_command.h"
#include "lsp/lsp_client.h"
#include "project/fresh_project_file.h"
#include "project/path_mapping_dialog.h"
#include "project/project_commands.h"
#include "project/project_settings.h"
#include "project/project_tree.h"
#include "project/project_tree_commands.h"
#include "project/session_keeper.h"
#include "running/launcher.h"
#include "running/run_commands.h"
#include "running/server_config.h"
#include "search/search_commands.h"
#include "search/search_results.h"
#include "search/search_state.h"
#include "settings/app_settings.h"
#include "settings/colour_theme.h"
#include "settings/listen_address.h"
#include "settings/options_dialog.h"
#include "widgets/desktop_service.h"
#include "widgets/menu_entry.h"
#include "widgets/message_service.h"

namespace {

// How long a note about the last command (a search that wrapped) stays in the status bar.
constexpr int kStatusNoteMs = 5000;

// What the user does: the events by which a command can be asked for.
bool isUserInput(QEvent::Type type) {
  // FocusIn is not in this list because a window can get the focus just by being shown; counted as
  // input, it would make eventFilter run FinishStart before the window's first picture.
  // isInputEvent adds it for the cheaper update of the command states.
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

// The input events after which enabled states may have changed.
bool isInputEvent(QEvent::Type type) { return type == QEvent::FocusIn || isUserInput(type); }

}  // namespace

Tfmain::Tfmain(QWidget* parent, TStart start) : QMainWindow(parent) { FormCreate(start); }

Tfmain::~Tfmain() { FormDestroy(); }

// The order of construction matters, as most parts are handed pointers to earlier ones. The
// actions come before setupUi, which takes them; the file manager before the command classes; the
// project parts and runCommands_ before CreateDebugger; the problem set before
// CreateCodeIntelligence, which is given it.
void Tfmain::FormCreate(TStart start) {
  // Before the controls exist: some take the style's icons once, when they are made.
  ApplyColourTheme(ReadAppSettings(SettingsIniPath()).colourTheme);
  // The hint database comes first: every editor asks it.
  fdatam_ = std::make_unique<TFunctionHintDatabase>();
  QString hintError;
  // A hint database that does not open is no reason to stop: the user is told and start-up goes
  // on. The object exists either way, so the pointer handed to the file manager is valid.
  if (!fdatam_->Open(HintDatabasePath(), &hintError)) Messages().ShowMessage(this, hintError);

  actions_ = CreateMainActions(this);
  ui.setupUi(this, actions_);
  fileManager_ = new TFileManager(ui.pcmain, fdatam_.get(), this);
  // Possible only after setupUi, since reservedKeys also reads the shortcuts of two menu entries
  // that belong to `ui`.
  fileManager_->SetReservedKeys(reservedKeys());
  connect(fileManager_, &TFileManager::changed, this, &Tfmain::ScheduleActionUpdate);
  // At once rather than at the next idle pass: the title follows every keystroke that
  // modifies, and every save.
  connect(fileManager_, &TFileManager::changed, this, &Tfmain::UpdateWindowTitle);
  connect(ui.pcmain, &QTabWidget::currentChanged, this, &Tfmain::pcmainChange);
  documentCommands_ = new TDocumentCommands(
      actions_, fileManager_, this, [this](const QString& path) { OpenEditableFile(path); });
  connect(documentCommands_, &TDocumentCommands::documentsChanged, this, &Tfmain::pcmainChange);
  searchCommands_ = new TSearchCommands(
      actions_, ui.cmbfind, fileManager_,
      [this] {
        // The project is looked up when the folder is asked for, not now: projectCommands_ does
        // not exist yet, and the project may change later. Without a project the folder is empty.
        const TProjectSettings* project = CurrentProject();
        return project ? project->Directory() : QString();
      },
      this);
  connect(searchCommands_, &TSearchCommands::findInFilesRequested, this,
          &Tfmain::FindInFilesRequested);
  connect(searchCommands_, &TSearchCommands::statusNote, this,
          [this](const QString& text) { ui.StatusBar->showMessage(text, kStatusNoteMs); });
  fontCommands_ =
      new TFontCommands(ui.plfastbar->btnselectfont, ui.plfastbar->btncolor, fileManager_, this);
  htmlCommands_ = new THtmlCommands(ui.plfastbar, fileManager_, this);
  oftenCommands_ =
      new TOftenCommands(ui.plfastbar->cmboften, ui.plfastbar->btnoften, fileManager_, this);
  launcher_ = new TLauncher(ui.pcinfo, ui.mmcli, ui.mmmsg, this);
  connect(launcher_, &TLauncher::runningChanged, this, &Tfmain::ScheduleActionUpdate);
  // The object is made here although its file is opened only in FinishStart, because TRunCommands
  // takes the bare pointer below and the keepers made in CreateDebugger fall back on it.
  defaultProject_ = std::make_unique<TProjectSettings>();
  CreateProjectParts();
  runCommands_ = new TRunCommands(
      action("actDebugRunWithoutDebug"), fileManager_, launcher_,
      [this] { return CurrentProject(); }, defaultProject_.get(), this);
  CreateDebugger();
  CreateProblemParts();
  CreateCodeIntelligence();
  // A hit chosen is a jump that Back returns from.
  connect(ui.searchResults, &TSearchResults::hitActivated, codeNavigation_,
          &TCodeNavigation::ShowHitRecorded);
  updateCheck_ = new TUpdateCheck(this, QLatin1String(kProductSiteUrl), this);
  connect(updateCheck_, &TUpdateCheck::message, this, &Tfmain::logMessage);
  // A script that runs and a script held at a break are separate states of the debugger, so both
  // have to be asked about to tell that a session is busy.
  updateCheck_->SetBusyTest([this] { return debugger_->IsInBreak() || debugger_->IsRunning(); });
  connectCommands();

  // With interval zero the timer fires once the events at hand are handled. Starting it again
  // while it is pending does not queue a second shot, so ten changes in one pass of the event loop
  // lead to one call of updateActions.
  actionUpdateTimer_.setSingleShot(true);
  actionUpdateTimer_.setInterval(0);
  connect(&actionUpdateTimer_, &QTimer::timeout, this, &Tfmain::updateActions);
  // A filter on the application sees the events of its objects in dialogs and menus too, not just
  // those of this window. It goes in after the parts are built, because a key press may call
  // FinishStart, which uses the keepers, and its timer leads to updateActions, which uses nearly
  // all parts.
  qApp->installEventFilter(this);

  setAcceptDrops(true);
  SetStateText(QStringLiteral("Ready"));
  LoadAppSettings();
  BuildRecentFilesMenu();
  projectCommands_->LoadRecentProjects();
  projectTree_->ShowNoProject();
  UpdateWindowTitle();
  if (start == TStart::Complete) {
    FinishStart();
  } else {
    // With WindowFirst the stored state is loaded later, by the start-up step or by the first user
    // input. The states are worked out once now so that the first picture shows them right; the
    // other branch gets the same call at the end of FinishStart.
    updateActions();
  }
  // After the window shows, so a problem with the server is told over it.
  QTimer::singleShot(0, this, &Tfmain::StartWebServerIfConfigured);
}

void Tfmain::FinishStart() {
  // The flag is set before the work begins, not after it. A key pressed in a message box that
  // OpenDefaultProject shows comes back here through eventFilter, finds the flag set and returns,
  // so nothing is opened or loaded twice. The default project is opened before the keepers load,
  // as it is what their callbacks return when no project is current.
  if (std::exchange(started_, true)) return;
  OpenDefaultProject();
  watchExpressionKeeper_->Load();
  pathMappingKeeper_->Load();
  breakpointKeeper_->Load();
  updateActions();
}

// Runs after documentCommands_ is made, because that object gets its project hooks at the end, and
// before CreateDebugger, which connects the keepers to projectCommands_.
void Tfmain::CreateProjectParts() {
  projectTree_ = new TProjectTree(ui.tvproject, TProjectTree::TContent::ProjectFiles, this);
  const TProjectCommands::TActions projectActions{action("actProjectNew"), action("actProjectOpen"),
                                                  action("actProjectSaveAs"),
                                                  action("actProjectClose")};
  projectCommands_ =
      new TProjectCommands(projectActions, ui.mmRecentProjects, projectTree_, fileManager_, this);
  connect(projectCommands_, &TProjectCommands::documentsChanged, this, &Tfmain::pcmainChange);
  connect(projectCommands_, &TProjectCommands::projectChanged, this, &Tfmain::UpdateWindowTitle);
  projectTreeCommands_ = new TProjectTreeCommands(
      projectTree_, actions_, fileManager_, [this] { return CurrentProject(); },
      [this](const QString& path) { OpenEditableFile(path); }, this);
  connect(projectTreeCommands_, &TProjectTreeCommands::documentsChanged, this,
          &Tfmain::pcmainChange);
  // The document commands learn through these two functions whether a project is open and how to
  // close it, without depending on the project classes.
  documentCommands_->SetProjectHooks([this] { return CurrentProject() != nullptr; },
                                     [this] { projectCommands_->CloseProject(); });
}

// Null while no project is open. The test also covers calls that come before CreateProjectParts
// has run, since callbacks using this method are handed out earlier than that.
TProjectSettings* Tfmain::CurrentProject() const {
  return projectCommands_ ? projectCommands_->CurrentProject() : nullptr;
}

void Tfmain::CreateDebugger() {
  // The debugger exists from the start; its socket listens only once a debug run needs it.
  debugger_ = new TIDEDebugger(this);
  sktDebugServer_ = new TDebugServer(debugger_, this);
  connect(debugger_, &TIDEDebugger::OnProtocolError, this, &Tfmain::logMessage);
  // The engine sends the limits right after it tells that a session starts: each session gets
  // those of the options as they are then.
  connect(debugger_, &TIDEDebugger::OnRunningStateChange, this, [this] {
    // The signal can also come when no session is on, hence the test before the limits are sent.
    if (debugger_->Debugging()) debugger_->SetLimits(appSettings.debugLimits);
  });

  // The list of ignored paths is read from the settings at each request, so a change in the
  // options counts without connecting anything again.
  debugger_->SetIgnoreRule([](const QString& path) {
    return TIgnoredPaths(appSettings.debugIgnoredPaths).Matches(path);
  });
  connect(debugger_, &TIDEDebugger::OnSessionSkipped, this, [this](const QString& path) {
    logMessage(QStringLiteral("%1 ran without the debugger: it is on the list of requests not "
                              "to debug (Settings, xDebug).")
                   .arg(path));
  });
  inspector_ = new TBreakInspector(debugger_, this);
  callStackPane_ = new TCallStackPane(debugger_, inspector_);
  callStack_ = callStackPane_->Frames();
  // The pane goes right behind the page that holds ui.sg, and the tab widget becomes its owner.
  // Debug Console is later placed behind this pane and Breakpoints behind the console, so the
  // three insertions must keep their order: each looks up the index of the tab before it.
  ui.pcinfo->insertTab(ui.pcinfo->indexOf(ui.sg->parentWidget()) + 1, callStackPane_,
                       QStringLiteral("Call Stack"));
  watchExpressionKeeper_ = new TWatchExpressionKeeper(
      inspector_,
      [this] {
        // The open project comes first, the default project serves when there is none, so the
        // keeper has settings to work with in both cases. The path mappings and the breakpoints
        // below follow the same rule. It is evaluated at each call because the project may have
        // changed since the last one.
        TProjectSettings* project = CurrentProject();
        return project ? project : defaultProject_.get();
      },
      this);
  connect(watchExpressionKeeper_, &TWatchExpressionKeeper::message, this, &Tfmain::logMessage);
  // A change of project loads the expressions again from whichever settings are now in force. The
  // two keepers below are connected in the same way; the first load of all three is in
  // FinishStart.
  connect(projectCommands_, &TProjectCommands::projectChanged, watchExpressionKeeper_,
          &TWatchExpressionKeeper::Load);
  pathMappingKeeper_ = new TPathMappingKeeper(
      debugger_,
      [this] {
        TProjectSettings* project = CurrentProject();
        return project ? project : defaultProject_.get();
      },
      this);
  connect(pathMappingKeeper_, &TPathMappingKeeper::message, this, &Tfmain::logMessage);
  connect(projectCommands_, &TProjectCommands::projectChanged, pathMappingKeeper_,
          &TPathMappingKeeper::Load);
  breakpointKeeper_ = new TBreakpointKeeper(
      debugger_,
      [this] {
        TProjectSettings* project = CurrentProject();
        return project ? project : defaultProject_.get();
      },
      this);
  connect(breakpointKeeper_, &TBreakpointKeeper::message, this, &Tfmain::logMessage);
  connect(projectCommands_, &TProjectCommands::projectChanged, breakpointKeeper_,
          &TBreakpointKeeper::Load);
  watches_ = new TWatchesView(ui.sg, inspector_, this);
  debugConsole_ = new TDebugConsole(inspector_);
  ui.pcinfo->insertTab(ui.pcinfo->indexOf(callStackPane_) + 1, debugConsole_,
                       QStringLiteral("Debug Console"));
  connect(debugger_, &TIDEDebugger::OnStream, debugConsole_, &TDebugConsole::AppendOutput);
  // The first break of a session brings the variables into view; later steps leave the
  // pane as the user put it.
  connect(debugger_, &TIDEDebugger::OnRunningStateChange, this,
          [this] { showWatchesAtBreak_ = debugger_->Debugging(); });
  connect(inspector_, &TBreakInspector::inspected, this, [this] {
    // The flag is read and cleared in one step. A session starts and sets it; the first inspected
    // break finds true and switches the tab; the second finds false and leaves the tab alone,
    // until another session sets the flag again.
    if (std::exchange(showWatchesAtBreak_, false)) {
      // The page is found by its object name, so that name in the form and the text here have to
      // change together.
      ui.pcinfo->setCurrentWidget(ui.pcinfo->findChild<QWidget*>(QStringLiteral("tscontext")));
    }
  });
  debugCommands_ = new TDebugCommands(
      actions_, debugger_, inspector_, sktDebugServer_, fileManager_, runCommands_, launcher_,
      [this] { return EnsureDebugListener(); }, this);
  debugCommands_->Editors()->FollowFrames(inspector_);
  CreateBreakpointParts();
  debugCommands_->Editors()->SuggestMappingsBelow([this] {
    const TProjectSettings* project = CurrentProject();
    return project ? project->Directory() : QString();
  });
  connect(debugCommands_, &TDebugCommands::stateTextChanged, this, &Tfmain::SetStateText);
  connect(debugCommands_, &TDebugCommands::message, this, &Tfmain::logMessage);
  // The two command objects need each other. TDebugCommands takes runCommands_ in its constructor,
  // so runCommands_ is made first and gets its questions about the session only now, when
  // debugCommands_ exists.
  runCommands_->SetDebugSession([this] { return debugCommands_->DebugSessionActive(); },
                                [this] { return debugger_->IsRunning(); });
  // The session moves on without any input: the commands' states follow it.
  connect(debugger_, &TIDEDebugger::OnStateChange, this, &Tfmain::ScheduleActionUpdate);
  connect(debugger_, &TIDEDebugger::OnRunningStateChange, this, &Tfmain::ScheduleActionUpdate);
  connect(debugger_, &TIDEDebugger::OnBreakpointChange, this, &Tfmain::ScheduleActionUpdate);
  connect(sktDebugServer_, &TDebugServer::connectionChanged, this, &Tfmain::ScheduleActionUpdate);
  connect(sktDebugServer_, &TDebugServer::listeningChanged, this, &Tfmain::ScheduleActionUpdate);
}

void Tfmain::CreateProblemParts() {
  // The same set is handed to problemReporting_ and to codeIntelligence_, which is why it is made
  // before both.
  problems_ = new TProblemSet(this);
  // At a break the mouse resting on the text asks for values, not problems.
  problemReporting_ = new TProblemReporting(
      fileManager_, problems_, ui.pcinfo, [this] { return debugger_->IsInBreak(); }, this);
  connect(problemReporting_, &TProblemReporting::message, this, &Tfmain::logMessage);
  connect(problemReporting_, &TProblemReporting::problemActivated, this,
          [this](const TProblem& problem) {
            // The subtraction turns a column counted from one into a start counted from zero:
            // column 5 becomes start 4. The length 0 means that no text is selected, and the line
            // number is passed on unchanged.
            ShowFindHit({problem.path, problem.line, {}, problem.column - 1, 0});
          });
}

// Called from the middle of CreateDebugger, at a point where debugConsole_ exists, to give the tab
// its place, and debugCommands_ too, whose Editors() receives the activated lines. Moving the call
// above either of them would use a pointer not yet set.
void Tfmain::CreateBreakpointParts() {
  breakpoints_ = new TBreakpointsView(debugger_);
  ui.pcinfo->insertTab(ui.pcinfo->indexOf(debugConsole_) + 1, breakpoints_,
                       QStringLiteral("Breakpoints"));
  connect(breakpoints_, &TBreakpointsView::lineActivated, debugCommands_->Editors(),
          &TEditorDebuggerSet::ShowLine);
  connect(debugger_, &TIDEDebugger::OnBreakpointProblem, this, &Tfmain::logMessage);
  connect(debugger_, &TIDEDebugger::OnBreakpointsChange, this, &Tfmain::ScheduleActionUpdate);
  // A log point's message goes to the console; the script runs on without showing a break.
  logPointWriter_ = new TLogPointWriter(debugger_, this);
  connect(logPointWriter_, &TLogPointWriter::messageWritten, debugConsole_,
          &TDebugConsole::AppendLogMessage);
  connect(debugger_, &TIDEDebugger::OnBreak, this, &Tfmain::TellBreakException);
}

void Tfmain::CreateCodeIntelligence() {
  // The server's command and the workspace folder are handed over as functions, not as values.
  // After a change of the options or of the project it is therefore enough to call
  // UpdateWorkspace, which can ask for both again.
  codeIntelligence_ = new TCodeIntelligence(
      fileManager_, problems_,
      [this] { return serverLookup_.CommandFor(appSettings.languageServer); },
      [this] {
        const TProjectSettings* project = CurrentProject();
        return project ? project->Directory() : QString();
      },
      this);
  // The debugger's value hints own the mouse at a break.
  codeIntelligence_->SetMouseTaken([this] { return debugger_->IsInBreak(); });
  connect(codeIntelligence_, &TCodeIntelligence::message, this, &Tfmain::logMessage);
  connect(codeIntelligence_, &TCodeIntelligence::clientChanged, this,
          &Tfmain::ScheduleActionUpdate);
  connect(projectCommands_, &TProjectCommands::projectChanged, codeIntelligence_,
          &TCodeIntelligence::UpdateWorkspace);
  // The editor is looked up when the command is triggered, so it is the one active at that moment.
  // Both this action and the next are enabled in updateActions, by asking CanAsk about the active
  // editor.
  connect(action("actCompleteCode"), &QAction::triggered, this,
          [this] { codeIntelligence_->Complete(fileManager_->ActiveEditor()); });
  connect(action("actShowHover"), &QAction::triggered, this,
          [this] { codeIntelligence_->ShowHoverAtCaret(fileManager_->ActiveEditor()); });
  codeNavigation_ = new TCodeNavigation(
      actions_, codeIntelligence_, fileManager_, ui.searchResults,
      [this](const TFindHit& hit) { ShowFindHit(hit); },
      [this] {
        // The folder comes from the client, not from the current project, and is empty while there
        // is no client.
        const TLspClient* client = codeIntelligence_->Client();
        return client ? client->WorkspaceFolder() : QString();
      },
      this);
  connect(codeNavigation_, &TCodeNavigation::statusNote, this,
          [this](const QString& text) { ui.StatusBar->showMessage(text, kStatusNoteMs); });
  connect(codeNavigation_, &TCodeNavigation::resultsShown, this, &Tfmain::ShowSearchResultsPage);
}

// Runs at each break but goes on only when an exception caused it; at any other break the name is
// empty. The text is written both to the message log and to the debug console, so it can be read
// on either page.
void Tfmain::TellBreakException() {
  if (debugger_->BreakException().isEmpty()) return;
  const QString text =
      ExceptionBreakText(debugger_->BreakException(), debugger_->BreakExceptionMessage(),
                         debugger_->CurrentFile(), debugger_->CurrentLine());
  logMessage(text);
  debugConsole_->AppendLogMessage(text);
}

// Two conditions must hold: the option to start the server is on, and pages do not use the
// built-in server. FormCreate posts this call to the event loop rather than making it directly.
void Tfmain::StartWebServerIfConfigured() {
  // The choice to start with the IDE is Apache's; pages on the built-in server start it.
  if (!appSettings.startApache || UsesBuiltInServer(appSettings)) return;
  // Without a project the server serves the configuration folder's own document root.
  launcher_->StartWebServer(ServerConfigName(QString()),
                            GetConfigDir() + QStringLiteral("htdocs/"));
}

// Says whether the window may close, and has effects of its own: it stops a running script, or
// closes the documents. After the script was told to stop, the answer is false and the user has to
// close the window again.
bool Tfmain::FormCloseQuery() {
  // A script that runs cannot be left hanging on a socket that goes away: it is told to stop
  // and the window stays.
  if (debugger_->IsRunning()) {
    debugger_->StopSession();
    return false;
  }
  // Unsaved documents are asked about one by one; Cancel keeps the window open.
  closingSession_ = CaptureSession(*fileManager_, CurrentProject());
  // The session is captured just before this call because CloseAll empties the list of documents
  // and SaveSession would find nothing left to record. When the user cancels, the capture is
  // dropped: the documents may change before the next attempt, and an old capture would win over
  // the real state in SaveSession.
  if (fileManager_->CloseAll()) return true;
  closingSession_.reset();
  return false;
}

// Uses the capture left by a completed close; without one the documents are still open and are
// captured now. It needs a live fileManager_, so FormDestroy calls it before deleting that. A
// failure goes to the error output, as the window is already being destroyed.
void Tfmain::SaveSession() {
  const TSession session =
      closingSession_ ? *closingSession_ : CaptureSession(*fileManager_, CurrentProject());
  QString error;
  if (!WriteSessionFile(SessionFilePath(), session, &error)) qWarning("%s", qUtf8Printable(error));
}

// Does nothing when the option is off. ReopenSession returns a text for the log, which is empty
// when there is nothing to tell. The title and the command states are brought up to date
// afterwards, whatever was reopened.
void Tfmain::RestoreSession() {
  if (!appSettings.restoreSession) return;
  const QString missing =
      ReopenSession(ReadSessionFile(SessionFilePath()), *fileManager_, *projectCommands_);
  if (!missing.isEmpty()) logMessage(missing);
  pcmainChange();
}

void Tfmain::FormDestroy() {
  // The filter goes first. An event arriving during the steps below could otherwise call
  // FinishStart or start an update of parts that are already deleted.
  qApp->removeEventFilter(this);
  // The server's last signals must not reach a window that is half gone.
  delete sktDebugServer_;
  sktDebugServer_ = nullptr;
  // Ended without a close (SIGTERM), the documents are still open.
  SaveSession();
  projectTree_->ClearTree();
  // The server goes before the documents and the project: their closing starts no other.
  delete codeIntelligence_;
  codeIntelligence_ = nullptr;
  delete fileManager_;  // writes the recent files
  // The null is a signal to UpdateWindowTitle: CloseProject below can still reach it through
  // projectChanged, and it returns early when it finds no file manager.
  fileManager_ = nullptr;
  // The editors are gone: closing the project must not give the engine other breakpoints.
  disconnect(projectCommands_, nullptr, breakpointKeeper_, nullptr);
  projectCommands_->CloseProject();
  QString error;
  if (!projectCommands_->SaveRecentProjects(&error)) qWarning("%s", qUtf8Printable(error));
  defaultProject_.reset();
  launcher_->StopPhpRun();
  launcher_->StopWebServer();
}

// Connects the commands that the window carries out itself; the command classes see to theirs.
// Table actions start disabled, so connecting one is not enough: the exit action and the four
// toggles are enabled here, the path mappings action in updateActions.
void Tfmain::connectCommands() {
  connect(action("actFileExit"), &QAction::triggered, this, &QWidget::close);
  action("actFileExit")->setEnabled(true);

  const std::pair<const char*, QWidget*> toggles[] = {
      {"actViewStatusbar", ui.StatusBar},
      {"actViewMessage", ui.plmessage},
      {"actViewTemplateWindow", ui.pltemplate},
      {"actViewToolbar", ui.toolbar},
  };
  // The handlers hang on triggered, which setChecked does not emit. updateViewToggles can
  // therefore set the check marks without showing or hiding anything.
  for (const auto& [name, widget] : toggles) {
    QAction* toggle = action(name);
    toggle->setCheckable(true);
    toggle->setEnabled(true);
    connect(toggle, &QAction::triggered, this, [this, widget] {
      // The widget's visibility decides, not the check mark, which Qt has already flipped by the
      // time triggered is emitted. The update scheduled below then sets the mark from the widget,
      // so the two cannot drift apart.
      widget->setVisible(!widget->isVisible());
      // The HTML toolbar travels with the main toolbar.
      if (widget == ui.toolbar) ui.plfastbar->setVisible(ui.toolbar->isVisible());
      ScheduleActionUpdate();
    });
  }

  connect(ui.OpenConfigurationDirectory1, &QAction::triggered, this,
          &Tfmain::OpenConfigurationDirectory1Click);
  connect(action("actProjectPathMappings"), &QAction::triggered, this,
          &Tfmain::actProjectPathMappingsExecute);
  connect(ui.OnlineHelp1, &QAction::triggered, this,
          [] { OpenProductPage(QStringLiteral("faqs4php.html")); });
  connect(ui.Home1, &QAction::triggered, this, [] { OpenProductPage(QString()); });
  connect(ui.PHPManual1, &QAction::triggered, this, &Tfmain::PHPManual1Click);

  // Entries whose commands come with later parts of the program stay disabled until then.
  connect(ui.mmCloseAllOthers, &QAction::triggered, this, [this] {
    fileManager_->CloseOthers();
    pcmainChange();
  });
  connect(ui.plfastbar->btnbookmarks, &QToolButton::clicked, this, [this] {
    // The menu belongs to the bookmarks of the active editor, so without an open document the
    // button does nothing. Popup wants screen coordinates, hence the mapping from the button's
    // corner.
    if (Tfeditor* editor = fileManager_->ActiveEditor()) {
      editor->Bookmarks().Menu()->popup(ui.plfastbar->btnbookmarks->mapToGlobal(QPoint(-1, -1)));
    }
  });
  connect(ui.Settings1, &QAction::triggered, this, [this] {
    // Another server command takes the place of the running server at once.
    if (ShowOptionsDialog(0, this)) codeIntelligence_->UpdateWorkspace();
  });
  connect(ui.GetLatestVersion1, &QAction::triggered, this,
          [this] { updateCheck_->Run(TUpdateMode::Manual); });
  connect(ui.About1, &QAction::triggered, this, [this] { ShowAboutBox(this); });
  connect(ui.HTML2JS1, &QAction::triggered, this, [this] { ShowHtml2JsWindow(this); });
  connect(ui.HTMLtoPHPConvertor1, &QAction::triggered, this, [this] { ShowHtml2PhpWindow(this); });

  // Qt emits customContextMenuRequested only under this policy. The position it passes is relative
  // to the tab bar and has to be mapped to the screen for the menu.
  ui.pcmain->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui.pcmain->tabBar(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ui.pmpc->popup(ui.pcmain->tabBar()->mapToGlobal(at)); });
}

// Only stores the text. The status bar shows it at the next update, when
// actUpdateStatusBarPanelsUpdate passes it on together with the state of the editor.
void Tfmain::SetStateText(const QString& text) {
  stateText_ = text;
  ScheduleActionUpdate();
}

void Tfmain::ScheduleActionUpdate() { actionUpdateTimer_.start(); }

// Derives the states from scratch instead of tracking changes, so a caller need not know which
// command its change affects. It relies on all the parts being there, which is why FormCreate
// comes to it last. The active editor may be null when no document is open, and CanAsk is given it
// as it is.
void Tfmain::updateActions() {
  actUpdateStatusBarPanelsUpdate();
  updateViewToggles();
  documentCommands_->UpdateActions();
  searchCommands_->UpdateActions();
  fontCommands_->UpdateActions();
  htmlCommands_->UpdateActions();
  runCommands_->UpdateActions();
  debugCommands_->UpdateActions();
  projectCommands_->UpdateActions();
  action("actProjectPathMappings")->setEnabled(pathMappingKeeper_->CanSave());
  ui.mmCloseAllOthers->setEnabled(fileManager_->Documents().size() > 1);
  const Tfeditor* active = fileManager_->ActiveEditor();
  action("actCompleteCode")
      ->setEnabled(codeIntelligence_->CanAsk(active, QStringLiteral("completion")));
  action("actShowHover")->setEnabled(codeIntelligence_->CanAsk(active, QStringLiteral("hover")));
  codeNavigation_->UpdateActions();
}

void Tfmain::actUpdateStatusBarPanelsUpdate() {
  std::optional<TEditorStatus> editor;
  if (const Tfeditor* active = fileManager_->ActiveEditor()) editor = active->Status();
  action("actUpdateStatusBarPanels")->setEnabled(editor.has_value());
  // Without an active document `editor` is empty, and the texts are made from the state text
  // alone. There are always four of them, so ui.statusPanels must hold at least four panels.
  const std::array<QString, 4> texts = StatusBarTexts(stateText_, editor);
  for (size_t i = 0; i < texts.size(); ++i) ui.statusPanels[i]->setText(texts[i]);
}

void Tfmain::updateViewToggles() {
  // isVisibleTo tells whether the widget would show if the window did. With isVisible the marks
  // would all be off in the first update, which runs in FormCreate while the window itself is
  // still hidden.
  action("actViewStatusbar")->setChecked(ui.StatusBar->isVisibleTo(this));
  action("actViewMessage")->setChecked(ui.plmessage->isVisibleTo(this));
  action("actViewTemplateWindow")->setChecked(ui.pltemplate->isVisibleTo(this));
  action("actViewToolbar")->setChecked(ui.toolbar->isVisibleTo(this));
}

void Tfmain::OpenDefaultProject() {
  QString error;
  // Opening is passed as a function so that OpenOfferingFreshFile decides when it runs. The reason
  // for a failure comes back through `text`.
  const auto open = [this](QString& text) {
    return defaultProject_->OpenAsDefault(GetConfigDir(), text);
  };
  // Without its database the default project only forgets run configurations: when no fresh
  // file takes the place of a broken one, say why in the log and start all the same.
  if (OpenOfferingFreshFile(*defaultProject_, open, QStringLiteral("a fresh default project"), this,
                            error) != TProjectOpenResult::Opened) {
    logMessage(error);
  }
}

void Tfmain::logMessage(const QString& line) { ui.mmmsg->appendPlainText(line); }

void Tfmain::closeEvent(QCloseEvent* event) {
  // An ignored event keeps the window open. An accepted one only lets it close; the session and
  // the recent lists are written later, when the window is destroyed.
  if (FormCloseQuery()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void Tfmain::dragEnterEvent(QDragEnterEvent* event) {
  // Takes anything that carries URLs, web addresses included. dropEvent sorts out the local files
  // and leaves a drop without any of them unaccepted.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void Tfmain::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  OpenDroppedFiles(paths);
}

bool Tfmain::eventFilter(QObject* watched, QEvent* event) {
  // No command runs on a start-up that is half done.
  if (!started_ && isUserInput(event->type())) FinishStart();
  // The filter sees the event before its receiver does, while the timer fires after the event is
  // handled, so updateActions works with the result of the input. The event itself is passed on to
  // the base class and not consumed here.
  if (isInputEvent(event->type())) ScheduleActionUpdate();
  return QMainWindow::eventFilter(watched, event);
}

void Tfmain::OpenDroppedFiles(const QStringList& paths) {
  for (const QString& path : paths) OpenEditableFile(path);
}

// Returns true only when the file was opened. The extension is checked before the file manager is
// asked, and a refusal names it: for "logo.PNG" the message speaks of ".png files", for "Makefile"
// of "files without an extension". Only the last part of a name counts, so "a.tar.gz" is judged as
// "gz".
bool Tfmain::OpenEditableFile(const QString& path) {
  if (!FileInExtensionList(path, appSettings.phpExtensions)) {
    const QFileInfo file(path);
    const QString kind = file.suffix().isEmpty()
                             ? QStringLiteral("files without an extension are")
                             : QStringLiteral(".%1 files are").arg(file.suffix().toLower());
    Messages().ShowMessage(this, QStringLiteral("%1 cannot be opened in the editor: %2 not in the "
                                                "list of editable extensions (Options, File "
                                                "Extensions).")
                                     .arg(file.fileName(), kind));
    return false;
  }
  const bool opened = fileManager_->OpenFile(path);
  pcmainChange();
  return opened;
}

void Tfmain::FindInFiles(const TFindRequest& request) {
  QString error;
  // A false result means the search was not carried out; the reason is shown and the results page
  // is not brought forward.
  if (!ui.searchResults->Run(request, &error)) {
    Messages().ShowMessage(this, error);
    return;
  }
  ShowSearchResultsPage();
}

void Tfmain::ShowSearchResultsPage() {
  // isHidden is true only when the panel itself was hidden, not when merely the window is not
  // shown yet. The update scheduled here sets the check mark of the action that toggles the panel.
  if (ui.plmessage->isHidden()) {
    ui.plmessage->show();
    ScheduleActionUpdate();
  }
  ui.pcinfo->setCurrentWidget(ui.pcinfo->findChild<QWidget*>(QStringLiteral("tssearchresults")));
}

void Tfmain::FindInFilesRequested() {
  // Open documents are searched as they stand in their editors, unsaved edits included.
  std::vector<TFindDocument> documents;
  for (const TOpenFileInfo& document : fileManager_->Documents()) {
    documents.push_back({document.FileName, document.Editor->Text()});
  }
  // The collected texts are moved into the request, which spares a second copy of each open
  // document; `documents` is not to be used after this.
  FindInFiles(FindInFilesRequest(SearchState(), std::move(documents), appSettings.phpExtensions));
}

// The common way to a place in a file for search hits, problems and code navigation. The path must
// equal the document's FileName exactly to count as open. Open documents skip the check of the
// extension; others go through OpenEditableFile, and a refusal there ends the jump.
void Tfmain::ShowFindHit(const TFindHit& hit) {
  // An open document is searched as it stands in its editor, so it is activated as it is,
  // never read from the disk again; this also reaches documents never saved.
  const QList<TOpenFileInfo>& documents = fileManager_->Documents();
  const bool open =
      std::any_of(documents.begin(), documents.end(),
                  [&hit](const TOpenFileInfo& document) { return document.FileName == hit.path; });
  if (open) {
    fileManager_->OpenFile(hit.path);
    pcmainChange();
  } else if (!OpenEditableFile(hit.path)) {
    return;
  }
  // The result of OpenFile is not looked at in the first branch, so the active document is
  // compared once more before selecting. Otherwise the line and start of the hit could be applied
  // to a different file.
  const TOpenFileInfo* active = fileManager_->ActiveDocument();
  if (active && active->FileName == hit.path) {
    active->Editor->SelectInLine(hit.line, hit.start, hit.length);
  }
}

// The common end of whatever changes the active document or the list of documents. The title
// changes at once, the command states at the next pass of the event loop.
void Tfmain::pcmainChange() {
  UpdateWindowTitle();
  ScheduleActionUpdate();
}

void Tfmain::UpdateWindowTitle() {
  // The project closes once more while the window is destroyed, after the documents went.
  if (!fileManager_) return;
  const TProjectSettings* project = CurrentProject();
  setWindowTitle(MainWindowTitle(fileManager_->ActiveFileName(), fileManager_->IsActiveModified(),
                                 project ? project->Name() : QString()));
}

// Clears the menu first, so it can be called again without doubling entries. Each handler holds
// its own copy of the path, since it runs long after the loop variable is gone.
void Tfmain::BuildRecentFilesMenu() {
  ui.mnuRecentFiles->clear();
  for (const QString& path : fileManager_->RecentFiles()) {
    connect(ui.mnuRecentFiles->addAction(LiteralMenuText(path)), &QAction::triggered, this,
            [this, path] {
              // Checked when the entry is chosen, because the file may have been deleted or moved
              // since the menu was built.
              if (!QFileInfo::exists(path)) {
                Messages().ShowMessage(this, path + QStringLiteral(" not found"));
                return;
              }
              // Goes straight to the file manager, so a recent file opens even when its extension
              // is not on the list of editable ones.
              fileManager_->OpenFile(path);
              pcmainChange();
            });
  }
}

// Gathers all the keys of each action, not just the first: the close command gives both Ctrl+W and
// Ctrl+F4. The two help entries are added by hand because they are not in actions_.
QList<QKeySequence> Tfmain::reservedKeys() const {
  // Esc stays the editor's: it closes the parameter hint, and Pause rarely has a use.
  QList<QKeySequence> keys;
  for (const QAction* command : actions_.Actions()) {
    for (const QKeySequence& key : command->shortcuts()) {
      if (key != QKeySequence(Qt::Key_Escape)) keys << key;
    }
  }
  keys << ui.OnlineHelp1->shortcut() << ui.PHPManual1->shortcut();
  return keys;
}

void Tfmain::OfferRecoveredDocuments() {
  const QList<TRecoveryEntry> copies = RecoveryCopies();
  if (copies.isEmpty()) return;
  const QString question =
      QStringLiteral(
          "The program was ended while %1 document(s) had unsaved changes. The "
          "changes were kept. Open them now? (No discards them.)")
          .arg(copies.size());
  const QMessageBox::StandardButton answer =
      Messages().Ask(this, question, QMessageBox::Yes | QMessageBox::No);
  // Yes opens the copies and then discards them below, No only discards them. The discard must
  // stay after the loop and be skipped for any other answer, as the unsaved work would be lost.
  if (answer == QMessageBox::Yes) {
    for (const TRecoveryEntry& copy : copies) fileManager_->OpenRecovered(copy);
  } else if (answer != QMessageBox::No) {
    return;  // unanswered: the program is being ended, the copies wait for the next start
  }
  DiscardRecoveryCopies();
  pcmainChange();
}

// Returns true once the server listens, and false when the user leaves the options dialog without
// accepting it. It loops because accepted settings may still not work: each round reads them again
// and tries once more.
bool Tfmain::EnsureDebugListener() {
  // Set before the early return, so that a change of this option also reaches a server that is
  // already listening.
  sktDebugServer_->SetMultipleSessions(appSettings.debugMultipleSessions);
  if (sktDebugServer_->IsListening()) return true;
  for (;;) {
    // A negative port stands for one that was never set. The loop repeats until the dialog has
    // left a usable value or is cancelled.
    while (appSettings.xdebugPort < 0) {
      Messages().ShowMessage(this, QStringLiteral("Please configure this software first."));
      if (!ShowOptionsDialog(0, this)) return false;
    }
    const QString host = appSettings.xdebugHost.trimmed();
    const QHostAddress address = ListenAddress(host);
    // The text is prepared for the case that the address cannot be read: the condition below then
    // stops before Listen and this error is the one shown. When the address is good, Listen fills
    // in its own reason on failure.
    QString error = QStringLiteral("\"%1\" is not an IP address").arg(host);
    if (!address.isNull() &&
        sktDebugServer_->Listen(address, quint16(appSettings.xdebugPort), &error)) {
      // The server is already listening here, so the warning only informs and does not change the
      // result.
      if (const QString warning = ListenAddressWarning(host); !warning.isEmpty()) {
        Messages().ShowMessage(this, warning);
      }
      return true;
    }
    Messages().ShowMessage(this,
                           QStringLiteral("The debug server could not be started: ") + error +
                               QStringLiteral("\r\nPlease check whether another program (another "
                                              "debugger, or PHP-FPM) uses the port."));
    if (!ShowOptionsDialog(1, this)) return false;
  }
}

void Tfmain::TerminateWithoutAsking() {
  // Unsaved changes are written to recovery copies, which OfferRecoveredDocuments offers at the
  // next start. No close takes place, so FormDestroy finds the documents still open and captures
  // the session itself. main also calls this after its event loop has ended, where exit has no
  // effect and the copies are what counts.
  fileManager_->WriteRecoveryCopies();
  QCoreApplication::exit(0);
}

void Tfmain::OpenConfigurationDirectory1Click() {
  Desktop().OpenUrl(QUrl::fromLocalFile(GetConfigDir()));
}

void Tfmain::actProjectPathMappingsExecute() {
  // The dialog edits a copy, so cancelling leaves the mappings in use untouched. Accepted ones
  // take effect through Save, whose failure is shown to the user.
  QList<TFolderMapping> mappings = pathMappingKeeper_->Mappings();
  if (!ShowPathMappingsDialog(mappings, this)) return;
  QString error;
  if (!pathMappingKeeper_->Save(mappings, &error)) Messages().ShowMessage(this, error);
}

void Tfmain::PHPManual1Click() {
  // The lambda reads the setting anew at each call. When the first test fails, the dialog gives
  // the user a chance to set the manual; the second test then opens it at once, or does nothing if
  // the file is still missing.
  const auto manualExists = [] {
    return !appSettings.phpManual.isEmpty() && QFileInfo::exists(appSettings.phpManual);
  };
  if (!manualExists()) {
    Messages().ShowMessage(this,
                           QStringLiteral("The PHP manual is not set. Please configure it first."));
    ShowOptionsDialog(0, this);
  }
  if (manualExists()) Desktop().OpenUrl(QUrl::fromLocalFile(appSettings.phpManual));
}
