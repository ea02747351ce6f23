#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;

// The line number typed into the Goto dialog, checked against the document's line count:
// the number, or the message that refuses it ("Invalid line number!", "Line number should not
// more than N").
struct TGotoCheck {
  std::optional<int> line;
  QString message;
};
TGotoCheck CheckGotoLine(const QString& text, int highestLine);

// "Goto": asks for a line number up to the document's line count. The field starts at 0.
class Tfgoto final : public QDialog {
  Q_OBJECT

 public:
  Tfgoto(int highestLine, int initialLine, QWidget* parent = nullptr);

  // The accepted number (0 moves nothing).
  int Line() const { return line_; }

  QLineEdit* edtline = nullptr;

 private:
  void Button1Click();

  int highestLine_;
  int line_ = 0;
};
