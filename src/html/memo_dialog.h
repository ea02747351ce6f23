#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// A dialog made of one memo that fills it and the buttons "OK" (`Button1`) and "Cancel"
// (`Button2`, which closes it). What OK does is the subclass's.
class TMemoDialog : public QDialog {
  Q_OBJECT

 public:
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

 protected:
  // `memoName` is the memo's objectName; `objectName` and `caption` the dialog's.
  TMemoDialog(const char* objectName, const QString& caption, const char* memoName,
              QWidget* parent);

  QPlainTextEdit* memo() const { return memo_; }
  // The column the memo and the button row stand in, for controls above the memo.
  QVBoxLayout* column() const { return column_; }

 private:
  QPlainTextEdit* memo_ = nullptr;
  QVBoxLayout* column_ = nullptr;
};
