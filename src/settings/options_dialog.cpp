/*
 * Shows the options as a tabbed modal dialog and saves them when OK is pressed. The constructor
 * first builds the pages and connects their signals, then fills the boxes from Settings.ini;
 * putting a path into the php.ini box makes its change handler load the xDebug boxes from that
 * file. The file buttons and the detection put their results into the boxes, and OK collects all
 * boxes into one TOptionsValues, checks it and saves it. php.ini is written separately, by its own
 * button on the xDebug page, and detection writes its configuration files at once, so Cancel
 * undoes neither.
 */
#include "settings/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/config_dir.h"
#include "base/profile_file.h"
#include "settings/app_settings.h"
#include "settings/colour_theme.h"
#include "settings/listen_address.h"
#include "settings/options_autofill.h"
#include "settings/php_setup_detect.h"
#include "settings/xdebug_ini.h"
#include "widgets/file_dialogs.h"
#include "widgets/message_service.h"

namespace {

// Also the port that detection uses when the port box holds no number.
constexpr int kDefaultXdebug3Port = 9003;

// Returns the widget with its own type, so that it can be created, named and assigned to a member
// in one expression.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

QLineEdit* Box(const char* name, QWidget* parent) { return Named(new QLineEdit(parent), name); }

QPushButton* DotsButton(const char* name, QWidget* parent) {
  auto* button = Named(new QPushButton(QStringLiteral("..."), parent), name);
  button->setFixedWidth(32);
  return button;
}

// A caption above a box with its "..." button.
void AddPathRow(QGridLayout* grid, const QString& caption, QLineEdit* box, QPushButton* button) {
  // Read once, before anything is added, because adding the caption raises the count. With a note
  // in row 0 the count is 1: the caption goes to row 1, the box to row 2, and the next pair to
  // rows 3 and 4.
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(caption), row, 0, 1, 2);
  grid->addWidget(box, row + 1, 0);
  // A null `button` is allowed, for boxes that hold something other than a file path.
  if (button) grid->addWidget(button, row + 1, 1);
}

// The label is made without a parent; adding it to a page's layout gives it one, and with it an
// owner.
QLabel* Note(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  return label;
}

// Text made of blanks counts as empty, so such a box is treated as not filled in.
bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

const QString kAnyFiles = QStringLiteral("Any files (*)");

}  // namespace

// BuildPages() must come first: FormCreate() writes into the widgets it makes and relies on the
// signals it connects.
Tfoptions::Tfoptions(int startPage, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("foptions"));
  setWindowTitle(QStringLiteral("Options"));
  BuildPages();
  FormCreate();
  // Only 1 (xDebug) and 2 (Default Web Server) are taken over; any other number, such as 4, opens
  // the PHP page.
  pcoptions->setCurrentIndex(startPage == 1 ? 1 : startPage == 2 ? 2 : 0);
}

void Tfoptions::BuildPages() {
  auto* layout = new QVBoxLayout(this);
  // The user cannot resize the dialog; it follows its contents instead, for example when the host
  // warning appears or goes away.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  pcoptions = Named(new QTabWidget(this), "pcoptions");
  // The dialog grows to show every page's tab rather than hiding some behind arrows.
  pcoptions->setUsesScrollButtons(false);
  layout->addWidget(pcoptions);

  // The order of these calls sets the tab indexes. The first five must match the numbers of
  // TOptionsPage, because a failed check uses them to switch pages; further pages belong after
  // them.
  BuildPhpPage();
  BuildXdebugPage();
  BuildApachePage();
  BuildWebBrowserPage();
  BuildFileExtensionsPage();
  BuildStartupPage();
  BuildAppearancePage();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  sButton1 = Named(new QPushButton(QStringLiteral("OK"), this), "sButton1");
  // Enter in a text box then works like a click on OK.
  sButton1->setDefault(true);
  btncancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btncancel");
  buttons->addWidget(sButton1);
  buttons->addWidget(btncancel);
  layout->addLayout(buttons);

  connect(sButton1, &QPushButton::clicked, this, &Tfoptions::sButton1Click);
  connect(btncancel, &QPushButton::clicked, this, &Tfoptions::btncancelClick);
  // Connected before FormCreate() fills the box, so the first path put into it already loads the
  // xDebug boxes.
  connect(edtphpini, &QLineEdit::textChanged, this, &Tfoptions::edtphpiniChange);
  connect(sButton6, &QPushButton::clicked, this, &Tfoptions::sButton6Click);
  connect(sButton7, &QPushButton::clicked, this, &Tfoptions::sButton7Click);
  connect(btndetect, &QPushButton::clicked, this, &Tfoptions::btndetectClick);
  connect(btnphpexe, &QPushButton::clicked, this, &Tfoptions::btnphpexeClick);
  connect(btnphpini, &QPushButton::clicked, this, &Tfoptions::btnphpiniClick);
  connect(btnphpmanual, &QPushButton::clicked, this, &Tfoptions::btnphpmanualClick);
  connect(btnxdll, &QPushButton::clicked, this, &Tfoptions::btnxdllClick);
  connect(btnapacheexe, &QPushButton::clicked, this, &Tfoptions::btnapacheexeClick);
  connect(btnapacheconf, &QPushButton::clicked, this, &Tfoptions::btnapacheconfClick);
}

