/*
 * Builds the two-page find dialog in code and carries the search options between its widgets and a
 * TSearchState; it runs no search itself. The constructor creates the widgets and loads the saved
 * lists, TakeState then fills the widgets from the state, and StoreState reads them back once the
 * dialog was accepted. In between, btnOKClick decides whether the dialog may close. The current
 * tab is the shared switch: ActivePage and ActiveTextBox derive from it which text box and which
 * options count.
 */
#include "search/find_dialog.h"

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

#include "search/search_controls.h"
#include "search/search_state.h"
#include "widgets/combo_history.h"
#include "widgets/file_dialogs.h"
#include "widgets/message_service.h"
#include "widgets/object_name.h"
#include "widgets/window_placement.h"

namespace {

// The most entries StoreState puts into the state's history; the list that btnOKClick hands to
// WriteSearchHistory is not cut here.
constexpr int kStateHistory = 22;

// The returned row has no parent yet: the caller adds it to a page's layout, which takes it over
// and parents the label and box to the page. The buddy makes Alt+T focus the box, as a label
// cannot take focus itself.
QHBoxLayout* labelledTextBox(QComboBox* box) {
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("&Text to Find"));
  label->setBuddy(box);
  row->addWidget(label);
  row->addWidget(box, 1);
  return row;
}

}  // namespace

TfTextFindDialog::TfTextFindDialog(QWidget* parent) : QDialog(parent) { FormCreate(); }

