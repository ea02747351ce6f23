/*
 * Polls every 5 ms for a visible modal dialog and hands it to the next step, which works because a
 * modal dialog's own event loop still fires timers.
 */
#include "support/modal_script.h"

#include <QApplication>
#include <QTest>

TModalScript::TModalScript() {
  timer_.setInterval(5);
  connect(&timer_, &QTimer::timeout, this, &TModalScript::poll);
  timer_.start();
}

void TModalScript::poll() {
  QWidget* widget = QApplication::activeModalWidget();
  if (!widget || !widget->isVisible() || steps_.isEmpty()) return;
  ++opened;
  // The step leaves the list before it runs, so Done() is already true inside the last one.
  steps_.takeFirst()(widget);
}

QString FocusedControlIn(const QWidget* window) {
  const auto inWindow = [window] {
    return QApplication::focusWidget() && QApplication::focusWidget()->window() == window;
  };
  return QTest::qWaitFor(inWindow) ? QApplication::focusWidget()->objectName() : QString();
}
