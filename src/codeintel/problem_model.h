#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "codeintel/problem.h"

class TProblemSet;

// The rows of the Problems pane: every problem of a TProblemSet, sorted by file (path), line
// and column, in the columns below. Follows the set: when a file's problems change only that
// file's rows are taken away and put back, so the rows of other files (and a selection in
// them) stay. UI thread only.
class TProblemModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TColumn { Severity, Message, File, Place, Source, ColumnCount };

  // `problems` is not owned and must outlive the model.
  explicit TProblemModel(const TProblemSet* problems, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // The file column shows the file's name, its tooltip the whole path; the message's tooltip
  // is the whole message.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The problem of `row`, which must be a row of the model.
  const TProblem& ProblemAt(int row) const { return rows_.at(row); }

 private:
  void FileChanged(const QString& path);

  const TProblemSet* problems_;
  QList<TProblem> rows_;
};
