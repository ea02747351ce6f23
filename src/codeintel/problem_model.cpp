/*
 * Keeps a flat copy of a TProblemSet as table rows and serves it to item views. The constructor
 * copies the rows file by file; afterwards FileChanged swaps one file's block whenever the set
 * names that path. The binary search there depends on rows_ being sorted by path with QString's <,
 * so Files() has to give the paths in that order for the first fill. Changes to the rows stand
 * between the begin and end calls that QAbstractItemModel demands, which keeps the views in step.
 */
#include "codeintel/problem_model.h"

#include <QFileInfo>
#include <algorithm>

#include "codeintel/problem_set.h"
#include "codeintel/problem_texts.h"

TProblemModel::TProblemModel(const TProblemSet* problems, QObject* parent)
    : QAbstractTableModel(parent), problems_(problems) {
  for (const QString& path : problems_->Files()) rows_ += problems_->ProblemsOf(path);
  connect(problems_, &TProblemSet::problemsChanged, this, &TProblemModel::FileChanged);
}

void TProblemModel::FileChanged(const QString& path) {
  // The rows of a file stand together, where its path sorts among the others.
  const auto first =
      std::lower_bound(rows_.cbegin(), rows_.cend(), path,
                       [](const TProblem& row, const QString& p) { return row.path < p; });
  const auto last =
      std::find_if(first, rows_.cend(), [&path](const TProblem& row) { return row.path != path; });
  // Kept as an index because removing rows invalidates the iterators. With rows of files a, a, c,
  // a change of a gives from 0 and count 2; a change of b gives from 2 and count 0, the place to
  // insert.
  const int from = int(first - rows_.cbegin());
  const int count = int(last - first);
  if (count > 0) {
    // Both row numbers are inclusive: from 4 with count 3 means rows 4 to 6.
    beginRemoveRows({}, from, from + count - 1);
    rows_.remove(from, count);
    endRemoveRows();
  }
  const QList<TProblem> now = problems_->ProblemsOf(path);
  if (now.isEmpty()) return;
  beginInsertRows({}, from, from + int(now.size()) - 1);
  for (int i = 0; i < now.size(); ++i) rows_.insert(from + i, now.at(i));
  endInsertRows();
}

int TProblemModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a table have no children.
  return parent.isValid() ? 0 : int(rows_.size());
}

int TProblemModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TProblemModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  const TProblem& problem = rows_.at(index.row());
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case Severity:
        return SeverityText(problem.severity);
      case Message:
        // One line in the row; the tooltip has it whole.
        return problem.message.simplified();
      case File:
        return QFileInfo(problem.path).fileName();
      case Place:
        return ProblemPlaceText(problem);
      case Source:
        return problem.source;
    }
  } else if (role == Qt::ToolTipRole) {
    if (index.column() == File) return problem.path;
    if (index.column() == Message) return problem.message;
  }
  return {};
}

QVariant TProblemModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case Severity:
      return QStringLiteral("Severity");
    case Message:
      return QStringLiteral("Message");
    case File:
      return QStringLiteral("File");
    case Place:
      return QStringLiteral("Line");
    case Source:
      return QStringLiteral("Source");
  }
  return {};
}
