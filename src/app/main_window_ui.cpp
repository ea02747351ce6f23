/*
 * Creates the main window's widget tree, menus, toolbar and status bar in code and leaves pointers
 * to the parts that other code needs in the struct's members. Commands come from an action table,
 * so the toolbar, the menus and the tab menu can offer the same command by its name. Widgets are
 * mostly created without a parent and pass to the window when a layout, splitter, tab widget or
 * bar takes them in. Within a menu or bar the order of the calls is the order on screen. The file
 * connects almost nothing: just one menu entry is tied to an action here.
 */
#include "app/main_window_ui.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/status_bar_texts.h"
#include "html/html_toolbar.h"
#include "search/search_results.h"
#include "widgets/action_table.h"
#include "widgets/menu_entry.h"
#include "widgets/object_name.h"
#include "widgets/output_view.h"

namespace {

// The memo is returned without a parent, so the caller must put it into a layout, as addPage does,
// or it is never freed.
QPlainTextEdit* newMemo(const char* name) {
  auto* memo = named(new QPlainTextEdit, name);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);  // both scroll bars
  return memo;
}

// A tab page holding one control that fills it.
void addPage(QTabWidget* tabs, const char* name, const QString& caption, QWidget* content) {
  auto* page = named(new QWidget, name);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  // The layout makes `content` a child of `page`, and addTab below makes `page` a child of the tab
  // widget, so deleting the tabs deletes both. The object name given to addPage belongs to the
  // page, not to the control on it.
  layout->addWidget(content);
  tabs->addTab(page, caption);
}

}  // namespace

// Meant to run once per window: a second call would add another toolbar and a second set of menus
// and point the members at the new ones. The table must already be filled, because the builders
// look actions up by name, and buildMenus dereferences "actDebugStop" at once.
void TMainWindowUi::setupUi(QMainWindow* window, const TActionTable& actions) {
  window->setObjectName(QStringLiteral("fmain"));
  buildWorkArea(window);
  buildToolbar(window, actions);
  buildMenus(window, actions);
  buildContextMenus(window, actions);
  buildStatusBar(window);
}

// Works from the inside out: editors and HTML bar, then the project panel beside them, then the
// message pane below both. setCentralWidget at the end hands the whole tree to the window.
void TMainWindowUi::buildWorkArea(QMainWindow* window) {
  pcmain = named(new QTabWidget, "pcmain");
  pcmain->setDocumentMode(true);
  pcmain->setMovable(true);

  plfastbar = new THtmlToolbar;

  auto* editorArea = new QWidget;
  auto* editorLayout = new QVBoxLayout(editorArea);
  editorLayout->setContentsMargins(0, 0, 0, 0);
  editorLayout->setSpacing(0);
  // With stretch 1 against the default 0 of the bar below, the tabs take all the spare height and
  // the bar keeps its natural height.
  editorLayout->addWidget(pcmain, 1);
  editorLayout->addWidget(plfastbar);

  pltemplate = named(new QWidget, "pltemplate");
  auto* templateLayout = new QVBoxLayout(pltemplate);
  templateLayout->setContentsMargins(0, 0, 0, 0);
  templateLayout->setSpacing(2);
  templateLayout->addWidget(new QLabel(QStringLiteral("Project Files")));
  tvproject = named(new QTreeWidget, "tvproject");
  tvproject->setHeaderHidden(true);
  templateLayout->addWidget(tvproject);

  sptemplate = named(new QSplitter(Qt::Horizontal), "sptemplate");
  sptemplate->addWidget(editorArea);
  sptemplate->addWidget(pltemplate);
  // Just the editor side stretches. If the window grows by 300 pixels, the editors gain 300 and
  // the project panel keeps the width it had; the sizes set below are a starting split.
  sptemplate->setStretchFactor(0, 1);
  sptemplate->setStretchFactor(1, 0);
  sptemplate->setSizes({800, 224});

  // Must come before plmessage is added to the splitter below: until this call the member is still
  // null.
  buildMessagePane();
  spmsg = named(new QSplitter(Qt::Vertical), "spmsg");
  spmsg->setHandleWidth(6);
  spmsg->addWidget(sptemplate);
  spmsg->addWidget(plmessage);
  spmsg->setStretchFactor(0, 1);
  spmsg->setStretchFactor(1, 0);
  spmsg->setSizes({600, 175});
  window->setCentralWidget(spmsg);
}

void TMainWindowUi::buildMessagePane() {
  plmessage = named(new QWidget, "plmessage");
  auto* layout = new QVBoxLayout(plmessage);
  layout->setContentsMargins(0, 0, 0, 0);
  pcinfo = named(new QTabWidget, "pcinfo");
  pcinfo->setTabPosition(QTabWidget::South);
  layout->addWidget(pcinfo);

  mmmsg = newMemo("mmmsg");
  sg = named(new QTreeView, "sg");
  mmcli = named(new TOutputView, "mmcli");
  searchResults = named(new TSearchResults, "SearchResults");
  // The calls fix the tab indexes: Messages is 0, Watches 1, PHP CLI Output 2 and Search Results
  // 3. Code that selects a page by number depends on this order.
  addPage(pcinfo, "stmessage", QStringLiteral("Messages"), mmmsg);
  addPage(pcinfo, "tscontext", QStringLiteral("Watches"), sg);
  addPage(pcinfo, "tsphpcli", QStringLiteral("PHP CLI Output"), mmcli);
  addPage(pcinfo, "tssearchresults", QStringLiteral("Search Results"), searchResults);
}

