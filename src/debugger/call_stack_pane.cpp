/*
 * Lists the engine's debug sessions in a combo box above the stack frames and hands the user's
 * choice back to the engine, rebuilding the list whenever the engine reports a change.
 */
#include "debugger/call_stack_pane.h"

#include <QComboBox>
#include <QDir>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "debugger/call_stack_view.h"
#include "debugger/ide_debugger.h"
#include "debugger/session_title.h"

TCallStackPane::TCallStackPane(TIDEDebugger* engine, TBreakInspector* inspector, QWidget* parent)
    : QWidget(parent),
      engine_(engine),
      cmbsessions_(new QComboBox(this)),
      frames_(new TCallStackView(inspector, this)) {
  setObjectName(QStringLiteral("CallStackPane"));
  cmbsessions_->setObjectName(QStringLiteral("cmbsessions"));
  cmbsessions_->setAccessibleName(QStringLiteral("Requests being debugged"));
  cmbsessions_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(cmbsessions_, 0, Qt::AlignLeft);
  layout->addWidget(frames_);
  connect(engine_, &TIDEDebugger::OnSessionsChange, this, &TCallStackPane::ShowSessions);
  // activated comes only from a user's choice, so setCurrentIndex in ShowSessions never selects a
  // session in the engine.
  connect(cmbsessions_, &QComboBox::activated, this, &TCallStackPane::cmbsessionsActivated);
  // The signal tells only of later changes; this first call shows sessions already running and
  // hides the box for none or one.
  ShowSessions();
}

void TCallStackPane::ShowSessions() {
  const QList<TSessionInfo> sessions = engine_->Sessions();
  const QSignalBlocker quiet(cmbsessions_);
  cmbsessions_->clear();
  for (const TSessionInfo& session : sessions) {
    // The number kept as item data is what cmbsessionsActivated reads back, so titles may repeat.
    cmbsessions_->addItem(SessionTitle(session), session.Number);
    cmbsessions_->setItemData(cmbsessions_->count() - 1, QDir::toNativeSeparators(session.Script),
                              Qt::ToolTipRole);
    if (session.Selected) cmbsessions_->setCurrentIndex(cmbsessions_->count() - 1);
  }
  // One request needs no choosing.
  cmbsessions_->setVisible(sessions.size() > 1);
}

void TCallStackPane::cmbsessionsActivated(int index) {
  engine_->SelectSession(cmbsessions_->itemData(index).toInt());
}
