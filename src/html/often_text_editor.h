#pragma once

#include "html/memo_dialog.h"

// "Text Editor": the often-used texts, one entry a line, for editing. OK saves them to their
// file and closes; Cancel closes without saving.
class Tfoftentexteditor final : public TMemoDialog {
  Q_OBJECT

 public:
  explicit Tfoftentexteditor(QWidget* parent = nullptr);

  // Shows the dialog for one use; true when it ended with OK (the texts were saved).
  static bool Run(QWidget* parent);

  QPlainTextEdit* mmoften = nullptr;

 private:
  void FormCreate();
  void Button1Click();
};
