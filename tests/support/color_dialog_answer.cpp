/*
 * Looks every 10 ms for a visible modal QColorDialog, from the event loop that runs while the
 * dialog is open, then records its state and closes it.
 */
#include "support/color_dialog_answer.h"

#include <QApplication>
#include <QColorDialog>

TColorDialogAnswer::TColorDialogAnswer(std::optional<QColor> choice) : choice_(choice) {
  connect(&timer_, &QTimer::timeout, this, &TColorDialogAnswer::poll);
  timer_.start(10);
}

void TColorDialogAnswer::poll() {
  auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
  if (!dialog || !dialog->isVisible()) return;
  ++opened;
  startColor = dialog->currentColor();
  customColors.clear();
  for (int i = 0; i < QColorDialog::customCount(); ++i)
    customColors << QColorDialog::customColor(i);
  if (whileOpen) whileOpen();
  if (choice_) {
    // Set after whileOpen, so the choice replaces a colour picked there.
    dialog->setCurrentColor(*choice_);
    dialog->accept();
  } else {
    dialog->reject();
  }
}
