/*
 * Tests the main window as a whole: each test builds a real Tfmain on a configuration folder of
 * its own and drives it through actions, key presses, drops and menu entries. Results are read
 * from the window's controls, its file manager and its debug server. Message boxes and opened
 * links are caught by recording helpers, which a test creates before it triggers anything. Modal
 * dialogs block the call that opens them, so a timer inside the test has to close them. State that
 * the window refreshes in its idle pass is awaited with the QTRY macros, while what an action
 * changes directly is checked at once.
 */
#include <Qsci/qsciscintilla.h>
#include <sqlite3.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>

#include "app/main_actions.h"
#include "app/main_window.h"
#include "base/config_dir.h"
#include "base/product_site.h"
#include "base/text_list_file.h"
#include "base/window_title.h"
#include "debugger/debug_server.h"
#include "editor/file_manager.h"
#include "editor/status_bar_texts.h"
#include "html/convert_window.h"
#include "html/html_toolbar.h"
#include "html/often_box.h"
#include "project/project_tree_commands.h"
#include "settings/app_settings.h"
#include "settings/listen_address.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

namespace {

// Reads the panels afresh at each call, so that QTRY_COMPARE can repeat the call until the idle
// pass has written the new text.
QStringList statusTexts(const Tfmain& window) {
  QStringList texts;
  for (QLabel* panel : window.controls().statusPanels) texts << panel->text();
  return texts;
}

// Makes an empty file, or empties one that exists. QVERIFY returns only from this helper: a
// failure is recorded, but the calling test runs on to its next line.
void touch(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
}

// Cancels every modal dialog that opens while it lives, remembering their names.
class TModalCanceller {
 public:
  TModalCanceller() {
    // A modal dialog runs its own event loop inside the call that opened it, and the timer keeps
    // firing there; that is how the dialog gets closed while the test is still waiting in
    // trigger(). The connection ends with poll_, so the lambda cannot run after this object is
    // gone.
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      // Only the active modal dialog is rejected at each tick, so dialogs opened on top of each
      // other close from the top down, and `cancelled` lists them in that order.
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        cancelled << dialog->objectName();
        dialog->reject();
      }
    });
    poll_.start(20);
  }

  QStringList cancelled;

 private:
  QTimer poll_;
};

// Records the critical messages logged while it lives; every message still goes on to the
// test log.
class TCriticalMessages {
 public:
  TCriticalMessages() {
    // Set before the handler goes in, because Record uses it for the first critical message that
    // arrives. The destructor goes the other way round: it puts the old handler back first and
    // clears the pointer after that.
    recorder_ = this;
    previous_ = qInstallMessageHandler(&Record);
  }
  ~TCriticalMessages() {
    qInstallMessageHandler(previous_);
    recorder_ = nullptr;
  }

  QStringList lines;

 private:
  static void Record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtCriticalMsg) recorder_->lines << text;
    previous_(type, context, text);
  }

  // Qt takes a plain function as message handler, with no room for an object, so the recorder has
  // to be found through statics. This allows one instance at a time: a second would take over the
  // pointer and clear it for the first.
  static inline TCriticalMessages* recorder_ = nullptr;
  static inline QtMessageHandler previous_ = nullptr;
};

}  // namespace

