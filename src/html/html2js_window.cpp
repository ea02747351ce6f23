/*
 * Sets up the shared converter window for JavaScript; the base class handles the clicks and calls
 * Converter().
 */
#include "html/html2js_window.h"

#include "html/html_converters.h"

Tfhtml2js::Tfhtml2js(QWidget* parent)
    : THtmlConvertWindow(QStringLiteral("HTML to JavaScript Converter"),
                         QStringLiteral("JavaScript"), parent) {
  setObjectName(QStringLiteral("fhtml2js"));
}

// Does not return null, so each click converts.
std::unique_ptr<THtmlCodeConverter> Tfhtml2js::Converter() {
  return std::make_unique<TJavaScriptConverter>();
}

void ShowHtml2JsWindow(QWidget* parent) {
  Tfhtml2js window(parent);
  window.ShowModal();
}
