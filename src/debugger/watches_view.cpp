#include "debugger/watches_view.h"

#include <QSet>
#include <QTreeWidget>
#include <utility>

#include "debugger/show_memo.h"

namespace {

enum TRole {
  kExactTextRole = Qt::UserRole,
  kMoreFullNameRole,  // on column 0 of a "more…" row: whose children it stands for
  kMorePageRole,
  kNumChildrenRole,  // on column 0 of a variable: numchildren as Xdebug sent it
  kPageSizeRole,
};

const QString kMoreText = QStringLiteral("more\u2026");
constexpr int kDefaultPageSize = 32;

// A NUL would end the text in most of the paint paths, hiding everything after it.
QString Shown(QString text) { return text.replace(QChar(0), QChar(0x2400)); }

// Prefixed so that an address can never match a full name.
QString ExpansionKey(const QString& address, const QString& fullname) {
  if (!address.isEmpty()) return QStringLiteral("a:") + address;
  if (!fullname.isEmpty()) return QStringLiteral("f:") + fullname;
  return {};
}

QString ExpansionKey(const QTreeWidgetItem* item) {
  return ExpansionKey(TWatchesView::Text(item, TWatchesView::colAddress),
                      TWatchesView::Text(item, TWatchesView::colFullName));
}

void DumpItem(const QTreeWidgetItem* item, int depth, QString& dump) {
  dump += QString(depth * 2, QLatin1Char(' '));
  if (TWatchesView::IsMoreRow(item)) {
    dump += QStringLiteral("  ") + item->text(0) + QLatin1Char('\n');
    return;
  }
  const bool hasChildren = item->childCount() > 0;
  dump += QLatin1Char(!hasChildren ? ' ' : item->isExpanded() ? '-' : '+');
  dump += QLatin1Char(' ');
  QStringList texts;
  for (int column = 0; column < TWatchesView::kColumnCount; ++column) texts << item->text(column);
  dump += texts.join(QLatin1Char('|')) + QLatin1Char('\n');
  if (!item->isExpanded()) return;
  for (int i = 0; i < item->childCount(); ++i) DumpItem(item->child(i), depth + 1, dump);
}

}  // namespace

TWatchesView::TWatchesView(QTreeWidget* grid, QObject* parent) : QObject(parent), grid_(grid) {
  // Large arrays make thousands of rows; equal heights keep scrolling and expanding cheap.
  grid_->setUniformRowHeights(true);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->setExpandsOnDoubleClick(false);  // a double-click opens the value viewer instead
  AddColumn(QStringLiteral("Name"), 150);
  AddColumn(QStringLiteral("Type"), 100);
  AddColumn(QStringLiteral("Value"), 200);
  AddColumn(QStringLiteral("Class Name"), 150);
  AddColumn(QStringLiteral("Address"), 150);
  AddColumn(QStringLiteral("Facet"), 150);
  AddColumn(QStringLiteral("Full Name"), 150);
  connect(grid_, &QTreeWidget::itemActivated, this, &TWatchesView::ItemActivated);
  connect(grid_, &QTreeWidget::itemDoubleClicked, this, &TWatchesView::ItemDoubleClicked);
}

void TWatchesView::AddColumn(const QString& title, int width) {
  if (columnCount_ >= grid_->columnCount()) grid_->setColumnCount(columnCount_ + 1);
  grid_->headerItem()->setText(columnCount_, title);
  grid_->setColumnWidth(columnCount_, width);
  ++columnCount_;
}

void TWatchesView::Clear() {
  allItems_.clear();
  grid_->clear();
}

void TWatchesView::RefreshFromContext(const QList<TxProperty>& properties) {
  QSet<QString> expandedKeys;
  for (const QTreeWidgetItem* item : std::as_const(allItems_)) {
    if (item->isExpanded()) expandedKeys.insert(ExpansionKey(item));
  }
  expandedKeys.remove(QString());
  Clear();

  QList<QTreeWidgetItem*> roots;
  QList<QTreeWidgetItem*> expandable;
  for (const TxProperty& property : properties) {
    roots << NewItem(nullptr, property, expandable);
  }
  grid_->addTopLevelItems(roots);
  // Only items that are in the grid can be expanded, so this waits until all are inserted.
  for (QTreeWidgetItem* item : std::as_const(expandable)) {
    if (expandedKeys.contains(ExpansionKey(item))) item->setExpanded(true);
  }
}

