#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "New Directory": asks for the name of a folder to create below a base directory. OK checks
// the name (messages through Messages(), the dialog stays open).
class Tfnewdir final : public QDialog {
  Q_OBJECT

 public:
  // `baseDirectory` ends with '/'.
  explicit Tfnewdir(const QString& baseDirectory, QWidget* parent = nullptr);

  // The name typed, trimmed.
  QString Result() const;

  QLabel* lbdir = nullptr;
  QLineEdit* edtdir = nullptr;
  QPushButton* btnok = nullptr;
  QPushButton* btncancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void btnokClick();

  QString baseDirectory_;
};

// Shows Tfnewdir; true on OK with the trimmed name in `name`.
bool ShowNewDirDialog(const QString& baseDirectory, QString& name, QWidget* parent);
