/*
 * Fills a QTreeView with variables, groups and text lines, and fetches children and long values as
 * the user asks for them. Added rows pass through Insert, which puts them in the model, registers
 * them in the lookup tables and then settles their expansion and spans; during Rebuild the
 * settling waits for the end of the reset. Rows are deleted by a rebuild, so what must outlast one
 * is held by key: the expansion state and the target of a pending fetch. Expanding a variable or
 * activating a "more…" row starts a fetch, and ReceivePage adds the answer.
 */
#include "debugger/property_tree.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QTreeView>
#include <utility>

#include "debugger/property_text.h"
#include "debugger/show_memo.h"
#include "widgets/theme_colours.h"

namespace {

const QString kMoreText = QStringLiteral("more\u2026");
constexpr int kDefaultPageSize = 32;
constexpr int kColumnWidths[TPropertyRow::kColumnCount] = {150, 100, 200, 150, 150, 150, 150};

// Prefixed so that an address can never match a full name, nor a name path either.
QString RowKey(const QString& parentKey, const TxProperty& property, const QString& scope) {
  // The address comes first, then the full name, and a chain of names below the parent's key as a
  // last resort. ReceivePage reads the scope back as the part before the first newline, so a scope
  // must not contain one.
  if (!property.address.isEmpty()) return scope + QStringLiteral("\na:") + property.address;
  if (!property.FullName().isEmpty()) return scope + QStringLiteral("\nf:") + property.FullName();
  return (parentKey.isEmpty() ? scope : parentKey) + QStringLiteral("\nn:") + property.Name();
}

// The row "more…" of a variable that holds `received` of its children; null when it holds all.
std::unique_ptr<TPropertyRow> MoreRow(const TPropertyRow& variable, int received) {
  // Without any children there is no such row, because expanding the variable fetches its first
  // page.
  if (received == 0 || variable.numChildren <= received) return nullptr;
  auto more = std::make_unique<TPropertyRow>();
  more->kind = TPropertyRow::TKind::More;
  more->texts[TPropertyRow::colName] = kMoreText;
  // Pages count from 0: with 64 of 100 children received and pages of 32, the next page is 64 / 32
  // = 2. The page size must not be 0, which NewPropertyRow sees to.
  more->morePage = received / variable.pageSize;
  return more;
}

// Adds a child to a row that is not in a model yet.
void Adopt(TPropertyRow& parent, std::unique_ptr<TPropertyRow> child) {
  child->parent = &parent;
  // Taken before the push, while the size is still the new child's place.
  child->index = int(parent.children.size());
  parent.children.push_back(std::move(child));
}

}  // namespace

// The model is a child of the grid and goes with it. The three connections drive everything the
// user starts here: fetching children on expansion, the next page on activation and the viewer on
// a double-click.
TPropertyTree::TPropertyTree(QTreeView* grid, QObject* parent)
    : QObject(parent), grid_(grid), model_(new TPropertyModel(grid)) {
  grid_->setModel(model_);
  // Large arrays make thousands of rows; equal heights keep scrolling and expanding cheap.
  grid_->setUniformRowHeights(true);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->setExpandsOnDoubleClick(false);  // a double-click opens the value viewer instead
  // Editors open only when the view showing the rows asks for one.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int column = 0; column < TPropertyRow::kColumnCount; ++column) {
    grid_->setColumnWidth(column, kColumnWidths[column]);
  }
  connect(grid_, &QTreeView::expanded, this, &TPropertyTree::RowExpanded);
  connect(grid_, &QTreeView::activated, this, &TPropertyTree::RowActivated);
  connect(grid_, &QTreeView::doubleClicked, this, &TPropertyTree::RowDoubleClicked);
}

TPropertyTree::~TPropertyTree() = default;

