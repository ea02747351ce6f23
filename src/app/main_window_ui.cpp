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
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "widgets/object_name.h"
#include "base/product_site.h"
#include "search/search_results.h"
#include "html/often_box.h"

namespace {

// A menu entry that is not an action of the action table: a named action in the menu.
QAction* addEntry(QMenu* menu, const char* name, const QString& caption,
                  const QKeySequence& shortcut = {}) {
  QAction* entry = named(menu->addAction(caption), name);
  entry->setShortcut(shortcut);
  return entry;
}

// Adds the named table actions to a menu or tool bar, "-" standing for a separator.
void addActions(QWidget* target, const QHash<QString, QAction*>& actions,
                std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (QLatin1String(name) == QLatin1String("-")) {
      auto* separator = new QAction(target);
      separator->setSeparator(true);
      target->addAction(separator);
    } else {
      target->addAction(actions.value(QString::fromLatin1(name)));
    }
  }
}

// A button of the HTML toolbar: the theme's icon when the desktop has one, else a short
// caption. It leaves the keyboard with the editor, so typing goes on after a click.
QToolButton* fastButton(const char* name, const QString& hint, const QString& caption,
                        const char* themeIcon) {
  auto* button = named(new QToolButton, name);
  const QIcon icon = themeIcon ? QIcon::fromTheme(QLatin1String(themeIcon)) : QIcon();
  if (icon.isNull()) {
    button->setText(caption);
  } else {
    button->setIcon(icon);
  }
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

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
  layout->addWidget(content);
  tabs->addTab(page, caption);
}

}  // namespace

void TMainWindowUi::setupUi(QMainWindow* window, const QHash<QString, QAction*>& actions) {
  window->setObjectName(QStringLiteral("fmain"));
  buildWorkArea(window);
  buildToolbar(window, actions);
  buildMenus(window, actions);
  buildContextMenus(window, actions);
  buildStatusBar(window);
}

