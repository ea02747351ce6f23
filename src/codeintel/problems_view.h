#pragma once

#include <QTreeView>

#include "codeintel/problem.h"

class TProblemModel;

// The list of the Problems pane: the rows of a TProblemModel, one line each. Enter or a double
// click on a row asks for its problem to be shown (problemActivated). UI thread only.
class TProblemsView final : public QTreeView {
  Q_OBJECT

 public:
  // `model` is not owned and must outlive the view.
  explicit TProblemsView(TProblemModel* model, QWidget* parent = nullptr);

 signals:
  void problemActivated(const TProblem& problem);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Activate(const QModelIndex& index);

  TProblemModel* model_;
};
