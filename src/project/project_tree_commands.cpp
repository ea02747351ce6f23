/*
 * Carries out the context menu, double-click, in-place rename and drop actions of the project
 * tree. Handlers take the selected node, change the disk first, and then bring the nodes, their
 * records and the open documents into line with it. Creating a folder, refreshing and moving end
 * in refill, which reads one level again; renaming patches the records in place, and deleting
 * removes just the one node. Menu moves and drops share MoveTreeNode. A rename spans several
 * events, and editing_ holds its node from Rename until the editor closes.
 */
#include "project/project_tree_commands.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QUrl>

#include "base/path_helpers.h"
#include "editor/file_manager.h"
#include "project/move_dialog.h"
#include "project/new_dir_dialog.h"
#include "project/project_settings.h"
#include "project/project_tree.h"
#include "project/project_tree_drag.h"
#include "project/tree_files.h"
#include "widgets/action_table.h"
#include "widgets/desktop_service.h"
#include "widgets/menu_entry.h"
#include "widgets/message_service.h"
#include "widgets/object_name.h"

// In-place renaming: a committed edit goes to the commands, which rename on disk and set the
// node's text only when that worked.
class TRenameDelegate final : public QStyledItemDelegate {
 public:
  explicit TRenameDelegate(TProjectTreeCommands* commands)
      : QStyledItemDelegate(commands), commands_(commands) {
    // An edit that is accepted is committed before closeEditor is emitted, so editing_ is still
    // set when setModelData runs. A cancelled edit emits closeEditor alone, and both ways end in
    // the same cleanup.
    connect(this, &QAbstractItemDelegate::closeEditor, commands,
            [commands] { commands->tvprojectCancelEdit(); });
  }

  // Leaves the model untouched on purpose: the node keeps its old text unless tvprojectEdited sets
  // the new one.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && commands_->editing_) {
      commands_->tvprojectEdited(commands_->editing_, line->text());
    }
  }

 private:
  TProjectTreeCommands* commands_;
};

namespace {

void setReadOnly(QTreeWidgetItem* node, bool readOnly) {
  // The editor can close while no rename is in progress, and then editing_ is null.
  if (!node) return;
  node->setFlags(readOnly ? node->flags() & ~Qt::ItemIsEditable
                          : node->flags() | Qt::ItemIsEditable);
}

// Records below `node` that still name paths below `oldFolder` move along with it.
void renameRecordsBelow(QTreeWidgetItem* node, const QString& oldFolder, const QString& newFolder) {
  for (int i = 0; i < node->childCount(); ++i) {
    QTreeWidgetItem* child = node->child(i);
    if (PROJECT_TREEDATA* record = TProjectTree::Record(child)) {
      // Swaps the leading folder and keeps the rest: with "/p/a" renamed to "/p/b", "/p/a/x.php"
      // loses its first 4 characters and becomes "/p/b/x.php". Both folders must be given without
      // a trailing '/'.
      record->path = newFolder + record->path.mid(oldFolder.size());
    }
    renameRecordsBelow(child, oldFolder, newFolder);
  }
}

}  // namespace