void Tfoptions::BuildPhpPage() {
  stphp = Named(new QWidget, "stphp");
  auto* php = new QGridLayout(stphp);
  php->addWidget(Note(QStringLiteral("Please configure PHP here if you want to debug PHP scripts "
                                     "with the PHP command-line interpreter (PHP CLI).")),
                 0, 0, 1, 2);
  edtphpexe = Box("edtphpexe", stphp);
  btnphpexe = DotsButton("btnphpexe", stphp);
  AddPathRow(php, QStringLiteral("File path for php"), edtphpexe, btnphpexe);
  edtphpini = Box("edtphpini", stphp);
  btnphpini = DotsButton("btnphpini", stphp);
  AddPathRow(php, QStringLiteral("File path for php.ini"), edtphpini, btnphpini);
  edtphpmanual = Box("edtphpmanual", stphp);
  btnphpmanual = DotsButton("btnphpmanual", stphp);
  AddPathRow(php, QStringLiteral("File path for the PHP manual"), edtphpmanual, btnphpmanual);
  btndetect = Named(new QPushButton(QStringLiteral("Detect"), stphp), "btndetect");
  btndetect->setToolTip(QStringLiteral(
      "Find php, Xdebug and Apache and write a php.ini and httpd.conf of the IDE's own"));
  // rowCount() is the first free row here, so the button lands below the last box without a fixed
  // row number.
  php->addWidget(btndetect, php->rowCount(), 0, 1, 2, Qt::AlignLeft);
  edtlanguageserver = Box("edtlanguageserver", stphp);
  edtlanguageserver->setPlaceholderText(
      QStringLiteral("Empty: the intelephense installed with the IDE"));
  edtlanguageserver->setToolTip(QStringLiteral(
      "The program and its arguments, e.g. intelephense --stdio; empty runs the intelephense "
      "installed with the IDE"));
  auto* serverCaption = new QLabel(QStringLiteral("&Language server command"), stphp);
  // The buddy makes the caption's shortcut, Alt+L, move the focus to the box.
  serverCaption->setBuddy(edtlanguageserver);
  php->addWidget(serverCaption, php->rowCount(), 0, 1, 2);
  php->addWidget(edtlanguageserver, php->rowCount(), 0);
  // Keeps the path boxes wide enough to read, since the dialog cannot be widened by hand.
  php->setColumnMinimumWidth(0, 420);
  pcoptions->addTab(stphp, QStringLiteral("PHP Settings"));
}

