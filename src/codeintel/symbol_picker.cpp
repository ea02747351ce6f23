/*
 * Shows the symbols handed in, filtered and ranked again at every change of the text, and reports
 * the one picked. The filter line holds the focus throughout, so eventFilter() passes the moving
 * keys on to the list and turns Enter into Choose(). FillList() rebuilds all rows and shown_
 * together; Choose() depends on the two matching row by row.
 */
#include "codeintel/symbol_picker.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "codeintel/symbol_filter.h"
#include "search/hit_texts.h"

namespace {

// The file column comes last so that a document's picker can drop it by showing three columns.
enum TColumn { kKindColumn, kNameColumn, kContainerColumn, kFileColumn };

}  // namespace

TSymbolPicker::TSymbolPicker(TMode mode, const QString& folder, QWidget* parent)
    : QDialog(parent, Qt::Popup),
      mode_(mode),
      folder_(folder),
      edtfilter_(new QLineEdit),
      lvsymbols_(new QTreeWidget) {
  setObjectName(QStringLiteral("SymbolPicker"));
  setAttribute(Qt::WA_DeleteOnClose);
  edtfilter_->setObjectName(QStringLiteral("edtfilter"));
  edtfilter_->setPlaceholderText(mode == TMode::Document
                                     ? QStringLiteral("Type to filter the symbols of the document")
                                     : QStringLiteral("Type a name to find in the workspace"));
  edtfilter_->installEventFilter(this);
  lvsymbols_->setObjectName(QStringLiteral("lvsymbols"));
  lvsymbols_->setRootIsDecorated(false);
  lvsymbols_->setUniformRowHeights(true);
  lvsymbols_->setHeaderHidden(true);
  lvsymbols_->setColumnCount(mode == TMode::Workspace ? 4 : 3);
  lvsymbols_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  lvsymbols_->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(edtfilter_);
  layout->addWidget(lvsymbols_, 1);
  if (parent) {
    // A third of the way in at most, and capped: over a window of 1200 x 900 the popup is 700 x
    // 420, placed 250 from its left edge and 112 from its top.
    const QRect area = parent->window()->geometry();
    resize(std::min(700, area.width() * 2 / 3), std::min(420, area.height() * 2 / 3));
    move(area.left() + (area.width() - width()) / 2, area.top() + area.height() / 8);
  }

  connect(edtfilter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The symbols at hand are filtered first, so the list reacts before any new ones arrive
    // through SetSymbols().
    FillList();
    emit queryChanged(text);
  });
  connect(lvsymbols_, &QTreeWidget::itemActivated, this, &TSymbolPicker::Choose);
}

void TSymbolPicker::SetSymbols(const QList<TLspSymbol>& symbols) {
  symbols_ = symbols;
  FillList();
}

void TSymbolPicker::FillList() {
  // Blanks alone count as no query here, while queryChanged() carries the text as typed.
  const QString query = edtfilter_->text().trimmed();
  shown_ = RankSymbols(symbols_, query, mode_ == TMode::Workspace);
  // Ranking tears children from their parents, so indentation makes sense just in the document's
  // own order. A symbol at depth 2 gets four spaces.
  const bool indent = mode_ == TMode::Document && query.isEmpty();
  lvsymbols_->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(shown_.size());
  for (const int index : shown_) {
    const TLspSymbol& symbol = symbols_[index];
    auto* item = new QTreeWidgetItem;
    item->setText(kKindColumn, SymbolKindText(symbol.kind));
    item->setText(kNameColumn,
                  (indent ? QString(2 * symbol.depth, QLatin1Char(' ')) : QString()) + symbol.name);
    item->setText(kContainerColumn, symbol.container.isEmpty() ? symbol.detail : symbol.container);
    if (mode_ == TMode::Workspace) {
      // Lines count from 0 in the language server protocol and from 1 for the reader.
      item->setText(kFileColumn, QStringLiteral("%1:%2").arg(
                                     HitFileLabel(symbol.location.path, folder_),
                                     QString::number(symbol.location.range.start.line + 1)));
      item->setToolTip(kFileColumn, symbol.location.path);
    }
    items.append(item);
  }
  lvsymbols_->addTopLevelItems(items);
  // With a current row, Enter works straight after typing.
  if (!items.isEmpty()) lvsymbols_->setCurrentItem(items.front());
}

QStringList TSymbolPicker::Rows() const {
  QStringList rows;
  for (int row = 0; row < lvsymbols_->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = lvsymbols_->topLevelItem(row);
    QStringList cells;
    for (int column = 0; column < lvsymbols_->columnCount(); ++column) {
      if (!item->text(column).isEmpty()) cells << item->text(column);
    }
    rows << cells.join(QLatin1Char(' '));
  }
  return rows;
}

void TSymbolPicker::Choose() {
  const int row = lvsymbols_->indexOfTopLevelItem(lvsymbols_->currentItem());
  // Also covers an empty list, where there is no current item and the index is -1.
  if (row < 0 || row >= shown_.size()) return;
  // A copy, since a receiver of chosen() may call SetSymbols() and replace the list. Closing only
  // schedules the deletion, so the signal can still be sent afterwards.
  const TLspSymbol symbol = symbols_[shown_[row]];
  close();
  emit chosen(symbol);
}

bool TSymbolPicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtfilter_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        // The list cannot take the focus and would not see these keys otherwise; returning true
        // keeps the filter line from handling them too.
        QApplication::sendEvent(lvsymbols_, event);
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        Choose();
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}