TProjectTreeCommands::TProjectTreeCommands(TProjectTree* tree, const TActionTable& actions,
                                           TFileManager* files,
                                           std::function<TProjectSettings*()> currentProject,
                                           std::function<void(const QString&)> openEditable,
                                           QWidget* window)
    : QObject(window),
      tree_(tree),
      menu_(BuildMenu(actions, window)),
      files_(files),
      currentProject_(std::move(currentProject)),
      openEditable_(std::move(openEditable)),
      window_(window) {
  QTreeWidget* view = tree_->View();
  // Clicks and keys never start an edit in the view; Rename is the way in, as it sets editing_
  // first.
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setItemDelegate(new TRenameDelegate(this));
  drag_ = new TProjectTreeDrag(
      tree_, [this](QTreeWidgetItem* node, QTreeWidgetItem* target) { MoveTreeNode(node, target); },
      this);

  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
    // A scroll area reports the position in viewport coordinates, so the viewport does the
    // mapping; the view itself would be off by its frame.
    menu_.pmproject->popup(view->viewport()->mapToGlobal(at));
  });
  connect(menu_.pmproject, &QMenu::aboutToShow, this, &TProjectTreeCommands::pmprojectPopup);
  connect(menu_.mmProjectOpen, &QAction::triggered, this, &TProjectTreeCommands::OpenSelected);
  connect(view, &QTreeWidget::itemDoubleClicked, this, &TProjectTreeCommands::OpenSelected);
  connect(menu_.mmNewDirectory, &QAction::triggered, this, &TProjectTreeCommands::NewDirectory);
  connect(menu_.mmOpenDirectory, &QAction::triggered, this, &TProjectTreeCommands::OpenDirectory);
  connect(menu_.mmRefresh, &QAction::triggered, this, &TProjectTreeCommands::Refresh);
  connect(menu_.mmRename, &QAction::triggered, this, &TProjectTreeCommands::Rename);
  connect(menu_.mmMove, &QAction::triggered, this, &TProjectTreeCommands::Move);
  connect(menu_.mmDelete, &QAction::triggered, this, &TProjectTreeCommands::Delete);
  // Sets the entries for the state at start. This calls currentProject_ during construction, so it
  // must already be callable.
  pmprojectPopup();
}

TProjectTreeCommands::TMenu TProjectTreeCommands::BuildMenu(const TActionTable& actions,
                                                            QWidget* window) {
  TMenu menu;
  menu.pmproject = named(new QMenu(window), "pmproject");
  menu.mmProjectOpen = AddMenuEntry(menu.pmproject, "mmProjectOpen", QStringLiteral("&Open..."),
                                    QKeySequence(QStringLiteral("Ctrl+O")));
  menu.mmProjectOpen->setShortcutVisibleInContextMenu(true);
  actions.AddTo(menu.pmproject, {"actFileNew", "-"});
  menu.mmNewDirectory =
      AddMenuEntry(menu.pmproject, "mmNewDirectory", QStringLiteral("New &Directory"));
  menu.mmOpenDirectory =
      AddMenuEntry(menu.pmproject, "mmOpenDirectory", QStringLiteral("Open d&irectory ..."));
  actions.AddTo(menu.pmproject, {"-", "actFileSave", "actFileSaveAs", "-"});
  menu.mmRefresh = AddMenuEntry(menu.pmproject, "mmRefresh", QStringLiteral("Re&fresh"));
  menu.pmproject->addSeparator();
  menu.mmRename = AddMenuEntry(menu.pmproject, "mmRename", QStringLiteral("Rena&me"));
  menu.mmMove = AddMenuEntry(menu.pmproject, "mmMove", QStringLiteral("Mo&ve"));
  menu.mmDelete = AddMenuEntry(menu.pmproject, "mmDelete", QStringLiteral("De&lete"));
  return menu;
}

// Any selected node enables all the entries, even one without a record such as the root; Rename,
// Move and Delete turn that node down themselves with a message. The actions that came from the
// action table are not touched here.
void TProjectTreeCommands::pmprojectPopup() {
  const bool enabled = currentProject_() != nullptr && tree_->Selected() != nullptr;
  for (QAction* entry : {menu_.mmProjectOpen, menu_.mmNewDirectory, menu_.mmOpenDirectory,
                         menu_.mmRefresh, menu_.mmRename, menu_.mmMove, menu_.mmDelete}) {
    entry->setEnabled(enabled);
  }
}

QString TProjectTreeCommands::projectDirectory() const {
  const TProjectSettings* project = currentProject_();
  return project ? project->Directory() : QString();
}

// Finds the folder a command works in and the node that shows its level. A folder stands for
// itself; a file "/p/src/a.php" gives "/p/src/" and its parent node; a node without a record, or
// null, gives the project directory and the first node. The directory may or may not end with '/',
// and the node is null when the tree is empty.
TProjectTreeCommands::TBase TProjectTreeCommands::baseOf(QTreeWidgetItem* selected) const {
  const PROJECT_TREEDATA* record = TProjectTree::Record(selected);
  if (!record) return {projectDirectory(), tree_->FirstNode()};
  if (record->isDirectory) return {record->path, selected};
  return {DirectoryPart(record->path), selected->parent()};
}

