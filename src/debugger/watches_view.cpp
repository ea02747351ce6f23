/*
 * Fills a tree grid with the inspector's watch expressions, return value and scopes, and turns
 * keys, double-clicks and menu entries on its rows into requests to the inspector. Inspector
 * signals move shown_ between Expressions, Values and StaleValues, and Rebuild makes the rows that
 * fit that state. An edit first notes its target in the edit_ members, then opens the grid's
 * editor; the text comes back through the delegate's queued signal to Edited, which asks the
 * inspector for the change. Scope rows can be made ahead of a rebuild by PrepareScope, so
 * frameKey_ and markChanges_ must be set before rows are made on either path.
 */
#include "debugger/watches_view.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <utility>

#include "debugger/break_inspector.h"
#include "debugger/property_fetch.h"
#include "debugger/property_tree.h"
#include "widgets/message_service.h"

// The grid's editor: starts from the text it is given rather than from the cell (which shows a
// value as it reads, not as PHP source), and hands the result over instead of writing it into
// the cell, which the inspector's answer rebuilds anyway.
class TWatchEditDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Set this before the editor opens: setEditorData reads it as the view fills the new editor.
  QString startText;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    return editor;
  }
  void setEditorData(QWidget* editor, const QModelIndex&) const override {
    static_cast<QLineEdit*>(editor)->setText(startText);
  }
  // Leaves the model argument untouched, so the cell keeps its old text until the rows are
  // rebuilt.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
    emit edited(static_cast<QLineEdit*>(editor)->text());
  }

 signals:
  // Const because setModelData, which emits it, is const.
  void edited(const QString& text) const;
};

namespace {

// Serves both as the key of the group and as the scope of the expression rows in it.
const QString kWatchScope = QStringLiteral("watch");
// How long the values of a script that runs on stay as they are before they are greyed.
constexpr int kGreyDelayMs = 150;

}  // namespace

TWatchesView::TWatchesView(QTreeView* grid, TBreakInspector* inspector, QObject* parent)
    : QObject(parent),
      grid_(grid),
      inspector_(inspector),
      tree_(new TPropertyTree(grid, this)),
      delegate_(new TWatchEditDelegate(this)),
      menu_(new QMenu(grid)) {
  tree_->SetFetch(InspectorFetch(inspector_));
  // Runs while rows are made and reads both members at that moment. With markChanges_ off,
  // changes_ is not asked at all.
  tree_->SetChangeTest([this](const QString& key, const QString& value) {
    return markChanges_ && changes_.Changed(frameKey_, key, value);
  });
  tree_->SetDoubleClickHandler(
      [this](TPropertyRow* row, int column) { return HandleDoubleClick(row, column); });

  grid_->setItemDelegate(delegate_);
  // Editors open through OpenEditor alone, after the edit_ members and the start text are set. An
  // editor the view opened by itself would have no target, and Edited would drop its text.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->installEventFilter(this);
  // After the view has closed its editor: the answer rebuilds the rows.
  connect(delegate_, &TWatchEditDelegate::edited, this, &TWatchesView::Edited,
          Qt::QueuedConnection);
  connect(grid_, &QTreeView::activated, this, [this](const QModelIndex& index) {
    if (TPropertyModel::RowOf(index) == AddRow()) AddWatch();
  });

  // The object name is what Action() later searches for among the menu's children.
  const auto addAction = [this](const char* name, const QString& text, auto handler) {
    QAction* action = menu_->addAction(text);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, handler);
  };
  addAction("AddWatch1", QStringLiteral("Add Watch\u2026"), [this] { AddWatch(); });
  addAction("RemoveWatch1", QStringLiteral("Remove Watch"),
            [this] { RemoveWatch(tree_->CurrentRow()); });
  menu_->addSeparator();
  addAction("ShowValue1", QStringLiteral("Show Value\u2026"), [this] {
    if (const TPropertyRow* row = CurrentVariable()) tree_->ShowValue(row);
  });
  addAction("CopyValue1", QStringLiteral("Copy Value"), [this] {
    if (const TPropertyRow* row = CurrentVariable()) tree_->CopyValue(row);
  });
  // Connects to the selection model the grid has now. Setting another model on the grid would
  // replace it, and the menu entries would no longer follow the current row.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TWatchesView::UpdateActions);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QWidget::customContextMenuRequested, this, &TWatchesView::ShowContextMenu);

  // A new stack means a new break: the change marks move on to it, and rows prepared for the old
  // scopes are dropped because their indexes refer to the old list.
  connect(inspector_, &TBreakInspector::framesChanged, this, [this] {
    changes_.NextBreak();
    preparedScopes_.clear();
  });
  // Still the same break, so changes_ does not move on, but the prepared rows belong to the frame
  // left behind.
  connect(inspector_, &TBreakInspector::frameSelected, this, [this] { preparedScopes_.clear(); });
  connect(inspector_, &TBreakInspector::scopeArrived, this, &TWatchesView::PrepareScope);
  connect(inspector_, &TBreakInspector::inspected, this, [this] {
    shown_ = TShown::Values;
    Rebuild();
  });
  connect(inspector_, &TBreakInspector::watchesChanged, this, &TWatchesView::Rebuild);
  connect(inspector_, &TBreakInspector::watchExpressionsChanged, this, &TWatchesView::Rebuild);
  // A step that stops again at once would only make the values flicker grey.
  greyTimer_.setSingleShot(true);
  // For example, when the next inspection arrives 40 ms after the values went stale, Rebuild stops
  // the timer and nothing turns grey. After 150 ms without one, the rows are greyed.
  greyTimer_.setInterval(kGreyDelayMs);
  connect(&greyTimer_, &QTimer::timeout, this, [this] {
    if (shown_ == TShown::StaleValues) tree_->SetStale();
  });
  // The state changes at once, so values can no longer be edited, while the grey waits for the
  // timer. With only expressions shown there is nothing to grey.
  connect(inspector_, &TBreakInspector::valuesStale, this, [this] {
    if (shown_ == TShown::Expressions) return;
    shown_ = TShown::StaleValues;
    greyTimer_.start();
  });
  // Forgets the values seen, so the first break of the next session is not compared with this one.
  connect(inspector_, &TBreakInspector::cleared, this, [this] {
    shown_ = TShown::Expressions;
    changes_.Clear();
    Rebuild();
  });
  Rebuild();
}