// Replaces the content with the rows that fill adds, and keeps open what was open. The expansion
// state has to be read before BeginReset deletes the rows it is read from.
void TPropertyTree::Rebuild(const std::function<void()>& fill) {
  expandedKeys_.clear();
  for (auto row = byKey_.cbegin(); row != byKey_.cend(); ++row) {
    if (row.value()->kind == TPropertyRow::TKind::Group) {
      // Groups record both states and keep them even if a rebuild leaves the group out; for
      // variables just the expanded ones are noted, afresh each time.
      groupExpanded_[row.key()] = IsExpanded(row.value());
    } else if (row.value()->HasChildren() && IsExpanded(row.value())) {
      expandedKeys_.insert(row.key());
    }
  }
  // These tables hold bare pointers to rows that the reset is about to delete.
  allRows_.clear();
  byKey_.clear();
  newRows_.clear();
  if (std::exchange(stale_, false)) {
    grid_->setPalette(QPalette());  // the grid has no palette of its own but the stale one
  }
  // One reset instead of an insertion per group: the grid lays out the rows once.
  rebuilding_ = true;
  model_->BeginReset();
  fill();
  model_->EndReset();
  rebuilding_ = false;
  // After EndReset, since the grid can expand or span a row only once it knows of it. The exchange
  // empties newRows_, so a later insertion settles its own rows alone.
  Settle(std::exchange(newRows_, {}));
}

TPropertyRow* TPropertyTree::AddGroup(const QString& title, const QString& key,
                                      bool expandedAtFirst) {
  auto row = std::make_unique<TPropertyRow>();
  row->kind = TPropertyRow::TKind::Group;
  row->texts[TPropertyRow::colName] = title;
  row->key = key;
  // expandedAtFirst counts the first time a key is seen; from then on the state left by the user
  // wins.
  if (!groupExpanded_.contains(key)) groupExpanded_.insert(key, expandedAtFirst);
  TRows rows;
  rows.push_back(std::move(row));
  return Insert(nullptr, std::move(rows), -1).first();
}

QList<TPropertyRow*> TPropertyTree::AddProperties(TPropertyRow* parent,
                                                  const QList<TxProperty>& properties,
                                                  const QString& scope, int contextId, int index) {
  // A group's key is not passed on, so variables directly below a group get keys that start from
  // the scope.
  const QString parentKey = parent && parent->IsVariable() ? parent->key : QString();
  return Insert(parent, NewRows(parentKey, properties, scope, contextId), index);
}

// Builds rows without putting them in the model; AddPrepared does that later. They get keys as if
// placed at the top level or below a group, as no parent variable is known here.
TPropertyTree::TRows TPropertyTree::Prepare(const QList<TxProperty>& properties,
                                            const QString& scope, int contextId) {
  return NewRows(QString(), properties, scope, contextId);
}

TPropertyTree::TRows TPropertyTree::NewRows(const QString& parentKey,
                                            const QList<TxProperty>& properties,
                                            const QString& scope, int contextId) {
  TRows rows;
  rows.reserve(size_t(properties.size()));
  for (const TxProperty& property : properties) {
    rows.push_back(NewPropertyRow(parentKey, property, scope, contextId));
  }
  return rows;
}

QList<TPropertyRow*> TPropertyTree::AddPrepared(TPropertyRow* parent, TRows rows, int index) {
  return Insert(parent, std::move(rows), index);
}

TPropertyRow* TPropertyTree::AddText(TPropertyRow* parent, const QString& text,
                                     TPropertyRow::TLook look, int index) {
  TRows rows;
  rows.push_back(TextRow(text, look));
  return Insert(parent, std::move(rows), index).first();
}

// One insertion for the whole list, so the grid is told once rather than once per line.
QList<TPropertyRow*> TPropertyTree::AddTexts(const QStringList& texts, TPropertyRow::TLook look) {
  TRows rows;
  rows.reserve(size_t(texts.size()));
  for (const QString& text : texts) rows.push_back(TextRow(text, look));
  return Insert(nullptr, std::move(rows), -1);
}

std::unique_ptr<TPropertyRow> TPropertyTree::TextRow(const QString& text,
                                                     TPropertyRow::TLook look) {
  // A new row is of kind Text by default, so no kind is set.
  auto row = std::make_unique<TPropertyRow>();
  row->texts[TPropertyRow::colName] = text;
  row->look = look;
  return row;
}

void TPropertyTree::AppendText(TPropertyRow* row, const QString& text) {
  row->texts[TPropertyRow::colName] += text;
  model_->RowChanged(row, TPropertyRow::colName, TPropertyRow::colName);
}

// Replaces the displayed value alone; rawValue keeps what was received.
void TPropertyTree::ShowError(TPropertyRow* row, const QString& error) {
  row->texts[TPropertyRow::colValue] = error;
  row->look = TPropertyRow::TLook::Error;
  model_->RowChanged(row, TPropertyRow::colValue, TPropertyRow::colValue);
}

