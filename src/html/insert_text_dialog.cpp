/*
 * Puts the given text into the base dialog's memo and hands the edited text back once the dialog
 * is accepted.
 */
#include "html/insert_text_dialog.h"

#include <QPlainTextEdit>
#include <QPushButton>

TfInsertText::TfInsertText(const QString& text, QWidget* parent)
    : TMemoDialog("fInsertText", QStringLiteral("Insert Text"), "mmtext", parent) {
  mmtext = memo();
  mmtext->setPlainText(text);
  // The base class connects only Cancel; without this line OK would do nothing.
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

std::optional<QString> TfInsertText::Run(const QString& text, QWidget* parent) {
  TfInsertText dialog(text, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.mmtext->toPlainText();
}