QString TWatchesView::Dump() const { return tree_->Dump(); }

// Relies on the order in which Rebuild adds rows: the watch group is the first root and the hint
// row its last child. Null while there are no rows.
TPropertyRow* TWatchesView::AddRow() const {
  const auto& roots = tree_->Model()->Roots();
  if (roots.empty() || roots.front()->children.empty()) return nullptr;
  return roots.front()->children.back().get();
}

// The last child is the hint row and does not count: with three expressions the group has four
// children, and indexes 0 to 2 are valid. An empty group gives the bound -1, so no index passes.
TPropertyRow* TWatchesView::WatchRow(int index) const {
  const auto& roots = tree_->Model()->Roots();
  if (roots.empty()) return nullptr;
  const auto& rows = roots.front()->children;
  return index >= 0 && index < int(rows.size()) - 1 ? rows[size_t(index)].get() : nullptr;
}

// The group is expanded first, since the editor needs a visible row. Clearing the start text keeps
// the text of an earlier edit out of the new expression.
bool TWatchesView::AddWatch() {
  TPropertyRow* row = AddRow();
  if (!row) return false;
  tree_->SetExpanded(row->parent, true);
  edit_ = TEdit::NewExpression;
  delegate_->startText.clear();
  OpenEditor(row, TPropertyRow::colName);
  return true;
}

// Remembers the index and not the row, because a rebuild replaces the rows.
bool TWatchesView::EditWatch(TPropertyRow* row) {
  const int index = row ? WatchIndex(row) : -1;
  if (index < 0) return false;
  edit_ = TEdit::Expression;
  editIndex_ = index;
  delegate_->startText = inspector_->WatchExpressions().value(index);
  OpenEditor(row, TPropertyRow::colName);
  return true;
}

// Copies the name and context out of the row, which may be gone when the answer comes. A value
// without a literal starts as an empty editor, and Edited ignores empty text, so pressing Enter
// there changes nothing.
bool TWatchesView::EditValue(TPropertyRow* row) {
  if (!row || !CanEditValue(row)) return false;
  edit_ = TEdit::Value;
  editFullName_ = row->Text(TPropertyRow::colFullName);
  editContextId_ = row->contextId;
  delegate_->startText = row->Literal().value_or(QString());
  OpenEditor(row, TPropertyRow::colValue);
  return true;
}

void TWatchesView::OpenEditor(const TPropertyRow* row, int column) {
  tree_->SetCurrentRow(row, column);
  grid_->edit(tree_->IndexOf(row, column));
}

// Touches no rows itself; Rebuild remakes them on the inspector's signal.
bool TWatchesView::RemoveWatch(const TPropertyRow* row) {
  const int index = row ? WatchIndex(row) : -1;
  if (index < 0) return false;
  inspector_->RemoveWatchExpression(index);
  return true;
}

QAction* TWatchesView::Action(const char* name) const {
  return menu_->findChild<QAction*>(QLatin1String(name));
}

