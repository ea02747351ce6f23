#include "debugger/property_tree.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <utility>

#include "debugger/property_text.h"
#include "debugger/show_memo.h"
#include "widgets/theme_colours.h"

namespace {

enum TRole {
  kExactTextRole = Qt::UserRole,
  kKindRole,     // on column 0: what the row is (TKind)
  kKeyRole,      // on column 0 of a variable or group row
  kContextRole,  // on column 0 of a variable row
  kNumChildrenRole,
  kPageSizeRole,
  kFetchingRole,  // on column 0 of a variable whose children were asked for
  kMorePageRole,  // on column 0 of a "more…" row: the page it fetches
  kFlagsRole,     // on column 0: TFlag bits
  kRawValueRole,  // on the value column of a variable row: the value as Xdebug sent it
  kCutRole,
  kLiteralRole,  // on the value column: the value as PHP source, when it has one
};

enum class TKind { Variable, Group, More, Text };

enum TFlag { kChanged = 1, kError = 2 };

const QString kMoreText = QStringLiteral("more\u2026");
constexpr int kDefaultPageSize = 32;

// A NUL would end the text in most of the paint paths, hiding everything after it.
QString Shown(QString text) { return text.replace(QChar(0), QChar(0x2400)); }

TKind KindOf(const QTreeWidgetItem* item) { return TKind(item->data(0, kKindRole).toInt()); }

int Flags(const QTreeWidgetItem* item) { return item->data(0, kFlagsRole).toInt(); }

void AddFlag(QTreeWidgetItem* item, int flag) { item->setData(0, kFlagsRole, Flags(item) | flag); }

// Prefixed so that an address can never match a full name, nor a name path either.
QString RowKey(const QTreeWidgetItem* parent, const TxProperty& property, const QString& scope) {
  if (!property.address.isEmpty()) return scope + QStringLiteral("\na:") + property.address;
  if (!property.fullname.isEmpty()) return scope + QStringLiteral("\nf:") + property.fullname;
  const QString above =
      parent && KindOf(parent) == TKind::Variable ? TPropertyTree::Key(parent) : scope;
  return above + QStringLiteral("\nn:") + property.name;
}

bool HasChildren(const QTreeWidgetItem* item) {
  return item->childCount() > 0 || item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

void RemoveMoreRow(QTreeWidgetItem* item) {
  const int last = item->childCount() - 1;
  if (last >= 0 && TPropertyTree::IsMoreRow(item->child(last))) delete item->takeChild(last);
}

void DumpItem(const QTreeWidgetItem* item, int depth, bool stale, QString& dump) {
  dump += QString(depth * 2, QLatin1Char(' '));
  const TKind kind = KindOf(item);
  const int flags = Flags(item);
  QString marks;
  if (flags & kChanged) marks += QStringLiteral(" [changed]");
  if (flags & kError) marks += QStringLiteral(" [error]");
  if (stale && kind == TKind::Variable) marks += QStringLiteral(" [stale]");
  if (kind == TKind::More || kind == TKind::Text) {
    dump += QStringLiteral("  ") + item->text(0) + marks + QLatin1Char('\n');
    return;
  }
  dump += QLatin1Char(!HasChildren(item) ? ' ' : item->isExpanded() ? '-' : '+');
  dump += QLatin1Char(' ');
  if (kind == TKind::Group) {
    dump += item->text(0) + QLatin1Char('\n');
  } else {
    QStringList texts;
    for (int column = 0; column < TPropertyTree::kColumnCount; ++column) {
      texts << item->text(column);
    }
    dump += texts.join(QLatin1Char('|')) + marks + QLatin1Char('\n');
  }
  if (!item->isExpanded()) return;
  for (int i = 0; i < item->childCount(); ++i) {
    DumpItem(item->child(i), depth + 1, stale, dump);
  }
}

}  // namespace

TPropertyTree::TPropertyTree(QTreeWidget* grid, QObject* parent) : QObject(parent), grid_(grid) {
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
  connect(grid_, &QTreeWidget::itemExpanded, this, &TPropertyTree::ItemExpanded);
  connect(grid_, &QTreeWidget::itemActivated, this, &TPropertyTree::ItemActivated);
  connect(grid_, &QTreeWidget::itemDoubleClicked, this, &TPropertyTree::ItemDoubleClicked);
}

void TPropertyTree::AddColumn(const QString& title, int width) {
  if (columnCount_ >= grid_->columnCount()) grid_->setColumnCount(columnCount_ + 1);
  grid_->headerItem()->setText(columnCount_, title);
  grid_->setColumnWidth(columnCount_, width);
  ++columnCount_;
}

void TPropertyTree::Clear() {
  expandedKeys_.clear();
  for (auto row = byKey_.cbegin(); row != byKey_.cend(); ++row) {
    if (KindOf(row.value()) == TKind::Group) {
      groupExpanded_[row.key()] = row.value()->isExpanded();
    } else if (row.value()->isExpanded()) {
      expandedKeys_.insert(row.key());
    }
  }
  allItems_.clear();
  byKey_.clear();
  grid_->clear();
  if (std::exchange(stale_, false)) {
    grid_->setPalette(QPalette());  // the grid has no palette of its own but this one
  }
}

QTreeWidgetItem* TPropertyTree::AddGroup(const QString& title, const QString& key,
                                         bool expandedAtFirst) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, title);
  item->setData(0, kKindRole, int(TKind::Group));
  item->setData(0, kKeyRole, key);
  QFont font = grid_->font();
  font.setBold(true);
  item->setFont(0, font);
  item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  grid_->addTopLevelItem(item);
  item->setFirstColumnSpanned(true);
  byKey_.insert(key, item);
  item->setExpanded(groupExpanded_.value(key, expandedAtFirst));
  return item;
}

