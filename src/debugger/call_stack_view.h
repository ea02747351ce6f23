#pragma once

#include <QTreeWidget>

class TBreakInspector;

// The Call Stack pane: one row per frame of the break the inspector shows (function, file name
// with the whole path as its tooltip, line), the top frame first and the selected frame's row
// selected. Choosing a row with the mouse or the keyboard, or pressing Enter on it, selects that
// frame in the inspector, which shows its variables and opens its document. The rows are greyed
// and cannot be chosen while the script runs on, and go when the session ends.
//
// A frame without a file (code that eval() ran) is listed with "(no file)" in place of one.
// UI thread only.
class TCallStackView final : public QTreeWidget {
  Q_OBJECT

 public:
  enum TColumn { colFunction, colFile, colLine };

  // `inspector` is not owned and must outlive the view.
  explicit TCallStackView(TBreakInspector* inspector, QWidget* parent = nullptr);

  // The rows as text, one line each: "function | file | line", after "> " for the selected row
  // and two blanks for the others, with " (greyed)" after a greyed one.
  QString Dump() const;

 private:
  void ShowFrames();
  void ShowSelectedFrame(int level);
  void Grey();
  void ChooseRow(QTreeWidgetItem* item);

  TBreakInspector* inspector_;
  bool showing_ = false;  // the rows change by the inspector, not by the user
};
