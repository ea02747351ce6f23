/*
 * Shows the breakpoint list with a row of boxes for exceptions and PHP errors above it, and turns
 * clicks, keys and menu choices into engine calls. The view holds no breakpoints: the boxes and
 * the table are both read back from the engine, and the model's signals trigger ShowBoxes and
 * UpdateActions after a change. ApplyBoxes carries the boxes the other way. The current breakpoint
 * is remembered by serial across a model reset, because row numbers may shift.
 */
#include "debugger/breakpoints_view.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include "debugger/breakpoint_dialog.h"
#include "debugger/breakpoint_model.h"
#include "debugger/exception_breakpoints.h"
#include "debugger/ide_debugger.h"
#include "widgets/message_service.h"
#include "widgets/object_name.h"
#include "widgets/theme_colours.h"

namespace {

// Draws a problem in the status column in the error colour.
class TProblemDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // The base call fills the option first; setting the colour before it could be undone by it. The
  // role is asked for because the text alone does not tell a problem from "verified".
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == TBreakpointModel::colStatus &&
        index.data(TBreakpointModel::kProblemRole).toBool()) {
      option->palette.setColor(QPalette::Text, TThemeColours::Current().errorText);
    }
  }
};

}  // namespace

TBreakpointsView::TBreakpointsView(TIDEDebugger* engine, QWidget* parent)
    : QWidget(parent),
      engine_(engine),
      model_(new TBreakpointModel(engine, this)),
      menu_(new QMenu(this)) {
  setObjectName(QStringLiteral("Breakpoints"));
  cbexceptions = named(new QCheckBox(QStringLiteral("E&xceptions:")), "cbexceptions");
  cbexceptions->setToolTip(QStringLiteral("Stop where an exception is thrown"));
  edexceptions = named(new QLineEdit, "edexceptions");
  edexceptions->setPlaceholderText(QStringLiteral("all; or class names, comma separated"));
  edexceptions->setToolTip(
      QStringLiteral("The exception classes to stop on, comma separated; their subclasses stop "
                     "too. Empty: every exception."));
  cberrors = named(new QCheckBox(QStringLiteral("E&rrors")), "cberrors");
  cberrors->setToolTip(QStringLiteral("Stop at PHP's fatal errors"));
  cbwarnings = named(new QCheckBox(QStringLiteral("&Warnings")), "cbwarnings");
  cbwarnings->setToolTip(QStringLiteral("Stop at PHP's warnings"));
  cbnotices = named(new QCheckBox(QStringLiteral("N&otices")), "cbnotices");
  cbnotices->setToolTip(QStringLiteral("Stop at PHP's notices"));
  cbdeprecated = named(new QCheckBox(QStringLiteral("&Deprecated")), "cbdeprecated");
  cbdeprecated->setToolTip(QStringLiteral("Stop where PHP reports a deprecated feature"));
  // The boxes are connected through clicked, which a click or key press by the user sends but
  // setChecked does not. With toggled, ShowBoxes would set off ApplyBoxes while it merely displays
  // the engine's state.
  connect(cbexceptions, &QCheckBox::clicked, this, &TBreakpointsView::cbexceptionsClick);
  // Enter on names typed means to stop on them; Enter or leaving the list applies it while the
  // box is checked (a click on the box applies it too, and comes after the list is left).
  connect(edexceptions, &QLineEdit::returnPressed, this, [this] {
    // Enter sends returnPressed before editingFinished, so edexceptionsEditingFinished already
    // finds the box checked.
    if (!edexceptions->text().trimmed().isEmpty()) cbexceptions->setChecked(true);
  });
  connect(edexceptions, &QLineEdit::editingFinished, this,
          &TBreakpointsView::edexceptionsEditingFinished);
  for (QCheckBox* box : {cberrors, cbwarnings, cbnotices, cbdeprecated}) {
    connect(box, &QCheckBox::clicked, this, &TBreakpointsView::ApplyBoxes);
  }

  tvbreakpoints = named(new QTreeView, "tvbreakpoints");
  tvbreakpoints->setModel(model_);
  // A view does not take ownership of its delegate, hence the tree as parent.
  tvbreakpoints->setItemDelegate(new TProblemDelegate(tvbreakpoints));
  tvbreakpoints->setRootIsDecorated(false);
  tvbreakpoints->setUniformRowHeights(true);
  tvbreakpoints->setAllColumnsShowFocus(true);
  tvbreakpoints->setSelectionMode(QAbstractItemView::SingleSelection);
  tvbreakpoints->setSelectionBehavior(QAbstractItemView::SelectRows);
  tvbreakpoints->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QHeaderView* header = tvbreakpoints->header();
  header->setStretchLastSection(true);
  header->resizeSection(TBreakpointModel::colPlace, 220);
  header->resizeSection(TBreakpointModel::colCondition, 160);
  header->resizeSection(TBreakpointModel::colHitCondition, 100);
  header->resizeSection(TBreakpointModel::colLogMessage, 200);
  header->resizeSection(TBreakpointModel::colHits, 50);
  tvbreakpoints->installEventFilter(this);
  // A line breakpoint's row asks for its source line to be shown, other kinds open the dialog; see
  // Activate.
  connect(tvbreakpoints, &QTreeView::activated, this,
          [this](const QModelIndex& index) { Activate(index.row()); });
  // A reset (a breakpoint added or removed) keeps the current row on its breakpoint.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this,
          [this] { resetSerial_ = CurrentSerial(); });
  // Connected after setModel, so the tree's own reset, which drops the current index, has run by
  // now. The row is restored before UpdateActions, which depends on it.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    SetCurrentSerial(resetSerial_);
    ShowBoxes();
    UpdateActions();
  });
  // Values changed but rows did not, so the current row stands; a toggled breakpoint still needs
  // its menu text and the boxes brought up to date.
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] {
    ShowBoxes();
    UpdateActions();
  });
  // Needs the tree to exist, because CreateActions ends with UpdateActions, which asks for the
  // current row. It also has to precede the next connection, whose handler looks the actions up by
  // name.
  CreateActions();
  // The selection model belongs to the model set above; calling setModel again would bring a new
  // one without this connection.
  connect(tvbreakpoints->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TBreakpointsView::UpdateActions);
  tvbreakpoints->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tvbreakpoints, &QWidget::customContextMenuRequested, this,
          &TBreakpointsView::ShowContextMenu);

  auto* boxes = new QHBoxLayout;
  boxes->setContentsMargins(4, 2, 4, 0);
  boxes->addWidget(cbexceptions);
  boxes->addWidget(edexceptions, 1);
  for (QCheckBox* box : {cberrors, cbwarnings, cbnotices, cbdeprecated}) boxes->addWidget(box);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addLayout(boxes);
  layout->addWidget(tvbreakpoints, 1);
  // The engine may hold breakpoints already, and no model signal has told of them here.
  ShowBoxes();
}

