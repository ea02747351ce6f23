/*
 * Shows one evaluated expression as a small tree in a frameless tooltip window. ShowValue refills
 * the tree, moves the window and sizes it; later inserts, expansions and collapses size it again
 * through FitHeight. Hiding the popup drops the expression it was showing.
 */
#include "debugger/value_popup.h"

#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

#include "debugger/break_inspector.h"
#include "debugger/property_fetch.h"
#include "debugger/property_tree.h"

namespace {

constexpr int kWidth = 460;
constexpr int kMaxRows = 14;

// Children count only below an expanded row: two top rows, one of them expanded with three
// collapsed children, make 5.
int VisibleRows(const TPropertyTree& tree, const std::vector<std::unique_ptr<TPropertyRow>>& rows) {
  int count = 0;
  for (const auto& row : rows) {
    count += 1 + (tree.IsExpanded(row.get()) ? VisibleRows(tree, row->children) : 0);
  }
  return count;
}

}  // namespace

TValuePopup::TValuePopup(TBreakInspector* inspector, QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint), grid_(new QTreeView(this)) {
  setObjectName(QStringLiteral("valuepopup"));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  // Showing the popup must not take the keyboard focus from the window the user is working in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  grid_->setObjectName(QStringLiteral("tvvalue"));
  grid_->setFrameStyle(QFrame::NoFrame);
  tree_ = new TPropertyTree(grid_, this);
  tree_->SetFetch(InspectorFetch(inspector));
  grid_->setHeaderHidden(true);
  for (int column = TPropertyRow::colClassName; column < TPropertyRow::kColumnCount; ++column) {
    grid_->hideColumn(column);
  }
  grid_->setColumnWidth(TPropertyRow::colName, 150);
  grid_->setColumnWidth(TPropertyRow::colType, 70);
  grid_->header()->setStretchLastSection(true);
  // Children arrive after their row was expanded.
  connect(grid_->model(), &QAbstractItemModel::rowsInserted, this, &TValuePopup::FitHeight);
  connect(grid_, &QTreeView::expanded, this, &TValuePopup::FitHeight);
  connect(grid_, &QTreeView::collapsed, this, &TValuePopup::FitHeight);
  // As high as its rows, not as a scroll area likes to be at the least.
  grid_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(grid_);
}

void TValuePopup::ShowValue(const TEvaluation& evaluation, QPoint globalPos) {
  expression_ = evaluation.expression;
  // A copy, since the evaluation is const and the top row has to carry the expression as its name.
  TxProperty value = evaluation.value;
  value.SetName(evaluation.expression);
  tree_->Rebuild(
      [this, &value] { tree_->AddProperties(nullptr, {value}, QStringLiteral("hover"), -1); });
  move(globalPos);
  FitHeight();
  show();
}

void TValuePopup::leaveEvent(QEvent* event) {
  QFrame::leaveEvent(event);
  emit mouseLeft();
}

void TValuePopup::hideEvent(QHideEvent* event) {
  expression_.clear();
  QFrame::hideEvent(event);
}

void TValuePopup::FitHeight() {
  // Beyond 14 rows the grid scrolls instead of growing. With no rows sizeHintForRow gives -1, so
  // the font's height decides. Three rows of 20 and a frame width of 1 make 60 + 2 + 4 = 66.
  const int rows = std::clamp(VisibleRows(*tree_, tree_->Model()->Roots()), 1, kMaxRows);
  const int rowHeight = std::max(grid_->sizeHintForRow(0), fontMetrics().height() + 2);
  resize(kWidth, rows * rowHeight + 2 * frameWidth() + 4);
}