// Frees every node below `node`, so pointers to them are dead afterwards. `node` must not be null.
// If it was collapsed and has a folder record, expanding it makes the tree read the level once
// more.
void TProjectTreeCommands::refill(QTreeWidgetItem* node, const QString& directory) {
  tree_->DeleteChildren(node);
  tree_->LoadDirectory(node, directory);
  node->setExpanded(true);
}

void TProjectTreeCommands::OpenSelected() {
  const PROJECT_TREEDATA* record = TProjectTree::Record(tree_->Selected());
  if (record && !record->isDirectory) openEditable_(record->path);
}

void TProjectTreeCommands::NewDirectory() {
  QTreeWidgetItem* selected = tree_->Selected();
  if (!selected) return;
  const TBase base = baseOf(selected);
  QString directory = base.directory;
  // A folder record has no trailing '/': without this, "/p/src" and the name "new" would join to
  // "/p/srcnew".
  AddTrailingSeparator(directory);
  QString name;
  if (!ShowNewDirDialog(directory, name, window_)) return;
  QString error;
  if (!CreateFolderPath(directory + name, error)) {
    Messages().ShowMessage(window_, error);
    return;
  }
  refill(base.node, directory);
}

void TProjectTreeCommands::OpenDirectory() {
  const TBase base = baseOf(tree_->Selected());
  // The directory is empty without a project and for the default project, and then nothing is
  // opened.
  if (!base.directory.isEmpty()) Desktop().OpenUrl(QUrl::fromLocalFile(base.directory));
}

void TProjectTreeCommands::Refresh() {
  const TBase base = baseOf(tree_->Selected());
  if (!base.directory.isEmpty() && base.node) refill(base.node, base.directory);
}

void TProjectTreeCommands::Rename() {
  QTreeWidgetItem* selected = tree_->Selected();
  if (!selected) {
    Messages().ShowMessage(window_, QStringLiteral("Please select a file or folder to rename."));
    return;
  }
  if (!TProjectTree::Record(selected)) {
    Messages().ShowMessage(window_, QStringLiteral("This item cannot be renamed."));
    return;
  }
  editing_ = selected;
  // The view refuses to edit an item without the editable flag, so the flag is set just for this
  // edit and tvprojectCancelEdit takes it away again.
  setReadOnly(selected, false);
  tree_->View()->editItem(selected);
}

void TProjectTreeCommands::tvprojectCancelEdit() {
  setReadOnly(editing_, true);
  editing_ = nullptr;
}

void TProjectTreeCommands::tvprojectEdited(QTreeWidgetItem* node, const QString& text) {
  PROJECT_TREEDATA* record = TProjectTree::Record(node);
  if (!record) return;
  // Trimming serves this test only; the name is used as it was typed.
  if (text.trimmed().isEmpty()) {
    Messages().ShowMessage(window_, QStringLiteral("The new name is empty."));
    return;
  }
  // A copy, because record->path is overwritten below while the old path is still needed for the
  // child records and the documents.
  const QString oldPath = record->path;
  const QString newPath = DirectoryPart(oldPath) + text;
  if (newPath == oldPath) return;
  QString error;
  if (!MovePath(oldPath, newPath, error)) {
    Messages().ShowMessage(window_, error);
    return;
  }
  record->path = newPath;
  node->setText(0, text);
  // Only levels already read have records to change. An unread folder is later read from its own
  // record's new path.
  if (record->isDirectory) renameRecordsBelow(node, oldPath, newPath);
  documentsMoved(record->isDirectory, oldPath, newPath);
}

void TProjectTreeCommands::documentsMoved(bool isDirectory, const QString& oldPath,
                                          const QString& newPath) {
  if (isDirectory) {
    files_->RenameDocumentsUnder(oldPath, newPath);
  } else {
    files_->RenameDocument(oldPath, newPath);
  }
  emit documentsChanged();
}

