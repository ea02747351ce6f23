#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "debugger/dbgp_responses.h"

// `text` with its NUL characters shown as U+2400: a NUL would end the text in most of the paint
// paths, hiding everything after it.
QString WithVisibleNuls(QString text);

// A row of a tree of variables: a variable, a group of variables (a scope), a "more…" row that
// fetches the next page of its parent's children, or a line of text (an echoed expression, an
// error, output). Owned by its model; a pointer stays valid until the model is reset.
struct TPropertyRow {
  enum class TKind { Variable, Group, More, Text };
  enum TColumn { colName, colType, colValue, colClassName, colAddress, colFacet, colFullName };
  static constexpr int kColumnCount = 7;
  enum class TLook { Plain, Error, Hint };

  TKind kind = TKind::Text;
  TPropertyRow* parent = nullptr;
  int index = 0;  // among the parent's children
  std::vector<std::unique_ptr<TPropertyRow>> children;

  // The exact texts, NUL characters included; a group or a text row has its text in colName.
  QString texts[kColumnCount];
  // Error: an error text stands in colName (a text row) or colValue (a variable).
  TLook look = TLook::Plain;
  bool changed = false;  // the value differs from the last break's: shown bold

  // Of a variable and a group: stays the same from one break to the next (see TPropertyTree).
  QString key;
  // Of a variable.
  int contextId = -1;
  int numChildren = 0;
  int pageSize = 0;
  bool fetching = false;   // its children were asked for
  bool fetchable = false;  // Xdebug can name it, so its children and whole value can be asked for
  bool cut = false;        // Xdebug sent only the start of the value
  QString rawValue;        // the value as Xdebug sent it
  // Of a "more…" row: the page it fetches.
  int morePage = 0;
  // Free for the view that shows the rows (a watch's index, an echo's number).
  QVariant tag;

  const QString& Text(int column) const { return texts[column]; }
  bool IsVariable() const { return kind == TKind::Variable; }
  bool IsMore() const { return kind == TKind::More; }
  // Whether the row shows an expander: it holds rows, or holds children still to fetch.
  bool HasChildren() const;
  // The whole value of a variable that holds it: a string as it is, anything else as the
  // value column reads.
  QString WholeValue() const;
  // The value of a variable as PHP source (see PropertyLiteral).
  std::optional<QString> Literal() const;
};

// The rows of a TPropertyTree as a model for a QTreeView: seven columns (Name, Type, Value,
// Class Name, Address, Facet, Full Name), NUL characters shown as U+2400 (a NUL would end the
// text in most of the paint paths), changed values and groups bold, errors in the error
// colour. Rows are added at the top level or below a row, one by one or many at once; between
// BeginReset and EndReset they are added without telling views, which see the new rows at once.
// Every row is editable as far as the model goes: a view decides when to open an editor, and
// the editor hands its text to the view, never to the model. UI thread only.
class TPropertyModel final : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit TPropertyModel(QObject* parent = nullptr);
  ~TPropertyModel() override;

  void BeginReset();
  void EndReset();
  const std::vector<std::unique_ptr<TPropertyRow>>& Roots() const { return roots_; }

  // Moves `rows` below `parent` (top level when null) at `position` (-1: after the rows there).
  // Returns them as they now stand.
  QList<TPropertyRow*> Insert(TPropertyRow* parent, std::vector<std::unique_ptr<TPropertyRow>> rows,
                              int position = -1);
  // Removes the last child of `parent` (which must have one).
  void RemoveLast(TPropertyRow* parent);
  // The row's cells in `first`..`last` changed.
  void RowChanged(TPropertyRow* row, int first = 0, int last = TPropertyRow::kColumnCount - 1);

  QModelIndex IndexOf(const TPropertyRow* row, int column = 0) const;
  static TPropertyRow* RowOf(const QModelIndex& index);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<std::unique_ptr<TPropertyRow>>& ChildrenOf(TPropertyRow* parent);

  std::vector<std::unique_ptr<TPropertyRow>> roots_;
  bool resetting_ = false;
};