void TMainWindowUi::buildWorkArea(QMainWindow* window) {
  pcmain = named(new QTabWidget, "pcmain");
  pcmain->setDocumentMode(true);
  pcmain->setMovable(true);

  buildFastBar();

  auto* editorArea = new QWidget;
  auto* editorLayout = new QVBoxLayout(editorArea);
  editorLayout->setContentsMargins(0, 0, 0, 0);
  editorLayout->setSpacing(0);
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
  sptemplate->setStretchFactor(0, 1);
  sptemplate->setStretchFactor(1, 0);
  sptemplate->setSizes({800, 224});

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

void TMainWindowUi::buildFastBar() {
  plfastbar = named(new QWidget, "plfastbar");
  plfastbar->setFixedHeight(29);
  plfastbar->setToolTip(QStringLiteral("HTML Toolbar"));
  auto* layout = new QHBoxLayout(plfastbar);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(1);
  const auto add = [layout](const char* name, const QString& hint, const QString& caption,
                            const char* themeIcon = nullptr) {
    QToolButton* button = fastButton(name, hint, caption, themeIcon);
    layout->addWidget(button);
    return button;
  };

  btnbold = add("btnbold", QStringLiteral("Bold"), QStringLiteral("B"), "format-text-bold");
  btnitalic =
      add("btnitalic", QStringLiteral("Italic "), QStringLiteral("I"), "format-text-italic");
  btnunderline = add("btnunderline", QStringLiteral("UnderLine"), QStringLiteral("U"),
                     "format-text-underline");
  btndotlist =
      add("btndotlist", QStringLiteral("Dot List"), QStringLiteral("ul"), "format-list-unordered");
  btnnumericlist = add("btnnumericlist", QStringLiteral("Numeric List"), QStringLiteral("ol"),
                       "format-list-ordered");
  btnalignleft = add("btnalignleft", QStringLiteral("Add Indent for html code"),
                     QStringLiteral(">>"), "format-indent-more");
  btnaligncenter = add("btnaligncenter", QStringLiteral("Remove Indent for html code"),
                       QStringLiteral("<<"), "format-indent-less");
  btnselectfont = add("btnselectfont", QStringLiteral("Font Tag"), QStringLiteral("Font"),
                      "preferences-desktop-font");
  btninsertimg =
      add("btninsertimg", QStringLiteral("Insert Image"), QStringLiteral("Img"), "insert-image");
  btntr = add("btntr", QStringLiteral("Insert Link"), QStringLiteral("Link"), "insert-link");
  btntb = add("btntb", QStringLiteral("Insert Table"), QStringLiteral("Table"), "insert-table");
  btntd = add("btntd", QStringLiteral("<td></td>"), QStringLiteral("td"));
  btndiv = add("btndiv", QStringLiteral("<div></div>"), QStringLiteral("div"));
  btnbr = add("btnbr", QStringLiteral("<br>"), QStringLiteral("<br>"));
  btnspace = add("btnspace", QStringLiteral("&nbsp"), QStringLiteral(" "));
  btncolor =
      add("btncolor", QStringLiteral("Select Color"), QStringLiteral("Color"), "color-picker");

  cmboften = named(new TOftenBox, "cmboften");
  cmboften->setToolTip(QStringLiteral("Insert selected text"));
  cmboften->setMaxVisibleItems(20);
  cmboften->setMinimumWidth(160);
  layout->addWidget(cmboften);
  btnoften = add("btnoften", QStringLiteral("Edit Items"), QStringLiteral("..."));
  btnenter = add("btnenter", QStringLiteral("Soft Enter"), QStringLiteral("<-"));
  layout->addStretch();

  for (size_t slot = 0; slot < btnbm.size(); ++slot) {
    const QByteArray name = "btnbm" + QByteArray::number(qulonglong(slot));
    btnbm[slot] =
        add(name.constData(), QStringLiteral("Bookmark %1").arg(slot), QString::number(slot));
    btnbm[slot]->setVisible(false);
    btnbm[slot]->setEnabled(false);
  }
  btnbookmarks = add("btnbookmarks", QStringLiteral("Bookmarks of the active document"),
                     QStringLiteral("Bookmarks"));
}

void TMainWindowUi::buildMessagePane() {
  plmessage = named(new QWidget, "plmessage");
  auto* layout = new QVBoxLayout(plmessage);
  layout->setContentsMargins(0, 0, 0, 0);
  pcinfo = named(new QTabWidget, "pcinfo");
  pcinfo->setTabPosition(QTabWidget::South);
  layout->addWidget(pcinfo);

  mmmsg = newMemo("mmmsg");
  sg = named(new QTreeWidget, "sg");
  mmcli = newMemo("mmcli");
  searchResults = named(new TSearchResults, "SearchResults");
  addPage(pcinfo, "stmessage", QStringLiteral("Messages"), mmmsg);
  addPage(pcinfo, "tscontext", QStringLiteral("Watches"), sg);
  addPage(pcinfo, "tsphpcli", QStringLiteral("PHP CLI Output"), mmcli);
  addPage(pcinfo, "tssearchresults", QStringLiteral("Search Results"), searchResults);
}

void TMainWindowUi::buildToolbar(QMainWindow* window, const QHash<QString, QAction*>& actions) {
  toolbar = named(window->addToolBar(QStringLiteral("Toolbar")), "toolbar");
  toolbar->setMovable(false);
  addActions(toolbar, actions,
             {"actFileNew", "actFileOpen", "actFileSave", "actFileSaveAll", "-",
              "actToggleBreakpoint", "actClearAllBreakpoints", "-", "actDebugStepInto",
              "actDebugStepOver", "actDebugStepOut", "-", "actDebugStop", "actDebugRun", "-"});
  cmbfind = named(new QComboBox, "cmbfind");
  cmbfind->setEditable(true);
  cmbfind->setFixedWidth(145);
  cmbfind->setInsertPolicy(QComboBox::NoInsert);
  toolbar->addWidget(cmbfind);
  addActions(toolbar, actions,
             {"-", "actSearchFind", "actSearchFileInFile", "-", "actSearchFindPrev",
              "actSearchFindNext", "-", "actSearchReplace", "-", "actDebugRunWithoutDebug"});
}

void TMainWindowUi::buildMenus(QMainWindow* window, const QHash<QString, QAction*>& actions) {
  QMenuBar* bar = named(window->menuBar(), "mnuMain");

  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  QMenu* fileNew = file->addMenu(QStringLiteral("New"));
  addActions(fileNew, actions, {"actFileNew", "actProjectNew"});
  addActions(file, actions,
             {"actFileOpen", "actProjectOpen", "-", "actFileSave", "actFileSaveAs", "actFileMoveAs",
              "actProjectSaveAs", "actFileSaveAll", "actFileClose", "actFileCloseAll",
              "actProjectClose", "-"});
  mnuRecentFiles = named(file->addMenu(QStringLiteral("&Recent Files")), "mnuRecentFiles");
  mmRecentProjects = named(file->addMenu(QStringLiteral("Recent Projects")), "mmRecentProjects");
  OpenConfigurationDirectory1 = addEntry(file, "OpenConfigurationDirectory1",
                                         QStringLiteral("Open Configuration Directory ..."));
  addActions(file, actions, {"-", "actFileExit"});

  addActions(bar->addMenu(QStringLiteral("Edit")), actions,
             {"actEditUndo", "actEditRedo", "-", "actEditCut", "actEditCopy", "actEditPaste",
              "actEditDelete", "actEditSelectAll"});
  addActions(bar->addMenu(QStringLiteral("&View")), actions,
             {"actViewStatusbar", "actViewTemplateWindow", "actViewToolbar", "actViewMessage"});
  addActions(bar->addMenu(QStringLiteral("Search")), actions,
             {"actSearchFind", "actSearchFindNext", "actSearchFindPrev", "-", "actSearchReplace",
              "-", "actSearchFileInFile", "-", "actSearchGotoDir", "actSearchGotoLine", "-",
              "actSearchToggleBookmark", "actSearchPreviousBookmark", "actSearchNextBookmark",
              "actSearchClearBookmarks"});
  addActions(bar->addMenu(QStringLiteral("Selection")), actions,
             {"actSelectionColumnMode",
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

  QMenu* run = bar->addMenu(QStringLiteral("Run"));
  addActions(run, actions, {"actDebugRun", "actDebugRunWithoutDebug"});
  // The Stop action's own caption is "Stop"; the Run menu names it in full.
  QAction* stop = actions.value(QStringLiteral("actDebugStop"));
  QAction* stopEntry = addEntry(run, "mmDebugStop", QStringLiteral("Stop debugging"));
  stopEntry->setIcon(stop->icon());
  stopEntry->setEnabled(stop->isEnabled());
  QObject::connect(stop, &QAction::changed, stopEntry,
                   [stop, stopEntry] { stopEntry->setEnabled(stop->isEnabled()); });
  QObject::connect(stopEntry, &QAction::triggered, stop, &QAction::trigger);
  addActions(run, actions,
             {"-", "actDebugStepOver", "actDebugStepInto", "actDebugStepOut", "-",
              "actToggleBreakpoint", "actClearAllBreakpoints"});

  QMenu* options = bar->addMenu(QStringLiteral("Options"));
  Settings1 = addEntry(options, "Settings1", QStringLiteral("Settings"));

  QMenu* tools = bar->addMenu(QStringLiteral("Tools"));
  HTML2JS1 = addEntry(tools, "HTML2JS1", QStringLiteral("HTML to JS Convertor"));
  HTMLtoPHPConvertor1 =
      addEntry(tools, "HTMLtoPHPConvertor1", QStringLiteral("HTML to PHP Convertor"));

  QMenu* help = bar->addMenu(QStringLiteral("Help"));
  OnlineHelp1 = addEntry(help, "OnlineHelp1", QStringLiteral("Online Help"), Qt::Key_F1);
  PHPManual1 = addEntry(help, "PHPManual1", QStringLiteral("PHP Manual"), Qt::Key_F2);
  Donate1 = addEntry(help, "Donate1", QStringLiteral("Donate ") + QLatin1String(kProductSiteName));
  Support1 = addEntry(help, "Support1", QStringLiteral("Web hosting ..."));
  help->addSeparator();
  Home1 = addEntry(help, "Home1", QStringLiteral("Visit Home"));
  GetLatestVersion1 = addEntry(help, "GetLatestVersion1", QStringLiteral("Get Latest Version ..."));
  help->addSeparator();
  About1 = addEntry(help, "About1", QStringLiteral("About ..."));
}

void TMainWindowUi::buildContextMenus(QMainWindow* window,
                                      const QHash<QString, QAction*>& actions) {
  pmpc = named(new QMenu(window), "pmpc");
  pmpc->addAction(actions.value(QStringLiteral("actFileClose")));
  mmCloseAllOthers = addEntry(pmpc, "mmCloseAllOthers", QStringLiteral("Close all others"));
  addActions(pmpc, actions, {"actFileCloseAll", "-", "actSearchGotoDir"});

  pmproject = named(new QMenu(window), "pmproject");
  mmProjectOpen = addEntry(pmproject, "mmProjectOpen", QStringLiteral("&Open..."),
                           QKeySequence(QStringLiteral("Ctrl+O")));
  mmProjectOpen->setShortcutVisibleInContextMenu(true);
  addActions(pmproject, actions, {"actFileNew", "-"});
  mmNewDirectory = addEntry(pmproject, "mmNewDirectory", QStringLiteral("New Directory"));
  mmOpenDirectory = addEntry(pmproject, "mmOpenDirectory", QStringLiteral("Open directory ..."));
  addActions(pmproject, actions, {"-", "actFileSave", "actFileSaveAs", "-"});
  mmRefresh = addEntry(pmproject, "mmRefresh", QStringLiteral("Refresh"));
  pmproject->addSeparator();
  mmRename = addEntry(pmproject, "mmRename", QStringLiteral("Rename"));
  mmMove = addEntry(pmproject, "mmMove", QStringLiteral("Move"));
  mmDelete = addEntry(pmproject, "mmDelete", QStringLiteral("Delete"));
}

void TMainWindowUi::buildStatusBar(QMainWindow* window) {
  StatusBar = named(window->statusBar(), "StatusBar");
  StatusBar->setSizeGripEnabled(true);
  constexpr std::array<int, 4> widths = {250, 80, 80, 50};
  for (size_t i = 0; i < widths.size(); ++i) {
    auto* panel = new QLabel;
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFixedWidth(widths[i]);
    panel->setFrameShape(QFrame::StyledPanel);
    StatusBar->addWidget(panel);
    statusPanels[i] = panel;
  }
}
