/*
 * Watches the mouse events of the control's viewport and pairs a press with its release to
 * recognise a Ctrl+click. The press stores its place and whether it qualified; the release checks
 * button, modifiers, distance and margins before it emits the signal. The filter returns false on
 * every path, so the control gets each event too.
 */
#include "codeintel/ctrl_click.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QMouseEvent>

namespace {

// The mask leaves out other flags, such as the keypad's, so they do not spoil the comparison.
bool IsCtrlLeft(const QMouseEvent* mouse) {
  return mouse->button() == Qt::LeftButton &&
         (mouse->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier |
                                Qt::MetaModifier)) == Qt::ControlModifier;
}

}  // namespace

TCtrlClick::TCtrlClick(QsciScintilla* control) : QObject(control), control_(control) {
  control->viewport()->installEventFilter(this);
}

bool TCtrlClick::eventFilter(QObject* watched, QEvent* event) {
  if (watched != control_->viewport()) return false;
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    pressed_ = IsCtrlLeft(mouse);
    pressedAt_ = mouse->position().toPoint();
  } else if (event->type() == QEvent::MouseButtonRelease && pressed_) {
    pressed_ = false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (!IsCtrlLeft(mouse) ||
        (at - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
      return false;
    }
    // The text begins right of all margins, so their widths are added up: margins of 40 and 16
    // pixels rule out x below 56.
    long margins = 0;
    const long count = control_->SendScintilla(QsciScintilla::SCI_GETMARGINS);
    for (long margin = 0; margin < count; ++margin) {
      margins += control_->SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, margin);
    }
    if (at.x() < margins) return false;
    // Close: a point past a line's end is over no character.
    const long position =
        control_->SendScintilla(QsciScintilla::SCI_CHARPOSITIONFROMPOINTCLOSE, at.x(), at.y());
    if (position >= 0) emit clicked(position);
  }
  return false;
}