void TPropertyTree::SetStale() {
  // A second call changes nothing. The mark lasts until the next Rebuild, which gives the grid its
  // default palette back.
  if (std::exchange(stale_, true)) return;
  // The grid's text colour rather than each cell's: rows fetched later are as old and grey
  // too; cells coloured on purpose (errors) keep their colour.
  QPalette palette = grid_->palette();
  palette.setColor(QPalette::Text, TThemeColours::Current().staleText);
  grid_->setPalette(palette);
}

// A linear search that covers variables, not groups or text, and returns the first in the order
// they were registered.
TPropertyRow* TPropertyTree::FindByFullName(const QString& fullname) const {
  for (TPropertyRow* row : allRows_) {
    if (row->Text(TPropertyRow::colFullName) == fullname) return row;
  }
  return nullptr;
}

bool TPropertyTree::IsExpanded(const TPropertyRow* row) const {
  return grid_->isExpanded(IndexOf(row));
}

void TPropertyTree::SetExpanded(const TPropertyRow* row, bool expanded) {
  grid_->setExpanded(IndexOf(row), expanded);
}

bool TPropertyTree::IsSpanned(const TPropertyRow* row) const {
  return grid_->isFirstColumnSpanned(row->index, IndexOf(row->parent));
}

QModelIndex TPropertyTree::IndexOf(const TPropertyRow* row, int column) const {
  return model_->IndexOf(row, column);
}

TPropertyRow* TPropertyTree::CurrentRow() const {
  return TPropertyModel::RowOf(grid_->currentIndex());
}

void TPropertyTree::SetCurrentRow(const TPropertyRow* row, int column) {
  grid_->setCurrentIndex(IndexOf(row, column));
}

TPropertyRow* TPropertyTree::RowAt(const QPoint& point) const {
  return TPropertyModel::RowOf(grid_->indexAt(point));
}

// Writes the tree as indented text, one entry per row, with the children of collapsed rows left
// out.
QString TPropertyTree::Dump() const {
  QString dump;
  for (const auto& row : model_->Roots()) DumpRow(row.get(), 0, dump);
  return dump;
}

void TPropertyTree::DumpRow(const TPropertyRow* row, int depth, QString& dump) const {
  dump += QString(depth * 2, QLatin1Char(' '));
  QString marks;
  if (row->changed) marks += QStringLiteral(" [changed]");
  if (row->look == TPropertyRow::TLook::Error) marks += QStringLiteral(" [error]");
  // Staleness belongs to the whole tree, so the mark goes on each variable rather than on chosen
  // ones.
  if (stale_ && row->IsVariable()) marks += QStringLiteral(" [stale]");
  const QString name = WithVisibleNuls(row->Text(TPropertyRow::colName));
  // These rows have no expander, and two spaces stand in for its mark to keep the names aligned.
  if (row->kind == TPropertyRow::TKind::More || row->kind == TPropertyRow::TKind::Text) {
    dump += QStringLiteral("  ") + name + marks + QLatin1Char('\n');
    return;
  }
  const bool expanded = IsExpanded(row);
  // A blank for a row without children, "-" for an open one and "+" for a closed one.
  dump += QLatin1Char(!row->HasChildren() ? ' ' : expanded ? '-' : '+');
  dump += QLatin1Char(' ');
  if (row->kind == TPropertyRow::TKind::Group) {
    dump += name + QLatin1Char('\n');
  } else {
    QStringList texts;
    for (const QString& text : row->texts) texts << WithVisibleNuls(text);
    dump += texts.join(QLatin1Char('|')) + marks + QLatin1Char('\n');
  }
  if (!expanded) return;
  for (const auto& child : row->children) DumpRow(child.get(), depth + 1, dump);
}

// Shows what the row holds when that is complete or nothing more can be asked for; otherwise the
// viewer opens when the answer comes, and not at all if none does.
void TPropertyTree::ShowValue(const TPropertyRow* row) {
  if (!NeedsFetch(row)) {
    ShowText(QStringLiteral("Content"), WithVisibleNuls(row->WholeValue()));
    return;
  }
  // The tree may be destroyed before the answer arrives, and this pointer then becomes null.
  QPointer<TPropertyTree> self(this);
  fetch_.wholeValue(row->Text(TPropertyRow::colFullName), row->contextId,
                    [self](const QString& value) {
                      // Not from inside the answer's handler: the viewer is modal.
                      QTimer::singleShot(0, self, [self, value] {
                        if (self) self->ShowText(QStringLiteral("Content"), WithVisibleNuls(value));
                      });
                    });
}

