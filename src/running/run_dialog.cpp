/*
 * Asks how to run a file and turns the answer into a TRunSettings. ShowRunDialog builds a Tfrun,
 * whose constructor creates the controls and then fills them through FormCreate; the click
 * handlers afterwards keep the enabled state and the server box in step with the radio buttons.
 * The Run button closes the dialog only if RunChoiceProblem finds nothing, and both ways of
 * closing pass through done, which saves the histories. The widgets themselves hold the choices
 * until Result reads them.
 */
#include "running/run_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "running/run_configuration.h"
#include "settings/options_dialog.h"
#include "widgets/combo_history.h"
#include "widgets/message_service.h"

namespace {

// The same key serves loading and saving, so a changed name would cut the box off from its stored
// entries.
const QString kServerHistory = QStringLiteral("startURLServers.text");
const QString kUrlHistory = QStringLiteral("startURLs.text");

// The options dialog's pages that the two "Configure" buttons open.
constexpr int kPhpSettingsPage = 0;
constexpr int kDefaultServerPage = 2;

// Returns the pointer with its own type, so a control can be created, named and assigned in one
// expression.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

// BuildControls must come first, since the control pointers are null until then. Disabling ckball
// only stops the user from changing it: FormCreate still sets it from the settings and Result
// still reports it.
Tfrun::Tfrun(const TRunSettings& settings, const QString& file, const QString& documentRoot,
             bool projectLoaded, QWidget* parent)
    : QDialog(parent),
      file_(QDir::fromNativeSeparators(file)),
      documentRoot_(QDir::fromNativeSeparators(documentRoot)) {
  setObjectName(QStringLiteral("frun"));
  setWindowTitle(QStringLiteral("Run As"));
  BuildControls();
  ckball->setEnabled(projectLoaded);
  FormCreate(settings);
}

// The controls start without a parent. Adding them to the layouts hands them over: the grid's
// widgets go to plpage, the others to the dialog, and Qt deletes them with it.
void Tfrun::BuildControls() {
  rbphpcli = Named(new QRadioButton(QStringLiteral("PHP script file (the PHP CLI runs this file)")),
                   "rbphpcli");
  rbphpwebpage =
      Named(new QRadioButton(QStringLiteral("PHP web page (the web browser opens this file)")),
            "rbphpwebpage");
  btnconfigcli = Named(new QPushButton(QStringLiteral("Configure")), "btnconfigcli");
  plpage = Named(new QWidget, "plpage");
  rbdefserver = Named(new QRadioButton(QStringLiteral("Default Web Server")), "rbdefserver");
  rbexternalserver =
      Named(new QRadioButton(QStringLiteral("External Web Server")), "rbexternalserver");
  btnconfigserver = Named(new QPushButton(QStringLiteral("Configure")), "btnconfigserver");
  lburl = Named(new QLabel(QStringLiteral("Start URL")), "lburl");
  cmbserver = Named(new QComboBox, "cmbserver");
  lburlroot = Named(new QLabel(QStringLiteral("/")), "lburlroot");
  cmburl = Named(new QComboBox, "cmburl");
  cmburl->setEditable(true);
  // Pressing Enter does not add the typed text to the list; new entries come from AddComboHistory
  // when the dialog closes.
  cmburl->setInsertPolicy(QComboBox::NoInsert);
  cmburl->setMinimumWidth(200);
  cmbserver->setMinimumWidth(200);
  ckbrem = Named(new QCheckBox(QStringLiteral("Remember settings for this file.")), "ckbrem");
  ckball = Named(new QCheckBox(QStringLiteral(
                     "All other files of the current project use the settings above.")),
                 "ckball");
  btnok = Named(new QPushButton(QStringLiteral("Run")), "btnok");
  btnok->setDefault(true);
  btncancel = Named(new QPushButton(QStringLiteral("Cancel")), "btncancel");

  // Separate groups: the run mode and the server choice are independent questions.
  auto* modeGroup = new QButtonGroup(this);
  modeGroup->addButton(rbphpcli);
  modeGroup->addButton(rbphpwebpage);
  auto* serverGroup = new QButtonGroup(this);
  serverGroup->addButton(rbdefserver);
  serverGroup->addButton(rbexternalserver);

  auto* page = new QGridLayout(plpage);
  page->addWidget(rbdefserver, 0, 0);
  page->addWidget(rbexternalserver, 0, 1);
  page->addWidget(btnconfigserver, 0, 3);
  page->addWidget(lburl, 1, 0);
  page->addWidget(cmbserver, 2, 0, 1, 2);
  page->addWidget(lburlroot, 2, 2);
  page->addWidget(cmburl, 2, 3);

  auto* cliRow = new QHBoxLayout;
  cliRow->addWidget(rbphpcli);
  cliRow->addStretch();
  cliRow->addWidget(btnconfigcli);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnok);
  buttons->addWidget(btncancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(cliRow);
  layout->addWidget(rbphpwebpage);
  layout->addWidget(plpage);
  layout->addWidget(ckbrem);
  layout->addWidget(ckball);
  layout->addLayout(buttons);

  // clicked fires on user action but not on setChecked, which is why FormCreate calls the two
  // handlers itself.
  connect(rbphpcli, &QRadioButton::clicked, this, &Tfrun::rbphpcliClick);
  connect(rbphpwebpage, &QRadioButton::clicked, this, &Tfrun::rbphpcliClick);
  connect(rbdefserver, &QRadioButton::clicked, this, &Tfrun::rbdefserverClick);
  connect(rbexternalserver, &QRadioButton::clicked, this, &Tfrun::rbdefserverClick);
  connect(btnconfigcli, &QPushButton::clicked, this,
          [this] { ShowOptionsDialog(kPhpSettingsPage, this); });
  connect(btnconfigserver, &QPushButton::clicked, this,
          [this] { ShowOptionsDialog(kDefaultServerPage, this); });
  connect(btnok, &QPushButton::clicked, this, &Tfrun::btnokClick);
  connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A runMode of -1 marks a file without a configuration: neither mode button gets checked, so the
// user has to pick one before Run succeeds.
void Tfrun::FormCreate(const TRunSettings& settings) {
  rbphpcli->setChecked(settings.runMode == 0);
  rbphpwebpage->setChecked(settings.runMode == 1);
  rbdefserver->setChecked(settings.serverType == 0);
  rbexternalserver->setChecked(settings.serverType == 1);
  // Must run after the server buttons are set and before the server text is restored, because it
  // empties the box and decides whether it is editable.
  rbdefserverClick();

  LoadComboHistory(cmburl, kUrlHistory);
  // Set after the history is loaded, so the configured part wins over what loading left in the
  // edit field.
  cmburl->setEditText(settings.urlFile);
  if (cmbserver->isEditable()) {
    cmbserver->setEditText(settings.urlServer);
  } else if (const int index = cmbserver->findText(settings.urlServer); index >= 0) {
    cmbserver->setCurrentIndex(index);
  }
  ckball->setChecked(settings.allOthers);
  ckbrem->setChecked(settings.remember);

  // Replaces the text set above, since an unconfigured file has no URL part of its own yet.
  if (settings.runMode == -1) cmburl->setEditText(ProposedUrlFile(file_, documentRoot_));
  rbphpcliClick();
}

void Tfrun::rbphpcliClick() {
  const bool webPage = rbphpwebpage->isChecked();
  // plpage is enabled first so that its children can follow. The casts give the braced list one
  // element type, which the loop needs to deduce it. The two check boxes are left out because they
  // apply to both run modes.
  for (QWidget* widget : {plpage, static_cast<QWidget*>(rbdefserver),
                          static_cast<QWidget*>(rbexternalserver), static_cast<QWidget*>(lburl),
                          static_cast<QWidget*>(lburlroot), static_cast<QWidget*>(btnconfigserver),
                          static_cast<QWidget*>(cmbserver), static_cast<QWidget*>(cmburl)}) {
    widget->setEnabled(webPage);
  }
}

// Refills the server box for the checked server type and drops its former text; with neither
// button checked the box stays as it is. The placeholder entries are expanded later by
// ExpandDefaultServer, so their spelling must match the one used there.
void Tfrun::rbdefserverClick() {
  if (rbdefserver->isChecked()) {
    cmbserver->clear();
    cmbserver->setEditable(false);
    cmbserver->addItems({QStringLiteral("http://<defServer:defPort>"),
                         QStringLiteral("https://<defServer:defPort>")});
    cmbserver->setCurrentIndex(0);
  } else if (rbexternalserver->isChecked()) {
    cmbserver->clear();
    // The box must be editable before the prompt is set, and the prompt comes after the history so
    // that it is what the user sees.
    cmbserver->setEditable(true);
    cmbserver->setInsertPolicy(QComboBox::NoInsert);
    LoadComboHistory(cmbserver, kServerHistory);
    cmbserver->setEditText(QString::fromLatin1(kServerPrompt));
  }
}

// Returning without accept() keeps the dialog open with all entries intact, so the user can
// correct the choice.
void Tfrun::btnokClick() {
  const QString problem =
      RunChoiceProblem({rbphpcli->isChecked(), rbphpwebpage->isChecked(), rbdefserver->isChecked(),
                        rbexternalserver->isChecked(), cmbserver->currentText()});
  if (!problem.isEmpty()) {
    Messages().ShowMessage(this, problem);
    return;
  }
  accept();
}

// Any state other than a checked rbphpcli reads as web page, and -1 is never returned. This relies
// on btnokClick having refused a dialog with no mode chosen.
TRunSettings Tfrun::Result() const {
  TRunSettings settings;
  settings.runMode = rbphpcli->isChecked() ? 0 : 1;
  settings.serverType = rbexternalserver->isChecked() ? 1 : 0;
  settings.urlServer = cmbserver->currentText();
  settings.urlFile = cmburl->currentText();
  settings.remember = ckbrem->isChecked();
  settings.allOthers = ckball->isChecked();
  return settings;
}

// QDialog's accept and reject both end in done, so this one override covers Run and Cancel.
void Tfrun::done(int result) {
  FormDestroy();
  QDialog::done(result);
}

// The flag makes a repeated close harmless: the histories are written once per dialog.
void Tfrun::FormDestroy() {
  if (historiesWritten_) return;
  historiesWritten_ = true;
  // A history that cannot be written only loses a convenience; the run goes on.
  if (rbexternalserver->isChecked()) AddComboHistory(cmbserver, kServerHistory);
  if (KeepUrlFileInHistory(cmburl->currentText(), file_)) AddComboHistory(cmburl, kUrlHistory);
}

// The choices are read while the dialog object still exists; exec has hidden it by then, but its
// widgets keep their values.
bool ShowRunDialog(TRunSettings& settings, const QString& file, const QString& documentRoot,
                   bool projectLoaded, QWidget* parent) {
  Tfrun dialog(settings, file, documentRoot, projectLoaded, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  settings = dialog.Result();
  return true;
}