QList<QTreeWidgetItem*> TPropertyTree::AddProperties(QTreeWidgetItem* parent,
                                                     const QList<TxProperty>& properties,
                                                     const QString& scope, int contextId,
                                                     int index) {
  QList<QTreeWidgetItem*> rows;
  QList<QTreeWidgetItem*> added;
  rows.reserve(properties.size());
  for (const TxProperty& property : properties) {
    rows << NewPropertyRow(nullptr, property, scope, contextId, added);
  }
  // Inserted together: one insertion of a thousand rows instead of a thousand insertions.
  const int count = parent ? parent->childCount() : grid_->topLevelItemCount();
  const int at = index < 0 || index > count ? count : index;
  if (parent) {
    parent->insertChildren(at, rows);
  } else {
    grid_->insertTopLevelItems(at, rows);
  }
  Expand(added);
  return rows;
}

QTreeWidgetItem* TPropertyTree::AddText(QTreeWidgetItem* parent, const QString& text,
                                        TTextLook look, int index) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, Shown(text));
  item->setData(0, kExactTextRole, text);
  item->setData(0, kKindRole, int(TKind::Text));
  const TThemeColours colours = TThemeColours::Current();
  if (look == TTextLook::Error) {
    item->setForeground(0, colours.errorText);
    AddFlag(item, kError);
  } else if (look == TTextLook::Hint) {
    item->setForeground(0, colours.staleText);
    QFont font = grid_->font();
    font.setItalic(true);
    item->setFont(0, font);
  }
  const int count = parent ? parent->childCount() : grid_->topLevelItemCount();
  const int at = index < 0 || index > count ? count : index;
  if (parent) {
    parent->insertChild(at, item);
  } else {
    grid_->insertTopLevelItem(at, item);
  }
  item->setFirstColumnSpanned(true);
  return item;
}

void TPropertyTree::AppendText(QTreeWidgetItem* item, const QString& text) {
  const QString whole = Text(item, 0) + text;
  item->setText(0, Shown(whole));
  item->setData(0, kExactTextRole, whole);
}

void TPropertyTree::ShowError(QTreeWidgetItem* item, const QString& error) {
  item->setText(colValue, Shown(error));
  item->setData(colValue, kExactTextRole, error);
  item->setForeground(colValue, TThemeColours::Current().errorText);
  AddFlag(item, kError);
}

void TPropertyTree::SetStale() {
  if (std::exchange(stale_, true)) return;
  // The grid's text colour rather than each cell's: a colour per cell tells the view about
  // every cell of every row, which made a step with a thousand variables slow. Rows fetched
  // later are as old and grey too; cells coloured on purpose (errors) keep their colour.
  QPalette palette = grid_->palette();
  palette.setColor(QPalette::Text, TThemeColours::Current().staleText);
  grid_->setPalette(palette);
}

