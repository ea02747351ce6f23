#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

#include "debugger/dbgp_responses.h"
#include "debugger/property_fetch.h"
#include "debugger/property_model.h"

class QModelIndex;
class QPoint;
class QTreeView;

// Variables shown as rows of a tree in seven columns (see TPropertyModel), the value as
// PropertyValueText reads it. The Watches pane, the value popup of the editor and the Debug
// Console each show their values through one.
//
// Children that Xdebug did not send (past its max_depth) are asked for when their row is
// expanded; a variable with more children than it holds gets a last row "more…" that asks for
// the next page when activated. Xdebug's pages are fixed-size slices, so the children held name
// the next page. A fetched page is added by the key of its variable, so an answer for a row
// rebuilt meanwhile lands in the new row, and a page delivered twice adds nothing.
//
// Each variable row has a key that stays the same from one break to the next: the scope it is
// shown in and its address, else its full name, else the names from its top row. Rebuild
// remembers the keys of the expanded rows, and rows added later with those keys are expanded
// again (which fetches their children if needed). Group rows remember their own state.
//
// Rows are handed out as TPropertyRow pointers, valid until the next Rebuild. UI thread only.
class TPropertyTree final : public QObject {
  Q_OBJECT

 public:
  // Shows its rows in `grid` (not owned; it must outlive this object), with the columns' widths.
  explicit TPropertyTree(QTreeView* grid, QObject* parent = nullptr);
  ~TPropertyTree() override;

  QTreeView* Grid() const { return grid_; }
  TPropertyModel* Model() const { return model_; }
  void SetFetch(TPropertyFetch fetch) { fetch_ = std::move(fetch); }
  // Asked for each variable row as it is added: true shows its value as changed (bold).
  using TChangeTest = std::function<bool(const QString& key, const QString& valueText)>;
  void SetChangeTest(TChangeTest test) { changeTest_ = std::move(test); }
  // Asked first on a double-click; true when it handled the click (the viewer is not opened).
  using TDoubleClick = std::function<bool(TPropertyRow* row, int column)>;
  void SetDoubleClickHandler(TDoubleClick handler) { doubleClick_ = std::move(handler); }

  // Replaces every row with those `fill` adds, remembering which rows were expanded. The grid
  // sees the new rows at once, however many there are.
  void Rebuild(const std::function<void()>& fill);
  // A top-level row titled `title` with the key `key`; expanded the first time a group with this
  // key is shown when `expandedAtFirst`, later as the user left it.
  TPropertyRow* AddGroup(const QString& title, const QString& key, bool expandedAtFirst);
  // Rows for `properties` (and for the children each holds) below `parent` (at the top level
  // when null), at `index` (-1: after the rows there). `scope` starts their keys; `contextId`
  // goes with each row for fetching and setting values.
  QList<TPropertyRow*> AddProperties(TPropertyRow* parent, const QList<TxProperty>& properties,
                                     const QString& scope, int contextId, int index = -1);
  // The rows AddProperties would add below a group or at the top level, made ahead of time (a
  // scope of a thousand variables while the next answer is still on its way); their change
  // marks are decided now. AddPrepared adds them.
  using TRows = std::vector<std::unique_ptr<TPropertyRow>>;
  TRows Prepare(const QList<TxProperty>& properties, const QString& scope, int contextId);
  QList<TPropertyRow*> AddPrepared(TPropertyRow* parent, TRows rows, int index = -1);
  // A line of text spanning the columns, below `parent` (top level when null) at `index`.
  TPropertyRow* AddText(TPropertyRow* parent, const QString& text, TPropertyRow::TLook look,
                        int index = -1);
  // Lines of text at the end of the top level, at once: the grid is laid out once for all of
  // them, where a row at a time would lay it out again for each (a span needs the layout).
  QList<TPropertyRow*> AddTexts(const QStringList& texts, TPropertyRow::TLook look);
  // Adds `text` to the end of a text row.
  void AppendText(TPropertyRow* row, const QString& text);
  // Shows `error` in place of the value of a variable row, in the error colour.
  void ShowError(TPropertyRow* row, const QString& error);
  // Greys every row, and the rows added until the next Rebuild: the script has run on, the
  // values are no longer current.
  void SetStale();