void Tfoptions::BuildXdebugPage() {
  stxdebug = Named(new QWidget, "stxdebug");
  auto* xdebug = new QGridLayout(stxdebug);
  xdebug->addWidget(new QLabel(QStringLiteral("(The following settings are loaded from php.ini.)")),
                    0, 0);
  sButton6 = Named(new QPushButton(QStringLiteral("Reload from php.ini"), stxdebug), "sButton6");
  xdebug->addWidget(sButton6, 0, 1);
  edtxdll = Box("edtxdll", stxdebug);
  // The path comes from php.ini, from the detection or from the "..." button, not from typing.
  edtxdll->setReadOnly(true);
  btnxdll = DotsButton("btnxdll", stxdebug);
  AddPathRow(xdebug, QStringLiteral("Xdebug extension file (v2.0 or later)"), edtxdll, btnxdll);
  edtxserver = Box("edtxserver", stxdebug);
  // Stands until a php.ini is read; without an existing php.ini this default host is what the
  // dialog shows.
  edtxserver->setText(kDefaultXdebugHost);
  AddPathRow(xdebug, QStringLiteral("Debug Server Host"), edtxserver, nullptr);
  lblxserverwarning = Named(Note(QString()), "lblxserverwarning");
  xdebug->addWidget(lblxserverwarning, xdebug->rowCount(), 0, 1, 2);
  connect(edtxserver, &QLineEdit::textChanged, this, &Tfoptions::edtxserverChange);
  edtxserverChange();
  edtxport = Box("edtxport", stxdebug);
  // Xdebug 3's own default; 9000 belongs to PHP-FPM.
  edtxport->setText(QString::number(kDefaultXdebug3Port));
  AddPathRow(xdebug, QStringLiteral("Debug Server Port"), edtxport, nullptr);
  xdebug->addWidget(
      Note(QStringLiteral("The debug server is this IDE, not the web server: Xdebug uses this host "
                          "and port to connect to the IDE.")),
      xdebug->rowCount(), 0, 1, 2);
  sButton7 =
      Named(new QPushButton(QStringLiteral("Save Changes to php.ini"), stxdebug), "sButton7");
  // Remembered because the rows added below raise rowCount() before the check box joins this one.
  const int buttonRow = xdebug->rowCount();
  xdebug->addWidget(sButton7, buttonRow, 0, Qt::AlignLeft);
  xdebug->addWidget(LimitsBox(), xdebug->rowCount(), 0, 1, 2);
  edtignoredpaths = Box("edtignoredpaths", stxdebug);
  edtignoredpaths->setPlaceholderText(QStringLiteral("vendor/; *.tpl.php"));
  edtignoredpaths->setToolTip(
      QStringLiteral("Scripts that match run on without stopping. Separate patterns with \";\": "
                     "a folder ends with \"/\" (vendor/), * and ? are wildcards."));
  AddPathRow(xdebug, QStringLiteral("Do not debug requests for"), edtignoredpaths, nullptr);
  chkmultiplesessions =
      Named(new QCheckBox(QStringLiteral("Debug several requests at once"), stxdebug),
            "chkmultiplesessions");
  chkmultiplesessions->setToolTip(
      QStringLiteral("Each request that connects is listed in the Call Stack pane and can be "
                     "chosen there. Off: a request waits until the one being debugged ends."));
  // On the button's row: the page is as tall as a small screen allows.
  xdebug->addWidget(chkmultiplesessions, buttonRow, 1, Qt::AlignRight);
  pcoptions->addTab(stxdebug, QStringLiteral("xDebug"));
}

// Needs `stxdebug`, which becomes the parent of the group box, so it can be called only after that
// page exists.
QGroupBox* Tfoptions::LimitsBox() {
  auto* box = new QGroupBox(QStringLiteral("Values shown at a break"), stxdebug);
  auto* grid = new QGridLayout(box);
  // Makes one caption and spin box pair in the next free row and returns the spin box for its
  // member. The pointers are captured by value, and the caption's shortcut leads to the spin box.
  const auto addRow = [box, grid](const char* name, const QString& caption, int minimum,
                                  int maximum, const QString& suffix) {
    auto* spin = Named(new QSpinBox(box), name);
    // A spin box brings a value outside its range to the nearest end. The callers pass the
    // constants that ClampedDebugLimits() uses, so both accept the same numbers.
    spin->setRange(minimum, maximum);
    spin->setSuffix(suffix);
    spin->setAlignment(Qt::AlignRight);
    auto* label = new QLabel(caption, box);
    label->setBuddy(spin);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(spin, row, 1);
    return spin;
  };
  spnmaxchildren = addRow("spnmaxchildren",
                          QStringLiteral("Array elements or object properties fetched at a &time:"),
                          kMinDebugMaxChildren, kMaxDebugMaxChildren, QString());
  spnmaxdepth =
      addRow("spnmaxdepth", QStringLiteral("Levels of nested arrays and objects fetched at &once:"),
             kMinDebugMaxDepth, kMaxDebugMaxDepth, QString());
  // The suffix is only shown: for "1024 bytes" value() gives 1024.
  spnmaxdata = addRow("spnmaxdata", QStringLiteral("Bytes of a string fetched before it is &cut:"),
                      kMinDebugMaxData, kMaxDebugMaxData, QStringLiteral(" bytes"));
  grid->addWidget(Note(QStringLiteral("Larger values show more without expanding, but each "
                                      "step takes longer. They take effect at the next debug "
                                      "session.")),
                  grid->rowCount(), 0, 1, 2);
  grid->setColumnStretch(0, 1);
  return box;
}