// Unlike the viewer, the clipboard gets the exact text, with NUL characters left as they are.
void TPropertyTree::CopyValue(const TPropertyRow* row) {
  if (!NeedsFetch(row)) {
    QGuiApplication::clipboard()->setText(row->WholeValue());
    return;
  }
  // The handler captures nothing of the tree, so a late answer can still be copied after the tree
  // is gone.
  fetch_.wholeValue(row->Text(TPropertyRow::colFullName), row->contextId,
                    [](const QString& value) { QGuiApplication::clipboard()->setText(value); });
}

// Returns once the viewer is closed. Other events are handled meanwhile, so callers should not
// rely on their row pointers afterwards.
void TPropertyTree::ShowText(const QString& caption, const QString& text) {
  Tfshowmemo viewer(grid_->window());
  viewer.SetContent(caption, text);
  viewer.exec();
}

// Builds the row together with the children that came with the property, calling itself for each.
// Nothing here touches the model or the lookup tables, so the rows can be made ahead of their
// insertion.
std::unique_ptr<TPropertyRow> TPropertyTree::NewPropertyRow(const QString& parentKey,
                                                            const TxProperty& property,
                                                            const QString& scope, int contextId) {
  auto row = std::make_unique<TPropertyRow>();
  row->kind = TPropertyRow::TKind::Variable;
  const QString valueText = PropertyValueText(property);
  row->texts[TPropertyRow::colName] = property.Name();
  row->texts[TPropertyRow::colType] = property.type;
  row->texts[TPropertyRow::colValue] = valueText;
  row->texts[TPropertyRow::colClassName] = property.classname;
  row->texts[TPropertyRow::colAddress] = property.address;
  row->texts[TPropertyRow::colFacet] = property.facet;
  row->texts[TPropertyRow::colFullName] = property.FullName();
  row->key = RowKey(parentKey, property, scope);
  row->contextId = contextId;
  row->numChildren = property.numchildren;
  // A missing page size must not stay 0, as MoreRow divides by it.
  row->pageSize = property.pagesize > 0 ? property.pagesize : kDefaultPageSize;
  // The full name is what a fetch asks by, so a property without one can't be fetched.
  row->fetchable = !property.FullName().isEmpty();
  row->cut = property.Cut();
  row->rawValue = property.Value();
  // Compares the text as displayed, under the row's key; with no test set, nothing counts as
  // changed.
  row->changed = changeTest_ && changeTest_(row->key, valueText);
  for (const TxProperty& child : property.Children) {
    Adopt(*row, NewPropertyRow(row->key, child, scope, contextId));
  }
  // Fewer children sent than the variable has means that further pages are left to fetch.
  if (auto more = MoreRow(*row, int(row->children.size()))) Adopt(*row, std::move(more));
  return row;
}

QList<TPropertyRow*> TPropertyTree::Insert(TPropertyRow* parent, TRows rows, int index) {
  const QList<TPropertyRow*> inserted = model_->Insert(parent, std::move(rows), index);
  // Goes by the returned pointers, since the vector has been moved from.
  for (TPropertyRow* row : inserted) Register(row);
  // Those of a rebuild settle when it ends.
  if (!rebuilding_) Settle(std::exchange(newRows_, {}));
  return inserted;
}

// Enters a row and everything below it, parents before children, which is also the order in which
// Settle expands them.
void TPropertyTree::Register(TPropertyRow* row) {
  newRows_ << row;
  // Only rows that can be expanded are looked up by key.
  const bool keyed =
      row->kind == TPropertyRow::TKind::Group || (row->IsVariable() && row->HasChildren());
  // Two variables that refer to one object share its address and so may share a key; the first one
  // keeps it, and answers to a fetch go to that row.
  if (keyed && !byKey_.contains(row->key)) byKey_.insert(row->key, row);
  if (row->IsVariable()) allRows_ << row;
  for (const auto& child : row->children) Register(child.get());
}

// Applies the remembered expansion to rows the grid already knows. Expanding a variable whose
// children did not come with it makes the grid emit expanded, so RowExpanded fetches them again.
void TPropertyTree::Settle(const QList<TPropertyRow*>& rows) {
  for (TPropertyRow* row : rows) {
    if (row->kind == TPropertyRow::TKind::Group) {
      SetExpanded(row, groupExpanded_.value(row->key));
    } else if (row->IsVariable() && row->HasChildren() && expandedKeys_.contains(row->key)) {
      SetExpanded(row, true);
    }
  }
  // Last: setting a span lays the grid out at once.
  for (TPropertyRow* row : rows) {
    // Groups and text lines have nothing in the other columns, so their text may run across the
    // full width.
    if (row->kind == TPropertyRow::TKind::Group || row->kind == TPropertyRow::TKind::Text) {
      grid_->setFirstColumnSpanned(row->index, IndexOf(row->parent), true);
    }
  }
}

