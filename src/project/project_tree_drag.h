#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QDragMoveEvent;
class QDropEvent;
class QTreeWidgetItem;
class TProjectTree;

// Drag and drop of nodes inside a project tree: decides where a drop is allowed, opens a
// folder the pointer rests on for `dragovertimer`'s interval, and hands a drop to `move`
// (the dragged node, the node under the pointer). Drags from elsewhere (files from the
// desktop) are left to the window. UI thread only.
class TProjectTreeDrag final : public QObject {
  Q_OBJECT

 public:
  TProjectTreeDrag(TProjectTree* tree, std::function<void(QTreeWidgetItem*, QTreeWidgetItem*)> move,
                   QObject* parent = nullptr);

  // The folder node the pointer last rested on during a drag, or null.
  QTreeWidgetItem* DragOverNode() const;
  void ForgetDragOverNode() { dragOverPath_.clear(); }
  const QTimer& dragovertimer() const { return timer_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool tvprojectDragOver(QDragMoveEvent* event);
  void tvprojectDragDrop(QDropEvent* event);
  void dragovertimerTimer();

  TProjectTree* tree_;
  std::function<void(QTreeWidgetItem*, QTreeWidgetItem*)> move_;
  // Kept as a path: refills of the tree delete nodes under a drag.
  QString dragOverPath_;
  QTimer timer_;
};
