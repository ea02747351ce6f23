/*
 * Adds a box for the variable name to the shared converter window and passes the name to the PHP
 * converter.
 */
#include "html/html2php_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "html/html_converters.h"
#include "widgets/message_service.h"

Tfhtml2php::Tfhtml2php(QWidget* parent)
    : THtmlConvertWindow(QStringLiteral("HTML to PHP Converter"), QStringLiteral("PHP Code"),
                         parent) {
  setObjectName(QStringLiteral("fhtml2php"));
  edtvar = new QLineEdit(QStringLiteral("s"));
  edtvar->setObjectName(QStringLiteral("edtvar"));
  edtvar->setMaximumWidth(160);
  // The row already ends in a stretch, so the label and the box sit at its right end.
  codeHeaderRow->addWidget(new QLabel(QStringLiteral("Variable Name")));
  codeHeaderRow->addWidget(edtvar);
}

std::unique_ptr<THtmlCodeConverter> Tfhtml2php::Converter() {
  // Read at each click, so a changed name applies from the next conversion. Returning null makes
  // the base class leave the target pane as it is.
  if (edtvar->text().isEmpty()) {
    Messages().ShowMessage(this, QStringLiteral("Variable Name is empty!"));
    return nullptr;
  }
  return std::make_unique<TPhpConverter>(edtvar->text());
}

void ShowHtml2PhpWindow(QWidget* parent) {
  Tfhtml2php window(parent);
  window.ShowModal();
}
