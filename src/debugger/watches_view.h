#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "debugger/dbgp_responses.h"

class QTreeWidget;
class QTreeWidgetItem;

// The watches view: shows the variables of the current context in the grid it is given, one
// row per visible variable in seven columns, and keeps the user's expanded items from one
// break to the next.
//
// An item is re-expanded after a refresh when a variable with the same key is in the new
// context; the key is the variable's address, or its full name when Xdebug sends no address
// (Xdebug 3 never does). Because full names are stable across steps, an expanded "$arr"
// stays expanded while the script runs on, as users expect.
//
// A variable with more children than the response holds (paging, or the depth limit) gets a
// last child row "more…"; activating it asks for the next page through morePageRequested,
// and AppendPage puts the fetched children in its place.
//
// Cells show NUL characters as U+2400 (a visible symbol); the exact texts stay available
// through Text(). Used on the user-interface thread only.
class TWatchesView final : public QObject {
  Q_OBJECT

 public:
  enum TColumn { colName, colType, colValue, colClassName, colAddress, colFacet, colFullName };
  static constexpr int kColumnCount = 7;

  // Adds the seven columns to `grid` (not owned; it must outlive this object).
  explicit TWatchesView(QTreeWidget* grid, QObject* parent = nullptr);

  // Appends a column with the title and width, growing the grid when it has too few columns.
  void AddColumn(const QString& title, int width);
  int ColumnCount() const { return columnCount_; }

  // Empties the grid and forgets every item.
  void Clear();
  // Replaces the tree by `properties` (the variables of a context_get), re-expanding the items
  // whose key was expanded before.
  void RefreshFromContext(const QList<TxProperty>& properties);
  // Adds a fetched page of the children of the item whose full name is `fullname`, in place of
  // its "more…" row; children already shown are skipped, so a page delivered twice is harmless.
  // False when no item has that full name (the tree was refreshed since the request).
  bool AppendPage(const QString& fullname, const QList<TxProperty>& children);

  // The first item, in creation order at any depth, whose full name is `fullname`; nullptr when
  // there is none. "more…" rows are never returned.
  QTreeWidgetItem* FindByFullName(const QString& fullname) const;
  // The exact value of the variable whose full name is `expression`; empty when none is shown.
  QString WatchValueOf(const QString& expression) const;
  // Every variable item in creation order, collapsed ones included; no "more…" rows.
  const QList<QTreeWidgetItem*>& AllItems() const { return allItems_; }

  // The exact text of a cell, NUL characters included.
  static QString Text(const QTreeWidgetItem* item, int column);
  static bool IsMoreRow(const QTreeWidgetItem* item);

  // The visible rows, one line each, indented two spaces per depth. A line starts with "+"
  // (collapsed with children), "-" (expanded) or " " (no children), then a space and the seven
  // shown texts joined by "|"; a "more…" row is "  more…" at its depth.
  QString Dump() const;

  // Shows the value viewer modally with the caption and text.
  void ShowValue(const QString& caption, const QString& text);

 signals:
  // The "more…" row of the variable `fullname` was activated; `page` is the page to fetch.
  void morePageRequested(const QString& fullname, int page);

 private:
  QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, const TxProperty& property,
                           QList<QTreeWidgetItem*>& toExpand);
  void UpdateMoreRow(QTreeWidgetItem* item);
  static void RemoveMoreRow(QTreeWidgetItem* item);
  void ItemActivated(QTreeWidgetItem* item);
  void ItemDoubleClicked(QTreeWidgetItem* item, int column);

  QTreeWidget* grid_;
  int columnCount_ = 0;
  QList<QTreeWidgetItem*> allItems_;  // the grid owns the items
};
