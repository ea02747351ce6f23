#pragma once

#include "html/convert_window.h"

// "HTML TO Java Script  Convertor": HTML lines to document.writeln calls and back.
class Tfhtml2js final : public THtmlConvertWindow {
  Q_OBJECT

 public:
  explicit Tfhtml2js(QWidget* parent = nullptr);

 protected:
  std::unique_ptr<THtmlCodeConverter> Converter() override;
};

// Opens a new window with empty panes, modally, and destroys it when it closes.
void ShowHtml2JsWindow(QWidget* parent);
