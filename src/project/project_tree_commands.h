#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QTreeWidgetItem;
class QWidget;
class TActionTable;
class TFileManager;
class TProjectSettings;
class TProjectTree;
class TProjectTreeDrag;

// The commands of the main window's project tree: its popup menu (open, new directory, open
// directory, refresh, rename in place, move, delete), double click, and moving nodes by the
// Move dialog or by drag and drop. Files and folders change on disk; open documents follow
// renames and moves and close when their file is deleted. Messages go through Messages().
// UI thread only.
class TProjectTreeCommands final : public QObject {
  Q_OBJECT

 public:
  // The popup menu `pmproject` of the tree and its own entries; between them it shows the
  // window's New File, Save and Save As actions.
  struct TMenu {
    QMenu* pmproject = nullptr;
    QAction* mmProjectOpen = nullptr;
    QAction* mmNewDirectory = nullptr;
    QAction* mmOpenDirectory = nullptr;
    QAction* mmRefresh = nullptr;
    QAction* mmRename = nullptr;
    QAction* mmMove = nullptr;
    QAction* mmDelete = nullptr;
  };

  // Builds the tree's popup menu (owned by `window`) with the window's actions from `actions`
  // and shows it on a right click in the tree. `currentProject` answers the current project
  // (null without one); `openEditable` is the window's open path with its extension filter.
  // Nothing else is owned.
  TProjectTreeCommands(TProjectTree* tree, const TActionTable& actions, TFileManager* files,
                       std::function<TProjectSettings*()> currentProject,
                       std::function<void(const QString&)> openEditable, QWidget* window);

  // The popup's enabling rule: its commands need a project and a selected node.
  void pmprojectPopup();

  void OpenSelected();
  void NewDirectory();
  void OpenDirectory();
  void Refresh();
  // Starts editing the selected node's name; the rename happens when the edit is committed.
  void Rename();
  void Move();
  void Delete();

  // Moves the file or folder of `node` into the folder that `target` stands for (a file
  // stands for its folder). Refused, silently, onto the node itself or below it.
  void MoveTreeNode(QTreeWidgetItem* node, QTreeWidgetItem* target);

  TProjectTreeDrag* Drag() const { return drag_; }
  const TMenu& Menu() const { return menu_; }

 signals:
  // Open documents were renamed or closed: the window caption may change.
  void documentsChanged();

 private:
  friend class TRenameDelegate;
  struct TBase {
    QString directory;
    QTreeWidgetItem* node = nullptr;
  };
  static TMenu BuildMenu(const TActionTable& actions, QWidget* window);
  TBase baseOf(QTreeWidgetItem* selected) const;
  QString projectDirectory() const;
  void refill(QTreeWidgetItem* node, const QString& directory);
  void tvprojectEdited(QTreeWidgetItem* node, const QString& text);
  void tvprojectCancelEdit();
  // Tells the document manager that a file or folder moved.
  void documentsMoved(bool isDirectory, const QString& oldPath, const QString& newPath);
  void closeDocumentsUnder(const QString& folder);

  TProjectTree* tree_;
  TMenu menu_;
  TFileManager* files_;
  std::function<TProjectSettings*()> currentProject_;
  std::function<void(const QString&)> openEditable_;
  QWidget* window_;
  TProjectTreeDrag* drag_ = nullptr;
  QTreeWidgetItem* editing_ = nullptr;
};
