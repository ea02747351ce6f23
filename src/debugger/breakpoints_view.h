#pragma once

#include <QWidget>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QTreeView;
class TBreakpointModel;
class TIDEDebugger;

// The Breakpoints pane: above, check boxes that stop on exceptions (all of them, or the classes
// listed beside the box) and on PHP's errors, warnings, notices and deprecation notices (see
// TExceptionBoxes), showing what the engine's list holds; below, every breakpoint of every kind
// (TBreakpointModel), its check box enabling and disabling it.
//
// Enter or a double click on a line breakpoint opens its file at its line (lineActivated), on
// another kind edits it. Keys in the list: Space enables or disables, F2 edits, Delete removes,
// Insert adds a function breakpoint; the context menu (also from the keyboard) holds Edit,
// Enable/Disable, Remove, Remove All, Add Function Breakpoint and Add Exception Breakpoint.
//
// The object is named "Breakpoints", the list "tvbreakpoints". UI thread only.
class TBreakpointsView final : public QWidget {
  Q_OBJECT

 public:
  // `engine` is not owned and must outlive the view.
  explicit TBreakpointsView(TIDEDebugger* engine, QWidget* parent = nullptr);

  TBreakpointModel* Model() const { return model_; }
  // An action of the context menu by its objectName ("EditBreakpoint1", "EnableBreakpoint1",
  // "RemoveBreakpoint1", "RemoveAllBreakpoints1", "AddFunctionBreakpoint1",
  // "AddExceptionBreakpoint1").
  QAction* Action(const char* name) const;
  // The serial of the breakpoint in the current row; 0 without one.
  int CurrentSerial() const;
  // Makes the row of breakpoint `serial` current.
  void SetCurrentSerial(int serial);

  QCheckBox* cbexceptions = nullptr;
  QLineEdit* edexceptions = nullptr;
  QCheckBox* cberrors = nullptr;
  QCheckBox* cbwarnings = nullptr;
  QCheckBox* cbnotices = nullptr;
  QCheckBox* cbdeprecated = nullptr;
  QTreeView* tvbreakpoints = nullptr;

 signals:
  // The user activated the line breakpoint at `line` (from 1) of `path`.
  void lineActivated(const QString& path, int line);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void ShowBoxes();
  // Hands the boxes to the engine; false when the class list cannot be used, which is told to
  // the user with the caret put in the list.
  bool ApplyBoxes();
  void cbexceptionsClick();
  void edexceptionsEditingFinished();
  void Activate(int row);
  void EditCurrent();
  void ToggleCurrent();
  void RemoveCurrent();
  void AddBreakpoint(bool function);
  void ShowContextMenu(const QPoint& point);
  void UpdateActions();

  TIDEDebugger* engine_;
  TBreakpointModel* model_;
  QMenu* menu_;
  int resetSerial_ = 0;  // the current row's breakpoint while the model resets
};
