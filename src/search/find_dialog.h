#pragma once

#include <QDialog>

struct TSearchState;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// "Find Text": a search in the document on the page "Find", or a search in files on the page
// "Find in Files". Both text boxes start with the history of "search.ini", the file mask box
// with its own; OK checks the active page, moves its text (and a file mask) to the top of its
// list and stores the history.
class TfTextFindDialog final : public QDialog {
  Q_OBJECT

 public:
  enum class TPage { Find, FindInFiles };

  explicit TfTextFindDialog(QWidget* parent = nullptr);

  // Shows `page` with the state's options. Both text boxes show `searchText`. `extensions`
  // are the ones an empty file mask stands for, as the page tells.
  void TakeState(const TSearchState& state, const QString& searchText, TPage page,
                 const QString& extensions);
  TPage ActivePage() const;
  // After OK: the active page's text, history and options go into the state; the other
  // page's options are left as they were.
  void StoreState(TSearchState& state) const;

  QTabWidget* pc = nullptr;
  QWidget* tsfind = nullptr;
  QComboBox* cmbfindtext1 = nullptr;
  QCheckBox* cbSearchCaseSensitive = nullptr;
  QCheckBox* cbSearchWholeWords = nullptr;
  QCheckBox* cbRegularExpression = nullptr;
  QGroupBox* gbdirection = nullptr;
  QRadioButton* rbForward = nullptr;
  QRadioButton* rbBackward = nullptr;
  QGroupBox* gbscope = nullptr;
  QRadioButton* rbGlobal = nullptr;
  QRadioButton* rbSelectedText = nullptr;
  QGroupBox* gborigin = nullptr;
  QRadioButton* rbFromCursor = nullptr;
  QRadioButton* rbEntireScope = nullptr;

  QWidget* tsfindinfiles = nullptr;
  QComboBox* cmbfindtext2 = nullptr;
  QCheckBox* ckbcs2 = nullptr;
  QCheckBox* ckbwwo2 = nullptr;
  QCheckBox* ckbre2 = nullptr;
  QGroupBox* gbwhere = nullptr;
  QRadioButton* rbOpenFiles = nullptr;
  QRadioButton* rbDirectories = nullptr;
  QGroupBox* gbdirectoryoption = nullptr;
  QLineEdit* edtdir = nullptr;
  QPushButton* Button1 = nullptr;
  QComboBox* cmbmask = nullptr;   // the file mask, with its own history
  QLabel* lblmaskrule = nullptr;  // which files an empty mask takes
  QCheckBox* ckbsubdir = nullptr;

  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  QWidget* CreateFindPage();
  QWidget* CreateFindInFilesPage();
  QComboBox* ActiveTextBox() const;
  void btnOKClick();
  void gbwhereClick();
  void Button1Click();
};