QTreeWidgetItem* TPropertyTree::FindByFullName(const QString& fullname) const {
  for (QTreeWidgetItem* item : allItems_) {
    if (Text(item, colFullName) == fullname) return item;
  }
  return nullptr;
}

QString TPropertyTree::Text(const QTreeWidgetItem* item, int column) {
  return item->data(column, kExactTextRole).toString();
}

bool TPropertyTree::IsMoreRow(const QTreeWidgetItem* item) { return KindOf(item) == TKind::More; }

bool TPropertyTree::IsVariable(const QTreeWidgetItem* item) {
  return KindOf(item) == TKind::Variable;
}

QString TPropertyTree::Key(const QTreeWidgetItem* item) {
  return item->data(0, kKeyRole).toString();
}

int TPropertyTree::ContextId(const QTreeWidgetItem* item) {
  return item->data(0, kContextRole).toInt();
}

std::optional<QString> TPropertyTree::Literal(const QTreeWidgetItem* item) {
  const QVariant literal = item->data(colValue, kLiteralRole);
  if (!literal.isValid()) return std::nullopt;
  return literal.toString();
}

QString TPropertyTree::Dump() const {
  QString dump;
  for (int i = 0; i < grid_->topLevelItemCount(); ++i) {
    DumpItem(grid_->topLevelItem(i), 0, stale_, dump);
  }
  return dump;
}

void TPropertyTree::ShowValue(QTreeWidgetItem* item) {
  if (!NeedsFetch(item)) {
    ShowText(QStringLiteral("Content"), Shown(WholeValue(item)));
    return;
  }
  QPointer<TPropertyTree> self(this);
  fetch_.wholeValue(Text(item, colFullName), ContextId(item), [self](const QString& value) {
    // Not from inside the answer's handler: the viewer is modal.
    QTimer::singleShot(0, self, [self, value] {
      if (self) self->ShowText(QStringLiteral("Content"), Shown(value));
    });
  });
}

void TPropertyTree::CopyValue(QTreeWidgetItem* item) {
  if (!NeedsFetch(item)) {
    QGuiApplication::clipboard()->setText(WholeValue(item));
    return;
  }
  fetch_.wholeValue(Text(item, colFullName), ContextId(item),
                    [](const QString& value) { QGuiApplication::clipboard()->setText(value); });
}

void TPropertyTree::ShowText(const QString& caption, const QString& text) {
  Tfshowmemo viewer(grid_->window());
  viewer.SetContent(caption, text);
  viewer.exec();
}

QTreeWidgetItem* TPropertyTree::NewPropertyRow(QTreeWidgetItem* parent, const TxProperty& property,
                                               const QString& scope, int contextId,
                                               QList<QTreeWidgetItem*>& added) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
  const QString valueText = PropertyValueText(property);
  const QString texts[kColumnCount] = {property.name,      property.type,    valueText,
                                       property.classname, property.address, property.facet,
                                       property.fullname};
  for (int column = 0; column < kColumnCount; ++column) {
    item->setText(column, Shown(texts[column]));
    item->setData(column, kExactTextRole, texts[column]);
  }
  const QString key = RowKey(parent, property, scope);
  item->setData(0, kKindRole, int(TKind::Variable));
  item->setData(0, kKeyRole, key);
  item->setData(0, kContextRole, contextId);
  item->setData(0, kNumChildrenRole, property.numchildren);
  item->setData(0, kPageSizeRole, property.pagesize > 0 ? property.pagesize : kDefaultPageSize);
  item->setData(colValue, kRawValueRole, property.value);
  item->setData(colValue, kCutRole, property.cut);
  if (const std::optional<QString> literal = PropertyLiteral(property)) {
    item->setData(colValue, kLiteralRole, *literal);
  }
  if (changeTest_ && changeTest_(key, valueText)) {
    AddFlag(item, kChanged);
    QFont font = grid_->font();
    font.setBold(true);
    item->setFont(colValue, font);
  }
  allItems_ << item;
  if (!byKey_.contains(key)) byKey_.insert(key, item);
  added << item;
  for (const TxProperty& child : property.Children) {
    NewPropertyRow(item, child, scope, contextId, added);
  }
  UpdateMoreRow(item);
  return item;
}

