/*
 * Turns a resting mouse into an asynchronous evaluation and a popup. Each move at a break stores
 * the position and restarts a single-shot timer; when it fires, the expression under the mouse
 * goes to the inspector, and the answer shows only if the mouse still rests on that expression.
 * Keys, the wheel, leaving the editor and the inspector's signals end the hint.
 */
#include "debugger/value_hints.h"

#include <Qsci/qsciscintilla.h>

#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "debugger/break_inspector.h"
#include "debugger/hover_expression.h"
#include "debugger/value_popup.h"
#include "editor/scintilla_lines.h"

namespace {

// The hint waits for the mouse to rest.
constexpr int kDelayMs = 1000;

}  // namespace

TValueHints::TValueHints(QsciScintilla* editor, TBreakInspector* inspector, QObject* parent)
    : QObject(parent), editor_(editor), inspector_(inspector), varhinttimer_(new QTimer(this)) {
  varhinttimer_->setObjectName(QStringLiteral("varhinttimer"));
  varhinttimer_->setSingleShot(true);
  varhinttimer_->setInterval(kDelayMs);
  connect(varhinttimer_, &QTimer::timeout, this, &TValueHints::varhinttimerTimer);
  connect(inspector_, &TBreakInspector::valuesStale, this, &TValueHints::HidePopup);
  connect(inspector_, &TBreakInspector::cleared, this, &TValueHints::HidePopup);
  // Without tracking, Qt reports mouse moves only while a button is held.
  editor_->viewport()->setMouseTracking(true);
  // Mouse events go to the viewport and keys to the editor itself, so the filter sits on both.
  editor_->viewport()->installEventFilter(this);
  editor_->installEventFilter(this);
}

void TValueHints::HidePopup() {
  // Also cancels a hint that is still waiting, which would otherwise appear after the hide.
  varhinttimer_->stop();
  if (popup_) popup_->hide();
}

bool TValueHints::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
      if (watched == editor_->viewport() && inspector_->AtBreak()) {
        mousePos_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        // Moves within the shown expression keep the popup; the timer restarted below then finds
        // it already shown and does nothing.
        if (popup_ && popup_->isVisible() && ExpressionAt(mousePos_) != popup_->Expression()) {
          popup_->hide();
        }
        varhinttimer_->start();
      }
      break;
    case QEvent::Leave:
      // Into the popup it may go; anywhere else the hint ends.
      if (watched == editor_->viewport() && popup_ &&
          !popup_->geometry().contains(QCursor::pos())) {
        HidePopup();
      }
      break;
    case QEvent::KeyPress:
    case QEvent::Wheel:
      if (watched == editor_ || watched == editor_->viewport()) HidePopup();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

QString TValueHints::ExpressionAt(QPoint point) const {
  // The CLOSE message answers -1 when no character is near the point, so the empty space after a
  // line asks for nothing.
  const long position =
      editor_->SendScintilla(QsciScintilla::SCI_CHARPOSITIONFROMPOINTCLOSE, point.x(), point.y());
  if (position < 0) return {};
  const TLineAt at = LineAt(editor_, position);
  const long selectionStart = editor_->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
  const long selectionEnd = editor_->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
  // The end is exclusive: with a selection from 10 to 14, position 13 is inside and 14 is not. An
  // empty selection contains no position.
  const bool inside = position >= selectionStart && position < selectionEnd;
  return HoverExpression(at.text, at.column - 1, inside ? editor_->selectedText() : QString(),
                         inside);
}

QPoint TValueHints::PopupPlace(QPoint point) const {
  // Unlike the CLOSE variant this gives the nearest position, so there is a line to measure.
  const long position =
      editor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINT, point.x(), point.y());
  const int line = int(editor_->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position));
  const int top = int(editor_->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position));
  return editor_->viewport()->mapToGlobal(QPoint(point.x(), top + editor_->textHeight(line)));
}

void TValueHints::varhinttimerTimer() {
  // The script may have run on while the mouse rested.
  if (!inspector_->AtBreak()) return;
  const QString expression = ExpressionAt(mousePos_);
  if (expression.isEmpty()) {
    HidePopup();
    return;
  }
  // Asking again would rebuild a tree the user may already have expanded.
  if (popup_ && popup_->isVisible() && popup_->Expression() == expression) return;
  const QPoint place = PopupPlace(mousePos_);
  // The answer can arrive after this object is gone; the guarded pointer then reads as null.
  QPointer<TValueHints> self(this);
  inspector_->Evaluate(expression, [self, expression, place](const TEvaluation& evaluation) {
    // The mouse may have moved on meanwhile: only the value it still rests on shows.
    if (!self || !evaluation.ok || self->varhinttimer_->isActive() ||
        self->ExpressionAt(self->mousePos_) != expression) {
      return;
    }
    // Made at the first successful answer and reused afterwards, so the signal is connected once.
    if (!self->popup_) {
      self->popup_ = new TValuePopup(self->inspector_, self->editor_);
      connect(self->popup_, &TValuePopup::mouseLeft, self, &TValueHints::MouseLeftPopup);
    }
    self->popup_->ShowValue(evaluation, place);
  });
}

void TValueHints::MouseLeftPopup() {
  // Back on the expression it shows, the popup stays.
  const QPoint point = editor_->viewport()->mapFromGlobal(QCursor::pos());
  if (!editor_->viewport()->rect().contains(point) || ExpressionAt(point) != popup_->Expression()) {
    popup_->hide();
  }
}
