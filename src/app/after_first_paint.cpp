#include "app/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

TAfterFirstPaint::TAfterFirstPaint(QWidget* window, std::function<void()> step)
    : QObject(window), window_(window), step_(std::move(step)) {
  window_->installEventFilter(this);
  QTimer::singleShot(kFallbackMs, this, &TAfterFirstPaint::Run);
}

bool TAfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
  // The paint event comes first in the pass that draws the window and its children; the step
  // waits until the whole pass is done and on its way to the screen.
  if (watched == window_ && event->type() == QEvent::Paint && !painted_) {
    painted_ = true;
    QTimer::singleShot(0, this, &TAfterFirstPaint::Run);
  }
  // Closed before the step ran (at once, by the window manager), the window ends with what the
  // step brings back, not with the empty start it would otherwise write down as the session.
  if (watched == window_ && event->type() == QEvent::Close) Run();
  return false;
}

void TAfterFirstPaint::Run() {
  if (done_) return;
  done_ = true;
  window_->removeEventFilter(this);
  step_();
  deleteLater();
}