bool TWatchesView::eventFilter(QObject* watched, QEvent* event) {
  // While a cell is edited its editor has the keys, not the grid.
  if (watched != grid_) return QObject::eventFilter(watched, event);
  // Accepting the override makes Qt deliver the key as an ordinary key press, which then comes
  // through this filter again and is handled below.
  if (event->type() == QEvent::ShortcutOverride) {
    // The window's shortcuts on these keys (F2 opens the PHP manual) must not take them from
    // the pane.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Insert || key == Qt::Key_Delete || key == Qt::Key_F2) {
      event->accept();
      return true;
    }
  }
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  TPropertyRow* row = tree_->CurrentRow();
  // A false result, such as Delete on a row that is no watch expression, passes the key on to the
  // grid.
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Insert:
      return AddWatch();
    case Qt::Key_Delete:
      return RemoveWatch(row);
    case Qt::Key_F2:
      if (row && row == AddRow()) return AddWatch();
      // The order matters: on an expression row F2 edits the expression, and only other rows get
      // as far as their value.
      return EditWatch(row) || EditValue(row);
    default:
      return QObject::eventFilter(watched, event);
  }
}

// Runs for each change of the break's data, of the expressions or of the session. An edit whose
// text is still queued finds TEdit::None afterwards and is dropped, as its index may no longer
// fit.
void TWatchesView::Rebuild() {
  // A rebuild closes any open editor with the rows it belongs to.
  edit_ = TEdit::None;
  // The key and the mark flag come before the tree's rebuild, because the change test reads them
  // as each row is made.
  frameKey_ = SelectedFrameKey();
  const bool withValues = shown_ != TShown::Expressions;
  // Rows remade while the script runs on show old values, so they get no change marks.
  markChanges_ = shown_ == TShown::Values;
  tree_->Rebuild([this, withValues] {
    AddWatchRows(withValues);
    if (withValues) AddScopeRows();
  });
  // AddScopeRows has moved the rows out of this map; what is left must not be used for another
  // rebuild.
  preparedScopes_.clear();
  // Remade rows are not grey, so stale ones are greyed again without waiting for the timer. In the
  // other states a pending timer has lost its purpose.
  if (shown_ == TShown::StaleValues) {
    tree_->SetStale();
  } else {
    greyTimer_.stop();
  }
  UpdateActions();
}

void TWatchesView::AddWatchRows(bool withValues) {
  TPropertyRow* group =
      tree_->AddGroup(QStringLiteral("Watch expressions"), kWatchScope, /*expandedAtFirst=*/true);
  const QStringList& expressions = inspector_->WatchExpressions();
  const QList<TEvaluation>& watches = inspector_->Watches();
  // Pairs expressions with results by position and then checks the text. If the first expression
  // is edited from $a to $b, watches[0] still holds $a, so the row stays without a value until the
  // new result arrives.
  for (int i = 0; i < expressions.size(); ++i) {
    // Until a new or edited expression is evaluated its row has no value.
    const bool evaluated =
        withValues && i < watches.size() && watches[i].expression == expressions[i];
    TxProperty property = evaluated && watches[i].ok ? watches[i].value : TxProperty();
    // The row is named by the expression as entered, whatever name the result carries.
    property.SetName(expressions[i]);
    TPropertyRow* row = tree_->AddProperties(group, {property}, kWatchScope, -1).first();
    // The tag marks this as an expression row for WatchIndex. It stays right because a change of
    // the list rebuilds and renumbers the rows.
    row->tag = i;
    if (evaluated && !watches[i].ok) tree_->ShowError(row, watches[i].error);
  }
  // Must stay the last child: AddRow and WatchRow find rows by that position.
  tree_->AddText(group, QStringLiteral("Add expression\u2026"), TPropertyRow::TLook::Hint);
}

// Must run after AddWatchRows, as these rows are roots too and the watch group has to stay the
// first one.
void TWatchesView::AddScopeRows() {
  if (const std::optional<TxProperty>& value = inspector_->ReturnValue()) {
    TxProperty property = *value;
    property.SetName(QStringLiteral("Return value"));
    tree_->AddProperties(nullptr, {property}, QStringLiteral("return"), -1);
  }
  const QList<TScope>& scopes = inspector_->Scopes();
  for (qsizetype i = 0; i < scopes.size(); ++i) {
    const TScope& scope = scopes[i];
    const QString key = ScopeKey(scope);
    TPropertyRow* group = tree_->AddGroup(scope.name, key, /*expandedAtFirst=*/scope.id == 0);
    // Moving the rows out means they serve one rebuild. A later rebuild at the same break, for
    // example after a watch changes, makes them from scope.variables instead.
    auto prepared = preparedScopes_.find(int(i));
    if (prepared != preparedScopes_.end()) {
      tree_->AddPrepared(group, std::move(prepared->second));
    } else {
      tree_->AddProperties(group, scope.variables, key, scope.id);
    }
  }
}

