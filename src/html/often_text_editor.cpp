/*
 * Edits the whole list as plain text: the memo is filled once from the file while the dialog is
 * built, and OK writes all its lines back before the dialog closes.
 */
#include "html/often_text_editor.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "html/html_markup.h"
#include "html/often_texts.h"
#include "widgets/message_service.h"
#include "widgets/window_placement.h"

Tfoftentexteditor::Tfoftentexteditor(QWidget* parent)
    : TMemoDialog("foftentexteditor", QStringLiteral("Text Editor"), "mmoften", parent) {
  mmoften = memo();
  column()->insertWidget(0, new QLabel(QStringLiteral("All items (one item per line)"), this));
  connect(Button1, &QPushButton::clicked, this, &Tfoftentexteditor::Button1Click);
  CenterOnScreen(this);
  FormCreate();
}

void Tfoftentexteditor::FormCreate() {
  // A missing file is no error: the memo then just gets no text from here.
  if (const auto entries = ReadOftenTexts())
    mmoften->setPlainText(entries->join(QLatin1Char('\n')));
}

void Tfoftentexteditor::Button1Click() {
  QString error;
  // A list that cannot be written stays in the memo, so the user's typing is not lost.
  if (!WriteOftenTexts(SplitLines(mmoften->toPlainText()), &error)) {
    Messages().ShowMessage(this, error);
    return;
  }
  // Reached only after a successful write, so Run() can report an accepted dialog as saved.
  accept();
}

bool Tfoftentexteditor::Run(QWidget* parent) {
  Tfoftentexteditor dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}
