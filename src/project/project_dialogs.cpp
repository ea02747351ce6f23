/*
 * Lets the user choose a project's name and directory, and hands both to a TProjectSettings only
 * after OK. The shared base builds the boxes, the folder picker and the buttons; a derived dialog
 * adds its texts and decides in btnokClick whether OK may close it. Both the OK and the Cancel way
 * out pass through done(), which stores the directory history. The two Show functions run a dialog
 * modally and copy its texts; they open, create or move no project file themselves.
 */
#include "project/project_dialogs.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "project/project_dialog_checks.h"
#include "project/project_settings.h"
#include "widgets/combo_history.h"
#include "widgets/file_dialogs.h"
#include "widgets/message_service.h"

namespace {

const QString kHistoryFile = QStringLiteral("pdirs.txt");

// Returns the widget it was given, so that creating, naming and storing it fit in one expression.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

}  // namespace

TProjectLocationDialog::TProjectLocationDialog(const QString& caption, const QString& note,
                                               QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(caption);
  sLabel3 = Named(new QLabel(note, this), "sLabel3");
  sLabel3->setWordWrap(true);
  edtname = Named(new QLineEdit(this), "edtname");
  cmbdir = Named(new QComboBox(this), "cmbdir");
  cmbdir->setEditable(true);
  cmbdir->setMinimumWidth(360);
  LoadComboHistory(cmbdir, kHistoryFile);
  // Cleared after loading, so that the box starts empty whatever entry the history left selected;
  // a derived constructor fills in its own text later.
  cmbdir->setCurrentText(QString());
  sButton1 = Named(new QPushButton(QStringLiteral("..."), this), "sButton1");
  btnok = Named(new QPushButton(QStringLiteral("OK"), this), "btnok");
  btnok->setDefault(true);
  btncancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btncancel");
  connect(sButton1, &QPushButton::clicked, this, &TProjectLocationDialog::sButton1Click);
  // btnokClick is pure virtual in this class. The lambda calls it only on a click, when the
  // derived dialog is complete and its override is reached.
  connect(btnok, &QPushButton::clicked, this, [this] { btnokClick(); });
  connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* boxes = new QGridLayout;
  auto* nameLabel = new QLabel(QStringLiteral("Project Name"), this);
  nameLabel->setBuddy(edtname);
  auto* dirLabel = new QLabel(QStringLiteral("Project Directory"), this);
  dirLabel->setBuddy(cmbdir);
  boxes->addWidget(nameLabel, 0, 0);
  boxes->addWidget(edtname, 0, 1, 1, 2);
  boxes->addWidget(dirLabel, 1, 0);
  boxes->addWidget(cmbdir, 1, 1);
  boxes->addWidget(sButton1, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnok);
  buttons->addWidget(btncancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(sLabel3);
  layout->addLayout(boxes);
  layout->addLayout(buttons);
}

// The constructor installed a QVBoxLayout, which the cast relies on. With the note, the boxes and
// the buttons the count is 3, so `extra` goes in at index 2, just above the buttons.
void TProjectLocationDialog::AddBelowBoxes(QWidget* extra) {
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->insertWidget(layout->count() - 1, extra);
}

void TProjectLocationDialog::done(int result) {
  // A directory typed here is remembered also when the dialog is cancelled.
  if (!historyWritten_) {
    // Set before the write, so a second call, even one made while the error message is up, does
    // not write again. A failed write is reported but does not keep the dialog open.
    historyWritten_ = true;
    QString error;
    if (!AddComboHistory(cmbdir, kHistoryFile, &error)) {
      Messages().ShowMessage(this, error);
    }
  }
  QDialog::done(result);
}

void TProjectLocationDialog::sButton1Click() {
  const QString typed = cmbdir->currentText();
  // The picker starts in the typed directory only when that exists; a half-typed path gives it an
  // empty start instead.
  const QString start = !typed.isEmpty() && QFileInfo(typed).isDir() ? typed : QString();
  const QString chosen =
      FileDialogs().ExistingDirectory(this, QStringLiteral("Project Directory"), start);
  // An empty answer means that nothing was chosen, and the typed text stays.
  if (!chosen.isEmpty()) cmbdir->setCurrentText(chosen);
}

Tfprojectwizard::Tfprojectwizard(QWidget* parent)
    : TProjectLocationDialog(
          QStringLiteral("New PHP Project"),
          QStringLiteral(
              "Please note: all files in the project directory will be added to this "
              "project. To create a project for existing PHP files in a directory, just save "
              "the new project to that directory."),
          parent) {
  setObjectName(QStringLiteral("fprojectwizard"));
  edtname->setText(QStringLiteral("New PHP Project"));
}

void Tfprojectwizard::btnokClick() {
  const TNewProjectCheck check = CheckNewProject(edtname->text(), cmbdir->currentText());
  if (!check.message.isEmpty()) {
    Messages().ShowMessage(this, check.message);
    return;
  }
  if (!check.existingProject.isEmpty()) {
    const QMessageBox::StandardButton answer = Messages().Ask(
        this,
        QStringLiteral("A project already exists in this directory. Do you want to overwrite it?"),
        QMessageBox::Yes | QMessageBox::Cancel);
    // Anything but Yes returns to the open dialog with the texts kept, so another name can be
    // tried.
    if (answer != QMessageBox::Yes) return;
    // The old file has to go before the dialog is accepted: TProjectSettings::Open takes over the
    // contents of a file it finds, so the "new" project would show the old one's data.
    if (!QFile::remove(check.existingProject)) {
      Messages().ShowMessage(this, QStringLiteral("Cannot delete %1.").arg(check.existingProject));
      return;
    }
  }
  accept();
}

Tfsaveprojectas::Tfsaveprojectas(const QString& name, const QString& directory, QWidget* parent)
    : TProjectLocationDialog(
          QStringLiteral("Save Project As"),
          QStringLiteral("Please note: if you change the project directory, all files and "
                         "directories under the current project's directory will be copied or "
                         "moved to the new target directory. You can also do this with a file "
                         "manager."),
          parent),
      directory_(directory) {
  setObjectName(QStringLiteral("fsaveprojectas"));
  auto* choices = new QWidget(this);
  rbmove =
      Named(new QRadioButton(QStringLiteral("Move files to new directory"), choices), "rbmove");
  rbcopy =
      Named(new QRadioButton(QStringLiteral("Copy files to new directory"), choices), "rbcopy");
  // A copy leaves the old folder as it was, so a slip costs nothing.
  rbcopy->setChecked(true);
  auto* column = new QVBoxLayout(choices);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(rbmove);
  column->addWidget(rbcopy);
  AddBelowBoxes(choices);
  edtname->setText(name);
  cmbdir->setCurrentText(directory);
  connect(cmbdir, &QComboBox::currentTextChanged, this, &Tfsaveprojectas::cmbdirChange);
  // The text was set before the signal was connected, so the first state is worked out by hand.
  // The box then holds the project's own directory and both choices start disabled.
  cmbdirChange();
}

// Disabling leaves the checked button checked, so a choice made earlier is still there when the
// directory becomes a different one again.
void Tfsaveprojectas::cmbdirChange() {
  const bool elsewhere = ProjectDirectoryChanged(cmbdir->currentText(), directory_);
  rbmove->setEnabled(elsewhere);
  rbcopy->setEnabled(elsewhere);
}

void Tfsaveprojectas::btnokClick() {
  const QString message = CheckSaveProjectAs(edtname->text(), cmbdir->currentText());
  if (!message.isEmpty()) {
    Messages().ShowMessage(this, message);
    return;
  }
  accept();
}

bool ShowNewProjectDialog(TProjectSettings& project, QWidget* parent) {
  Tfprojectwizard dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  project.SetName(dialog.edtname->text());
  project.SetDirectory(dialog.cmbdir->currentText());
  return true;
}

bool ShowSaveProjectAsDialog(TProjectSettings& project, bool& copy, bool& directoryChanged,
                             QWidget* parent) {
  Tfsaveprojectas dialog(project.Name(), project.Directory(), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Reports the checked button even when the directory is unchanged, so `copy` means something
  // only together with a true `directoryChanged`.
  copy = dialog.rbcopy->isChecked();
  // Must come before SetDirectory below: afterwards the project would hold the typed directory,
  // and the comparison would find no change.
  directoryChanged = ProjectDirectoryChanged(dialog.cmbdir->currentText(), project.Directory());
  project.SetName(dialog.edtname->text());
  project.SetDirectory(dialog.cmbdir->currentText());
  return true;
}