void TPropertyTree::Expand(const QList<QTreeWidgetItem*>& added) {
  // Only items that are in the grid can be expanded, so this waits until all are inserted.
  for (QTreeWidgetItem* item : added) {
    if (HasChildren(item) && expandedKeys_.contains(Key(item))) item->setExpanded(true);
  }
}

void TPropertyTree::UpdateMoreRow(QTreeWidgetItem* item) {
  RemoveMoreRow(item);
  const int received = item->childCount();
  const int numChildren = item->data(0, kNumChildrenRole).toInt();
  // Children cut off by the depth limit are fetched when the row is expanded.
  const bool fetchable = !Text(item, colFullName).isEmpty();
  item->setChildIndicatorPolicy(received == 0 && numChildren > 0 && fetchable
                                    ? QTreeWidgetItem::ShowIndicator
                                    : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  if (received == 0 || numChildren <= received) return;
  auto* more = new QTreeWidgetItem(item);
  more->setText(0, kMoreText);
  more->setData(0, kKindRole, int(TKind::More));
  more->setData(0, kMorePageRole, received / item->data(0, kPageSizeRole).toInt());
}

void TPropertyTree::FetchPage(QTreeWidgetItem* item, int page) {
  const QString fullname = Text(item, colFullName);
  if (!fetch_.children || fullname.isEmpty() || item->data(0, kFetchingRole).toBool()) return;
  item->setData(0, kFetchingRole, true);
  QPointer<TPropertyTree> self(this);
  const QString key = Key(item);
  fetch_.children(fullname, ContextId(item), page,
                  [self, key, page](const QList<TxProperty>& children) {
                    if (self) self->ReceivePage(key, page, children);
                  });
}

void TPropertyTree::ReceivePage(const QString& key, int page, const QList<TxProperty>& children) {
  QTreeWidgetItem* item = byKey_.value(key);
  if (!item) return;  // the tree was rebuilt without it
  item->setData(0, kFetchingRole, false);
  QSet<QString> shown;
  for (int i = 0; i < item->childCount(); ++i) {
    const QTreeWidgetItem* child = item->child(i);
    if (!IsMoreRow(child)) shown.insert(Text(child, colFullName));
  }
  // A first page that leaves children out is as long as Xdebug's pages are: the size a
  // variable sent without its children did not say.
  if (page == 0 && shown.isEmpty() && !children.isEmpty() &&
      children.size() < item->data(0, kNumChildrenRole).toInt()) {
    item->setData(0, kPageSizeRole, int(children.size()));
  }
  RemoveMoreRow(item);  // the fetched children go where it stood
  QList<QTreeWidgetItem*> added;
  const QString scope = key.section(QLatin1Char('\n'), 0, 0);
  for (const TxProperty& child : children) {
    if (!shown.contains(child.fullname)) {
      NewPropertyRow(item, child, scope, ContextId(item), added);
    }
  }
  UpdateMoreRow(item);
  Expand(added);
}

void TPropertyTree::ItemExpanded(QTreeWidgetItem* item) {
  if (KindOf(item) == TKind::Variable && item->childCount() == 0) FetchPage(item, 0);
}

void TPropertyTree::ItemActivated(QTreeWidgetItem* item) {
  if (!item || !IsMoreRow(item)) return;
  FetchPage(item->parent(), item->data(0, kMorePageRole).toInt());
}

void TPropertyTree::ItemDoubleClicked(QTreeWidgetItem* item, int column) {
  if (!item || column < 0 || column >= kColumnCount) return;
  if (doubleClick_ && doubleClick_(item, column)) return;
  if (KindOf(item) != TKind::Variable) return;
  if (column == colValue) {
    ShowValue(item);
    return;
  }
  if (item->text(column).isEmpty()) return;
  ShowText(QStringLiteral("Content"), item->text(column));
}

bool TPropertyTree::NeedsFetch(const QTreeWidgetItem* item) const {
  return item->data(colValue, kCutRole).toBool() && fetch_.wholeValue &&
         !Text(item, colFullName).isEmpty();
}

QString TPropertyTree::WholeValue(const QTreeWidgetItem* item) {
  if (Text(item, colType) == QLatin1String("string")) {
    return item->data(colValue, kRawValueRole).toString();
  }
  return Text(item, colValue);
}
