#pragma once

#include <optional>

#include "html/memo_dialog.h"

// "Insert Text": shows a text for a last edit before it goes into the document.
class TfInsertText final : public TMemoDialog {
  Q_OBJECT

 public:
  // The memo starts with `text`.
  explicit TfInsertText(const QString& text, QWidget* parent = nullptr);

  // Shows the dialog for one use: the memo's whole text after OK, nothing after Cancel.
  static std::optional<QString> Run(const QString& text, QWidget* parent);

  QPlainTextEdit* mmtext = nullptr;
};