// The pages come first because they create the combo boxes that the history is loaded into further
// down.
void TfTextFindDialog::FormCreate() {
  setWindowTitle(QStringLiteral("Find Text"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  pc = named(new QTabWidget, "pc");
  tsfind = CreateFindPage();
  tsfindinfiles = CreateFindInFilesPage();
  pc->addTab(tsfind, QStringLiteral("Find"));
  pc->addTab(tsfindinfiles, QStringLiteral("Find in Files"));

  // Sets btnOK and btnCancel, so it has to run before the connect that uses btnOK.
  QHBoxLayout* buttons = OkCancelRow(this, btnOK, btnCancel);
  connect(btnOK, &QPushButton::clicked, this, &TfTextFindDialog::btnOKClick);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pc);
  layout->addLayout(buttons);
  // Ties the dialog to its size hint: the user cannot resize it, and it follows when the content
  // changes, as when TakeState sets the mask rule's text.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  const QStringList history = ReadSearchHistory();
  cmbfindtext1->addItems(history);
  cmbfindtext2->addItems(history);
  cmbmask->addItems(ReadFileMaskHistory());
  // The size is settled before the dialog is centred, as the position depends on it.
  adjustSize();
  CenterOnScreen(this);
}

QWidget* TfTextFindDialog::CreateFindPage() {
  auto* page = named(new QWidget, "tsfind");
  cmbfindtext1 = SearchTextBox("cmbfindtext1");
  // The helper fills the three member pointers passed to it, which must stand in the same order as
  // the object names.
  QVBoxLayout* options =
      SearchOptionBoxes({"cbSearchCaseSensitive", "cbSearchWholeWords", "cbRegularExpression"},
                        cbSearchCaseSensitive, cbSearchWholeWords, cbRegularExpression);
  options->addStretch();

  gbdirection = TwoChoiceGroup(QStringLiteral("Direction"), "gbdirection",
                               {QStringLiteral("&Forward"), "rbForward"}, rbForward,
                               {QStringLiteral("&Backward"), "rbBackward"}, rbBackward);
  gbscope =
      TwoChoiceGroup(QStringLiteral("Scope"), "gbscope", {QStringLiteral("Global"), "rbGlobal"},
                     rbGlobal, {QStringLiteral("Selected Text"), "rbSelectedText"}, rbSelectedText);
  gborigin = TwoChoiceGroup(QStringLiteral("Origin"), "gborigin",
                            {QStringLiteral("From Cursor"), "rbFromCursor"}, rbFromCursor,
                            {QStringLiteral("Entire Scope"), "rbEntireScope"}, rbEntireScope);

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
  cmbfindtext2 = SearchTextBox("cmbfindtext2");
  QVBoxLayout* options =
      SearchOptionBoxes({"ckbcs2", "ckbwwo2", "ckbre2"}, ckbcs2, ckbwwo2, ckbre2);
  options->addStretch();

  gbwhere = TwoChoiceGroup(
      QStringLiteral("Where"), "gbwhere", {QStringLiteral("Search all &open files"), "rbOpenFiles"},
      rbOpenFiles, {QStringLiteral("Search in &directories"), "rbDirectories"}, rbDirectories);
  // Watching one of the two buttons is enough, since toggled is emitted both when it is checked
  // and when it is unchecked.
  connect(rbDirectories, &QRadioButton::toggled, this, &TfTextFindDialog::gbwhereClick);

  gbdirectoryoption =
      named(new QGroupBox(QStringLiteral("Directory Options")), "gbdirectoryoption");
  edtdir = named(new QLineEdit, "edtdir");
  Button1 = named(new QPushButton(QStringLiteral("Browse...")), "Button1");
  connect(Button1, &QPushButton::clicked, this, &TfTextFindDialog::Button1Click);
  cmbmask = named(new QComboBox, "cmbmask");
  cmbmask->setEditable(true);
  // Keeps Enter from adding the typed mask to the list; btnOKClick adds it once the input was
  // accepted.
  cmbmask->setInsertPolicy(QComboBox::NoInsert);
  cmbmask->lineEdit()->setPlaceholderText(QStringLiteral("e.g. *.php;*.inc"));
  lblmaskrule = named(new QLabel, "lblmaskrule");
  lblmaskrule->setWordWrap(true);
  ckbsubdir = named(new QCheckBox(QStringLiteral("Include &subdirectories")), "ckbsubdir");
  auto* directoryLabel = new QLabel(QStringLiteral("Directory:"));
  directoryLabel->setBuddy(edtdir);
  auto* maskLabel = new QLabel(QStringLiteral("File &mask:"));
  maskLabel->setBuddy(cmbmask);
  auto* directoryGrid = new QGridLayout;
  directoryGrid->addWidget(directoryLabel, 0, 0);
  directoryGrid->addWidget(edtdir, 0, 1);
  directoryGrid->addWidget(Button1, 0, 2);
  directoryGrid->addWidget(maskLabel, 1, 0);
  directoryGrid->addWidget(cmbmask, 1, 1, 1, 2);
  directoryGrid->addWidget(lblmaskrule, 2, 1, 1, 2);
  directoryGrid->setColumnStretch(1, 1);
  auto* directoryLayout = new QVBoxLayout(gbdirectoryoption);
  directoryLayout->addLayout(directoryGrid);
  directoryLayout->addWidget(ckbsubdir);
  // Starts disabled; gbwhereClick sets it to match the chosen button.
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

void TfTextFindDialog::TakeState(const TSearchState& state, const QString& searchText, TPage page,
                                 const QString& extensions) {
  pc->setCurrentWidget(page == TPage::Find ? tsfind : tsfindinfiles);

  ckbwwo2->setChecked(state.FilesWholeWords);
  ckbre2->setChecked(state.FilesRegularExpression);
  ckbcs2->setChecked(state.FilesCaseSensitive);
  (state.FilesWhere == kFilesWhereDirectories ? rbDirectories : rbOpenFiles)->setChecked(true);
  // Called directly because setChecked emits toggled only on a change: a button that already had
  // the wanted state would leave the group as it was.
  gbwhereClick();
  edtdir->setText(state.FilesDirectory);
  ckbsubdir->setChecked(state.FilesSubdirectories);
  cmbmask->setEditText(state.FilesMask);
  lblmaskrule->setText(
      QStringLiteral("An empty mask searches the files with the editor's extensions (%1).")
          .arg(extensions));

  (state.SearchBackwards ? rbBackward : rbForward)->setChecked(true);
  cbSearchCaseSensitive->setChecked(state.SearchCaseSensitive);
  (state.SearchFromCursor ? rbFromCursor : rbEntireScope)->setChecked(true);
  (state.SearchInSelectionOnly ? rbSelectedText : rbGlobal)->setChecked(true);
  cbSearchWholeWords->setChecked(state.SearchWholeWords);
  cbRegularExpression->setChecked(state.SearchRegularExpression);
  cmbfindtext1->setEditText(searchText);
  cmbfindtext2->setEditText(searchText);
}

// Any current page other than tsfindinfiles counts as Find, so there is no third result to handle.
TfTextFindDialog::TPage TfTextFindDialog::ActivePage() const {
  return pc->currentWidget() == tsfindinfiles ? TPage::FindInFiles : TPage::Find;
}

QComboBox* TfTextFindDialog::ActiveTextBox() const {
  return ActivePage() == TPage::Find ? cmbfindtext1 : cmbfindtext2;
}

void TfTextFindDialog::StoreState(TSearchState& state) const {
  const QComboBox* box = ActiveTextBox();
  state.SearchText = box->currentText();
  // Takes the entries from the top of the list: of 30 entries the first 22 are kept, of 5 all 5.
  state.SearchTextHistory = JoinHistory(ComboItems(box).mid(0, kStateHistory));
  if (ActivePage() == TPage::Find) {
    state.SearchBackwards = rbBackward->isChecked();
    state.SearchCaseSensitive = cbSearchCaseSensitive->isChecked();
    state.SearchFromCursor = rbFromCursor->isChecked();
    state.SearchInSelectionOnly = rbSelectedText->isChecked();
    state.SearchWholeWords = cbSearchWholeWords->isChecked();
    state.SearchRegularExpression = cbRegularExpression->isChecked();
  } else {
    state.FilesWholeWords = ckbwwo2->isChecked();
    state.FilesRegularExpression = ckbre2->isChecked();
    state.FilesCaseSensitive = ckbcs2->isChecked();
    state.FilesWhere = rbDirectories->isChecked() ? kFilesWhereDirectories : kFilesWhereOpenFiles;
    state.FilesDirectory = edtdir->text();
    state.FilesSubdirectories = ckbsubdir->isChecked();
    state.FilesMask = cmbmask->currentText().trimmed();
  }
}

// Runs on showing, after TakeState has chosen the page, so typing goes straight into that page's
// text box.
void TfTextFindDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ActiveTextBox()->setFocus();
}

// Each failed check returns before accept(), which keeps the dialog open with its input, and
// before any list is changed or written.
void TfTextFindDialog::btnOKClick() {
  QComboBox* box = ActiveTextBox();
  // Trimmed first, so text of nothing but spaces is refused as empty.
  const QString text = box->currentText().trimmed();
  if (text.isEmpty()) {
    Messages().ShowMessage(this, QStringLiteral("Text to find is empty!"));
    return;
  }
  // The directory matters only for a search in directories; a stale path in the disabled group
  // does not block a search in open files.
  if (ActivePage() == TPage::FindInFiles && rbDirectories->isChecked()) {
    const QString directory = edtdir->text();
    if (directory.trimmed().isEmpty()) {
      Messages().ShowMessage(this, QStringLiteral("Directory is empty!"));
      return;
    }
    if (!QFileInfo(directory).isDir()) {
      Messages().ShowMessage(this, directory + QStringLiteral(" does not exist."));
      return;
    }
  }
  // Moved before the lists are compared, since the move can change this box's count and the list
  // written must already have its new order.
  MoveComboTextToTop(box, text);
  // The longer list is stored; between two lists as long, this page's, which has the text
  // just searched on top.
  const QComboBox* other = box == cmbfindtext1 ? cmbfindtext2 : cmbfindtext1;
  const QComboBox* stored = other->count() > box->count() ? other : box;
  QString error;
  // A failed write is reported but does not stop the search: the code goes on to accept().
  if (!WriteSearchHistory(ComboItems(stored), &error)) Messages().ShowMessage(this, error);
  const QString mask = cmbmask->currentText().trimmed();
  // A mask is remembered only when this search uses it; an empty one stands for the editor's
  // extensions and would be a blank entry.
  if (ActivePage() == TPage::FindInFiles && rbDirectories->isChecked() && !mask.isEmpty()) {
    MoveComboTextToTop(cmbmask, mask);
    if (!WriteFileMaskHistory(ComboItems(cmbmask), &error)) Messages().ShowMessage(this, error);
  }
  accept();
}

// Disabling the group disables the directory, mask and subfolder widgets in it but keeps their
// values, which StoreState still reads.
void TfTextFindDialog::gbwhereClick() { gbdirectoryoption->setEnabled(rbDirectories->isChecked()); }

void TfTextFindDialog::Button1Click() {
  const QString current = edtdir->text();
  // Text that is not an existing directory is not passed on; the chooser then gets an empty start.
  const QString start = QFileInfo(current).isDir() ? current : QString();
  const QString chosen =
      FileDialogs().ExistingDirectory(this, QStringLiteral("Find in directory"), start);
  // An empty result leaves the typed directory unchanged.
  if (!chosen.isEmpty()) edtdir->setText(QDir::toNativeSeparators(chosen));
}
