/*
 * Fills a QTreeWidget with folder levels read on demand. A folder node starts with one placeholder
 * child, which gives the view something to expand; the itemExpanded signal then leads to
 * Expanding, which throws the children away and reads the level from disk through LoadDirectory.
 * Nodes for files and folders carry their record inside the node, and Record tells them by item
 * type from plain nodes such as the root. Lookups walk the nodes present, so they find nothing in
 * a folder whose level has not been read.
 */
#include "project/project_tree.h"

#include <QFileInfo>
#include <QTreeWidget>

#include "project/tree_files.h"
#include "settings/app_settings.h"

namespace {

// Record casts a node on the strength of this type alone, so no other item class in the view may
// use it. Plain QTreeWidgetItem nodes keep the default type and so yield no record.
constexpr int kRecordNodeType = QTreeWidgetItem::UserType + 1;

class TRecordNode final : public QTreeWidgetItem {
 public:
  TRecordNode(const QString& text, PROJECT_TREEDATA data)
      : QTreeWidgetItem(QStringList(text), kRecordNodeType), record(std::move(data)) {}
  PROJECT_TREEDATA record;
};

QTreeWidgetItem* placeholder() {
  return new QTreeWidgetItem(QStringList(QStringLiteral("Loading ... ")));
}

void dump(const QTreeWidgetItem* node, int depth, QString& out) {
  out += QString(depth * 2, QLatin1Char(' ')) + node->text(0);
  const PROJECT_TREEDATA* record = TProjectTree::Record(const_cast<QTreeWidgetItem*>(node));
  if (record && record->isDirectory) out += QLatin1Char('/');
  out += QLatin1Char('\n');
  for (int i = 0; i < node->childCount(); ++i) dump(node->child(i), depth + 1, out);
}

QTreeWidgetItem* find(QTreeWidgetItem* node, const QString& path) {
  const PROJECT_TREEDATA* record = TProjectTree::Record(node);
  if (record && record->path == path) return node;
  for (int i = 0; i < node->childCount(); ++i) {
    if (QTreeWidgetItem* found = find(node->child(i), path)) return found;
  }
  return nullptr;
}

}  // namespace

TProjectTree::TProjectTree(QTreeWidget* view, TContent content, QObject* parent)
    : QObject(parent), view_(view), content_(content) {
  connect(view_, &QTreeWidget::itemExpanded, this, &TProjectTree::Expanding);
}

PROJECT_TREEDATA* TProjectTree::Record(QTreeWidgetItem* node) {
  if (!node || node->type() != kRecordNodeType) return nullptr;
  return &static_cast<TRecordNode*>(node)->record;
}

QTreeWidgetItem* TProjectTree::newNode(const QString& text, const PROJECT_TREEDATA& record) {
  auto* node = new TRecordNode(text, record);
  node->setIcon(0, icons_.icon(QFileInfo(record.path)));
  if (record.isDirectory) node->addChild(placeholder());
  return node;
}

QTreeWidgetItem* TProjectTree::AddNode(QTreeWidgetItem* parent, const QString& text,
                                       const PROJECT_TREEDATA& record) {
  QTreeWidgetItem* node = newNode(text, record);
  if (parent) {
    parent->addChild(node);
  } else {
    view_->addTopLevelItem(node);
  }
  return node;
}

// Appends to what `parent` already holds, so a caller that reads a level again deletes the
// children first. `parent` must not be null.
void TProjectTree::LoadDirectory(QTreeWidgetItem* parent, const QString& directory) {
  const TTreeFolderEntries entries = ReadTreeFolder(directory, appSettings.projectExtensions,
                                                    content_ == TContent::DirectoriesOnly);
  QList<QTreeWidgetItem*> nodes;
  nodes.reserve(entries.directories.size() + entries.files.size());
  for (const QString& path : entries.directories) {
    nodes << newNode(QFileInfo(path).fileName(), {true, false, path});
  }
  for (const QString& path : entries.files) {
    nodes << newNode(QFileInfo(path).fileName(), {false, false, path});
  }
  // One insertion for the whole level: the view updates once.
  parent->addChildren(nodes);
}

void TProjectTree::ShowProject(const QString& name, const QString& directory) {
  ClearTree();
  auto* root = new QTreeWidgetItem(QStringList(name));
  // The root joins the view before it is expanded, because setExpanded works through the view the
  // item is in. The expansion signal reaches Expanding, which returns at once as the root has no
  // record, so the level is not read twice.
  view_->addTopLevelItem(root);
  LoadDirectory(root, directory);
  root->setExpanded(true);
}

void TProjectTree::ShowNoProject() {
  ClearTree();
  view_->addTopLevelItem(new QTreeWidgetItem(QStringList(QStringLiteral("No project loaded"))));
}

void TProjectTree::ClearTree() { view_->clear(); }

void TProjectTree::DeleteChildren(QTreeWidgetItem* node) {
  if (!node) node = FirstNode();
  if (!node) return;
  qDeleteAll(node->takeChildren());
}

QTreeWidgetItem* TProjectTree::FirstNode() const { return view_->topLevelItem(0); }

QTreeWidgetItem* TProjectTree::Selected() const {
  const QList<QTreeWidgetItem*> selected = view_->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

QTreeWidgetItem* TProjectTree::FindNode(const QString& path) const {
  for (int i = 0; i < view_->topLevelItemCount(); ++i) {
    if (QTreeWidgetItem* found = find(view_->topLevelItem(i), path)) return found;
  }
  return nullptr;
}

bool TProjectTree::IsSameOrBelow(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor) {
  for (; node; node = node->parent()) {
    if (node == ancestor) return true;
  }
  return false;
}

QString TProjectTree::Dump() const {
  QString out;
  for (int i = 0; i < view_->topLevelItemCount(); ++i) dump(view_->topLevelItem(i), 0, out);
  return out;
}

void TProjectTree::Expanding(QTreeWidgetItem* node) {
  const PROJECT_TREEDATA* record = Record(node);
  if (!record || !record->isDirectory || record->childrenLoaded) return;
  const QString path = record->path;
  // Removes the placeholder or the level of an earlier expansion. A folder that turns out empty is
  // left with no child, so the view has nothing to expand there until the folder is read again.
  DeleteChildren(node);
  LoadDirectory(node, path);
}