  // The first variable row, in creation order at any depth, whose full name is `fullname`;
  // nullptr when there is none. "more…" rows are never returned.
  TPropertyRow* FindByFullName(const QString& fullname) const;
  // Every variable row in creation order, collapsed ones included; no group, text or "more…" rows.
  const QList<TPropertyRow*>& AllRows() const { return allRows_; }

  // The grid's side of the rows.
  bool IsExpanded(const TPropertyRow* row) const;
  void SetExpanded(const TPropertyRow* row, bool expanded);
  bool IsSpanned(const TPropertyRow* row) const;
  QModelIndex IndexOf(const TPropertyRow* row, int column = 0) const;
  TPropertyRow* CurrentRow() const;
  void SetCurrentRow(const TPropertyRow* row, int column = 0);
  // The row at a point of the grid's viewport; nullptr where there is none.
  TPropertyRow* RowAt(const QPoint& point) const;

  // The visible rows, one line each, indented two spaces per depth. A variable's line starts
  // with "+" (collapsed with children), "-" (expanded) or " " (no children), then a space and
  // the seven shown texts joined by "|", then " [changed]", " [error]", " [stale]" as they
  // apply; a group's line has the expander and its title; a text or "more…" row is two spaces
  // and its text.
  QString Dump() const;

  // The value viewer with a variable's whole value: a string as it is (fetched whole when it
  // arrived cut), anything else as the Value column reads.
  void ShowValue(const TPropertyRow* row);
  // The same text on the clipboard.
  void CopyValue(const TPropertyRow* row);
  // Shows the value viewer modally with the caption and text.
  void ShowText(const QString& caption, const QString& text);

 private:
  TRows NewRows(const QString& parentKey, const QList<TxProperty>& properties, const QString& scope,
                int contextId);
  std::unique_ptr<TPropertyRow> NewPropertyRow(const QString& parentKey, const TxProperty& property,
                                               const QString& scope, int contextId);
  static std::unique_ptr<TPropertyRow> TextRow(const QString& text, TPropertyRow::TLook look);
  // Puts rows under `parent`; once they are in the grid, Settle follows.
  QList<TPropertyRow*> Insert(TPropertyRow* parent, TRows rows, int index);
  // Notes a row just added, and the rows below it, for lookups and for Settle.
  void Register(TPropertyRow* row);
  // What only rows in the grid can have: groups and the variables the user had expanded are
  // expanded, groups and text rows span the columns.
  void Settle(const QList<TPropertyRow*>& rows);
  void FetchPage(TPropertyRow* row, int page);
  void ReceivePage(const QString& key, int page, const QList<TxProperty>& children);
  void RowExpanded(const QModelIndex& index);
  void RowActivated(const QModelIndex& index);
  void RowDoubleClicked(const QModelIndex& index);
  void DumpRow(const TPropertyRow* row, int depth, QString& dump) const;
  // Whether the whole value of a variable row must be fetched (a string that arrived cut).
  bool NeedsFetch(const TPropertyRow* row) const;

  QTreeView* grid_;
  TPropertyModel* model_;
  TPropertyFetch fetch_;
  TChangeTest changeTest_;
  TDoubleClick doubleClick_;
  QList<TPropertyRow*> allRows_;         // owned by the model
  QList<TPropertyRow*> newRows_;         // added, not settled yet
  QHash<QString, TPropertyRow*> byKey_;  // groups and variables with children
  QSet<QString> expandedKeys_;           // variables expanded at the last Rebuild
  QHash<QString, bool> groupExpanded_;   // by group key
  bool rebuilding_ = false;
  bool stale_ = false;
};
