#include "debugger/watches_view.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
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
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
    emit edited(static_cast<QLineEdit*>(editor)->text());
  }

 signals:
  void edited(const QString& text) const;
};

namespace {

enum TRole {
  kWatchIndexRole = Qt::UserRole + 100,  // on column 0 of a watch expression's row
  kAddRowRole,                           // on column 0 of the row "Add expression…"
};

const QString kWatchScope = QStringLiteral("watch");

}  // namespace

TWatchesView::TWatchesView(QTreeWidget* grid, TBreakInspector* inspector, QObject* parent)
    : QObject(parent),
      grid_(grid),
      inspector_(inspector),
      tree_(new TPropertyTree(grid, this)),
      delegate_(new TWatchEditDelegate(this)),
      menu_(new QMenu(grid)) {
  tree_->SetFetch(InspectorFetch(inspector_));
  tree_->SetChangeTest([this](const QString& key, const QString& value) {
    return shown_ == TShown::Values && changes_.Changed(frameKey_, key, value);
  });
  tree_->SetDoubleClickHandler(
      [this](QTreeWidgetItem* item, int column) { return HandleDoubleClick(item, column); });

  grid_->setItemDelegate(delegate_);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->installEventFilter(this);
  // After the view has closed its editor: the answer rebuilds the rows.
  connect(delegate_, &TWatchEditDelegate::edited, this, &TWatchesView::Edited,
          Qt::QueuedConnection);
  connect(grid_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    if (item && item->data(0, kAddRowRole).toBool()) AddWatch();
  });

  const auto addAction = [this](const char* name, const QString& text, auto handler) {
    QAction* action = menu_->addAction(text);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, handler);
  };
  addAction("AddWatch1", QStringLiteral("Add Watch\u2026"), [this] { AddWatch(); });
  addAction("RemoveWatch1", QStringLiteral("Remove Watch"),
            [this] { RemoveWatch(grid_->currentItem()); });
  menu_->addSeparator();
  addAction("ShowValue1", QStringLiteral("Show Value\u2026"), [this] {
    if (QTreeWidgetItem* item = CurrentVariable()) tree_->ShowValue(item);
  });
  addAction("CopyValue1", QStringLiteral("Copy Value"), [this] {
    if (QTreeWidgetItem* item = CurrentVariable()) tree_->CopyValue(item);
  });
  connect(grid_, &QTreeWidget::currentItemChanged, this, &TWatchesView::UpdateActions);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QWidget::customContextMenuRequested, this, &TWatchesView::ShowContextMenu);

  connect(inspector_, &TBreakInspector::framesChanged, this, [this] { changes_.NextBreak(); });
  connect(inspector_, &TBreakInspector::inspected, this, [this] {
    shown_ = TShown::Values;
    Rebuild();
  });
  connect(inspector_, &TBreakInspector::watchesChanged, this, &TWatchesView::Rebuild);
  connect(inspector_, &TBreakInspector::watchExpressionsChanged, this, &TWatchesView::Rebuild);
  connect(inspector_, &TBreakInspector::valuesStale, this, [this] {
    if (shown_ == TShown::Expressions) return;
    shown_ = TShown::StaleValues;
    tree_->SetStale();
  });
  connect(inspector_, &TBreakInspector::cleared, this, [this] {
    shown_ = TShown::Expressions;
    changes_.Clear();
    Rebuild();
  });
  Rebuild();
}

QString TWatchesView::Dump() const { return tree_->Dump(); }

QTreeWidgetItem* TWatchesView::AddRow() const {
  const QTreeWidgetItem* group = grid_->topLevelItem(0);
  return group ? group->child(group->childCount() - 1) : nullptr;
}

QTreeWidgetItem* TWatchesView::WatchRow(int index) const {
  QTreeWidgetItem* group = grid_->topLevelItem(0);
  return group && index >= 0 && index < group->childCount() - 1 ? group->child(index) : nullptr;
}

bool TWatchesView::AddWatch() {
  QTreeWidgetItem* row = AddRow();
  if (!row) return false;
  grid_->topLevelItem(0)->setExpanded(true);
  edit_ = TEdit::NewExpression;
  delegate_->startText.clear();
  row->setFlags(row->flags() | Qt::ItemIsEditable);
  grid_->setCurrentItem(row, TPropertyTree::colName);
  grid_->editItem(row, TPropertyTree::colName);
  return true;
}

bool TWatchesView::EditWatch(QTreeWidgetItem* item) {
  const int index = item ? WatchIndex(item) : -1;
  if (index < 0) return false;
  edit_ = TEdit::Expression;
  editIndex_ = index;
  delegate_->startText = inspector_->WatchExpressions().value(index);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  grid_->setCurrentItem(item, TPropertyTree::colName);
  grid_->editItem(item, TPropertyTree::colName);
  return true;
}

bool TWatchesView::EditValue(QTreeWidgetItem* item) {
  if (!item || !CanEditValue(item)) return false;
  edit_ = TEdit::Value;
  editFullName_ = TPropertyTree::Text(item, TPropertyTree::colFullName);
  editContextId_ = TPropertyTree::ContextId(item);
  delegate_->startText = TPropertyTree::Literal(item).value_or(QString());
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  grid_->setCurrentItem(item, TPropertyTree::colValue);
  grid_->editItem(item, TPropertyTree::colValue);
  return true;
}

bool TWatchesView::RemoveWatch(QTreeWidgetItem* item) {
  const int index = item ? WatchIndex(item) : -1;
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
  QTreeWidgetItem* item = grid_->currentItem();
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Insert:
      return AddWatch();
    case Qt::Key_Delete:
      return RemoveWatch(item);
    case Qt::Key_F2:
      if (item && item->data(0, kAddRowRole).toBool()) return AddWatch();
      return EditWatch(item) || EditValue(item);
    default:
      return QObject::eventFilter(watched, event);
  }
}