void TProjectTreeCommands::closeDocumentsUnder(const QString& folder) {
  QString prefix = folder;
  // The separator keeps siblings out: "/p/a/" matches "/p/a/x.php" but not "/p/ab/x.php".
  AddTrailingSeparator(prefix);
  QStringList paths;
  // The paths are collected before the first close, so the list is not walked while documents are
  // being closed.
  for (const TOpenFileInfo& document : files_->Documents()) {
    if (!document.IsNew && document.FileName.startsWith(prefix, PlatformCaseRule())) {
      paths << document.FileName;
    }
  }
  for (const QString& path : paths) files_->CloseDocumentByPath(path);
}

void TProjectTreeCommands::Delete() {
  QTreeWidgetItem* selected = tree_->Selected();
  if (!selected) {
    Messages().ShowMessage(window_, QStringLiteral("Please select a file."));
    return;
  }
  const PROJECT_TREEDATA* record = TProjectTree::Record(selected);
  if (!record) {
    Messages().ShowMessage(window_, QStringLiteral("This item cannot be deleted."));
    return;
  }
  if (Messages().Ask(window_,
                     QStringLiteral("Do you really want to delete the file from the disk?"),
                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
    return;
  }
  const QString path = record->path;
  if (record->isDirectory) {
    closeDocumentsUnder(path);
  } else {
    files_->CloseDocumentByPath(path);
  }
  // Sent before the deletion is tried, since the documents are closed by now even if DeletePath
  // fails.
  emit documentsChanged();
  QString error;
  if (!DeletePath(path, error)) {
    Messages().ShowMessage(window_, error);
    return;
  }
  // Takes the node out of the view and frees its record, so `record` must not be used after this.
  delete selected;
}

void TProjectTreeCommands::Move() {
  QTreeWidgetItem* selected = tree_->Selected();
  if (!selected) {
    Messages().ShowMessage(window_, QStringLiteral("Please select a file or folder."));
    return;
  }
  if (!TProjectTree::Record(selected)) {
    Messages().ShowMessage(window_, QStringLiteral("The selected item cannot be moved."));
    return;
  }
  const QString project = projectDirectory();
  QString chosen;
  if (!ShowMoveDialog(project, chosen, window_)) return;
  QTreeWidgetItem* target = tree_->FindNode(chosen);
  // The root has no record, so FindNode cannot find it by the project directory.
  if (!target && chosen == project) target = tree_->FirstNode();
  if (target) MoveTreeNode(selected, target);
}

void TProjectTreeCommands::MoveTreeNode(QTreeWidgetItem* node, QTreeWidgetItem* target) {
  PROJECT_TREEDATA* record = TProjectTree::Record(node);
  if (!record || !target) return;
  // Holds for a target without a record, such as the root. A file as target stands for the folder
  // it lies in.
  QString targetDirectory = projectDirectory();
  if (const PROJECT_TREEDATA* targetRecord = TProjectTree::Record(target)) {
    if (targetRecord->isDirectory) {
      targetDirectory = targetRecord->path;
    } else {
      targetDirectory = DirectoryPart(targetRecord->path);
      target = target->parent();
    }
  }
  // A folder cannot go into itself; its node would be deleted below with the target in it.
  if (!target || TProjectTree::IsSameOrBelow(target, node)) return;
  AddTrailingSeparator(targetDirectory);
  const QString oldPath = record->path;
  // Repeats the test above by path, in case the nodes do not show the relation. With "/p/a" moved,
  // "/p/a/b/" is refused while "/p/ab/" is not; the target's trailing '/' also catches "/p/a"
  // itself.
  if (record->isDirectory && targetDirectory.startsWith(oldPath + QLatin1Char('/'))) return;
  const QString newPath = targetDirectory + QFileInfo(oldPath).fileName();
  // Dropping "/p/src/a.php" on "/p/src" or on a file in it gives the same path, and nothing
  // happens.
  if (newPath == oldPath) return;

  QString error;
  if (MovePath(oldPath, newPath, error)) {
    record->path = newPath;
    documentsMoved(record->isDirectory, oldPath, newPath);
  } else {
    Messages().ShowMessage(window_, error);
  }
  // Must come before refill: when the node lies deeper below the target, as in a move up to the
  // root, refill would free it and this would delete it a second time.
  delete node;
  refill(target, targetDirectory);
  // Comes last, after nodes that the drag helper might remember have been deleted.
  drag_->ForgetDragOverNode();
}