void Tfoptions::BuildApachePage() {
  tsapache = Named(new QWidget, "tsapache");
  auto* apache = new QGridLayout(tsapache);
  apache->addWidget(Note(QStringLiteral("Web pages run on PHP's built-in web server, or on Apache "
                                        "when Apache is configured below and chosen here.")),
                    0, 0, 1, 2);
  // This button and the next share the parent `tsapache` and have no button group, so Qt makes
  // them exclude each other.
  rbbuiltinserver = Named(
      new QRadioButton(QStringLiteral("PHP's built-in web server (php -S on a free local port)"),
                       tsapache),
      "rbbuiltinserver");
  rbapacheserver = Named(new QRadioButton(QStringLiteral("Apache"), tsapache), "rbapacheserver");
  apache->addWidget(rbbuiltinserver, apache->rowCount(), 0, 1, 2);
  apache->addWidget(rbapacheserver, apache->rowCount(), 0, 1, 2);
  edtapacheexe = Box("edtapacheexe", tsapache);
  // Filled by its button, by the auto-fill or by the detection, not by typing.
  edtapacheexe->setReadOnly(true);
  btnapacheexe = DotsButton("btnapacheexe", tsapache);
  AddPathRow(apache, QStringLiteral("File path for httpd or apache2 (v2.0 or later)"), edtapacheexe,
             btnapacheexe);
  edtapacheconf = Box("edtapacheconf", tsapache);
  btnapacheconf = DotsButton("btnapacheconf", tsapache);
  AddPathRow(apache, QStringLiteral("File path for httpd.conf (make sure this httpd.conf works)"),
             edtapacheconf, btnapacheconf);
  edtapacheport = Box("edtapacheport", tsapache);
  edtapacheport->setText(QString::number(kDefaultApachePort));
  AddPathRow(
      apache,
      QStringLiteral("Apache's port (http://127.0.0.1:port/; the built-in server takes a free "
                     "port of its own)"),
      edtapacheport, nullptr);
  chkstartapache = Named(
      new QCheckBox(QStringLiteral("Start the Apache web server when the IDE starts"), tsapache),
      "chkstartapache");
  apache->addWidget(chkstartapache, apache->rowCount(), 0, 1, 2);
  pcoptions->addTab(tsapache, QStringLiteral("Default Web Server"));
}

void Tfoptions::BuildWebBrowserPage() {
  tswebbrowser = Named(new QWidget, "tswebbrowser");
  auto* browser = new QVBoxLayout(tswebbrowser);
  browser->addWidget(new QLabel(QStringLiteral("Open PHP web pages with:")));
  rbdefault = Named(new QRadioButton(QStringLiteral("Default Web Browser")), "rbdefault");
  rbfirefox = Named(new QRadioButton(QStringLiteral("Firefox")), "rbfirefox");
  rbchrome = Named(new QRadioButton(QStringLiteral("Google Chrome")), "rbchrome");
  rbcustom = Named(new QRadioButton(QStringLiteral("Custom command (%u stands for the address; "
                                                   "without it the address is added at the end):")),
                   "rbcustom");
  edtbrowsercmd = Box("edtbrowsercmd", tswebbrowser);
  // Buttons without a group box are exclusive per parent; a group also allows "none checked".
  auto* group = new QButtonGroup(this);
  // With exclusivity off, a click on the checked button can uncheck it, which leaves none chosen;
  // Values() reports that as -1.
  group->setExclusive(false);
  for (QRadioButton* button : BrowserButtons()) {
    browser->addWidget(button);
    group->addButton(button);
    // Takes the place of the group's exclusivity: a button that goes on switches the others off.
    // If Chrome is clicked while the default browser is on, rbdefault is unchecked, and its own
    // signal arrives with `on` false and returns at once, so the handlers do not set each other
    // off.
    connect(button, &QRadioButton::toggled, this, [this, button](bool on) {
      if (!on) return;
      for (QRadioButton* other : BrowserButtons()) {
        if (other != button) other->setChecked(false);
      }
    });
  }
  browser->addWidget(edtbrowsercmd);
  // Comes after the connections, though FormCreate() then sets the buttons again from the stored
  // choice.
  rbdefault->setChecked(true);
  browser->addStretch();
  pcoptions->addTab(tswebbrowser, QStringLiteral("Web Browser"));
}

void Tfoptions::BuildFileExtensionsPage() {
  tsfileext = Named(new QWidget, "tsfileext");
  auto* extensions = new QGridLayout(tsfileext);
  edtphpext = Box("edtphpext", tsfileext);
  AddPathRow(extensions, QStringLiteral("Extensions for the PHP Debugger"), edtphpext, nullptr);
  edtprojectext = Box("edtprojectext", tsfileext);
  AddPathRow(extensions, QStringLiteral("Extensions for the Project Tree"), edtprojectext, nullptr);
  // Gives the spare height to an empty row below the last box, which keeps the boxes at the top.
  extensions->setRowStretch(extensions->rowCount(), 1);
  pcoptions->addTab(tsfileext, QStringLiteral("File Extensions"));
}

void Tfoptions::BuildStartupPage() {
  tsstartup = Named(new QWidget, "tsstartup");
  auto* startup = new QVBoxLayout(tsstartup);
  chkrestoresession =
      Named(new QCheckBox(QStringLiteral("Restore the last session at start"), tsstartup),
            "chkrestoresession");
  startup->addWidget(chkrestoresession);
  startup->addWidget(Note(QStringLiteral(
      "Opens the files and the project that were open when the program last ended, each file "
      "where its caret was.")));
  startup->addStretch();
  pcoptions->addTab(tsstartup, QStringLiteral("Start-up"));
}

