#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "debugger/dbgp_responses.h"
#include "debugger/property_fetch.h"

class QTreeWidget;
class QTreeWidgetItem;

// Variables shown as rows of a tree in seven columns (Name, Type, Value, Class Name, Address,
// Facet, Full Name), the value as PropertyValueText reads it. The Watches pane, the value popup
// of the editor and the Debug Console each show their values through one.
//
// Children that Xdebug did not send (past its max_depth) are asked for when their row is
// expanded; a variable with more children than it holds gets a last row "more…" that asks for
// the next page when activated. Xdebug's pages are fixed-size slices, so the children held name
// the next page. A fetched page is added by the key of its variable, so an answer for a row
// rebuilt meanwhile lands in the new row, and a page delivered twice adds nothing.
//
// Each variable row has a key that stays the same from one break to the next: the scope it is
// shown in and its address, else its full name, else the names from its top row. Clear
// remembers the keys of the expanded rows, and rows added later with those keys are expanded
// again (which fetches their children if needed). Group rows remember their own state.
//
// Cells show NUL characters as U+2400 (a visible symbol); the exact texts stay available through
// Text(). UI thread only.
class TPropertyTree final : public QObject {
  Q_OBJECT

 public:
  enum TColumn { colName, colType, colValue, colClassName, colAddress, colFacet, colFullName };
  static constexpr int kColumnCount = 7;
  enum class TTextLook { Plain, Error, Hint };

  // Adds the seven columns to `grid` (not owned; it must outlive this object).
  explicit TPropertyTree(QTreeWidget* grid, QObject* parent = nullptr);

  QTreeWidget* Grid() const { return grid_; }
  void SetFetch(TPropertyFetch fetch) { fetch_ = std::move(fetch); }
  // Asked for each variable row as it is added: true shows its value as changed (bold).
  using TChangeTest = std::function<bool(const QString& key, const QString& valueText)>;
  void SetChangeTest(TChangeTest test) { changeTest_ = std::move(test); }
  // Asked first on a double-click; true when it handled the click (the viewer is not opened).
  using TDoubleClick = std::function<bool(QTreeWidgetItem* item, int column)>;
  void SetDoubleClickHandler(TDoubleClick handler) { doubleClick_ = std::move(handler); }

  // Appends a column with the title and width, growing the grid when it has too few columns.
  void AddColumn(const QString& title, int width);
  int ColumnCount() const { return columnCount_; }

  // Empties the grid, remembering which rows were expanded.
  void Clear();
  // A top-level row titled `title` with the key `key`; expanded the first time a group with this
  // key is shown when `expandedAtFirst`, later as the user left it.
  QTreeWidgetItem* AddGroup(const QString& title, const QString& key, bool expandedAtFirst);
  // Rows for `properties` (and for the children each holds) below `parent` (at the top level
  // when null), at `index` (-1: after the rows there). `scope` starts their keys; `contextId`
  // goes with each row for fetching and setting values.
  QList<QTreeWidgetItem*> AddProperties(QTreeWidgetItem* parent,
                                        const QList<TxProperty>& properties, const QString& scope,
                                        int contextId, int index = -1);
  // A line of text spanning the columns, below `parent` (top level when null) at `index`.
  QTreeWidgetItem* AddText(QTreeWidgetItem* parent, const QString& text, TTextLook look,
                           int index = -1);
  // Adds `text` to the end of a text row.
  static void AppendText(QTreeWidgetItem* item, const QString& text);
  // Shows `error` in place of the value of a variable row, in the error colour.
  static void ShowError(QTreeWidgetItem* item, const QString& error);
  // Greys every row, and rows added until Clear: the script has run on, the values are no
  // longer current.
  void SetStale();

  // The first variable row, in creation order at any depth, whose full name is `fullname`;
  // nullptr when there is none. "more…" rows are never returned.
  QTreeWidgetItem* FindByFullName(const QString& fullname) const;
  // Every variable row in creation order, collapsed ones included; no group, text or "more…" rows.
  const QList<QTreeWidgetItem*>& AllItems() const { return allItems_; }

  // The exact text of a cell, NUL characters included.
  static QString Text(const QTreeWidgetItem* item, int column);
  static bool IsMoreRow(const QTreeWidgetItem* item);
  static bool IsVariable(const QTreeWidgetItem* item);
  static QString Key(const QTreeWidgetItem* item);
  static int ContextId(const QTreeWidgetItem* item);
  // The value of a variable row as PHP source (see PropertyLiteral).
  static std::optional<QString> Literal(const QTreeWidgetItem* item);

  // The visible rows, one line each, indented two spaces per depth. A variable's line starts
  // with "+" (collapsed with children), "-" (expanded) or " " (no children), then a space and
  // the seven shown texts joined by "|", then " [changed]", " [error]", " [stale]" as they
  // apply; a group's line has the expander and its title; a text or "more…" row is two spaces
  // and its text.
  QString Dump() const;

  // The value viewer with a variable's whole value: a string as it is (fetched whole when it
  // arrived cut), anything else as the Value column reads.
  void ShowValue(QTreeWidgetItem* item);
  // The same text on the clipboard.
  void CopyValue(QTreeWidgetItem* item);
  // Shows the value viewer modally with the caption and text.
  void ShowText(const QString& caption, const QString& text);

 private:
  QTreeWidgetItem* NewPropertyRow(QTreeWidgetItem* parent, const TxProperty& property,
                                  const QString& scope, int contextId,
                                  QList<QTreeWidgetItem*>& added);
  void Expand(const QList<QTreeWidgetItem*>& added);
  void UpdateMoreRow(QTreeWidgetItem* item);
  void FetchPage(QTreeWidgetItem* item, int page);
  void ReceivePage(const QString& key, int page, const QList<TxProperty>& children);
  void ItemExpanded(QTreeWidgetItem* item);
  void ItemActivated(QTreeWidgetItem* item);
  void ItemDoubleClicked(QTreeWidgetItem* item, int column);
  // Whether the whole value of a variable row must be fetched (a string that arrived cut).
  bool NeedsFetch(const QTreeWidgetItem* item) const;
  // The whole value of a variable row that holds it: a string as it is, anything else as the
  // Value column reads.
  static QString WholeValue(const QTreeWidgetItem* item);

  QTreeWidget* grid_;
  int columnCount_ = 0;
  TPropertyFetch fetch_;
  TChangeTest changeTest_;
  TDoubleClick doubleClick_;
  QList<QTreeWidgetItem*> allItems_;        // the grid owns the items
  QHash<QString, QTreeWidgetItem*> byKey_;  // variable and group rows
  QSet<QString> expandedKeys_;              // variables expanded when the grid was cleared
  QHash<QString, bool> groupExpanded_;      // by group key
  bool stale_ = false;
};
