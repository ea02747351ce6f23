#pragma once

#include "html/convert_window.h"

class QLineEdit;

// "HTML to PHP  Convertor": HTML lines to statements that append them to a PHP string
// variable, and back. Neither direction runs without a variable name.
class Tfhtml2php final : public THtmlConvertWindow {
  Q_OBJECT

 public:
  explicit Tfhtml2php(QWidget* parent = nullptr);

  QLineEdit* edtvar = nullptr;  // the variable's name, "s" at first

 protected:
  std::unique_ptr<THtmlCodeConverter> Converter() override;
};

// Opens a new window with empty panes, modally, and destroys it when it closes.
void ShowHtml2PhpWindow(QWidget* parent);
