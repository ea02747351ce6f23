/*
 * The dialog has two pages, one for searching the current text and one for searching several
 * files, each with its own text box and options. TakeState fills both pages from a TSearchState
 * and picks the page to show; StoreState reads back the options of the page in front and leaves
 * the other page's fields alone. Between them, OK checks the input, puts the search text on top of
 * the page's history, writes the history and accepts. A failed check shows a message and keeps the
 * dialog open. The dialog does no searching itself.
 */
#include "editor/find_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/combo_history.h"
#include "app/file_dialogs.h"
#include "app/message_service.h"
#include "app/object_name.h"
#include "editor/search_state.h"

namespace {

// The most history entries StoreState puts into the search state. The list that OK hands to
// WriteSearchHistory is not cut by it.
constexpr int kStateHistory = 22;

QComboBox* textBox(const char* name) {
  auto* box = named(new QComboBox, name);
  box->setEditable(true);
  // By default an editable combo box adds its text to the list when Enter is pressed. That is
  // turned off so the list changes only through MoveComboTextToTop, after the text has passed the
  // checks in btnOKClick.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumWidth(300);
  return box;
}

QCheckBox* checkBox(const QString& text, const char* name) {
  return named(new QCheckBox(text), name);
}

// A group of two exclusive choices, the first one chosen.
QGroupBox* radioGroup(const QString& title, const char* name, QRadioButton*& first,
                      const QString& firstText, const char* firstName, QRadioButton*& second,
                      const QString& secondText, const char* secondName) {
  auto* group = named(new QGroupBox(title), name);
  // The layout makes the group box the parent of both buttons, and radio buttons with the same
  // parent exclude each other. This is what keeps the groups on one page independent. The two
  // buttons are handed back through the reference parameters.
  auto* layout = new QVBoxLayout(group);
  first = named(new QRadioButton(firstText), firstName);
  second = named(new QRadioButton(secondText), secondName);
  first->setChecked(true);
  layout->addWidget(first);
  layout->addWidget(second);
  return group;
}

QHBoxLayout* labelledTextBox(QComboBox* box) {
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("&Text to Find"));
  // With a buddy, the T mnemonic of the label moves the focus into the text box.
  label->setBuddy(box);
  row->addWidget(label);
  row->addWidget(box, 1);
  return row;
}

}  // namespace

TfTextFindDialog::TfTextFindDialog(QWidget* parent) : QDialog(parent) { FormCreate(); }

void TfTextFindDialog::FormCreate() {
  setWindowTitle(QStringLiteral("Find Text"));
  // Takes the question mark button out of the title bar, which Qt dialogs can show on Windows.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  pc = named(new QTabWidget, "pc");
  // The pages are built before anything else uses their widgets: the history below is added to
  // combo boxes that these two calls create.
  tsfind = CreateFindPage();
  tsfindinfiles = CreateFindInFilesPage();
  pc->addTab(tsfind, QStringLiteral("Find"));
  pc->addTab(tsfindinfiles, QStringLiteral("Find in Files"));

  btnOK = named(new QPushButton(QStringLiteral("OK")), "btnOK");
  btnOK->setDefault(true);
  btnCancel = named(new QPushButton(QStringLiteral("Cancel")), "btnCancel");
  // OK goes to a slot of ours instead of accept, so that bad input can keep the dialog open;
  // Cancel rejects directly and stores nothing.
  connect(btnOK, &QPushButton::clicked, this, &TfTextFindDialog::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pc);
  layout->addLayout(buttons);
  // Keeps the dialog at the size its contents ask for; the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Read once, when the dialog is built, and given to both boxes. After that each box has its own
  // list, and a search adds its text only to the box of its own page, so the two can grow apart.
  const QStringList history = ReadSearchHistory();
  cmbfindtext1->addItems(history);
  cmbfindtext2->addItems(history);
}

QWidget* TfTextFindDialog::CreateFindPage() {
  auto* page = named(new QWidget, "tsfind");
  cmbfindtext1 = textBox("cmbfindtext1");
  auto* options = new QVBoxLayout;
  cbSearchCaseSensitive = checkBox(QStringLiteral("C&ase sensitivity"), "cbSearchCaseSensitive");
  cbSearchWholeWords = checkBox(QStringLiteral("&Whole words only"), "cbSearchWholeWords");
  cbRegularExpression = checkBox(QStringLiteral("&Regular expression"), "cbRegularExpression");
  options->addWidget(cbSearchCaseSensitive);
  options->addWidget(cbSearchWholeWords);
  options->addWidget(cbRegularExpression);
  options->addStretch();

  // radioGroup checks the first button of each pair, so a new page stands at Forward, Global and
  // From Cursor until TakeState sets it.
  gbdirection = radioGroup(QStringLiteral("Direction"), "gbdirection", rbForward,
                           QStringLiteral("&Forward"), "rbForward", rbBackward,
                           QStringLiteral("&Backward"), "rbBackward");
  gbscope = radioGroup(QStringLiteral("Scope"), "gbscope", rbGlobal, QStringLiteral("Global"),
                       "rbGlobal", rbSelectedText, QStringLiteral("Selected Text"),
                       "rbSelectedText");
  gborigin = radioGroup(QStringLiteral("Origin"), "gborigin", rbFromCursor,
                        QStringLiteral("From Cursor"), "rbFromCursor", rbEntireScope,
                        QStringLiteral("Entire Scope"), "rbEntireScope");

  auto* grid = new QGridLayout;
  grid->addLayout(options, 0, 0);
  grid->addWidget(gbdirection, 0, 1);
  grid->addWidget(gbscope, 1, 0);
  grid->addWidget(gborigin, 1, 1);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(labelledTextBox(cmbfindtext1));
  layout->addLayout(grid);
  return page;
}

