#pragma once

#include <QAbstractTableModel>
#include <QList>

class TIDEDebugger;
struct TBreakPoint;

// The engine's breakpoints as a table, one row each in the engine's order (those waiting to be
// removed from Xdebug left out): where it is, with a check box that enables and disables it, its
// condition, hit condition and log message, how often it was hit in the current or last session,
// and its status: the problem Xdebug or PHP's parser found with it, else during a session
// whether Xdebug verified it. Follows the engine by itself: a change of the rows resets the
// model, a change of their values only tells what changed. UI thread only.
class TBreakpointModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TColumn { colPlace, colCondition, colHitCondition, colLogMessage, colHits, colStatus };
  static constexpr int kColumnCount = colStatus + 1;
  // The breakpoint's serial (an int), in every column.
  static constexpr int kSerialRole = Qt::UserRole;
  // Whether the status is a problem (a bool), in every column.
  static constexpr int kProblemRole = Qt::UserRole + 1;

  // `engine` is not owned and must outlive the model.
  explicit TBreakpointModel(TIDEDebugger* engine, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // The check box of the place column enables or disables the breakpoint in the engine.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The serial of the breakpoint in `row`; 0 outside the table.
  int Serial(int row) const;
  // The row of the breakpoint `serial`; -1 when it is not listed.
  int RowOf(int serial) const;
  // The breakpoint in `row`, or null. Valid until the engine's list changes.
  const TBreakPoint* Breakpoint(int row) const;

  // The rows as text, one line each: "[x] place | condition | hit condition | log message |
  // hits | status", "[ ]" for a disabled breakpoint and "!" before a problem.
  QString Dump() const;

 private:
  void Refresh();
  QList<int> ListedSerials() const;
  QString StatusText(const TBreakPoint& breakpoint) const;

  TIDEDebugger* engine_;
  QList<int> serials_;  // by row
};
