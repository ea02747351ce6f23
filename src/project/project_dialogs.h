#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TProjectSettings;

// What the new-project and save-as dialogs share: the project name, the project directory
// with its history ("pdirs.txt" in the configuration folder, written whenever the dialog
// closes, also after Cancel) and the folder picker, and OK and Cancel. Modal; messages go
// through Messages().
class TProjectLocationDialog : public QDialog {
  Q_OBJECT

 public:
  void done(int result) override;

  QLineEdit* edtname = nullptr;
  QComboBox* cmbdir = nullptr;
  QPushButton* sButton1 = nullptr;
  QLabel* sLabel3 = nullptr;
  QPushButton* btnok = nullptr;
  QPushButton* btncancel = nullptr;

 protected:
  // `note` is the text above the boxes; `extra` goes between the boxes and the buttons.
  TProjectLocationDialog(const QString& caption, const QString& note, QWidget* parent);
  void AddBelowBoxes(QWidget* extra);
  // OK was pressed: close with accept() when the boxes are right.
  virtual void btnokClick() = 0;

 private:
  void sButton1Click();

  bool historyWritten_ = false;
};

// "New PHP Project": a name and an existing directory for a new project file.
class Tfprojectwizard final : public TProjectLocationDialog {
  Q_OBJECT

 public:
  explicit Tfprojectwizard(QWidget* parent = nullptr);

 private:
  void btnokClick() override;
};

// "Save project as ...": a new name and directory for the current project, and whether its
// files are copied (the default) or moved when the directory changes.
class Tfsaveprojectas final : public TProjectLocationDialog {
  Q_OBJECT

 public:
  Tfsaveprojectas(const QString& name, const QString& directory, QWidget* parent = nullptr);

  QRadioButton* rbmove = nullptr;
  QRadioButton* rbcopy = nullptr;

 private:
  void btnokClick() override;
  // Moving or copying means nothing while the directory is the project's own.
  void cmbdirChange();

  QString directory_;
};

// Shows Tfprojectwizard; on OK the project gets the name and directory as typed. False when
// cancelled.
bool ShowNewProjectDialog(TProjectSettings& project, QWidget* parent = nullptr);

// Shows Tfsaveprojectas with the project's name and directory; on OK the project gets the
// boxes' texts, `copy` whether the files are to be copied (else moved) and `directoryChanged`
// whether the directory is another one. False when cancelled.
bool ShowSaveProjectAsDialog(TProjectSettings& project, bool& copy, bool& directoryChanged,
                             QWidget* parent = nullptr);
