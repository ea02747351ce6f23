#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <map>

#include "debugger/property_tree.h"
#include "debugger/value_changes.h"

class QAction;
class QMenu;
class QTreeView;
class TBreakInspector;
struct TScope;
class TWatchEditDelegate;

// The Watches pane: what the inspector knows of the break, in the grid it is given. From the
// top: the group "Watch expressions" (each expression with its value, or its error in the error
// colour, then a row "Add expression…"), the row "Return value" after a step out of a function,
// then one group per scope of the selected frame: Locals (expanded at first), Superglobals,
// User defined constants (collapsed at first). Rows stay expanded across steps and frames by
// group and full name (see TPropertyTree).
//
// A value that differs from the one its frame showed at the previous break is bold. When the
// script runs on and does not stop again at once, the values are greyed; when the session ends
// only the expressions stay.
//
// The user adds a watch expression with Insert, the context menu's "Add Watch…" or the row
// "Add expression…", edits one with F2 or a double-click on it (an emptied one is removed) and
// removes one with Delete or the context menu. At a break, F2 or a double-click on a variable's
// value edits the value in place (starting from it as PHP source when it is a scalar); Enter
// sets it in the script, and a failure is told through the message service. Elsewhere a
// double-click opens the value viewer; the context menu also has "Show Value…" and "Copy Value".
//
// UI thread only.
class TWatchesView final : public QObject {
  Q_OBJECT

 public:
  // Neither `grid` nor `inspector` is owned; both must outlive this object.
  TWatchesView(QTreeView* grid, TBreakInspector* inspector, QObject* parent = nullptr);

  TPropertyTree& Tree() const { return *tree_; }
  // The rows as TPropertyTree::Dump shows them.
  QString Dump() const;

  // The row "Add expression…", and the expression row of each watch expression.
  TPropertyRow* AddRow() const;
  TPropertyRow* WatchRow(int index) const;

  // Starts editing: a new expression in the row "Add expression…"; the expression of a watch
  // row; the value of a variable (at a break, for a variable Xdebug can name). False when the
  // row cannot be edited so.
  bool AddWatch();
  bool EditWatch(TPropertyRow* row);
  bool EditValue(TPropertyRow* row);
  // Removes the watch expression of a watch row; false for any other row.
  bool RemoveWatch(const TPropertyRow* row);

  // The context menu's entries, by object name: AddWatch1, RemoveWatch1, ShowValue1, CopyValue1
  // (not "act…": they are no actions of the window's table). They act on the grid's current row.
  QAction* Action(const char* name) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class TShown { Expressions, Values, StaleValues };
  enum class TEdit { None, NewExpression, Expression, Value };

  void Rebuild();
  void AddWatchRows(bool withValues);
  void AddScopeRows();
  void PrepareScope(int index);
  static QString ScopeKey(const TScope& scope);
  // The frame whose values are shown, named so that it is the same frame at the next break.
  QString SelectedFrameKey() const;
  static int WatchIndex(const TPropertyRow* row);
  bool CanEditValue(const TPropertyRow* row) const;
  void OpenEditor(const TPropertyRow* row, int column);
  bool HandleDoubleClick(TPropertyRow* row, int column);
  void Edited(const QString& text);
  void ShowContextMenu(const QPoint& point);
  // The current row when it is a variable with a value.
  TPropertyRow* CurrentVariable() const;
  void UpdateActions();

  QTreeView* grid_;
  TBreakInspector* inspector_;
  TPropertyTree* tree_;
  TWatchEditDelegate* delegate_;
  QMenu* menu_;
  TValueChanges changes_;
  TShown shown_ = TShown::Expressions;
  QTimer greyTimer_;
  bool markChanges_ = false;  // rows made now get change marks
  // Rows made for the scopes that arrived, by their index, until the inspection is shown.
  std::map<int, TPropertyTree::TRows> preparedScopes_;
  QString frameKey_;
  // What the open editor edits.
  TEdit edit_ = TEdit::None;
  int editIndex_ = -1;
  QString editFullName_;
  int editContextId_ = 0;
};
