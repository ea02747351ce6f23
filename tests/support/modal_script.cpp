#include "support/modal_script.h"

#include <QApplication>

TModalScript::TModalScript() {
  timer_.setInterval(5);
  connect(&timer_, &QTimer::timeout, this, &TModalScript::poll);
  timer_.start();
}

void TModalScript::poll() {
  QWidget* widget = QApplication::activeModalWidget();
  if (!widget || !widget->isVisible() || steps_.isEmpty()) return;
  ++opened;
  steps_.takeFirst()(widget);
}
