/*
 * Fills a tree widget with the stack frames a break inspector holds and hands the user's choice of
 * a row back to it. Control runs in a circle: a chosen row calls SelectFrame, and the inspector's
 * signals rebuild the rows or move the current one. The showing_ flag breaks that circle, since
 * moving the current row from code raises the same signal as a click. Each row carries its frame's
 * level, which is what both directions exchange, not the row number.
 */
#include "debugger/call_stack_view.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QScopedValueRollback>

#include "debugger/break_inspector.h"

namespace {

// Where an item keeps the level of its frame.
constexpr int kLevelRole = Qt::UserRole;

}  // namespace

TCallStackView::TCallStackView(TBreakInspector* inspector, QWidget* parent)
    : QTreeWidget(parent), inspector_(inspector) {
  setObjectName(QStringLiteral("CallStack"));
  setHeaderLabels({QStringLiteral("Function"), QStringLiteral("File"), QStringLiteral("Line")});
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Otherwise the header would stretch Line, the last column, instead of leaving the spare width
  // to File.
  header()->setStretchLastSection(false);
  // The function and the file side by side, the line number at the right edge.
  header()->setSectionResizeMode(colFunction, QHeaderView::Interactive);
  header()->setSectionResizeMode(colFile, QHeaderView::Stretch);
  header()->setSectionResizeMode(colLine, QHeaderView::ResizeToContents);
  header()->resizeSection(colFunction, 260);

  connect(inspector_, &TBreakInspector::framesChanged, this, &TCallStackView::ShowFrames);
  connect(inspector_, &TBreakInspector::frameSelected, this, &TCallStackView::ShowSelectedFrame);
  connect(inspector_, &TBreakInspector::valuesStale, this, &TCallStackView::Grey);
  connect(inspector_, &TBreakInspector::cleared, this, &QTreeWidget::clear);
  // The arrow keys and a click make a row current; Enter and a double click activate it, which
  // also brings back the document of the frame chosen already.
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { ChooseRow(current); });
  connect(this, &QTreeWidget::itemActivated, this, &TCallStackView::ChooseRow);
}

void TCallStackView::ShowFrames() {
  // The rollback puts back the former value, so the nested call to ShowSelectedFrame leaves the
  // flag set until this method returns.
  const QScopedValueRollback<bool> showing(showing_, true);
  clear();
  for (const TStackFrame& frame : inspector_->Frames()) {
    auto* item = new QTreeWidgetItem(this);
    item->setData(colFunction, kLevelRole, frame.level);
    item->setText(colFunction, frame.where);
    if (frame.fileName.isEmpty()) {
      item->setText(colFile, QStringLiteral("(no file)"));
      item->setToolTip(colFile, QStringLiteral("Code that eval() ran: there is no file to open"));
    } else {
      item->setText(colFile, QFileInfo(frame.fileName).fileName());
      item->setToolTip(colFile, QDir::toNativeSeparators(frame.fileName));
    }
    item->setText(colLine, QString::number(frame.line));
    item->setTextAlignment(colLine, Qt::AlignRight | Qt::AlignVCenter);
  }
  ShowSelectedFrame(inspector_->SelectedFrame());
}

// A level that no row carries leaves the current row as it was.
void TCallStackView::ShowSelectedFrame(int level) {
  const QScopedValueRollback<bool> showing(showing_, true);
  for (int row = 0; row < topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (item->data(colFunction, kLevelRole).toInt() == level) {
      setCurrentItem(item);
      scrollToItem(item);
      return;
    }
  }
}

// The rows stay readable; ChooseRow tests the cleared flag and ignores them until ShowFrames
// builds new, enabled ones.
void TCallStackView::Grey() {
  for (int row = 0; row < topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = topLevelItem(row);
    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
  }
}

// The item is null when no row is current any more, for instance after the tree is cleared.
void TCallStackView::ChooseRow(QTreeWidgetItem* item) {
  if (showing_ || !item || !(item->flags() & Qt::ItemIsEnabled)) return;
  inspector_->SelectFrame(item->data(colFunction, kLevelRole).toInt());
}

QString TCallStackView::Dump() const {
  QStringList lines;
  for (int row = 0; row < topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = topLevelItem(row);
    // All five texts go into one arg() call, so a percent sign in a function or file name is not
    // taken for a placeholder. A selected row reads "> foo | a.php | 12".
    lines << QStringLiteral("%1%2 | %3 | %4%5")
                 .arg(item->isSelected() ? QStringLiteral("> ") : QStringLiteral("  "),
                      item->text(colFunction), item->text(colFile), item->text(colLine),
                      item->flags() & Qt::ItemIsEnabled ? QString() : QStringLiteral(" (greyed)"));
  }
  return lines.join(u'\n');
}
