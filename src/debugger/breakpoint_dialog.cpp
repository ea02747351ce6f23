/*
 * Builds the modal dialog that edits one breakpoint and carries the result to the engine.
 * EditBreakpoint opens it; the constructor turns the breakpoint into text fields with FieldsOf and
 * creates only the widgets that fit its kind, so the later code tests the optional ones for null.
 * OK gathers the widgets through Fields() and closes the dialog only when CheckBreakpointFields
 * finds no problem. Breakpoint() then turns the same fields back into a TBreakPoint, and
 * EditBreakpoint alone decides whether the engine adds, replaces or changes one.
 */
#include "debugger/breakpoint_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "debugger/ide_debugger.h"
#include "widgets/message_service.h"
#include "widgets/object_name.h"

namespace {

QString TitleOf(TBreakpointKind kind) {
  switch (kind) {
    case TBreakpointKind::Line:
      return QStringLiteral("Breakpoint");
    case TBreakpointKind::Call:
    case TBreakpointKind::Return:
      return QStringLiteral("Function Breakpoint");
    case TBreakpointKind::Exception:
      return QStringLiteral("Exception Breakpoint");
  }
  // Reached only for a value outside the enumerators; the switch has no default, so a compiler can
  // warn when a new kind is not handled.
  return {};
}

}  // namespace

TBreakpointDialog::TBreakpointDialog(const TBreakPoint& breakpoint, TBreakpointFocus focus,
                                     QWidget* parent)
    : QDialog(parent), place_(breakpoint) {
  setObjectName(QStringLiteral("BreakpointDialog"));
  setWindowTitle(TitleOf(breakpoint.Kind));
  const TBreakpointFields fields = FieldsOf(breakpoint);
  const bool line = breakpoint.Kind == TBreakpointKind::Line;
  const bool function =
      breakpoint.Kind == TBreakpointKind::Call || breakpoint.Kind == TBreakpointKind::Return;

  auto* form = new QFormLayout;
  if (line) {
    // The path is filled in last, so a "%1" inside a file name is not taken for a placeholder.
    lblplace = named(new QLabel(QStringLiteral("Line %1 of %2")
                                    .arg(breakpoint.Line)
                                    .arg(QDir::toNativeSeparators(breakpoint.FileName))),
                     "lblplace");
    lblplace->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(lblplace);
  } else {
    edname = named(new QLineEdit(fields.name), "edname");
    edname->setPlaceholderText(function ? QStringLiteral("strlen, App\\Foo::bar")
                                        : QStringLiteral("RuntimeException, or Warning"));
    edname->setToolTip(
        function ? QStringLiteral("A function, or a method as Class::method")
                 : QStringLiteral("An exception class (its subclasses stop too), or a PHP error: "
                                  "Fatal error, Warning, Notice, Deprecated, or * for all"));
    form->addRow(function ? QStringLiteral("&Function:") : QStringLiteral("&Exception:"), edname);
  }
  if (function) {
    // Index 0 stands for Call and 1 for Return; Fields() reads the choice back by the same
    // numbers.
    cmbkind = named(new QComboBox, "cmbkind");
    cmbkind->addItems({QStringLiteral("when it is called"), QStringLiteral("when it returns")});
    cmbkind->setCurrentIndex(breakpoint.Kind == TBreakpointKind::Return ? 1 : 0);
    form->addRow(QStringLiteral("S&top:"), cmbkind);
  }
  cbenabled = named(new QCheckBox(QStringLiteral("E&nabled")), "cbenabled");
  cbenabled->setChecked(fields.enabled);
  form->addRow(cbenabled);
  if (line) {
    edcondition = named(new QLineEdit(fields.condition), "edcondition");
    edcondition->setPlaceholderText(QStringLiteral("a PHP expression, for example $i > 10"));
    edcondition->setToolTip(QStringLiteral("Stops only where this PHP expression is true"));
    form->addRow(QStringLiteral("&Condition:"), edcondition);
  }

  cmbhitcondition = named(new QComboBox, "cmbhitcondition");
  // The index is cast to and from THitMode, so the items must stay in the order of its values.
  cmbhitcondition->addItems({QStringLiteral("always"), QStringLiteral("hit count at least"),
                             QStringLiteral("hit count exactly"),
                             QStringLiteral("every Nth hit, N =")});
  cmbhitcondition->setCurrentIndex(int(fields.hitMode));
  edhitvalue = named(new QLineEdit(fields.hitValue), "edhitvalue");
  edhitvalue->setMaximumWidth(100);
  edhitvalue->setToolTip(
      QStringLiteral("How many times the breakpoint was reached, counted from "
                     "the start of the session"));
  auto* hits = new QHBoxLayout;
  hits->addWidget(cmbhitcondition);
  hits->addWidget(edhitvalue);
  hits->addStretch();
  form->addRow(QStringLiteral("&Hit condition:"), hits);
  // addRow makes a label but gives it no buddy when the field is a layout, so without this the
  // label's Alt+H shortcut would have no widget to go to.
  static_cast<QLabel*>(form->labelForField(hits))->setBuddy(cmbhitcondition);
  connect(cmbhitcondition, &QComboBox::currentIndexChanged, this,
          &TBreakpointDialog::cmbhitconditionChange);

  edlogmessage = named(new QLineEdit(fields.logMessage), "edlogmessage");
  edlogmessage->setPlaceholderText(QStringLiteral("for example i is {$i}"));
  form->addRow(QStringLiteral("&Log message:"), edlogmessage);
  lblloghint = named(new QLabel(QStringLiteral("{expression} parts are evaluated; the script "
                                               "does not stop.")),
                     "lblloghint");
  lblloghint->setEnabled(false);
  form->addRow(QString(), lblloghint);

  btnok = named(new QPushButton(QStringLiteral("OK")), "btnok");
  btnok->setDefault(true);
  btncancel = named(new QPushButton(QStringLiteral("Cancel")), "btncancel");
  connect(btnok, &QPushButton::clicked, this, &TBreakpointDialog::btnokClick);
  connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnok);
  buttons->addWidget(btncancel);

  auto* layout = new QVBoxLayout(this);
  // The widgets were created without a parent; adding the form to the dialog's layout makes the
  // dialog own them.
  layout->addLayout(form);
  layout->addLayout(buttons);
  setMinimumWidth(460);
  // The combo box got its index before the signal was connected, so the first state of the hit
  // value box is set by hand.
  cmbhitconditionChange();

  // A focus wish for a field this kind lacks, such as Condition on a function breakpoint, falls
  // back to the Enabled box.
  QWidget* first = cbenabled;
  if (focus == TBreakpointFocus::Name && edname) first = edname;
  if (focus == TBreakpointFocus::Condition && edcondition) first = edcondition;
  if (focus == TBreakpointFocus::LogMessage) first = edlogmessage;
  first->setFocus();
}

