/*
 * Presents the engine's breakpoints as a flat table with one row each. The model holds only the
 * serials, in the engine's order, and looks the breakpoint itself up in the engine whenever a cell
 * is asked for, so no settings are duplicated here. Changes flow one way: a ticked box goes to the
 * engine, whose signals call Refresh, and that tells the views. Between a removal in the engine
 * and the next Refresh a serial may find nothing, which data and setData answer with an empty
 * value or false.
 */
#include "debugger/breakpoint_model.h"

#include <QStringList>

#include "debugger/breakpoint_texts.h"
#include "debugger/ide_debugger.h"

// ListedSerials reads engine_ while serials_ is being initialised, so engine_ has to be declared
// before serials_ in the class.
TBreakpointModel::TBreakpointModel(TIDEDebugger* engine, QObject* parent)
    : QAbstractTableModel(parent), engine_(engine), serials_(ListedSerials()) {
  connect(engine_, &TIDEDebugger::OnBreakpointsChange, this, &TBreakpointModel::Refresh);
  // Verified or not is told only while a session runs.
  connect(engine_, &TIDEDebugger::OnRunningStateChange, this, &TBreakpointModel::Refresh);
}

QList<int> TBreakpointModel::ListedSerials() const {
  QList<int> serials;
  for (const TBreakPoint& breakpoint : engine_->Breakpoints()) {
    serials << breakpoint.Serial;
  }
  return serials;
}

// Chooses between two notices. With serials 4, 7, 9 before and after, only contents can have
// changed, and dataChanged lets views keep their selection and scroll position. If 7 is gone or
// the order differs, the rows no longer match and the model is reset.
void TBreakpointModel::Refresh() {
  QList<int> serials = ListedSerials();
  if (serials == serials_) {
    // An empty table has no valid corner indexes to report.
    if (!serials_.isEmpty()) {
      emit dataChanged(index(0, 0), index(int(serials_.size()) - 1, kColumnCount - 1));
    }
    return;
  }
  // Views must hear of the reset before serials_ changes, since rowCount reads it.
  beginResetModel();
  serials_ = std::move(serials);
  endResetModel();
}

int TBreakpointModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a table have no children.
  return parent.isValid() ? 0 : int(serials_.size());
}

int TBreakpointModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

int TBreakpointModel::Serial(int row) const {
  // 0 stands for no breakpoint, which Breakpoint relies on to skip the lookup.
  return row >= 0 && row < serials_.size() ? serials_[row] : 0;
}

// Gives -1 for a serial that is not listed.
int TBreakpointModel::RowOf(int serial) const { return int(serials_.indexOf(serial)); }

// The pointer leads into the engine's own data, so use it at once and don't keep it across a
// change to the breakpoints.
const TBreakPoint* TBreakpointModel::Breakpoint(int row) const {
  const int serial = Serial(row);
  return serial ? engine_->FindBreakpoint(serial) : nullptr;
}

QString TBreakpointModel::StatusText(const TBreakPoint& breakpoint) const {
  // A problem goes first, so it stays visible after the session that reported it has ended.
  if (!breakpoint.Problem.isEmpty()) return breakpoint.Problem;
  if (!engine_->Debugging() || breakpoint.SentInSession == 0) return {};
  return breakpoint.Verified ? QStringLiteral("verified") : QStringLiteral("unverified");
}

QVariant TBreakpointModel::data(const QModelIndex& index, int role) const {
  const TBreakPoint* breakpoint = index.isValid() ? Breakpoint(index.row()) : nullptr;
  if (!breakpoint) return {};
  switch (role) {
    case kSerialRole:
      return breakpoint->Serial;
    case kProblemRole:
      // Answers for any column, so a view can mark the whole row.
      return !breakpoint->Problem.isEmpty();
    case Qt::CheckStateRole:
      // An empty value for the other columns keeps views from drawing a check box there.
      if (index.column() != colPlace) return {};
      return breakpoint->Enabled ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
      if (index.column() == colPlace) return BreakpointPlaceToolTip(*breakpoint);
      if (index.column() == colStatus) return StatusText(*breakpoint);
      return {};
    case Qt::TextAlignmentRole:
      if (index.column() == colHits) return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    case Qt::DisplayRole:
      break;
    default:
      return {};
  }
  switch (TColumn(index.column())) {
    case colPlace:
      return BreakpointPlaceText(*breakpoint);
    case colCondition:
      return breakpoint->Condition;
    case colHitCondition:
      return HitConditionText(*breakpoint);
    case colLogMessage:
      return breakpoint->LogMessage;
    case colHits:
      // Never sent: it has not had a session in which to be hit.
      return breakpoint->SentInSession ? QString::number(breakpoint->HitCount) : QString();
    case colStatus:
      return StatusText(*breakpoint);
  }
  return {};
}

bool TBreakpointModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const TBreakPoint* breakpoint = index.isValid() ? Breakpoint(index.row()) : nullptr;
  if (!breakpoint || index.column() != colPlace || role != Qt::CheckStateRole) return false;
  // Works on a copy: the engine has to receive the change through ChangeBreakpoint to be able to
  // announce it.
  TBreakPoint settings = *breakpoint;
  // Only a full tick enables; a partial check state counts as off.
  settings.Enabled = value.value<Qt::CheckState>() == Qt::Checked;
  // The engine tells the change, which updates the row.
  engine_->ChangeBreakpoint(settings.Serial, settings);
  return true;
}

Qt::ItemFlags TBreakpointModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.isValid() && index.column() == colPlace) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant TBreakpointModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (TColumn(section)) {
    case colPlace:
      return QStringLiteral("Breakpoint");
    case colCondition:
      return QStringLiteral("Condition");
    case colHitCondition:
      return QStringLiteral("Hit condition");
    case colLogMessage:
      return QStringLiteral("Log message");
    case colHits:
      return QStringLiteral("Hits");
    case colStatus:
      return QStringLiteral("Status");
  }
  return {};
}

// Writes the table as text, one line per row, taking the cells from data so that it shows what a
// view would. A row starts with [x] or [ ] for enabled or not, and a problem puts "!" before the
// last cell.
QString TBreakpointModel::Dump() const {
  QStringList lines;
  for (int row = 0; row < rowCount(); ++row) {
    const TBreakPoint* breakpoint = Breakpoint(row);
    QStringList cells;
    for (int column = colPlace; column < kColumnCount; ++column) {
      cells << data(index(row, column)).toString();
    }
    if (!breakpoint->Problem.isEmpty()) cells.last().prepend(QLatin1Char('!'));
    lines << (breakpoint->Enabled ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                 cells.join(QStringLiteral(" | "));
  }
  return lines.join(QLatin1Char('\n'));
}