bool TWatchesView::AppendPage(const QString& fullname, const QList<TxProperty>& children) {
  QTreeWidgetItem* item = FindByFullName(fullname);
  if (!item) return false;
  QSet<QString> shown;
  for (int i = 0; i < item->childCount(); ++i) {
    const QTreeWidgetItem* child = item->child(i);
    if (!IsMoreRow(child)) shown.insert(Text(child, colFullName));
  }
  RemoveMoreRow(item);  // the fetched children go where it stood
  QList<QTreeWidgetItem*> unused;
  for (const TxProperty& child : children) {
    if (!shown.contains(child.fullname)) NewItem(item, child, unused);
  }
  UpdateMoreRow(item);
  return true;
}

QTreeWidgetItem* TWatchesView::FindByFullName(const QString& fullname) const {
  for (QTreeWidgetItem* item : allItems_) {
    if (Text(item, colFullName) == fullname) return item;
  }
  return nullptr;
}

QString TWatchesView::WatchValueOf(const QString& expression) const {
  const QTreeWidgetItem* item = FindByFullName(expression);
  return item ? Text(item, colValue) : QString();
}

QString TWatchesView::Text(const QTreeWidgetItem* item, int column) {
  return item->data(column, kExactTextRole).toString();
}

bool TWatchesView::IsMoreRow(const QTreeWidgetItem* item) {
  return item->data(0, kMoreFullNameRole).isValid();
}

QString TWatchesView::Dump() const {
  QString dump;
  for (int i = 0; i < grid_->topLevelItemCount(); ++i) DumpItem(grid_->topLevelItem(i), 0, dump);
  return dump;
}

void TWatchesView::ShowValue(const QString& caption, const QString& text) {
  Tfshowmemo viewer(grid_->window());
  viewer.SetContent(caption, text);
  viewer.exec();
}

QTreeWidgetItem* TWatchesView::NewItem(QTreeWidgetItem* parent, const TxProperty& property,
                                       QList<QTreeWidgetItem*>& toExpand) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
  const QString texts[kColumnCount] = {property.name,      property.type,    property.value,
                                       property.classname, property.address, property.facet,
                                       property.fullname};
  for (int column = 0; column < kColumnCount; ++column) {
    item->setText(column, Shown(texts[column]));
    item->setData(column, kExactTextRole, texts[column]);
  }
  item->setData(0, kNumChildrenRole, property.numchildren);
  item->setData(0, kPageSizeRole, property.pagesize > 0 ? property.pagesize : kDefaultPageSize);
  allItems_ << item;
  for (const TxProperty& child : property.Children) NewItem(item, child, toExpand);
  UpdateMoreRow(item);
  if (item->childCount() > 0) toExpand << item;
  return item;
}

void TWatchesView::UpdateMoreRow(QTreeWidgetItem* item) {
  RemoveMoreRow(item);
  const int received = item->childCount();
  if (item->data(0, kNumChildrenRole).toInt() <= received) return;
  // Xdebug pages are fixed-size slices, so the children held so far name the next page;
  // a variable cut off by the depth limit holds none and asks for page 0.
  const int page = received / item->data(0, kPageSizeRole).toInt();
  auto* more = new QTreeWidgetItem(item);
  more->setText(0, kMoreText);
  more->setData(0, kMoreFullNameRole, Text(item, colFullName));
  more->setData(0, kMorePageRole, page);
}

void TWatchesView::RemoveMoreRow(QTreeWidgetItem* item) {
  const int last = item->childCount() - 1;
  if (last >= 0 && IsMoreRow(item->child(last))) delete item->takeChild(last);
}

void TWatchesView::ItemActivated(QTreeWidgetItem* item) {
  if (!item || !IsMoreRow(item)) return;
  emit morePageRequested(item->data(0, kMoreFullNameRole).toString(),
                         item->data(0, kMorePageRole).toInt());
}

void TWatchesView::ItemDoubleClicked(QTreeWidgetItem* item, int column) {
  if (!item || IsMoreRow(item) || column < 0 || column >= kColumnCount) return;
  if (item->text(column).isEmpty()) return;
  ShowValue(QStringLiteral("Content"), item->text(column));
}