void TPropertyTree::FetchPage(TPropertyRow* row, int page) {
  // The fetching flag keeps a second click from asking for the same page twice. It is cleared by
  // the answer; without one it lasts until the row is replaced.
  if (!fetch_.children || !row->fetchable || row->fetching) return;
  row->fetching = true;
  QPointer<TPropertyTree> self(this);
  // The key is captured instead of the row, which a rebuild may delete before the answer arrives.
  const QString key = row->key;
  fetch_.children(row->Text(TPropertyRow::colFullName), row->contextId, page,
                  [self, key, page](const QList<TxProperty>& children) {
                    if (self) self->ReceivePage(key, page, children);
                  });
}

// Adds a fetched page below the variable that now has this key, which after a rebuild may be a new
// row for the same variable.
void TPropertyTree::ReceivePage(const QString& key, int page, const QList<TxProperty>& children) {
  TPropertyRow* row = byKey_.value(key);
  if (!row) return;  // the tree was rebuilt without it
  row->fetching = false;
  // Children that are already there are skipped by full name, so a page that overlaps them adds no
  // doubles.
  QSet<QString> shown;
  for (const auto& child : row->children) {
    if (!child->IsMore()) shown.insert(child->Text(TPropertyRow::colFullName));
  }
  // A first page that leaves children out is as long as Xdebug's pages are: the size a
  // variable sent without its children did not say.
  if (page == 0 && shown.isEmpty() && !children.isEmpty() && children.size() < row->numChildren) {
    // Of 250 children a first page of 100 sets the size to 100, so the next page is 100 / 100 = 1;
    // the default of 32 would give 3 and skip children.
    row->pageSize = int(children.size());
  }
  if (!row->children.empty() && row->children.back()->IsMore()) {
    model_->RemoveLast(row);  // the fetched children go where it stood
  }
  TRows rows;
  const QString scope = key.section(QLatin1Char('\n'), 0, 0);
  for (const TxProperty& child : children) {
    if (!shown.contains(child.FullName())) {
      rows.push_back(NewPropertyRow(row->key, child, scope, row->contextId));
    }
  }
  // Counts the children in place plus the new ones, before the "more…" row itself joins them.
  if (auto more = MoreRow(*row, int(row->children.size() + rows.size()))) {
    rows.push_back(std::move(more));
  }
  Insert(row, std::move(rows), -1);
}

void TPropertyTree::RowExpanded(const QModelIndex& index) {
  TPropertyRow* row = TPropertyModel::RowOf(index);
  // Children that are already there are not fetched again when the row is closed and reopened.
  if (row && row->IsVariable() && row->children.empty()) FetchPage(row, 0);
}

void TPropertyTree::RowActivated(const QModelIndex& index) {
  TPropertyRow* row = TPropertyModel::RowOf(index);
  // A "more…" row always stands below the variable whose children it continues, so its parent is
  // the row to fetch for.
  if (row && row->IsMore()) FetchPage(row->parent, row->morePage);
}

void TPropertyTree::RowDoubleClicked(const QModelIndex& index) {
  TPropertyRow* row = TPropertyModel::RowOf(index);
  const int column = index.column();
  if (!row || column < 0 || column >= TPropertyRow::kColumnCount) return;
  // The view's own handler goes first, and returning true means it has dealt with the click.
  if (doubleClick_ && doubleClick_(row, column)) return;
  if (!row->IsVariable()) return;
  // The value may have to be fetched in full, while the other columns already hold their complete
  // text.
  if (column == TPropertyRow::colValue) {
    ShowValue(row);
    return;
  }
  if (row->Text(column).isEmpty()) return;
  ShowText(QStringLiteral("Content"), WithVisibleNuls(row->Text(column)));
}

// A cut value that can't be asked for counts as not needing a fetch, so callers fall back on the
// part that arrived.
bool TPropertyTree::NeedsFetch(const TPropertyRow* row) const {
  return row->cut && fetch_.wholeValue && row->fetchable;
}
