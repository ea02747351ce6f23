#pragma once

#include <array>

class QAction;
class QComboBox;
class QLabel;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QWidget;
class TActionTable;
class THtmlToolbar;
class TOutputView;
class TSearchResults;

// The controls of the main window, built in code the way a designer form would be. Every
// control carries its given name as member name and objectName. The window owns them all.
struct TMainWindowUi {
  // Builds layout, menus, toolbar and status bar of `window` around the given actions.
  void setupUi(QMainWindow* window, const TActionTable& actions);

  QToolBar* toolbar = nullptr;
  QComboBox* cmbfind = nullptr;

  QSplitter* spmsg = nullptr;       // vertical: the work area above, plmessage below
  QSplitter* sptemplate = nullptr;  // horizontal: editors and HTML bar left, pltemplate right
  QWidget* pltemplate = nullptr;
  QTreeWidget* tvproject = nullptr;
  QTabWidget* pcmain = nullptr;
  THtmlToolbar* plfastbar = nullptr;  // the HTML toolbar, below the editors

  QWidget* plmessage = nullptr;
  QTabWidget* pcinfo = nullptr;
  QPlainTextEdit* mmmsg = nullptr;
  QTreeView* sg = nullptr;
  TOutputView* mmcli = nullptr;             // PHP CLI Output
  TSearchResults* searchResults = nullptr;  // on the page "tssearchresults"

  QStatusBar* StatusBar = nullptr;
  std::array<QLabel*, 4> statusPanels{};

  QMenu* mnuRecentFiles = nullptr;
  QMenu* mmRecentProjects = nullptr;
  QAction* OpenConfigurationDirectory1 = nullptr;
  QAction* Settings1 = nullptr;
  QAction* HTML2JS1 = nullptr;
  QAction* HTMLtoPHPConvertor1 = nullptr;
  QAction* OnlineHelp1 = nullptr;
  QAction* PHPManual1 = nullptr;
  QAction* Home1 = nullptr;
  QAction* GetLatestVersion1 = nullptr;
  QAction* About1 = nullptr;  // "About ..."

  QMenu* pmpc = nullptr;  // tab menu of the editor tabs
  QAction* mmCloseAllOthers = nullptr;

 private:
  void buildWorkArea(QMainWindow* window);
  void buildMessagePane();
  void buildToolbar(QMainWindow* window, const TActionTable& actions);
  void buildMenus(QMainWindow* window, const TActionTable& actions);
  void buildContextMenus(QMainWindow* window, const TActionTable& actions);
  void buildStatusBar(QMainWindow* window);
};
