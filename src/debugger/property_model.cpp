/*
 * Holds a tree of rows and presents it to Qt's views. Each row is owned by its parent's list, or
 * by roots_ at the top level, and every model index carries a pointer to its row, so moving
 * between indexes and rows needs no search. That works as long as a row's parent and index fields
 * match its real place, which Insert takes care of. Between BeginReset and EndReset the changes
 * skip the per-row signals, because the reset covers them.
 */
#include "debugger/property_model.h"

#include <QFont>

#include "debugger/property_text.h"
#include "widgets/theme_colours.h"

namespace {

const QString kTitles[TPropertyRow::kColumnCount] = {
    QStringLiteral("Name"),       QStringLiteral("Type"),    QStringLiteral("Value"),
    QStringLiteral("Class Name"), QStringLiteral("Address"), QStringLiteral("Facet"),
    QStringLiteral("Full Name")};

// Bold only: the view's own font fills in the rest.
QFont Bold() {
  QFont font;
  font.setBold(true);
  return font;
}

QFont Italic() {
  QFont font;
  font.setItalic(true);
  return font;
}

}  // namespace

// One character replaces one character, so positions in the text stay the same.
QString WithVisibleNuls(QString text) { return text.replace(QChar(0), QChar(0x2400)); }

// A variable whose children have not arrived still counts as a parent if they can be asked for;
// the expander this gives it is what lets the user trigger the fetch.
bool TPropertyRow::HasChildren() const {
  return !children.empty() || (kind == TKind::Variable && numChildren > 0 && fetchable);
}

// Rebuilds just the parts of a property that PropertyLiteral reads: type, raw value and the cut
// flag.
std::optional<QString> TPropertyRow::Literal() const {
  TxProperty property;
  property.type = texts[colType];
  property.SetValue(rawValue);
  property.SetCut(cut);
  return PropertyLiteral(property);
}

// The value column of a string is quoted and escaped, so its raw value is used instead.
QString TPropertyRow::WholeValue() const {
  return texts[colType] == QLatin1String("string") ? rawValue : texts[colValue];
}

TPropertyModel::TPropertyModel(QObject* parent) : QAbstractItemModel(parent) {}

TPropertyModel::~TPropertyModel() = default;

// Deletes the old rows, so row pointers and indexes taken before this call must not be used after
// it.
void TPropertyModel::BeginReset() {
  beginResetModel();
  resetting_ = true;
  roots_.clear();
}

void TPropertyModel::EndReset() {
  resetting_ = false;
  endResetModel();
}

std::vector<std::unique_ptr<TPropertyRow>>& TPropertyModel::ChildrenOf(TPropertyRow* parent) {
  return parent ? parent->children : roots_;
}

QList<TPropertyRow*> TPropertyModel::Insert(TPropertyRow* parent,
                                            std::vector<std::unique_ptr<TPropertyRow>> rows,
                                            int position) {
  auto& siblings = ChildrenOf(parent);
  const int count = int(siblings.size());
  // A negative position, or one past the end, means append.
  const int at = position < 0 || position > count ? count : position;
  QList<TPropertyRow*> inserted;
  inserted.reserve(qsizetype(rows.size()));
  for (auto& row : rows) {
    row->parent = parent;
    inserted << row.get();
  }
  // Qt's insertion signals need at least one row, since the last row's number would otherwise lie
  // before the first.
  if (rows.empty()) return inserted;
  if (!resetting_) {
    beginInsertRows(IndexOf(parent), at, at + int(rows.size()) - 1);
  }
  siblings.insert(siblings.begin() + at, std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
  // The rows behind the new ones have moved too. Two rows put at 1 among three siblings renumber 1
  // to 4.
  for (int i = at; i < int(siblings.size()); ++i) siblings[size_t(i)]->index = i;
  if (!resetting_) endInsertRows();
  return inserted;
}

// Destroys the row along with its children, so pointers to them end here.
void TPropertyModel::RemoveLast(TPropertyRow* parent) {
  auto& siblings = ChildrenOf(parent);
  const int last = int(siblings.size()) - 1;
  if (!resetting_) beginRemoveRows(IndexOf(parent), last, last);
  siblings.pop_back();
  if (!resetting_) endRemoveRows();
}

void TPropertyModel::RowChanged(TPropertyRow* row, int first, int last) {
  if (!resetting_) emit dataChanged(IndexOf(row, first), IndexOf(row, last));
}

// A null row gives the invalid index, which Qt takes as the top level.
QModelIndex TPropertyModel::IndexOf(const TPropertyRow* row, int column) const {
  if (!row) return {};
  return createIndex(row->index, column, const_cast<TPropertyRow*>(row));
}

TPropertyRow* TPropertyModel::RowOf(const QModelIndex& index) {
  return index.isValid() ? static_cast<TPropertyRow*>(index.internalPointer()) : nullptr;
}

QModelIndex TPropertyModel::index(int row, int column, const QModelIndex& parent) const {
  const auto& siblings = parent.isValid() ? RowOf(parent)->children : roots_;
  if (row < 0 || row >= int(siblings.size()) || column < 0 ||
      column >= TPropertyRow::kColumnCount) {
    return {};
  }
  return createIndex(row, column, siblings[size_t(row)].get());
}

QModelIndex TPropertyModel::parent(const QModelIndex& child) const {
  const TPropertyRow* row = RowOf(child);
  return row ? IndexOf(row->parent) : QModelIndex();
}

int TPropertyModel::rowCount(const QModelIndex& parent) const {
  // By Qt's convention only cells of column 0 have children.
  if (parent.column() > 0) return 0;
  return int(parent.isValid() ? RowOf(parent)->children.size() : roots_.size());
}

int TPropertyModel::columnCount(const QModelIndex&) const { return TPropertyRow::kColumnCount; }

// May be true while rowCount is 0, for a variable whose children are still to be fetched.
bool TPropertyModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return !roots_.empty();
  return parent.column() == 0 && RowOf(parent)->HasChildren();
}

QVariant TPropertyModel::data(const QModelIndex& index, int role) const {
  const TPropertyRow* row = RowOf(index);
  if (!row) return {};
  const int column = index.column();
  const bool variable = row->kind == TPropertyRow::TKind::Variable;
  switch (role) {
    case Qt::DisplayRole:
      // Groups, "more…" rows and text rows have their text in the first column alone.
      if (!variable && column > 0) return {};
      return WithVisibleNuls(row->texts[column]);
    case Qt::FontRole:
      if (row->kind == TPropertyRow::TKind::Group && column == 0) return Bold();
      if (row->look == TPropertyRow::TLook::Hint && column == 0) return Italic();
      if (variable && row->changed && column == TPropertyRow::colValue) return Bold();
      return {};
    case Qt::ForegroundRole: {
      // The colour goes to the cell that holds the message: the value of a variable, the first
      // column of other rows.
      const int marked = variable ? TPropertyRow::colValue : 0;
      if (column != marked) return {};
      if (row->look == TPropertyRow::TLook::Error) return TThemeColours::Current().errorText;
      if (row->look == TPropertyRow::TLook::Hint) return TThemeColours::Current().staleText;
      return {};
    }
    default:
      return {};
  }
}

QVariant TPropertyModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= TPropertyRow::kColumnCount) {
    return {};
  }
  return kTitles[section];
}

// Without the editable flag a view could not open an editor at all, even when asked to.
Qt::ItemFlags TPropertyModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