void TMainWindowUi::buildToolbar(QMainWindow* window, const TActionTable& actions) {
  toolbar = named(window->addToolBar(QStringLiteral("Toolbar")), "toolbar");
  toolbar->setMovable(false);
  actions.AddTo(toolbar,
                {"actFileNew", "actFileOpen", "actFileSave", "actFileSaveAll", "-",
                 "actToggleBreakpoint", "actClearAllBreakpoints", "-", "actDebugStepInto",
                 "actDebugStepOver", "actDebugStepOut", "-", "actDebugStop", "actDebugRun", "-"});
  // The search box is no action, so the buttons are added in two batches with the box placed
  // between them.
  cmbfind = named(new QComboBox, "cmbfind");
  cmbfind->setEditable(true);
  cmbfind->setFixedWidth(145);
  // By default an editable combo box appends the typed text to its list on Enter. With NoInsert
  // the list holds just what code puts there.
  cmbfind->setInsertPolicy(QComboBox::NoInsert);
  toolbar->addWidget(cmbfind);
  actions.AddTo(toolbar,
                {"-", "actSearchFind", "actSearchFileInFile", "-", "actSearchFindPrev",
                 "actSearchFindNext", "-", "actSearchReplace", "-", "actDebugRunWithoutDebug"});
}

void TMainWindowUi::buildMenus(QMainWindow* window, const TActionTable& actions) {
  QMenuBar* bar = named(window->menuBar(), "mnuMain");

  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  QMenu* fileNew = file->addMenu(QStringLiteral("&New"));
  actions.AddTo(fileNew, {"actFileNew", "actProjectNew"});
  actions.AddTo(file, {"actFileOpen", "actProjectOpen", "-", "actFileSave", "actFileSaveAs",
                       "actFileMoveAs", "actProjectSaveAs", "actFileSaveAll", "actFileClose",
                       "actFileCloseAll", "actProjectClose", "-", "actProjectPathMappings", "-"});
  // Both submenus start empty and are kept as members so that they can be filled later. Creating
  // them between two AddTo calls puts them above the Exit entry.
  mnuRecentFiles = named(file->addMenu(QStringLiteral("&Recent Files")), "mnuRecentFiles");
  mmRecentProjects = named(file->addMenu(QStringLiteral("Recent &Projects")), "mmRecentProjects");
  OpenConfigurationDirectory1 = AddMenuEntry(file, "OpenConfigurationDirectory1",
                                             QStringLiteral("Open Confi&guration Directory ..."));
  actions.AddTo(file, {"-", "actFileExit"});

  actions.AddTo(
      bar->addMenu(QStringLiteral("&Edit")),
      {"actEditUndo", "actEditRedo", "-", "actEditCut", "actEditCopy", "actEditPaste",
       "actEditDelete", "actEditSelectAll", "-", "actEditToggleComment", "actEditDuplicate"});
  actions.AddTo(bar->addMenu(QStringLiteral("&View")),
                {"actViewStatusbar", "actViewTemplateWindow", "actViewToolbar", "actViewMessage"});
  actions.AddTo(bar->addMenu(QStringLiteral("&Search")),
                {"actSearchFind", "actSearchFindNext", "actSearchFindPrev", "-", "actSearchReplace",
                 "-", "actSearchFileInFile", "-", "actSearchGotoDir", "actSearchGotoLine", "-",
                 "actSearchToggleBookmark", "actSearchPreviousBookmark", "actSearchNextBookmark",
                 "actSearchClearBookmarks"});
  actions.AddTo(bar->addMenu(QStringLiteral("Se&lection")), {"actSelectionColumnMode",
                                                             "-",
                                                             "actEditSelectAll",
                                                             "-",
                                                             "actEditCut",
                                                             "actEditCopy",
                                                             "actEditPaste",
                                                             "actEditDelete",
                                                             "-",
                                                             "actSelectionAddIndents",
                                                             "actSelectionRemoveIndent",
                                                             "-",
                                                             "actSelectionTrimTrailingSpace",
                                                             "-",
                                                             "actSelectionToUppercase",
                                                             "actSelectionToLowerCase",
                                                             "actSelectionCapitalize",
                                                             "actSelectionInvertCase",
                                                             "-",
                                                             "actSelectionCountWord"});

  actions.AddTo(named(bar->addMenu(QStringLiteral("&Code")), "mnuCode"),
                {"actCompleteCode", "actShowHover", "-", "actGotoDefinition", "actNavigateBack",
                 "actNavigateForward", "actFindReferences", "-", "actDocumentSymbols",
                 "actWorkspaceSymbols", "-", "actFormatDocument", "actFormatSelection"});

  QMenu* run = bar->addMenu(QStringLiteral("&Run"));
  actions.AddTo(run, {"actDebugRun", "actDebugRunWithoutDebug"});
  // A menu entry of its own that mirrors Stop, which ends a debug session, a run and the IDE's
  // web server alike. It shows the key after a tab rather than owning it: two actions with one
  // shortcut would make the key ambiguous, and neither would fire.
  QAction* stop = actions.Action("actDebugStop");
  // The key text is read once, here, so the shortcut must be set before the menus are built. With
  // Ctrl+F2 the entry's text becomes "&Stop", a tab, then "Ctrl+F2".
  QAction* stopEntry =
      AddMenuEntry(run, "mmDebugStop",
                   QStringLiteral("&Stop\t") + stop->shortcut().toString(QKeySequence::NativeText));
  stopEntry->setIcon(stop->icon());
  stopEntry->setEnabled(stop->isEnabled());
  // The state flows one way, from `stop` to the entry, so the two cannot set off each other in a
  // loop. `changed` also fires for other properties; setting the same enabled state again does no
  // harm. Passing stopEntry as the context ends the connection when the entry is destroyed.
  QObject::connect(stop, &QAction::changed, stopEntry,
                   [stop, stopEntry] { stopEntry->setEnabled(stop->isEnabled()); });
  // A click is passed on to the real action, so whatever is connected to "actDebugStop" runs for
  // this entry too.
  QObject::connect(stopEntry, &QAction::triggered, stop, &QAction::trigger);
  actions.AddTo(run, {"-", "actDebugStepOver", "actDebugStepInto", "actDebugStepOut", "-",
                      "actToggleBreakpoint", "actClearAllBreakpoints"});

  QMenu* options = bar->addMenu(QStringLiteral("&Options"));
  // Entries from here on are not in the action table. They are kept as members and nothing is
  // connected to them here, so their behaviour has to be attached through those members.
  Settings1 = AddMenuEntry(options, "Settings1", QStringLiteral("&Settings"));

  QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
  HTML2JS1 = AddMenuEntry(tools, "HTML2JS1", QStringLiteral("HTML to &JavaScript Converter"));
  HTMLtoPHPConvertor1 =
      AddMenuEntry(tools, "HTMLtoPHPConvertor1", QStringLiteral("HTML to &PHP Converter"));

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  OnlineHelp1 = AddMenuEntry(help, "OnlineHelp1", QStringLiteral("Online &Help"), Qt::Key_F1);
  PHPManual1 = AddMenuEntry(help, "PHPManual1", QStringLiteral("PHP &Manual"), Qt::Key_F2);
  help->addSeparator();
  Home1 = AddMenuEntry(help, "Home1", QStringLiteral("&Visit Home"));
  GetLatestVersion1 =
      AddMenuEntry(help, "GetLatestVersion1", QStringLiteral("Get &Latest Version ..."));
  help->addSeparator();
  About1 = AddMenuEntry(help, "About1", QStringLiteral("&About ..."));
}