QWidget* TfTextFindDialog::CreateFindInFilesPage() {
  auto* page = named(new QWidget, "tsfindinfiles");
  cmbfindtext2 = textBox("cmbfindtext2");
  auto* options = new QVBoxLayout;
  // The mnemonics repeat those of the Find page. They do not clash, because only the page in front
  // is visible and shortcuts of hidden widgets do not fire.
  ckbcs2 = checkBox(QStringLiteral("C&ase sensitivity"), "ckbcs2");
  ckbwwo2 = checkBox(QStringLiteral("&Whole words only"), "ckbwwo2");
  ckbre2 = checkBox(QStringLiteral("&Regular expression"), "ckbre2");
  options->addWidget(ckbcs2);
  options->addWidget(ckbwwo2);
  options->addWidget(ckbre2);
  options->addStretch();

  gbwhere = radioGroup(QStringLiteral("Where"), "gbwhere", rbOpenFiles,
                       QStringLiteral("Search all &open files"), "rbOpenFiles", rbDirectories,
                       QStringLiteral("Search in &directories"), "rbDirectories");
  // One connection is enough: the two buttons exclude each other, so choosing either one toggles
  // rbDirectories. The slot uses gbdirectoryoption, which is created just below, so nothing may
  // toggle the button before then.
  connect(rbDirectories, &QRadioButton::toggled, this, &TfTextFindDialog::gbwhereClick);

  gbdirectoryoption = named(new QGroupBox(QStringLiteral("Directory Options")), "gbdirectoryoption");
  edtdir = named(new QLineEdit, "edtdir");
  Button1 = named(new QPushButton(QStringLiteral("Browse...")), "Button1");
  connect(Button1, &QPushButton::clicked, this, &TfTextFindDialog::Button1Click);
  ckbsubdir = checkBox(QStringLiteral("Include &subdirectories"), "ckbsubdir");
  auto* directoryRow = new QHBoxLayout;
  auto* directoryLabel = new QLabel(QStringLiteral("Directory : "));
  directoryLabel->setBuddy(edtdir);
  directoryRow->addWidget(directoryLabel);
  directoryRow->addWidget(edtdir, 1);
  directoryRow->addWidget(Button1);
  auto* directoryLayout = new QVBoxLayout(gbdirectoryoption);
  directoryLayout->addLayout(directoryRow);
  directoryLayout->addWidget(ckbsubdir);
  // Matches the initial choice of open files, for which no toggled signal arrives. Disabling the
  // group disables the directory field, the browse button and the subdirectory box with it.
  gbdirectoryoption->setEnabled(false);

  auto* top = new QHBoxLayout;
  top->addLayout(options);
  top->addWidget(gbwhere);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(labelledTextBox(cmbfindtext2));
  layout->addLayout(top);
  layout->addWidget(gbdirectoryoption);
  return page;
}

void TfTextFindDialog::TakeState(const TSearchState& state, const QString& searchText,
                                 TPage page) {
  // The page is chosen before the dialog shows, and showEvent then puts the focus into the text
  // box of that page.
  pc->setCurrentWidget(page == TPage::Find ? tsfind : tsfindinfiles);

  ckbwwo2->setChecked(state.FilesWholeWords);
  ckbre2->setChecked(state.FilesRegularExpression);
  ckbcs2->setChecked(state.FilesCaseSensitive);
  (state.FilesWhere == kFilesWhereDirectories ? rbDirectories : rbOpenFiles)->setChecked(true);
  // toggled is emitted only when the button really changes, so the directory group is set here
  // explicitly and is right even when the stored choice equals the current one.
  gbwhereClick();
  edtdir->setText(state.FilesDirectory);
  ckbsubdir->setChecked(state.FilesSubdirectories);

  (state.SearchBackwards ? rbBackward : rbForward)->setChecked(true);
  cbSearchCaseSensitive->setChecked(state.SearchCaseSensitive);
  (state.SearchFromCursor ? rbFromCursor : rbEntireScope)->setChecked(true);
  (state.SearchInSelectionOnly ? rbSelectedText : rbGlobal)->setChecked(true);
  cbSearchWholeWords->setChecked(state.SearchWholeWords);
  cbRegularExpression->setChecked(state.SearchRegularExpression);
  // Both boxes get the text, so it is there whichever page the user turns to. setEditText changes
  // the edit field only, not the history list.
  cmbfindtext1->setEditText(searchText);
  cmbfindtext2->setEditText(searchText);
}

