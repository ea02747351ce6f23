/*
 * Filters the drag events of the tree's viewport: drags in the tree's own format are answered
 * here, and all other events pass on. A movement checks the node under the pointer, closes the
 * folder hovered before it and restarts the timer, which opens the hovered folder when it fires. A
 * drop stops the timer and hands both nodes to move_. The dragged node is taken from the tree's
 * selection, not from the drag's data.
 */
#include "project/project_tree_drag.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>

#include "project/project_tree.h"

namespace {

// What a QTreeWidget puts into the drags it starts.
const QString kTreeDragFormat = QStringLiteral("application/x-qabstractitemmodeldatalist");

}  // namespace

TProjectTreeDrag::TProjectTreeDrag(TProjectTree* tree,
                                   std::function<void(QTreeWidgetItem*, QTreeWidgetItem*)> move,
                                   QObject* parent)
    : QObject(parent), tree_(tree), move_(std::move(move)) {
  QTreeWidget* view = tree_->View();
  view->setDragEnabled(true);
  view->setDragDropMode(QAbstractItemView::DragDrop);
  view->setDefaultDropAction(Qt::MoveAction);
  // Drag events of an item view arrive at its viewport, so a filter on the view itself would miss
  // them.
  view->viewport()->installEventFilter(this);
  timer_.setInterval(1000);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &TProjectTreeDrag::dragovertimerTimer);
}

bool TProjectTreeDrag::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
    return QObject::eventFilter(watched, event);
  }
  // The cast holds for all three types: QDragEnterEvent and QDragMoveEvent derive from QDropEvent.
  auto* drop = static_cast<QDropEvent*>(event);
  if (!drop->mimeData()->hasFormat(kTreeDragFormat)) return QObject::eventFilter(watched, event);
  if (type == QEvent::Drop) {
    tvprojectDragDrop(drop);
  } else if (tvprojectDragOver(static_cast<QDragMoveEvent*>(event))) {
    drop->acceptProposedAction();
  } else {
    drop->ignore();
  }
  return true;
}

bool TProjectTreeDrag::tvprojectDragOver(QDragMoveEvent* event) {
  QTreeWidgetItem* node = tree_->View()->itemAt(event->position().toPoint());
  // Empty space accepts the drag, but a drop there moves nothing because its target is null.
  if (!node) return true;
  const PROJECT_TREEDATA* record = TProjectTree::Record(node);
  if (!record) return false;
  QTreeWidgetItem* dragged = tree_->Selected();
  // While src is dragged, both src and src/lib refuse it: a folder cannot move into its own
  // content.
  if (dragged && TProjectTree::IsSameOrBelow(node, dragged)) return false;

  QTreeWidgetItem* previous = DragOverNode();
  // With src hovered last, going on to src/a.php keeps src open, while going to docs closes it.
  if (previous && !TProjectTree::IsSameOrBelow(node, previous)) previous->setExpanded(false);
  if (record->isDirectory) {
    dragOverPath_ = record->path;
    timer_.start();  // each movement starts the count again
  }
  return true;
}

void TProjectTreeDrag::tvprojectDragDrop(QDropEvent* event) {
  // A pending count would otherwise still open a folder after the drop.
  timer_.stop();
  QTreeWidgetItem* target = tree_->View()->itemAt(event->position().toPoint());
  QTreeWidgetItem* dragged = tree_->Selected();
  // The tree is rebuilt here; a move action would make the view delete the dragged rows.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  if (target && TProjectTree::Record(dragged)) move_(dragged, target);
}

QTreeWidgetItem* TProjectTreeDrag::DragOverNode() const {
  return dragOverPath_.isEmpty() ? nullptr : tree_->FindNode(dragOverPath_);
}

void TProjectTreeDrag::dragovertimerTimer() {
  if (QTreeWidgetItem* node = DragOverNode()) node->setExpanded(true);
}
