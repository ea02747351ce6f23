#include "html/often_box.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

TOftenBox::TOftenBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  lineEdit()->installEventFilter(this);
}

void TOftenBox::hidePopup() {
  // Qt also hides a list that is not shown (the box is disabled or hidden): no entry is taken.
  const bool shown = view()->isVisible();
  QComboBox::hidePopup();
  // The box takes a clicked entry only after hiding its list.
  if (shown) QTimer::singleShot(0, this, &TOftenBox::closeUp);
}

bool TOftenBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonDblClick) emit doubleClicked();
  return QComboBox::eventFilter(watched, event);
}