TfTextFindDialog::TPage TfTextFindDialog::ActivePage() const {
  // Any page other than the second counts as Find, so there is a valid answer in every case.
  return pc->currentWidget() == tsfindinfiles ? TPage::FindInFiles : TPage::Find;
}

QComboBox* TfTextFindDialog::ActiveTextBox() const {
  return ActivePage() == TPage::Find ? cmbfindtext1 : cmbfindtext2;
}

void TfTextFindDialog::StoreState(TSearchState& state) const {
  const QComboBox* box = ActiveTextBox();
  state.SearchText = box->currentText();
  // The newest entries come first, so cutting at the front keeps them: of 30 entries the first 22
  // go into the state, and a shorter list goes in whole. The text and history fields are shared by
  // both pages and are written whichever page is in front.
  state.SearchTextHistory = JoinHistory(ComboItems(box).mid(0, kStateHistory));
  if (ActivePage() == TPage::Find) {
    state.SearchBackwards = rbBackward->isChecked();
    state.SearchCaseSensitive = cbSearchCaseSensitive->isChecked();
    state.SearchFromCursor = rbFromCursor->isChecked();
    state.SearchInSelectionOnly = rbSelectedText->isChecked();
    state.SearchWholeWords = cbSearchWholeWords->isChecked();
    state.SearchRegularExpression = cbRegularExpression->isChecked();
  } else {
    // Only the fields of this page are written; the direction, scope and origin in `state` keep
    // what they held before, and the Find branch likewise leaves the Files fields alone.
    state.FilesWholeWords = ckbwwo2->isChecked();
    state.FilesRegularExpression = ckbre2->isChecked();
    state.FilesCaseSensitive = ckbcs2->isChecked();
    state.FilesWhere = rbDirectories->isChecked() ? kFilesWhereDirectories : kFilesWhereOpenFiles;
    state.FilesDirectory = edtdir->text();
    state.FilesSubdirectories = ckbsubdir->isChecked();
  }
}

void TfTextFindDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Done at each showing and not at construction, since TakeState may have switched the page in
  // the meantime.
  ActiveTextBox()->setFocus();
}

void TfTextFindDialog::btnOKClick() {
  QComboBox* box = ActiveTextBox();
  const QString text = box->currentText().trimmed();
  // The text is trimmed before the test, so a box holding only spaces counts as empty.
  if (text.isEmpty()) {
    Messages().ShowMessage(this, QStringLiteral("Text to find is empty!"));
    return;
  }
  // The directory matters only for a search in directories. With open files chosen, or on the Find
  // page, a stale path in the disabled field must not block the search.
  if (ActivePage() == TPage::FindInFiles && rbDirectories->isChecked()) {
    const QString directory = edtdir->text();
    if (directory.trimmed().isEmpty()) {
      Messages().ShowMessage(this, QStringLiteral("Directory is empty!"));
      return;
    }
    // isDir is false for a missing path and also for a path that names a file, so both get this
    // message.
    if (!QFileInfo(directory).isDir()) {
      Messages().ShowMessage(this, directory + QStringLiteral(" dosen't exist."));
      return;
    }
  }
  // Comes after all checks, so rejected input leaves the history as it was, and before the counts
  // are compared below, because it can lengthen this list.
  MoveComboTextToTop(box, text);
  // The longer list is stored; between two lists as long, this page's, which has the text
  // just searched on top.
  const QComboBox* other = box == cmbfindtext1 ? cmbfindtext2 : cmbfindtext1;
  const QComboBox* stored = other->count() > box->count() ? other : box;
  QString error;
  // A failed write is only reported: the dialog still accepts, since the search does not need the
  // stored history.
  if (!WriteSearchHistory(ComboItems(stored), &error)) Messages().ShowMessage(this, error);
  accept();
}

void TfTextFindDialog::gbwhereClick() {
  gbdirectoryoption->setEnabled(rbDirectories->isChecked());
}

void TfTextFindDialog::Button1Click() {
  const QString current = edtdir->text();
  // The chooser starts at the typed folder when there is one; a half-typed or missing path is not
  // passed on.
  const QString start = QFileInfo(current).isDir() ? current : QString();
  const QString chosen =
      FileDialogs().ExistingDirectory(this, QStringLiteral("Find in directory"), start);
  // A cancelled chooser returns nothing and the field keeps its text. Qt returns paths with
  // forward slashes, so on Windows C:/web is shown as C:\web; elsewhere the path is unchanged.
  if (!chosen.isEmpty()) edtdir->setText(QDir::toNativeSeparators(chosen));
}