void TWatchesView::Rebuild() {
  // A rebuild closes any open editor with the rows it belongs to.
  edit_ = TEdit::None;
  frameKey_ = SelectedFrameKey();
  tree_->Clear();
  const bool withValues = shown_ != TShown::Expressions;
  AddWatchRows(withValues);
  if (withValues) AddScopeRows();
  if (shown_ == TShown::StaleValues) tree_->SetStale();
  UpdateActions();
}

void TWatchesView::AddWatchRows(bool withValues) {
  QTreeWidgetItem* group =
      tree_->AddGroup(QStringLiteral("Watch expressions"), kWatchScope, /*expandedAtFirst=*/true);
  const QStringList& expressions = inspector_->WatchExpressions();
  const QList<TEvaluation>& watches = inspector_->Watches();
  for (int i = 0; i < expressions.size(); ++i) {
    // Until a new or edited expression is evaluated its row has no value.
    const bool evaluated =
        withValues && i < watches.size() && watches[i].expression == expressions[i];
    TxProperty property = evaluated && watches[i].ok ? watches[i].value : TxProperty();
    property.name = expressions[i];
    QTreeWidgetItem* row = tree_->AddProperties(group, {property}, kWatchScope, -1).first();
    row->setData(0, kWatchIndexRole, i);
    if (evaluated && !watches[i].ok) TPropertyTree::ShowError(row, watches[i].error);
  }
  QTreeWidgetItem* add =
      tree_->AddText(group, QStringLiteral("Add expression\u2026"), TPropertyTree::TTextLook::Hint);
  add->setData(0, kAddRowRole, true);
}

void TWatchesView::AddScopeRows() {
  if (const std::optional<TxProperty>& value = inspector_->ReturnValue()) {
    TxProperty property = *value;
    property.name = QStringLiteral("Return value");
    tree_->AddProperties(nullptr, {property}, QStringLiteral("return"), -1);
  }
  for (const TScope& scope : inspector_->Scopes()) {
    const QString key = QStringLiteral("scope:%1").arg(scope.id);
    QTreeWidgetItem* group = tree_->AddGroup(scope.name, key, /*expandedAtFirst=*/scope.id == 0);
    tree_->AddProperties(group, scope.variables, key, scope.id);
  }
}

QString TWatchesView::SelectedFrameKey() const {
  const QList<TStackFrame>& frames = inspector_->Frames();
  const int level = inspector_->SelectedFrame();
  if (level < 0 || level >= frames.size()) return {};
  // Counted from the bottom of the stack, a frame keeps its depth while the script steps in it.
  return QStringLiteral("%1 %2").arg(frames.size() - level).arg(frames[level].where);
}

int TWatchesView::WatchIndex(const QTreeWidgetItem* item) {
  const QVariant index = item->data(0, kWatchIndexRole);
  return index.isValid() ? index.toInt() : -1;
}

bool TWatchesView::CanEditValue(const QTreeWidgetItem* item) const {
  return shown_ == TShown::Values && inspector_->AtBreak() && TPropertyTree::IsVariable(item) &&
         !TPropertyTree::Text(item, TPropertyTree::colFullName).isEmpty();
}

bool TWatchesView::HandleDoubleClick(QTreeWidgetItem* item, int column) {
  if (column == TPropertyTree::colName && WatchIndex(item) >= 0) return EditWatch(item);
  if (column == TPropertyTree::colValue) return EditValue(item);
  return false;
}

void TWatchesView::Edited(const QString& text) {
  const TEdit edit = std::exchange(edit_, TEdit::None);
  const QString entered = text.trimmed();
  switch (edit) {
    case TEdit::None:
      return;
    case TEdit::NewExpression:
      if (!entered.isEmpty()) inspector_->AddWatchExpression(entered);
      return;
    case TEdit::Expression:
      if (entered.isEmpty()) {
        inspector_->RemoveWatchExpression(editIndex_);
      } else if (entered != inspector_->WatchExpressions().value(editIndex_)) {
        inspector_->EditWatchExpression(editIndex_, entered);
      }
      return;
    case TEdit::Value: {
      if (entered.isEmpty()) return;
      const QString fullname = editFullName_;
      QPointer<TWatchesView> self(this);
      inspector_->SetValue(
          fullname, editContextId_, entered, [self, fullname](const QString& error) {
            if (error.isEmpty() || !self) return;
            // Not from inside the answer's handler: the message is modal.
            QTimer::singleShot(0, self, [self, fullname, error] {
              Messages().ShowMessage(self->grid_->window(),
                                     QStringLiteral("Could not set %1: %2").arg(fullname, error));
            });
          });
      return;
    }
  }
}

void TWatchesView::ShowContextMenu(const QPoint& point) {
  if (QTreeWidgetItem* item = grid_->itemAt(point)) grid_->setCurrentItem(item);
  menu_->popup(grid_->viewport()->mapToGlobal(point));
}

QTreeWidgetItem* TWatchesView::CurrentVariable() const {
  QTreeWidgetItem* item = grid_->currentItem();
  const bool variable = item && TPropertyTree::IsVariable(item) && shown_ != TShown::Expressions;
  return variable ? item : nullptr;
}

void TWatchesView::UpdateActions() {
  const QTreeWidgetItem* item = grid_->currentItem();
  Action("RemoveWatch1")->setEnabled(item && WatchIndex(item) >= 0);
  Action("ShowValue1")->setEnabled(CurrentVariable());
  Action("CopyValue1")->setEnabled(CurrentVariable());
}

#include "watches_view.moc"
