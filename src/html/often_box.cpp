#include "html/often_box.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

TOftenBox::TOftenBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  lineEdit()->installEventFilter(this);
  // The list's popup window hides on every way of closing it, while QComboBox::hidePopup is
  // skipped by Escape.
  view()->window()->installEventFilter(this);
}

bool TOftenBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonDblClick) emit doubleClicked();
  // The box takes a chosen entry only after its list has hidden.
  if (watched == view()->window() && event->type() == QEvent::Hide) {
    QTimer::singleShot(0, this, &TOftenBox::closeUp);
  }
  return QComboBox::eventFilter(watched, event);
}
