#pragma once

#include <QDialog>

#include "debugger/breakpoint.h"
#include "debugger/breakpoint_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TIDEDebugger;

// "Breakpoint": the settings of one breakpoint of any kind. A line breakpoint shows its place
// and takes a condition; a function breakpoint takes the function's name and whether it stops
// at the call or at the return; an exception breakpoint takes a class name or a PHP error. Every
// kind takes Enabled, a hit condition (always, at least, exactly or every Nth hit, with the
// number) and a log message. OK checks the fields (CheckBreakpointFields) and keeps the dialog
// open on a problem, with the caret in its field; messages go through Messages(). Modal.
class TBreakpointDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit TBreakpointDialog(const TBreakPoint& breakpoint,
                             TBreakpointFocus focus = TBreakpointFocus::Enabled,
                             QWidget* parent = nullptr);

  // The fields as they stand.
  TBreakpointFields Fields() const;
  // The breakpoint the fields make (BreakpointOf); meaningful once the dialog was accepted.
  TBreakPoint Breakpoint() const;

  QLabel* lblplace = nullptr;  // a line breakpoint's file and line
  QLineEdit* edname = nullptr;
  QComboBox* cmbkind = nullptr;  // "call" or "return", for function breakpoints
  QCheckBox* cbenabled = nullptr;
  QLineEdit* edcondition = nullptr;
  QComboBox* cmbhitcondition = nullptr;  // in THitMode's order
  QLineEdit* edhitvalue = nullptr;
  QLineEdit* edlogmessage = nullptr;
  QLabel* lblloghint = nullptr;
  QPushButton* btnok = nullptr;
  QPushButton* btncancel = nullptr;

 private:
  void btnokClick();
  void cmbhitconditionChange();

  TBreakPoint place_;
};

// Shows the dialog for `breakpoint` and hands the engine what the user chose: a breakpoint the
// engine does not list (serial 0) is added, a listed one takes the new settings, or when its
// name or kind changed is removed and added anew. Returns the serial the breakpoint has now; 0
// when the dialog was cancelled.
int EditBreakpoint(TIDEDebugger& engine, const TBreakPoint& breakpoint, TBreakpointFocus focus,
                   QWidget* parent);