void TMainWindowUi::buildContextMenus(QMainWindow* window, const TActionTable& actions) {
  // Nothing here attaches this menu to the tabs; it appears when code pops it up. The window as
  // parent owns it.
  pmpc = named(new QMenu(window), "pmpc");
  // This is the same QAction that the File menu shows, so its text, icon and enabled state change
  // in both places together.
  pmpc->addAction(actions.Action("actFileClose"));
  mmCloseAllOthers = AddMenuEntry(pmpc, "mmCloseAllOthers", QStringLiteral("Close all &others"));
  actions.AddTo(pmpc, {"actFileCloseAll", "-", "actSearchGotoDir"});
}

void TMainWindowUi::buildStatusBar(QMainWindow* window) {
  StatusBar = named(window->statusBar(), "StatusBar");
  StatusBar->setSizeGripEnabled(true);
  // Starting widths in pixels, one per panel. The array must stay as long as statusPanels, since
  // the loop uses one index for both.
  std::array<int, 4> widths = {250, 80, 80, 50};
  for (size_t i = 0; i < widths.size(); ++i) {
    auto* panel = new QLabel;
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFrameShape(QFrame::StyledPanel);
    if (i == 3) {
      // "Overwrite" and "Read Only" are wider than the panel was made for "Insert".
      for (const QString& text : EditModeTexts()) {
        // The widest text decides, and the panel never gets narrower than its starting 50. A text
        // of 90 pixels with a frame of 1 and a margin of 0 needs 90 + 2 + 0 + 8 = 100. The frame
        // shape has to be set before this, because frameWidth depends on it.
        widths[i] = std::max(widths[i], panel->fontMetrics().horizontalAdvance(text) +
                                            2 * panel->frameWidth() + 2 * panel->margin() + 8);
      }
    }
    // A fixed width keeps the panels from shifting whenever their texts change.
    panel->setFixedWidth(widths[i]);
    StatusBar->addWidget(panel);
    statusPanels[i] = panel;
  }
}