void Tfoptions::BuildAppearancePage() {
  tsappearance = Named(new QWidget, "tsappearance");
  auto* appearance = new QGridLayout(tsappearance);
  cmbtheme = Named(new QComboBox(tsappearance), "cmbtheme");
  // The entries must stay in the order of TColourTheme: the index is used as the theme's number,
  // both when the dialog is filled and when it is read.
  cmbtheme->addItems({QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")});
  auto* caption = new QLabel(QStringLiteral("&Colour theme:"), tsappearance);
  caption->setBuddy(cmbtheme);
  appearance->addWidget(caption, 0, 0);
  appearance->addWidget(cmbtheme, 0, 1);
  appearance->addWidget(
      Note(QStringLiteral("System follows the desktop's colours; Light and Dark choose them.")), 1,
      0, 1, 3);
  appearance->setColumnStretch(2, 1);
  appearance->setRowStretch(2, 1);
  pcoptions->addTab(tsappearance, QStringLiteral("Appearance"));
}

void Tfoptions::FormCreate() {
  // The dialog shows what the file says (a port of "abc" as typed), so it reads the file
  // itself rather than the record.
  const TProfileFile ini(SettingsIniPath());
  edtphpexe->setText(ini.ReadString(kSettingsSectionPhp, kSettingsKeyPhpCli, QString()));
  // Changing this text runs edtphpiniChange(), which loads the xDebug boxes when the file exists;
  // otherwise they keep the defaults from BuildXdebugPage().
  edtphpini->setText(ini.ReadString(kSettingsSectionPhp, kSettingsKeyPhpIni, QString()));
  edtphpmanual->setText(ini.ReadString(kSettingsSectionPhp, kSettingsKeyPhpManual, QString()));
  edtapacheexe->setText(ini.ReadString(kSettingsSectionApache, kSettingsKeyApacheExe, QString()));
  edtapacheconf->setText(ini.ReadString(kSettingsSectionApache, kSettingsKeyApacheConf, QString()));
  edtapacheport->setText(ini.ReadString(kSettingsSectionApache, kSettingsKeyApachePort,
                                        QString::number(kDefaultApachePort)));
  chkstartapache->setChecked(ini.ReadBool(kSettingsSectionApache, kSettingsKeyApacheStart, false));
  // The server that page runs use now: the built-in one also while no Apache is configured,
  // so a first start that finds Apache keeps the built-in server until Apache is chosen.
  const bool builtIn = UsesBuiltInServer(ReadAppSettings(SettingsIniPath()));
  rbbuiltinserver->setChecked(builtIn);
  rbapacheserver->setChecked(!builtIn);
  int browser = ini.ReadInteger(kSettingsSectionWebBrowser, kSettingsKeyWebBrowser, 0);
  // Internet Explorer is no choice any more; a stored choice of it opens the desktop's browser.
  if (browser == kWebBrowserIE) browser = kWebBrowserDefault;
  for (QRadioButton* button : BrowserButtons()) {
    // A stored number that none of the four buttons stands for leaves them all unchecked.
    button->setChecked(BrowserNumber(button) == browser);
  }
  edtbrowsercmd->setText(
      ini.ReadString(kSettingsSectionWebBrowser, kSettingsKeyBrowserCommand, QString()));
  edtphpext->setText(
      ini.ReadString(kSettingsSectionExtensions, kSettingsKeyPhpExtensions, kDefaultPhpExtensions));
  edtprojectext->setText(ini.ReadString(kSettingsSectionExtensions, kSettingsKeyProjectExtensions,
                                        kDefaultProjectExtensions));
  chkrestoresession->setChecked(
      ini.ReadBool(kSettingsSectionSession, kSettingsKeyRestoreSession, true));
  cmbtheme->setCurrentIndex(ColourThemeFromName(
      ini.ReadString(kSettingsSectionAppearance, kSettingsKeyColourTheme, QString())));
  // The limits come through ReadAppSettings() because they have to be numbers within range; the
  // spin boxes could not show other text anyway.
  const TDbgpLimits limits = ReadAppSettings(SettingsIniPath()).debugLimits;
  spnmaxchildren->setValue(limits.maxChildren);
  spnmaxdepth->setValue(limits.maxDepth);
  spnmaxdata->setValue(limits.maxData);
  edtignoredpaths->setText(ini.ReadString(kSettingsSectionDebugger, kSettingsKeyIgnoredPaths, {}));
  chkmultiplesessions->setChecked(
      ini.ReadBool(kSettingsSectionDebugger, kSettingsKeyMultipleSessions, true));
  edtlanguageserver->setText(
      ini.ReadString(kSettingsSectionCodeIntelligence, kSettingsKeyLanguageServer, QString()));
  // A first start has nothing configured: propose what is installed.
  if (IsBlank(edtphpexe->text()) && IsBlank(edtphpini->text()) && IsBlank(edtapacheexe->text()) &&
      IsBlank(edtapacheconf->text())) {
    // No report here: this runs inside the constructor, before the dialog is on screen. What is
    // found stays a proposal in the boxes until OK saves it.
    Detect(false);
  }
}

// The list used to build, fill and read the browser choice. A new button must be added here and in
// BrowserNumber(), which takes a button it does not know for the default browser.
QList<QRadioButton*> Tfoptions::BrowserButtons() const {
  return {rbdefault, rbfirefox, rbchrome, rbcustom};
}

int Tfoptions::BrowserNumber(const QRadioButton* button) const {
  if (button == rbfirefox) return kWebBrowserFirefox;
  if (button == rbchrome) return kWebBrowserChrome;
  if (button == rbcustom) return kWebBrowserCustom;
  return kWebBrowserDefault;
}

// Takes the texts as typed, without trimming, because CheckOptions() judges them in that form;
// trimming is left to the code that saves them.
TOptionsValues Tfoptions::Values() const {
  TOptionsValues v;
  v.phpExe = edtphpexe->text();
  v.phpIni = edtphpini->text();
  v.phpManual = edtphpmanual->text();
  v.xdebugExtension = edtxdll->text();
  v.xdebugHost = edtxserver->text();
  v.xdebugPort = edtxport->text();
  v.apacheExe = edtapacheexe->text();
  v.apacheConf = edtapacheconf->text();
  v.apachePort = edtapacheport->text();
  v.startApache = chkstartapache->isChecked();
  v.builtInServer = rbbuiltinserver->isChecked();
  // Stays -1 when no button is checked, and StoredBrowser() turns that into the default on saving.
  v.webBrowser = -1;
  for (QRadioButton* button : BrowserButtons()) {
    if (button->isChecked()) v.webBrowser = BrowserNumber(button);
  }
  v.browserCommand = edtbrowsercmd->text();
  v.phpExtensions = edtphpext->text();
  v.projectExtensions = edtprojectext->text();
  v.restoreSession = chkrestoresession->isChecked();
  v.colourTheme = cmbtheme->currentIndex();
  // Filled by position: children, depth, data, as in ClampedDebugLimits().
  v.debugLimits = {spnmaxchildren->value(), spnmaxdepth->value(), spnmaxdata->value()};
  v.debugIgnoredPaths = edtignoredpaths->text();
  v.debugMultipleSessions = chkmultiplesessions->isChecked();
  v.languageServer = edtlanguageserver->text();
  return v;
}

// Maps the field of a failed check to the box that gets the focus. The switch has no default
// label, so a compiler can warn when a new TOptionsField has no case; the return after it covers
// values outside the enumeration.
QLineEdit* Tfoptions::BoxOf(TOptionsField field) const {
  switch (field) {
    case TOptionsField::PhpExe:
      return edtphpexe;
    case TOptionsField::PhpIni:
      return edtphpini;
    case TOptionsField::PhpManual:
      return edtphpmanual;
    case TOptionsField::XdebugHost:
      return edtxserver;
    case TOptionsField::XdebugPort:
      return edtxport;
    case TOptionsField::ApacheExe:
      return edtapacheexe;
    case TOptionsField::ApacheConf:
      return edtapacheconf;
    case TOptionsField::ApachePort:
      return edtapacheport;
    case TOptionsField::PhpExtensions:
      return edtphpext;
    case TOptionsField::ProjectExtensions:
      return edtprojectext;
    case TOptionsField::BrowserCommand:
      return edtbrowsercmd;
  }
  return edtphpexe;
}

// Checks, saves, applies and closes, in that order. A failed check or a failed save returns early,
// so the dialog stays open with everything the user typed.
void Tfoptions::sButton1Click() {
  const TOptionsValues values = Values();
  if (const std::optional<TOptionsCheckFailure> failure = CheckOptions(values)) {
    Messages().ShowMessage(this, failure->message);
    // The page is brought to the front before the focus is set, because a box on a hidden page
    // cannot hold it.
    pcoptions->setCurrentIndex(static_cast<int>(failure->page));
    BoxOf(failure->field)->setFocus();
    return;
  }
  QString error;
  if (!SaveAppSettings(values, &error)) {
    Messages().ShowMessage(this, error);
    return;
  }
  // Reads the record that SaveAppSettings() has just replaced, so it must come after the save.
  ApplyColourTheme(appSettings.colourTheme);
  accept();
}

// Drops what is in the boxes; php.ini changes already saved and files written by the detection
// remain.
void Tfoptions::btncancelClick() { reject(); }

void Tfoptions::edtphpiniChange() {
  // The signal comes with each keystroke as well as from setText(). The test leaves the xDebug
  // boxes alone while a half-typed path names no file.
  if (QFileInfo(edtphpini->text()).isFile()) ReloadXdebugBoxes();
}

void Tfoptions::edtxserverChange() {
  const QString warning = ListenAddressWarning(edtxserver->text());
  lblxserverwarning->setText(warning);
  // Hidden rather than left empty, so the label takes no room on the page while there is nothing
  // to warn about.
  lblxserverwarning->setVisible(!warning.isEmpty());
}

// Replaces the contents of all three boxes, edits not yet saved to php.ini included.
void Tfoptions::ReloadXdebugBoxes() {
  const TXdebugIniValues values = ReadXdebugIni(edtphpini->text());
  edtxdll->setText(values.extension);
  edtxserver->setText(values.host);
  edtxport->setText(values.port);
}

// Gives the way back to php.ini's values after editing the xDebug boxes: the path itself has not
// changed, so edtphpiniChange() would not run. Unlike that handler, it tells the user when the
// file is missing.
void Tfoptions::sButton6Click() {
  if (QFileInfo(edtphpini->text()).isFile()) {
    ReloadXdebugBoxes();
  } else {
    Messages().ShowMessage(
        this, QStringLiteral("The file ") + edtphpini->text() + QStringLiteral(" does not exist."));
  }
}

// Writes the three xDebug boxes to php.ini right away, independent of OK and Cancel. The values
// are checked before the user is asked, and php is probed only once the user has agreed and the
// file is known to exist.
void Tfoptions::sButton7Click() {
  TXdebugIniWrite write;
  write.extension = edtxdll->text();
  write.host = edtxserver->text();
  write.port = edtxport->text();
  if (const QString problem = XdebugIniProblem(write); !problem.isEmpty()) {
    Messages().ShowMessage(this, problem);
    return;
  }
  if (Messages().Ask(this, QStringLiteral("Save the changes to php.ini?"),
                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
    return;
  }
  const QString iniPath = edtphpini->text();
  if (!QFileInfo(iniPath).isFile()) {
    Messages().ShowMessage(
        this, QStringLiteral("The file ") + iniPath + QStringLiteral(" does not exist."));
    return;
  }
  // Xdebug 3 ignores the Xdebug 2 keys: ask the configured php which one it has.
  QString php = edtphpexe->text().trimmed();
  // Without a configured interpreter the one on the PATH is asked. If there is none either, the
  // probe is skipped and `write` keeps its default version and extension setting.
  if (php.isEmpty()) php = QStandardPaths::findExecutable(QStringLiteral("php"));
  if (!php.isEmpty()) {
    const TXdebugProbe probe = ProbeXdebug(php, write.extension);
    // A major version of 0 counts as unknown and leaves the default in `write`.
    if (const int major = XdebugMajorVersion(probe.version)) write.majorVersion = major;
    // When the probe finds Xdebug loaded already, no extension entry is requested, since PHP
    // complains about loading the same extension twice.
    write.writeExtension = !probe.loaded;
  }
  QString error;
  if (!WriteXdebugIni(iniPath, write, &error)) {
    Messages().ShowMessage(this, error);
    return;
  }
  Messages().ShowMessage(
      this, QStringLiteral("Please restart the web server to use the new php.ini settings."));
}

void Tfoptions::btndetectClick() { Detect(true); }

// Looks for installed programs, writes the IDE's own configuration files for them and puts the
// results into the boxes. The paths of php, php.ini and Apache replace what the boxes held, while
// the extension and the manual fill only blank ones. An empty result leaves its box unchanged.
void Tfoptions::Detect(bool report) {
  const TPhpSetup found = DetectPhpSetup();
  TIdeSetupRequest request;
  request.configDir = GetConfigDir();
  request.xdebugHost =
      IsBlank(edtxserver->text()) ? QString(kDefaultXdebugHost) : edtxserver->text().trimmed();
  // IsIntegerText() allows blanks around the number, hence the trimming: " 9005 " gives 9005,
  // while "abc" gives kDefaultXdebug3Port.
  request.xdebugPort =
      IsIntegerText(edtxport->text()) ? edtxport->text().trimmed().toInt() : kDefaultXdebug3Port;
  request.apachePort = IsIntegerText(edtapacheport->text())
                           ? edtapacheport->text().trimmed().toInt()
                           : kDefaultApachePort;
  // Runs before any box is filled, because the paths of the files it writes go into the boxes
  // below.
  const TIdeSetup written = WriteIdeSetup(found, request);
  if (!found.phpExe.isEmpty()) edtphpexe->setText(found.phpExe);
  if (!written.phpIni.isEmpty()) {
    edtphpini->setText(written.phpIni);
    ReloadXdebugBoxes();  // also when the path was there already and the file changed
  }
  // Must follow the reload above, which sets this box from php.ini; the detected path is used only
  // when php.ini named none.
  if (!found.xdebugExtension.isEmpty() && IsBlank(edtxdll->text())) {
    edtxdll->setText(found.xdebugExtension);
  }
  if (!found.phpManual.isEmpty() && IsBlank(edtphpmanual->text())) {
    edtphpmanual->setText(found.phpManual);
  }
  // Fills in the Apache paths without touching the radio buttons, so the choice of server stays as
  // it was.
  if (!found.apacheExe.isEmpty()) edtapacheexe->setText(found.apacheExe);
  if (!written.httpdConf.isEmpty()) edtapacheconf->setText(written.httpdConf);
  if (report) Messages().ShowMessage(this, DescribePhpSetup(found, written));
}

// Offers the box's present text to the file dialog. An empty result means that nothing was chosen:
// the box keeps its text, and callers skip their auto-fill.
QString Tfoptions::ChooseFile(QLineEdit* box, const QString& suffix, const QStringList& filters) {
  const QString chosen = FileDialogs().OpenFileWithFilter(this, suffix, filters, box->text());
  if (!chosen.isEmpty()) box->setText(chosen);
  return chosen;
}

// Called after ChooseFile() has filled the chosen box, so that box is no longer blank and keeps
// its file. The braces pass the texts in member order: exe, ini, manual.
void Tfoptions::PhpAutoFillFrom(const QString& chosen) {
  const TPhpPaths filled =
      PhpAutoFill(chosen, {edtphpexe->text(), edtphpini->text(), edtphpmanual->text()});
  edtphpexe->setText(filled.exe);
  edtphpini->setText(filled.ini);  // reloads the xDebug boxes when it changes
  edtphpmanual->setText(filled.manual);
}

// Works as PhpAutoFillFrom() does, and also hands over the path of the IDE's own httpd.conf for
// layouts whose configuration cannot run alone.
void Tfoptions::ApacheAutoFillFrom(const QString& chosen) {
  const TApachePaths filled = ApacheAutoFill(chosen, {edtapacheexe->text(), edtapacheconf->text()},
                                             GetConfigDir() + QStringLiteral("httpd.conf"));
  edtapacheexe->setText(filled.exe);
  edtapacheconf->setText(filled.conf);
}

// The suffix is empty because the program has no extension here; the second pattern also lets
// versioned names such as php8.2 through.
void Tfoptions::btnphpexeClick() {
  const QString chosen = ChooseFile(edtphpexe, QString(),
                                    {QStringLiteral("PHP interpreter (php php[0-9]*)"), kAnyFiles});
  if (!chosen.isEmpty()) PhpAutoFillFrom(chosen);
}

// By the time the auto-fill runs, setting the box has already loaded the xDebug boxes from the new
// file.
void Tfoptions::btnphpiniClick() {
  const QString chosen = ChooseFile(edtphpini, QStringLiteral("ini"),
                                    {QStringLiteral("INI files (*.ini)"), kAnyFiles});
  if (!chosen.isEmpty()) PhpAutoFillFrom(chosen);
}

// Choosing a manual can also fill blank php and php.ini boxes, when those files lie in the same
// folder.
void Tfoptions::btnphpmanualClick() {
  const QString chosen =
      ChooseFile(edtphpmanual, QStringLiteral("chm"),
                 {QStringLiteral("Manual files (*.chm *.html *.htm)"), kAnyFiles});
  if (!chosen.isEmpty()) PhpAutoFillFrom(chosen);
}

// Needs no auto-fill. The path gets into php.ini only through sButton7Click(); WriteAppSettings()
// does not store it.
void Tfoptions::btnxdllClick() {
  ChooseFile(edtxdll, QStringLiteral("so"), {QStringLiteral("Extension files (*.so)"), kAnyFiles});
}

void Tfoptions::btnapacheexeClick() {
  const QString chosen = ChooseFile(edtapacheexe, QString(),
                                    {QStringLiteral("Apache server (httpd apache2)"), kAnyFiles});
  if (!chosen.isEmpty()) ApacheAutoFillFrom(chosen);
}

void Tfoptions::btnapacheconfClick() {
  const QString chosen = ChooseFile(edtapacheconf, QStringLiteral("conf"),
                                    {QStringLiteral("Configuration files (*.conf)"), kAnyFiles});
  if (!chosen.isEmpty()) ApacheAutoFillFrom(chosen);
}

// Blocks until the dialog is closed. True means that the options were saved and `appSettings`
// already holds them; on false the record is unchanged.
bool ShowOptionsDialog(int startPage, QWidget* parent) {
  Tfoptions dialog(startPage, parent);
  return dialog.exec() == QDialog::Accepted;
}