// Fills the menu once. The object names are the keys by which Action finds the entries later, so a
// name changed here must change in UpdateActions too.
void TBreakpointsView::CreateActions() {
  const auto addAction = [this](const char* name, const QString& text, auto handler) {
    QAction* action = menu_->addAction(text);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  // The keys are the list's own (see eventFilter); the menu only shows them.
  const auto withKey = [](QAction* action, Qt::Key key) {
    // Menus show the text after a tab in the shortcut column. No real shortcut is set, so the key
    // works only while the list has the focus.
    action->setText(action->text() + QLatin1Char('\t') +
                    QKeySequence(key).toString(QKeySequence::NativeText));
  };
  withKey(addAction("EditBreakpoint1", QStringLiteral("&Edit\u2026"), [this] { EditCurrent(); }),
          Qt::Key_F2);
  withKey(addAction("EnableBreakpoint1", QStringLiteral("&Disable"), [this] { ToggleCurrent(); }),
          Qt::Key_Space);
  withKey(addAction("RemoveBreakpoint1", QStringLiteral("&Remove"), [this] { RemoveCurrent(); }),
          Qt::Key_Delete);
  addAction("RemoveAllBreakpoints1", QStringLiteral("Remove &All"),
            [this] { engine_->ClearAllBreakpoints(); });
  menu_->addSeparator();
  withKey(addAction("AddFunctionBreakpoint1", QStringLiteral("Add &Function Breakpoint\u2026"),
                    [this] { AddBreakpoint(true); }),
          Qt::Key_Insert);
  addAction("AddExceptionBreakpoint1", QStringLiteral("Add E&xception Breakpoint\u2026"),
            [this] { AddBreakpoint(false); });
  UpdateActions();
}

// Gives null for an unknown name, and UpdateActions uses the result without a test.
QAction* TBreakpointsView::Action(const char* name) const {
  return menu_->findChild<QAction*>(QLatin1String(name));
}

int TBreakpointsView::CurrentSerial() const {
  const QModelIndex current = tvbreakpoints->currentIndex();
  return current.isValid() ? model_->Serial(current.row()) : 0;
}

// An unlisted serial, such as 0 or that of a removed breakpoint, gives row -1 and leaves the
// current row alone.
void TBreakpointsView::SetCurrentSerial(int serial) {
  const int row = model_->RowOf(serial);
  if (row < 0) return;
  tvbreakpoints->setCurrentIndex(model_->index(row, TBreakpointModel::colPlace));
}

// Sets the widgets from the engine's list. The class list is replaced only when the exceptions box
// is on and the text is not marked as modified; setText clears that mark, so text put there by the
// program does not count as typed.
void TBreakpointsView::ShowBoxes() {
  const TExceptionBoxes boxes = ExceptionBoxesOf(engine_->Breakpoints());
  cbexceptions->setChecked(boxes.exceptions);
  // What the user types stays until it is applied; the list of an unchecked box stays for when
  // it is checked again.
  if (boxes.exceptions && !edexceptions->isModified()) edexceptions->setText(boxes.classes);
  cberrors->setChecked(boxes.errors);
  cbwarnings->setChecked(boxes.warnings);
  cbnotices->setChecked(boxes.notices);
  cbdeprecated->setChecked(boxes.deprecated);
}

// Sends the boxes to the engine and returns whether that happened. With a bad class list nothing
// is sent: ShowBoxes puts the boxes back to the engine's state, while typed text still marked as
// modified stays for correction.
bool TBreakpointsView::ApplyBoxes() {
  // All widgets are read before the engine is touched, because its change signals can reach
  // ShowBoxes, which resets them while the changes are still being made.
  TExceptionBoxes boxes;
  boxes.exceptions = cbexceptions->isChecked();
  boxes.classes = edexceptions->text();
  boxes.errors = cberrors->isChecked();
  boxes.warnings = cbwarnings->isChecked();
  boxes.notices = cbnotices->isChecked();
  boxes.deprecated = cbdeprecated->isChecked();
  // The class list matters only when the box is on, so an unfinished list does not get in the way
  // of the other boxes.
  if (boxes.exceptions) {
    if (const QString problem = ExceptionClassesProblem(boxes.classes); !problem.isEmpty()) {
      Messages().ShowMessage(window(), problem);
      edexceptions->setFocus();
      ShowBoxes();
      return false;
    }
  }
  // Clearing the mark lets ShowBoxes replace the typed text with the list as the engine's
  // breakpoints give it. Left set, it would block that and make edexceptionsEditingFinished apply
  // the same text again.
  edexceptions->setModified(false);
  ApplyExceptionBoxes(*engine_, boxes);
  ShowBoxes();
  return true;
}

void TBreakpointsView::cbexceptionsClick() { ApplyBoxes(); }

// Passing through an untouched list changes nothing. After Enter has applied the text the mark is
// clear, so leaving the field later does not apply it twice.
void TBreakpointsView::edexceptionsEditingFinished() {
  if (edexceptions->isModified() && cbexceptions->isChecked()) ApplyBoxes();
}

void TBreakpointsView::Activate(int row) {
  const TBreakPoint* breakpoint = model_->Breakpoint(row);
  if (!breakpoint) return;
  if (breakpoint->Kind == TBreakpointKind::Line) {
    emit lineActivated(breakpoint->FileName, breakpoint->Line);
  } else {
    EditCurrent();
  }
}

// Without a current row the index gives row -1, for which the model returns null, so no separate
// test is needed.
void TBreakpointsView::EditCurrent() {
  const TBreakPoint* breakpoint = model_->Breakpoint(tvbreakpoints->currentIndex().row());
  if (!breakpoint) return;
  const int serial = EditBreakpoint(*engine_, *breakpoint, TBreakpointFocus::Enabled, window());
  // The row is found through the returned serial, because an edit that changed the name or kind
  // gives the breakpoint a new one. A cancelled dialog returns 0 and leaves the current row as it
  // was.
  if (serial) SetCurrentSerial(serial);
}

void TBreakpointsView::ToggleCurrent() {
  const QModelIndex current = tvbreakpoints->currentIndex();
  const TBreakPoint* breakpoint = model_->Breakpoint(current.row());
  if (!breakpoint) return;
  // Takes the same path as a click on the check box, so both ways of toggling reach the engine
  // through setData. The index names the place column because setData refuses the others.
  model_->setData(model_->index(current.row(), TBreakpointModel::colPlace),
                  breakpoint->Enabled ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void TBreakpointsView::RemoveCurrent() {
  // Row and serial are both read before the removal, since the model may reset during it and the
  // current index is then no longer this row.
  const int row = tvbreakpoints->currentIndex().row();
  const int serial = model_->Serial(row);
  if (!serial) return;
  engine_->RemoveBreakpoint(serial);
  // The row below takes its place, or the one above at the end.
  const int rows = model_->rowCount();
  // Going from three rows to two, removing row 2 selects min(2, 1) = 1, and removing row 0 selects
  // the new row 0. An empty table has nothing to select.
  if (rows > 0) {
    tvbreakpoints->setCurrentIndex(
        model_->index(std::min(row, rows - 1), TBreakpointModel::colPlace));
  }
}

void TBreakpointsView::AddBreakpoint(bool function) {
  TBreakPoint breakpoint;
  // Call is just the starting choice for a function; the dialog also offers the return.
  breakpoint.Kind = function ? TBreakpointKind::Call : TBreakpointKind::Exception;
  // The caret starts in the name, which is still empty and which the dialog's check insists on for
  // both kinds.
  const int serial = EditBreakpoint(*engine_, breakpoint, TBreakpointFocus::Name, window());
  if (serial) SetCurrentSerial(serial);
}

// Brings the menu in line with the current row. It runs after model changes and moves of the
// current row, and again before the menu opens.
void TBreakpointsView::UpdateActions() {
  const TBreakPoint* breakpoint = model_->Breakpoint(tvbreakpoints->currentIndex().row());
  Action("EditBreakpoint1")->setEnabled(breakpoint);
  QAction* enable = Action("EnableBreakpoint1");
  enable->setEnabled(breakpoint);
  // The key's name is cut out behind the tab and put back below, because setText replaces the
  // whole text: "&Disable", tab, "Space" gives "Space". Without this the key would vanish from the
  // menu at the first update.
  const QString key = enable->text().section(QLatin1Char('\t'), 1);
  enable->setText((breakpoint && !breakpoint->Enabled ? QStringLiteral("&Enable")
                                                      : QStringLiteral("&Disable")) +
                  QLatin1Char('\t') + key);
  Action("RemoveBreakpoint1")->setEnabled(breakpoint);
  Action("RemoveAllBreakpoints1")->setEnabled(model_->rowCount() > 0);
}

void TBreakpointsView::ShowContextMenu(const QPoint& point) {
  const QModelIndex at = tvbreakpoints->indexAt(point);
  // The entries act on the current row, so the row under the mouse becomes current first. A click
  // on empty space keeps the previous one.
  if (at.isValid()) tvbreakpoints->setCurrentIndex(at);
  UpdateActions();
  // The tree reports the position relative to its viewport, not to itself; mapping from the tree
  // would be off by the header's height.
  menu_->popup(tvbreakpoints->viewport()->mapToGlobal(point));
}

// Gives the list its keys in two steps. Qt first offers a key as ShortcutOverride; accepting that
// makes it arrive as an ordinary KeyPress, which the switch below acts on. A key added to one step
// has to be added to the other.
bool TBreakpointsView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != tvbreakpoints) return QWidget::eventFilter(watched, event);
  // The cast holds for key events alone, so this may be called only once the event's type has been
  // tested.
  const auto key = [event] { return static_cast<QKeyEvent*>(event)->key(); };
  if (event->type() == QEvent::ShortcutOverride) {
    // The window's shortcuts on these keys (F2 opens the PHP manual) must not take them from
    // the list.
    if (key() == Qt::Key_Delete || key() == Qt::Key_F2 || key() == Qt::Key_Insert ||
        key() == Qt::Key_Space) {
      event->accept();
      return true;
    }
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  // Returning true keeps the key from the tree, whose own handling of Space can also toggle a
  // checkable item and would undo ToggleCurrent.
  switch (key()) {
    case Qt::Key_Delete:
      RemoveCurrent();
      return true;
    case Qt::Key_F2:
      EditCurrent();
      return true;
    case Qt::Key_Space:
      ToggleCurrent();
      return true;
    case Qt::Key_Insert:
      AddBreakpoint(true);
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}