void TBreakpointDialog::cmbhitconditionChange() {
  edhitvalue->setEnabled(THitMode(cmbhitcondition->currentIndex()) != THitMode::Always);
}

// Reads the widgets as they stand, unchecked. Without cmbkind the kind stays that of place_; name
// and condition keep their defaults where they have no widget.
TBreakpointFields TBreakpointDialog::Fields() const {
  TBreakpointFields fields;
  fields.kind = place_.Kind;
  if (cmbkind) {
    fields.kind = cmbkind->currentIndex() == 1 ? TBreakpointKind::Return : TBreakpointKind::Call;
  }
  if (edname) fields.name = edname->text();
  fields.enabled = cbenabled->isChecked();
  if (edcondition) fields.condition = edcondition->text();
  fields.hitMode = THitMode(cmbhitcondition->currentIndex());
  // Handed over as text even while the box is disabled; hitMode goes along with it.
  fields.hitValue = edhitvalue->text();
  fields.logMessage = edlogmessage->text();
  return fields;
}

TBreakPoint TBreakpointDialog::Breakpoint() const { return BreakpointOf(Fields(), place_); }

// On a problem the dialog stays open with the user's input kept and the field at fault selected;
// any problem not about the name leads to the hit value.
void TBreakpointDialog::btnokClick() {
  if (const std::optional<TBreakpointFieldProblem> problem = CheckBreakpointFields(Fields())) {
    Messages().ShowMessage(this, problem->message);
    QLineEdit* field = problem->field == TBreakpointField::Name ? edname : edhitvalue;
    field->setFocus();
    field->selectAll();
    return;
  }
  accept();
}

// Returns the serial of the breakpoint that holds the user's choice, or 0 when the dialog was
// cancelled.
int EditBreakpoint(TIDEDebugger& engine, const TBreakPoint& breakpoint, TBreakpointFocus focus,
                   QWidget* parent) {
  TBreakpointDialog dialog(breakpoint, focus, parent);
  if (dialog.exec() != QDialog::Accepted) return 0;
  const TBreakPoint chosen = dialog.Breakpoint();
  // Looked up only after exec(), whose event loop lets the list change meanwhile. A breakpoint
  // with serial 0, or one no longer found, is added as new.
  const TBreakPoint* listed =
      breakpoint.Serial ? engine.FindBreakpoint(breakpoint.Serial) : nullptr;
  if (!listed) return engine.AddBreakpoint(chosen);
  // Switching strlen from "when it is called" to "when it returns" changes Kind, so SamePlace is
  // false and the breakpoint is replaced; editing just its log message goes to ChangeBreakpoint
  // and keeps the serial.
  if (!listed->SamePlace(chosen)) {
    engine.RemoveBreakpoint(listed->Serial);
    return engine.AddBreakpoint(chosen);
  }
  engine.ChangeBreakpoint(listed->Serial, chosen);
  return listed->Serial;
}
