#pragma once

#include <QFrame>
#include <QString>

class QTreeView;
class TBreakInspector;
class TPropertyTree;
struct TEvaluation;

// The small window of a value hint: an evaluated expression as a tree of rows (name, type,
// value) that expands like the Watches pane's. A tool-tip window: it takes no focus, so the
// editor keeps the keyboard. It says when the mouse has left it; its owner decides when it goes.
class TValuePopup final : public QFrame {
  Q_OBJECT

 public:
  // `inspector` (not owned) answers the children of the rows expanded.
  TValuePopup(TBreakInspector* inspector, QWidget* parent);

  // Shows the value of `evaluation` (which must be ok) with its top left corner at `globalPos`.
  void ShowValue(const TEvaluation& evaluation, QPoint globalPos);
  // The expression shown; empty while hidden.
  const QString& Expression() const { return expression_; }
  TPropertyTree& Tree() const { return *tree_; }

 signals:
  void mouseLeft();

 protected:
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // As high as the rows shown, up to a limit past which the tree scrolls.
  void FitHeight();

  QTreeView* grid_;
  TPropertyTree* tree_;
  QString expression_;
};
