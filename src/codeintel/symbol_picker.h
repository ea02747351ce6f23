#pragma once

#include <QDialog>
#include <QList>

#include "lsp/lsp_types.h"

class QLineEdit;
class QTreeWidget;

// The popup that picks a symbol: a filter line over a list of symbols (kind, name, container or
// detail, and for workspace symbols the file). Typing filters and ranks the list (RankSymbols);
// Up, Down, Page Up and Page Down move in it from the filter line, Enter or a double-click
// chooses, Esc closes. A document's symbols are listed indented by depth while nothing is
// typed. The symbols come from outside (SetSymbols), for workspace symbols again after every
// queryChanged(). Deletes itself when closed. UI thread only.
class TSymbolPicker final : public QDialog {
  Q_OBJECT

 public:
  enum class TMode { Document, Workspace };

  // Files below `folder` are shown relative to it.
  TSymbolPicker(TMode mode, const QString& folder, QWidget* parent);

  // Replaces the symbols listed (filtered by what is typed); the first row is made current.
  void SetSymbols(const QList<TLspSymbol>& symbols);
  // What the list shows now, in its order, one "kind name container file" line per row (empty
  // cells left out): for tests.
  QStringList Rows() const;

  QLineEdit* FilterLine() const { return edtfilter_; }
  QTreeWidget* List() const { return lvsymbols_; }

 signals:
  // The filter line's text changed (workspace symbols are asked for again).
  void queryChanged(const QString& text);
  // A symbol was chosen; the picker closes.
  void chosen(const TLspSymbol& symbol);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillList();
  void Choose();

  TMode mode_;
  QString folder_;
  QList<TLspSymbol> symbols_;
  QList<int> shown_;  // indices into symbols_, one per row
  QLineEdit* edtfilter_;
  QTreeWidget* lvsymbols_;
};