void TWatchesView::PrepareScope(int index) {
  // The rows of a scope are made as soon as it arrives, while Xdebug still writes the next
  // one: with a thousand locals that is most of what a step costs the window.
  const TScope& scope = inspector_->Scopes()[index];
  // Rebuild has not run for this frame yet, so the change test would still compare with the
  // previous key. Marks are on even if the grid still shows stale values, since these values are
  // new.
  frameKey_ = SelectedFrameKey();
  markChanges_ = true;
  preparedScopes_[index] = tree_->Prepare(scope.variables, ScopeKey(scope), scope.id);
}

// Both PrepareScope and AddScopeRows must use this key, so that prepared rows match the group they
// are put in.
QString TWatchesView::ScopeKey(const TScope& scope) {
  return QStringLiteral("scope:%1").arg(scope.id);
}

// With three frames, the top one has level 0 and depth 3. When it calls a function there are four
// frames, its level becomes 1 and its depth is still 3. Empty when no valid frame is selected.
QString TWatchesView::SelectedFrameKey() const {
  const QList<TStackFrame>& frames = inspector_->Frames();
  const int level = inspector_->SelectedFrame();
  if (level < 0 || level >= frames.size()) return {};
  // Counted from the bottom of the stack, a frame keeps its depth while the script steps in it.
  return QStringLiteral("%1 %2").arg(frames.size() - level).arg(frames[level].where);
}

int TWatchesView::WatchIndex(const TPropertyRow* row) {
  return row->tag.isValid() ? row->tag.toInt() : -1;
}

// Stale values are refused, and so is a row without a full name, since SetValue addresses the
// variable by it.
bool TWatchesView::CanEditValue(const TPropertyRow* row) const {
  return shown_ == TShown::Values && inspector_->AtBreak() && row->IsVariable() &&
         !row->Text(TPropertyRow::colFullName).isEmpty();
}

// False leaves the double-click to the tree's own handling.
bool TWatchesView::HandleDoubleClick(TPropertyRow* row, int column) {
  if (column == TPropertyRow::colName && WatchIndex(row) >= 0) return EditWatch(row);
  if (column == TPropertyRow::colValue) return EditValue(row);
  return false;
}

void TWatchesView::Edited(const QString& text) {
  // Reset before the inspector is called, so one edit is carried out once even if the call leads
  // to a rebuild.
  const TEdit edit = std::exchange(edit_, TEdit::None);
  const QString entered = text.trimmed();
  switch (edit) {
    case TEdit::None:
      return;
    case TEdit::NewExpression:
      if (!entered.isEmpty()) inspector_->AddWatchExpression(entered);
      return;
    case TEdit::Expression:
      // Unchanged text is not sent.
      if (entered.isEmpty()) {
        inspector_->RemoveWatchExpression(editIndex_);
      } else if (entered != inspector_->WatchExpressions().value(editIndex_)) {
        inspector_->EditWatchExpression(editIndex_, entered);
      }
      return;
    case TEdit::Value: {
      // Empty input is no value and leaves the variable alone; an empty PHP string is entered as
      // ''.
      if (entered.isEmpty()) return;
      const QString fullname = editFullName_;
      QPointer<TWatchesView> self(this);
      // The answer may come after another edit has begun or the view is gone, hence the copied
      // name and the guarded pointer.
      inspector_->SetValue(
          fullname, editContextId_, entered, [self, fullname](const QString& error) {
            if (error.isEmpty() || !self) return;
            // Not from inside the answer's handler: the message is modal.
            QTimer::singleShot(0, self, [self, fullname, error] {
              // Needs no check of self: the view is the timer's context, so this does not run once
              // it is destroyed.
              Messages().ShowMessage(self->grid_->window(),
                                     QStringLiteral("Could not set %1: %2").arg(fullname, error));
            });
          });
      return;
    }
  }
}

void TWatchesView::ShowContextMenu(const QPoint& point) {
  // Changing the current row runs UpdateActions, so the entries fit the row before the menu shows.
  // A click beside the rows keeps the current one.
  if (const TPropertyRow* row = tree_->RowAt(point)) tree_->SetCurrentRow(row);
  menu_->popup(grid_->viewport()->mapToGlobal(point));
}

// Stale values still count, so they can be shown and copied while the script runs.
TPropertyRow* TWatchesView::CurrentVariable() const {
  TPropertyRow* row = tree_->CurrentRow();
  const bool variable = row && row->IsVariable() && shown_ != TShown::Expressions;
  return variable ? row : nullptr;
}

void TWatchesView::UpdateActions() {
  const TPropertyRow* row = tree_->CurrentRow();
  Action("RemoveWatch1")->setEnabled(row && WatchIndex(row) >= 0);
  Action("ShowValue1")->setEnabled(CurrentVariable());
  Action("CopyValue1")->setEnabled(CurrentVariable());
}

#include "watches_view.moc"