// Qt Test runs the private slots as tests, in the order they are declared. A slot whose name ends
// in _data fills the table for the test of the same name, which then runs once for each row. Tests
// share only the `window` member, and init() and cleanup() renew it around every row, so no test
// depends on what another left behind.
class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Comes before the window, which makes its default project in the configuration folder and
    // reads the recent lists from there while it is built.
    FreshConfigDir();
    window = std::make_unique<Tfmain>();
    window->showMaximized();
    // Until the window is exposed, checks of visibility and simulated keys could fail for reasons
    // that have nothing to do with the test.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  }
  // Runs after a failed test too. A test may have destroyed the window already; resetting an empty
  // pointer does no harm.
  void cleanup() { window.reset(); }

  // Each row holds the exact texts expected, with the ampersand that marks the access key in a
  // caption. An empty cell is checked as well: it means that the action must have no hint, or no
  // shortcut.
  void actionsHaveTheirCaptionsHintsAndShortcuts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("run") << "actDebugRun"
                         << "Debug"
                         << "&Run"
                         << "Run"
                         << "F9";
    QTest::newRow("goto cursor") << "actDebugGotoCursor"
                                 << "Debug"
                                 << "Run to Cursor"
                                 << "Run to the cursor"
                                 << "F4";
    QTest::newRow("pause") << "actDebugPause"
                           << "Debug"
                           << "Pause"
                           << "Pause"
                           << "Esc";
    QTest::newRow("stop") << "actDebugStop"
                          << "Debug"
                          << "Stop"
                          << "Stop debugging, the run and the web server"
                          << "Ctrl+F2";
    QTest::newRow("clear breakpoints") << "actClearAllBreakpoints"
                                       << "Debug"
                                       << "&Clear All Breakpoints"
                                       << "Clear all breakpoints"
                                       << "Ctrl+Shift+F8";
    QTest::newRow("column mode") << "actSelectionColumnMode"
                                 << "Selection"
                                 << "Column &Mode"
                                 << "Column Mode"
                                 << "";
    QTest::newRow("close all") << "actFileCloseAll"
                               << "File"
                               << "Close All F&iles"
                               << ""
                               << "Ctrl+Shift+F4";
    QTest::newRow("exit") << "actFileExit"
                          << "File"
                          << "E&xit"
                          << ""
                          << "Alt+F4";
    // An action with neither caption, hint nor shortcut: only its category is filled.
    QTest::newRow("status panels") << "actUpdateStatusBarPanels"
                                   << "StatusBar"
                                   << ""
                                   << ""
                                   << "";
    QTest::newRow("redo") << "actEditRedo"
                          << "Edit"
                          << "&Redo"
                          << ""
                          << "Ctrl+Y";
    QTest::newRow("find previous") << "actSearchFindPrev"
                                   << "Search"
                                   << "Find &Previous"
                                   << "Find previous"
                                   << "Shift+F3";
    QTest::newRow("template window") << "actViewTemplateWindow"
                                     << "View"
                                     << "&Template Window"
                                     << ""
                                     << "F11";
    QTest::newRow("find in files") << "actSearchFileInFile"
                                   << "Search"
                                   << "Find &In Files"
                                   << "Find in files"
                                   << "";
    QTest::newRow("remove indent") << "actSelectionRemoveIndent"
                                   << "Selection"
                                   << "&Remove Indent"
                                   << ""
                                   << "Ctrl+Shift+U";
    QTest::newRow("open project") << "actProjectOpen"
                                  << "Project"
                                  << "Open Pro&ject..."
                                  << ""
                                  << "";
    QTest::newRow("path mappings")
        << "actProjectPathMappings"
        << "Project"
        << "Pat&h Mappings..."
        << "Map folders as PHP sees them to the folders here, to debug code that runs elsewhere"
        << "";
    QTest::newRow("complete code")
        << "actCompleteCode"
        << "Code"
        << "&Complete Code"
        << "Complete the word at the caret with what the language server proposes"
        << "Ctrl+Space";
    // The shortcut is a sequence of two chords, pressed one after the other; the portable form
    // joins them with a comma and a space.
    QTest::newRow("show documentation")
        << "actShowHover"
        << "Code"
        << "Show &Documentation"
        << "Show what the language server knows of the symbol at the caret"
        << "Ctrl+K, Ctrl+I";
    QTest::newRow("go to definition")
        << "actGotoDefinition"
        << "Code"
        << "&Go to Definition"
        << "Go to where the symbol at the caret is defined (also Ctrl+click)"
        << "F12";
    QTest::newRow("back") << "actNavigateBack"
                          << "Code"
                          << "&Back"
                          << "Back to where the last jump came from"
                          << "Alt+Left";
    QTest::newRow("find references")
        << "actFindReferences"
        << "Code"
        << "Find &References"
        << "List every use of the symbol at the caret in Search Results"
        << "Shift+F12";
    QTest::newRow("workspace symbols") << "actWorkspaceSymbols"
                                       << "Code"
                                       << "Go to Symbol in &Workspace..."
                                       << "Find a class, function or method of the project by name"
                                       << "Ctrl+T";
    QTest::newRow("format selection") << "actFormatSelection"
                                      << "Code"
                                      << "Format Se&lection"
                                      << "Format the selected lines"
                                      << "";
  }
  void actionsHaveTheirCaptionsHintsAndShortcuts() {
    QFETCH(QString, name);
    QAction* action = window->action(name);
    QVERIFY(action);
    // QTEST compares the value with the current row's column of the given name, which is why three
    // of the columns need no QFETCH.
    QTEST(action->property("category").toString(), "category");
    QTEST(action->text(), "caption");
    QTEST(action->statusTip(), "hint");
    // The portable form does not change with the platform or the language, as the native form
    // would.
    QTEST(action->shortcut().toString(QKeySequence::PortableText), "shortcut");
  }

  void everyActionOfTheTableExistsOnce() {
    // The count is fixed on purpose: adding an action to the table or removing one means changing
    // this number too.
    QCOMPARE(MainActionTable().size(), 68);
    QSet<QString> names;
    for (const TActionDefinition& definition : MainActionTable()) {
      names.insert(QString::fromLatin1(definition.name));
      QVERIFY(window->action(QString::fromLatin1(definition.name)));
    }
    // A set keeps a repeated name once, so two entries of the same name among the 68 would leave
    // 67 here.
    QCOMPARE(names.size(), MainActionTable().size());
    // The search goes through all descendants of the window. An action named act... that was
    // created outside the table, or created twice, makes this count larger than the table.
    QCOMPARE(window->findChildren<QAction*>(QRegularExpression(QStringLiteral("^act"))).size(),
             MainActionTable().size());
  }

  // Building the window connects every command to its action and runs one update pass, so
  // each name a commands class asks the table for is looked up; a name the table lacks is
  // logged, and fails here.
  void everyNameTheCommandsAskForIsInTheTable() {
    // The window from init() was built before anything was recording, so it is replaced. The
    // recorder has to stand before the new window is constructed, since the lookups happen during
    // construction.
    window.reset();
    const TCriticalMessages criticals;
    window = std::make_unique<Tfmain>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(criticals.lines, QStringList());
  }

  void commandsNotBuiltYetStayDisabled() {
    QVERIFY(window->action(QStringLiteral("actFileExit"))->isEnabled());
    QVERIFY(window->action(QStringLiteral("actViewToolbar"))->isEnabled());
    QVERIFY(window->action(QStringLiteral("actFileNew"))->isEnabled());
    QVERIFY(window->action(QStringLiteral("actProjectNew"))->isEnabled());
    // Without a document or a project these have nothing to work on.
    for (const char* name : {"actDebugRun", "actSearchFind", "actProjectSaveAs", "actEditCopy",
                             "actUpdateStatusBarPanels"}) {
      // The name is given as the failure message, as the line alone would not tell which action of
      // the loop was enabled.
      QVERIFY2(!window->action(QString::fromLatin1(name))->isEnabled(), name);
    }
    QVERIFY(!window->controls().mmCloseAllOthers->isEnabled());
    QVERIFY(window->controls().Settings1->isEnabled());
  }

  void menusHoldTheirEntries() {
    const TMainWindowUi& ui = window->controls();
    QStringList tabMenu;
    // Separators are written as "-", so the comparison fixes where they stand as well as the order
    // of the entries.
    for (QAction* entry : ui.pmpc->actions())
      tabMenu << (entry->isSeparator() ? "-" : entry->text());
    QCOMPARE(tabMenu, (QStringList{"&Close", "Close all &others", "Close All F&iles", "-",
                                   "Go to &Directory"}));
    QCOMPARE(window->ProjectTreeCommands()->Menu().pmproject->actions().size(), 14);
    QCOMPARE(ui.OnlineHelp1->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(ui.PHPManual1->shortcut(), QKeySequence(Qt::Key_F2));
    QVERIFY(window->findChild<QAction*>(QStringLiteral("mmDebugStop")));
    // What follows the tab is only drawn in the menu's shortcut column; it does not register a
    // key. Ctrl+F2 itself is the shortcut of actDebugStop.
    QCOMPARE(window->findChild<QAction*>(QStringLiteral("mmDebugStop"))->text(),
             QStringLiteral("&Stop\tCtrl+F2"));
  }

  void startsWithCaptionStatusAndPanes() {
    const TMainWindowUi& ui = window->controls();
    QCOMPARE(window->windowTitle(), QStringLiteral("Talvenix for PHP"));
    QVERIFY(window->isMaximized());
    QCOMPARE(window->StateText(), QStringLiteral("Ready"));
    // The first panel repeats the state text; the other three stay empty while no document is
    // open.
    QCOMPARE(statusTexts(*window), (QStringList{"Ready", "", "", ""}));
    QCOMPARE(ui.statusPanels[0]->width(), 250);
    // The last panel must have room for each of the edit mode texts in its own font, not just for
    // the one shown now. contentsRect() leaves out the frame, so the width compared is what the
    // text really gets.
    for (const QString& mode : EditModeTexts()) {
      QVERIFY2(ui.statusPanels[3]->contentsRect().width() >=
                   ui.statusPanels[3]->fontMetrics().horizontalAdvance(mode),
               qPrintable(mode));
    }
    // Count and order are both fixed: a tab inserted in the middle shifts the indexes of those
    // after it and fails the checks below.
    QCOMPARE(ui.pcinfo->count(), 8);
    QCOMPARE(ui.pcinfo->tabText(0), QStringLiteral("Messages"));
    QCOMPARE(ui.pcinfo->tabText(1), QStringLiteral("Watches"));
    QCOMPARE(ui.pcinfo->tabText(2), QStringLiteral("Call Stack"));
    QCOMPARE(ui.pcinfo->widget(2)->objectName(), QStringLiteral("CallStackPane"));
    QCOMPARE(ui.pcinfo->tabText(3), QStringLiteral("Debug Console"));
    QCOMPARE(ui.pcinfo->widget(3)->objectName(), QStringLiteral("DebugConsole"));
    QCOMPARE(ui.pcinfo->tabText(4), QStringLiteral("Breakpoints"));
    QCOMPARE(ui.pcinfo->widget(4)->objectName(), QStringLiteral("Breakpoints"));
    QCOMPARE(ui.pcinfo->tabText(5), QStringLiteral("PHP CLI Output"));
    QCOMPARE(ui.pcinfo->tabText(6), QStringLiteral("Search Results"));
    QCOMPARE(ui.pcinfo->tabText(7), QStringLiteral("Problems"));
    QCOMPARE(ui.pcinfo->widget(7)->objectName(), QStringLiteral("tsproblems"));
    QCOMPARE(ui.pcinfo->tabPosition(), QTabWidget::South);
    QCOMPARE(ui.plfastbar->height(), 29);
    QCOMPARE(ui.plfastbar->toolTip(), QStringLiteral("HTML Toolbar"));
    QCOMPARE(ui.cmbfind->width(), 145);
    QCOMPARE(ui.tvproject->topLevelItemCount(), 1);
    QCOMPARE(ui.tvproject->topLevelItem(0)->text(0), QStringLiteral("No project loaded"));
    const QList<QWidget*> panes = {ui.toolbar,   ui.pltemplate, ui.pcmain,
                                   ui.plfastbar, ui.plmessage,  ui.StatusBar};
    // isVisible() also needs every parent to be shown, so a pane inside a hidden container fails
    // here too.
    for (QWidget* pane : panes) {
      QVERIFY2(pane->isVisible(), qPrintable(pane->objectName()));
    }
  }

  void stateTextReachesTheStatusBarWhenIdle() {
    window->SetStateText(QStringLiteral("Debugger is running"));
    // The panel is written later than SetStateText() returns, so the text is awaited rather than
    // read at once.
    QTRY_COMPARE(statusTexts(*window).first(), QStringLiteral("Debugger is running"));
  }

  // Pairs each toggle action with the object name of the widget it shows and hides; the test looks
  // the widget up by that name.
  void viewTogglesFlipTheirPanes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pane");
    QTest::newRow("status bar") << "actViewStatusbar"
                                << "StatusBar";
    QTest::newRow("messages") << "actViewMessage"
                              << "plmessage";
    QTest::newRow("project files") << "actViewTemplateWindow"
                                   << "pltemplate";
    QTest::newRow("toolbar") << "actViewToolbar"
                             << "toolbar";
  }
  void viewTogglesFlipTheirPanes() {
    QFETCH(QString, name);
    QFETCH(QString, pane);
    QAction* toggle = window->action(name);
    QWidget* widget = window->findChild<QWidget*>(pane);
    QVERIFY(widget);
    // The check mark is set by the update pass, not by the trigger, so each look at it waits. The
    // first wait makes sure that the pass has run before the toggle is used.
    QTRY_VERIFY(toggle->isChecked());
    toggle->trigger();
    // The pane itself must be gone by the time trigger() returns, hence no waiting here.
    QVERIFY(!widget->isVisible());
    QTRY_VERIFY(!toggle->isChecked());
    toggle->trigger();
    QVERIFY(widget->isVisible());
    QTRY_VERIFY(toggle->isChecked());
  }

  void htmlToolbarFollowsTheToolbar() {
    const TMainWindowUi& ui = window->controls();
    // One action moves both bars; neither may stay behind when the other is hidden or shown.
    window->action(QStringLiteral("actViewToolbar"))->trigger();
    QVERIFY(!ui.toolbar->isVisible() && !ui.plfastbar->isVisible());
    window->action(QStringLiteral("actViewToolbar"))->trigger();
    QVERIFY(ui.toolbar->isVisible() && ui.plfastbar->isVisible());
  }

  // The window's idle pass gives the HTML toolbar and its font and colour buttons their state.
  void htmlToolbarWorksExactlyWithAnActiveEditor() {
    const THtmlToolbar* bar = window->controls().plfastbar;
    // A new window has no editor, but the bar is disabled only by the first idle pass.
    QTRY_VERIFY(!bar->isEnabled());
    QVERIFY(!bar->btnbookmarks->isEnabled());
    window->action("actFileNew")->trigger();
    QTRY_VERIFY(bar->isEnabled());
    // Once the bar is seen enabled the pass has run, so its buttons are checked without further
    // waiting.
    QVERIFY(bar->btnbold->isEnabled() && bar->cmboften->isEnabled());
    QVERIFY(bar->btnselectfont->isEnabled() && bar->btncolor->isEnabled());
    window->FileManager()->CloseActive();
    // The document was closed by a direct call and not through an action, so the test asks for the
    // update pass itself.
    window->ScheduleActionUpdate();
    QTRY_VERIFY(!bar->isEnabled());
  }

  void hidingTheBottomPaneHidesItsSplitter() {
    const TMainWindowUi& ui = window->controls();
    // Handle 1 is the one between the first and the second widget; Qt keeps handle 0 hidden at all
    // times, so it would prove nothing.
    QVERIFY(ui.spmsg->handle(1)->isVisible());
    window->action(QStringLiteral("actViewMessage"))->trigger();
    // The splitter may rearrange its handles only when events are processed, after the pane is
    // hidden.
    QTRY_VERIFY(!ui.spmsg->handle(1)->isVisible());
    window->action(QStringLiteral("actViewMessage"))->trigger();
    QTRY_VERIFY(ui.spmsg->handle(1)->isVisible());
    window->action(QStringLiteral("actViewTemplateWindow"))->trigger();
    QTRY_VERIFY(!ui.sptemplate->handle(1)->isVisible());
  }

  void shortcutsReachTheirActions() {
    // Qt matches a shortcut only in the active window; without this the key could go unanswered.
    window->activateWindow();
    QTest::keyClick(window.get(), Qt::Key_F11);
    QVERIFY(!window->controls().pltemplate->isVisible());
    QTest::keyClick(window.get(), Qt::Key_F11);
    QVERIFY(window->controls().pltemplate->isVisible());
  }

  void droppedFilesOpenWhenEditable() {
    TScriptedMessages messages;
    // Set here so that the outcome does not hang on the default list; .png is left out of it.
    appSettings.phpExtensions = QStringLiteral(".php;.php3;.php4;.html;.htm;.css;.txt;.js");
    QTemporaryDir dir;
    QList<QUrl> urls;
    QStringList editable;
    // The refused file stands between accepted ones, so the test also shows that a refusal does
    // not stop the files after it. Its extension is in capitals, while the message expected below
    // names it in small letters.
    for (const char* name : {"a.php", "logo.PNG", "b.php", "c.php"}) {
      touch(dir.filePath(QLatin1String(name)));
      urls << QUrl::fromLocalFile(dir.filePath(QLatin1String(name)));
      if (QLatin1String(name).endsWith(QLatin1String(".php")))
        editable << dir.filePath(QLatin1String(name));
    }
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint centre = window->rect().center();
    // The events are made by hand and sent straight to the window. The enter event comes first, as
    // in a real drag, where a widget that does not accept it never gets the drop.
    QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);

    QStringList openedPaths;
    for (const TOpenFileInfo& document : window->FileManager()->Documents())
      openedPaths << document.FileName;
    // Documents are expected in the order of the drop: a.php, b.php, c.php.
    QCOMPARE(openedPaths, editable);
    // The file opened last is the active one, so the title names c.php.
    QCOMPARE(window->windowTitle(), MainWindowTitle(editable.last(), false, QString()));
    QCOMPARE(
        messages.shown,
        QStringList{"logo.PNG cannot be opened in the editor: .png files are not in the list of "
                    "editable extensions (Options, File Extensions)."});
  }

  void fileWithoutExtensionIsRefused() {
    TScriptedMessages messages;
    // The path need not exist: the message expected is about the extension, so the refusal has to
    // come before any attempt to read the file.
    QVERIFY(!window->OpenEditableFile(QStringLiteral("/srv/Makefile")));
    QCOMPARE(messages.shown,
             QStringList{"Makefile cannot be opened in the editor: files without an extension are "
                         "not in the list of editable extensions (Options, File Extensions)."});
  }

  void helpLinksOpenTheProductSite() {
    TRecordingDesktop desktop;
    const TMainWindowUi& ui = window->controls();
    // Triggered in this order, which is also the order of the addresses expected below.
    for (QAction* link : {ui.OnlineHelp1, ui.Home1}) link->trigger();
    const QString site = QLatin1String(kProductSiteUrl);
    // The page name is appended directly, so the site constant has to end with a slash.
    QCOMPARE(desktop.opened, (QList<QUrl>{QUrl(site + "faqs4php.html"), QUrl(site)}));
    ui.OpenConfigurationDirectory1->trigger();
    QCOMPARE(desktop.opened.last(), QUrl::fromLocalFile(GetConfigDir()));
  }

  // The first two rows are used as they stand; "manual.html" is only a name, which the test places
  // in its temporary folder and creates.
  void phpManual_data() {
    QTest::addColumn<QString>("manual");
    QTest::addColumn<bool>("exists");
    QTest::newRow("not set") << "" << false;
    QTest::newRow("missing file") << "/no/such/manual.html" << false;
    QTest::newRow("present") << "manual.html" << true;
  }
  void phpManual() {
    QFETCH(QString, manual);
    QFETCH(bool, exists);
    TScriptedMessages messages;
    TRecordingDesktop desktop;
    QTemporaryDir dir;
    if (exists) {
      manual = dir.filePath(manual);
      touch(manual);
    }
    appSettings.phpManual = manual;
    // Without a manual the options dialog opens; the user cancels it.
    TModalCanceller canceller;
    // When the dialog opens, this call returns only after the canceller has closed it, so the
    // canceller must exist by now.
    window->controls().PHPManual1->trigger();
    QCOMPARE(canceller.cancelled, exists ? QStringList() : QStringList{"foptions"});
    if (exists) {
      QVERIFY(messages.shown.isEmpty());
      QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(manual)});
    } else {
      QCOMPARE(messages.shown,
               QStringList{"The PHP manual is not set. Please configure it first."});
      // Cancelling the options leaves the manual unset, and the command must then give up instead
      // of opening an empty address.
      QVERIFY(desktop.opened.isEmpty());
    }
  }

  void defaultProjectLivesInTheConfigurationFolder() {
    const QString path = GetConfigDir() + QStringLiteral("Default.prj");
    QVERIFY(QFile::exists(path));
    // The working directory is checked too, so a project created under a bare file name does not
    // go unnoticed.
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("Default.prj"))));
    sqlite3* db = nullptr;
    // Opening read-only never creates the file, so a missing project fails here and is not
    // replaced by an empty database.
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
             SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "select vernum from dbver", -1, &statement, nullptr),
             SQLITE_OK);
    QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(statement, 0), 4);
    // The statement goes first: sqlite3_close() refuses to close a connection that still has an
    // unfinalized statement.
    sqlite3_finalize(statement);
    sqlite3_close(db);
  }

  void recentProjectsDropMissingFilesAndAreWrittenAtShutdown() {
    // The window writes its recent lists when it is destroyed. Were it still alive, it would later
    // write over the list prepared here.
    window.reset();
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("shop.prj"));
    touch(kept);
    const QString listPath = GetConfigDir() + QStringLiteral("recently_projects.txt");
    // gone.prj is listed but never created, and it stands first, so dropping it must also move the
    // other entry up.
    QVERIFY(WriteTextLines(listPath, {dir.filePath(QStringLiteral("gone.prj")), kept}));

    window = std::make_unique<Tfmain>();
    QStringList menu;
    for (QAction* entry : window->controls().mmRecentProjects->actions()) menu << entry->text();
    QCOMPARE(menu, QStringList{kept});
    // Destroying the window is what writes the list, so the file is read only after this.
    window.reset();
    QCOMPARE(ReadTextLines(listPath), QStringList{kept});
  }

  void oversizedRecentListsAreCutToTheirCapacity() {
    window.reset();
    QTemporaryDir dir;
    QStringList files;
    // The files really exist: missing ones are dropped from the list at start, and the test would
    // then not show that the capacity is what cuts it.
    for (int i = 0; i < 10000; ++i) {
      files << dir.filePath(QStringLiteral("f%1.php").arg(i));
      touch(files.last());
    }
    const QStringList lists{GetConfigDir() + QStringLiteral("recently.txt"),
                            GetConfigDir() + QStringLiteral("recently_projects.txt")};
    for (const QString& list : lists) QVERIFY(WriteTextLines(list, files));

    window = std::make_unique<Tfmain>();
    QCOMPARE(window->controls().mnuRecentFiles->actions().size(), 11);
    QCOMPARE(window->controls().mmRecentProjects->actions().size(), 11);
    window.reset();
    // The front of the list is kept, f0.php to f10.php in their old order, and the rest of the
    // 10000 is lost for good at shutdown.
    for (const QString& list : lists) QCOMPARE(ReadTextLines(list), files.mid(0, 11));
  }

  void debugListener_data() {
    QTest::addColumn<int>("port");  // -1 not configured, 0 a free one, 1 one in use
    QTest::addColumn<bool>("listens");
    QTest::addColumn<QString>("message");
    QTest::newRow("free port") << 0 << true << "";
    QTest::newRow("not configured") << -1 << false << "Please configure this software first.";
    // Only the beginning of the message is compared, since the reason that follows may differ
    // between systems.
    QTest::newRow("port in use") << 1 << false << "The debug server could not be started: ";
  }
  void debugListener() {
    QFETCH(int, port);
    QFETCH(bool, listens);
    QFETCH(QString, message);
    // Listens until the test ends, so that its port is truly taken in the "port in use" row.
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost));
    if (port >= 0) {
      QTcpServer probe;
      QVERIFY(probe.listen(QHostAddress::LocalHost));
      // Turns the row's code into a real port: 1 becomes the port that `other` holds, 0 the one
      // the system just gave to the probe. The probe closes at the end of this block, which frees
      // its port for the debug server. -1 skips the block and is used as it is.
      port = port == 1 ? other.serverPort() : probe.serverPort();
    }
    appSettings.xdebugPort = port;
    appSettings.xdebugHost = QStringLiteral("127.0.0.1");
    TScriptedMessages messages;
    TModalCanceller canceller;
    QCOMPARE(window->EnsureDebugListener(), listens);
    QCOMPARE(window->DebugServer()->IsListening(), listens);
    if (listens) {
      QCOMPARE(window->DebugServer()->Port(), port);
      QVERIFY(messages.shown.isEmpty());
      QVERIFY(window->EnsureDebugListener());  // already listening: nothing asked
    } else {
      // One message and one options dialog, not a loop of them: after the user cancels, the call
      // gives up and returns false.
      QCOMPARE(messages.shown.size(), 1);
      QVERIFY2(messages.shown.first().startsWith(message), qPrintable(messages.shown.first()));
      QCOMPARE(canceller.cancelled, QStringList{"foptions"});
    }
  }

  void listenAddressOthersCanReachIsWarnedAbout_data() {
    QTest::addColumn<QString>("host");  // "LAN" stands for an address of this machine's network
    QTest::addColumn<bool>("warns");
    QTest::newRow("loopback") << "127.0.0.1" << false;
    QTest::newRow("localhost") << "localhost" << false;
    QTest::newRow("another loopback address") << "127.0.0.2" << false;
    QTest::newRow("this machine's network address") << "LAN" << true;
  }
  void listenAddressOthersCanReachIsWarnedAbout() {
    QFETCH(QString, host);
    QFETCH(bool, warns);
    if (host == QLatin1String("LAN")) {
      const QList<QHostAddress> all = QNetworkInterface::allAddresses();
      // Takes the first IPv4 address that is not loopback. It depends on the machine, so the row
      // is skipped where there is none, as on a computer without a network.
      const auto lan = std::find_if(all.begin(), all.end(), [](const QHostAddress& address) {
        return address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback();
      });
      if (lan == all.end()) QSKIP("this machine has no network address but loopback");
      host = lan->toString();
    }
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    // The port is read before the probe closes, because a closed server reports port 0. The probe
    // must then be closed, or the debug server would find the port in use.
    appSettings.xdebugPort = probe.serverPort();
    probe.close();
    appSettings.xdebugHost = host;
    TScriptedMessages messages;
    // True in the warning row as well: the warning informs the user but does not keep the server
    // from listening.
    QVERIFY(window->EnsureDebugListener());
    QCOMPARE(window->DebugServer()->Address(), ListenAddress(host));
    const QStringList warning =
        warns ? QStringList{QStringLiteral("The debug server host %1 is not a loopback address: "
                                           "anyone who can reach the debug port can run code in "
                                           "the IDE's debug session. Use 127.0.0.1 unless PHP "
                                           "runs on another machine.")
                                .arg(host)}
              : QStringList();
    QCOMPARE(messages.shown, warning);
    // Once, when the listener starts: a debug run while it listens says nothing more.
    QVERIFY(window->EnsureDebugListener());
    QCOMPARE(messages.shown, warning);
    window->DebugServer()->Close();
  }

  void toolsMenuOpensTheConverters_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("converter");
    QTest::newRow("JavaScript") << "HTML2JS1"
                                << "fhtml2js";
    QTest::newRow("PHP") << "HTMLtoPHPConvertor1"
                         << "fhtml2php";
  }
  void toolsMenuOpensTheConverters() {
    QFETCH(QString, entry);
    QFETCH(QString, converter);
    auto* menuEntry = window->findChild<QAction*>(entry);
    QVERIFY(menuEntry);
    QVERIFY(menuEntry->isEnabled());

    // Each opening starts with empty panes, even after text was converted in the last one.
    QStringList seen;
    QTimer answer;
    // Stands in for the user: each trigger() below blocks in the modal dialog until this timer has
    // filled it, converted and closed it. `seen` is declared before the timer and so outlives it,
    // as the lambda holds it by reference.
    connect(&answer, &QTimer::timeout, this, [&] {
      auto* dialog = qobject_cast<THtmlConvertWindow*>(QApplication::activeModalWidget());
      // The dialog can be the active modal one before it is on the screen; such a tick is passed
      // over and the next one tries again.
      if (!dialog || !dialog->isVisible()) return;
      // The panes are recorded before they are filled. Text left over from the first opening would
      // show after the colon in the second entry.
      seen << dialog->objectName() + QLatin1Char(':') + dialog->mmhtml->text() +
                  dialog->mmjs->text();
      dialog->mmhtml->setText(QStringLiteral("<p>"));
      dialog->Button1->click();
      dialog->reject();
    });
    answer.start(10);
    menuEntry->trigger();
    menuEntry->trigger();
    QCOMPARE(seen, (QStringList{converter + QLatin1Char(':'), converter + QLatin1Char(':')}));
    // The dialogs must be destroyed, not just hidden; otherwise each use of the menu would leave
    // one more under the window.
    QVERIFY(window->findChildren<THtmlConvertWindow*>().isEmpty());
  }

  // close() returns false when the window refuses its close event; with no document open there is
  // no reason to refuse.
  void closingTheWindowIsAccepted() { QVERIFY(window->close()); }

 private:
  // Held by pointer so that a test can destroy the window and build another in the middle, as
  // those on the recent lists do to see it start and shut down.
  std::unique_ptr<Tfmain> window;
};

// Makes the main function, with the QApplication that widgets need. The moc output is included
// below because a class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
