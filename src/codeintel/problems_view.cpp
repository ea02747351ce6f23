/*
 * Sets up a flat, read-only, single-selection list over the model and turns a double click or
 * Enter into one signal. Both ways meet in Activate(), which looks the problem up in the model by
 * row number.
 */
#include "codeintel/problems_view.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "codeintel/problem_model.h"

TProblemsView::TProblemsView(TProblemModel* model, QWidget* parent)
    : QTreeView(parent), model_(model) {
  setObjectName(QStringLiteral("ProblemsView"));
  setModel(model_);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  header()->setStretchLastSection(false);
  // Columns fit the rows in view: measuring a thousand rows at every change of a file's
  // problems would cost more than the change itself.
  header()->setResizeContentsPrecision(0);
  // The message takes the width the other columns leave, which is why stretching the last section
  // is switched off above.
  for (int column = 0; column < TProblemModel::ColumnCount; ++column) {
    header()->setSectionResizeMode(column, column == TProblemModel::Message
                                               ? QHeaderView::Stretch
                                               : QHeaderView::ResizeToContents);
  }
  connect(this, &QAbstractItemView::doubleClicked, this, &TProblemsView::Activate);
}

void TProblemsView::keyPressEvent(QKeyEvent* event) {
  // Key_Enter is the one on the keypad. Without a current row the key goes on to the base class.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      currentIndex().isValid()) {
    Activate(currentIndex());
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void TProblemsView::Activate(const QModelIndex& index) {
  if (index.isValid()) emit problemActivated(model_->ProblemAt(index.row()));
}
