/*
 * Drives the options dialog by setting its widgets and clicking its buttons, then checks what
 * arrives in Settings.ini, in php.ini and in the global appSettings. The dialog takes its contents
 * from disk as it is constructed, so a test has to write its ini files first and build the dialog
 * afterwards. Message boxes and file dialogs are scripted: their answers are queued before the
 * click that asks for them, and what was shown or offered is compared later. appSettings and the
 * application palette outlive a single test, and so does the temporary folder, while the
 * configuration folder is set up anew by init.
 */
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "base/profile_file.h"
#include "editor/editor_window.h"
#include "settings/app_settings.h"
#include "settings/colour_theme.h"
#include "settings/listen_address.h"
#include "settings/options_dialog.h"
#include "support/file_bytes.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"
#include "widgets/file_dialogs.h"
#include "widgets/theme_colours.h"

namespace {

// Answers the options dialog's "..." buttons from a queue and records what each was offered.
class TOptionsFileDialogs final : public TFileDialogs {
 public:
  // Constructing the object makes it the provider that the dialog's file choices go to, and
  // destruction takes it out again. It must therefore be alive for as long as a test clicks "..."
  // buttons.
  TOptionsFileDialogs() { SetFileDialogs(this); }
  ~TOptionsFileDialogs() override { SetFileDialogs(nullptr); }

  // Neither this nor SaveFileName touches the two lists, so a call to one of them neither uses up
  // an answer nor appears among the offers.
  QString OpenFileName(QWidget*) override { return {}; }
  std::optional<TSaveChoice> SaveFileName(QWidget*, const QString&, const QStringList&,
                                          int) override {
    return std::nullopt;
  }
  QString OpenFileWithFilter(QWidget*, const QString& suffix, const QStringList& filters,
                             const QString& initialPath) override {
    // The offer is recorded before an answer is looked for, so a test can check it even when the
    // queue is empty. Joining the filters keeps each offer at exactly three strings, which compare
    // as one list.
    offers << QStringList{suffix, filters.join(u'|'), initialPath};
    return answers.isEmpty() ? QString() : answers.takeFirst();
  }

  // Handed out from the front, one for each filtered open. With none left the caller gets an empty
  // string.
  QStringList answers;
  QList<QStringList> offers;  // default suffix, filters joined by '|', initial path
};

// Creates missing parent folders and writes the file, replacing one that is there. The path comes
// back so that a call can initialise a constant directly; a failed write gives an empty string,
// which then shows up in the comparison that uses it.
QString Touch(const QString& path, const QByteArray& bytes = "x") {
  QDir().mkpath(QFileInfo(path).absolutePath());
  return WriteBytes(path, bytes) ? path : QString();
}

}  // namespace

// Qt Test calls init before each test slot and again before each row of a data-driven one. A slot
// ending in _data supplies the rows for the slot of the same name without that ending.
class TestOptionsDialog : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void loadsSettingsAndStartPage();
  void storedBrowserOutOfRangeChecksNone();
  void choosingPhpFillsIniManualAndXdebugPage();
  void choosingDebianApacheFillsItsServerAndOurConf();
  void choosingApacheConfOfOwnLayoutFillsServer();
  void checkMessagesStopOk_data();
  void checkMessagesStopOk();
  void okWritesSettingsAndAssignsRecord();
  void okKeepsAnOverlongValueWhole();
  void saveToPhpIniWritesInstalledXdebugKeys();
  void saveToPhpIniAnsweredNoChangesNothing();
  void saveToPhpIniRefusesLineBreaks();
  void saveAndReloadWithMissingPhpIni();
  void firstOpenProposesDetectedSetup();
  void webServerChoiceRoundTrips();
  void colourThemeIsSavedAndApplied();
  void debuggerLimitsShowAndSave_data();
  void debuggerLimitsShowAndSave();
  void listenAddressWarningBesideTheHost_data();
  void listenAddressWarningBesideTheHost();

 private:
  // A Settings.ini that names an Apache, so opening does not propose a detected set-up.
  void WriteSettings(const QByteArray& more = QByteArray());

  // Ends with a separator, since file names are appended to it directly.
  QString config_;
  // Made once with the test object and removed with it. Files written by one test are still there
  // for the next, so tests write the contents they depend on themselves.
  QTemporaryDir dir_;
  // Path of a placeholder Apache program, a file holding just "x". Nothing here starts it; it only
  // has to exist to pass as a configured server.
  QString httpd_;
};

void TestOptionsDialog::init() {
  config_ = FreshConfigDir();
  QVERIFY(dir_.isValid());
  // The bin folder matters: choosingApacheConfOfOwnLayoutFillsServer puts a configuration in
  // apache/conf and expects this program to be found from there.
  httpd_ = Touch(dir_.filePath(QStringLiteral("apache/bin/httpd")));
}

// Replaces the whole file. The text passed in follows directly after the exe line, so keys ahead
// of its first section header still belong to [Apache]; "port=abc\n[PHP]\n" sets the Apache port,
// for example.
void TestOptionsDialog::WriteSettings(const QByteArray& more) {
  QVERIFY(WriteBytes(config_ + QStringLiteral("Settings.ini"),
                     "[Apache]\nexe=" + httpd_.toUtf8() + "\n" + more));
}

// Covers the way from disk to widgets. Host and port of the debugger come from the php.ini that
// Settings.ini names, the other values from Settings.ini itself.
void TestOptionsDialog::loadsSettingsAndStartPage() {
  const QString ini = Touch(dir_.filePath(QStringLiteral("php.ini")),
                            "[Xdebug]\nxdebug.client_host=10.1.2.3\nxdebug.client_port=9555\n");
  // The port is deliberately no number: loading shows the stored text as it is, and only the OK
  // button checks it.
  WriteSettings("port=abc\nautostart=1\n[PHP]\nini=" + ini.toUtf8() +
                "\n[WebBrowser]\nSelected=1\n[Extensions]\nPHP=.php\n"
                "[CodeIntelligence]\nServer=/opt/lsp/server --stdio\n");
  Tfoptions dialog(1);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Options"));
  QCOMPARE(dialog.pcoptions->currentWidget(), dialog.stxdebug);
  QCOMPARE(dialog.edtphpini->text(), ini);
  QCOMPARE(dialog.edtxserver->text(), QStringLiteral("10.1.2.3"));
  QCOMPARE(dialog.edtxport->text(), QStringLiteral("9555"));
  // This php.ini has no zend_extension line, so there is nothing to show for the Xdebug library.
  QCOMPARE(dialog.edtxdll->text(), QString());
  QCOMPARE(dialog.edtapacheexe->text(), httpd_);
  QCOMPARE(dialog.edtapacheport->text(), QStringLiteral("abc"));
  QVERIFY(dialog.chkstartapache->isChecked());
  // Internet Explorer is no choice any more: its stored 1 shows as the desktop's browser.
  QVERIFY(dialog.rbdefault->isChecked());
  QVERIFY(!dialog.findChild<QRadioButton*>(QStringLiteral("rbie")));
  QCOMPARE(dialog.edtphpext->text(), QStringLiteral(".php"));
  // No Project key is stored, so the built-in list appears, whereas the stored PHP key above
  // replaced its own default.
  QCOMPARE(dialog.edtprojectext->text(),
           QStringLiteral(".php;.php3;.php4;.html;.htm;.txt;.js;.css;.png;.gif;.jpg;.bmp;.swf"));
  QCOMPARE(dialog.edtlanguageserver->text(), QStringLiteral("/opt/lsp/server --stdio"));
  // Empty says what it stands for.
  QVERIFY(
      Tfoptions().edtlanguageserver->placeholderText().contains(QStringLiteral("intelephense")));
  // Pages are looked up by object name, so renaming one breaks this lookup and the page column of
  // checkMessagesStopOk_data as well.
  for (const char* page :
       {"stphp", "stxdebug", "tsapache", "tswebbrowser", "tsfileext", "tsstartup"}) {
    QVERIFY(dialog.findChild<QWidget*>(QLatin1String(page)));
  }
  // The constructor's number picks the page shown first: 1 gave the xDebug page above, 2 gives the
  // Apache page, and 5 comes out at the PHP page.
  QCOMPARE(Tfoptions(2).pcoptions->currentWidget()->objectName(), QStringLiteral("tsapache"));
  QCOMPARE(Tfoptions(5).pcoptions->currentWidget()->objectName(), QStringLiteral("stphp"));
}

// A stored number that belongs to no button is not turned into the default choice. With Selected=7
// all four buttons stay unchecked and Values() reports -1, unlike the stored 1 in
// loadsSettingsAndStartPage, which becomes the desktop's browser.
void TestOptionsDialog::storedBrowserOutOfRangeChecksNone() {
  WriteSettings("[WebBrowser]\nSelected=7\n");
  Tfoptions dialog;
  for (QRadioButton* button :
       {dialog.rbdefault, dialog.rbfirefox, dialog.rbchrome, dialog.rbcustom}) {
    QVERIFY(!button->isChecked());
  }
  QCOMPARE(dialog.Values().webBrowser, -1);
  // Without a php.ini the xDebug page proposes Xdebug 3's own port.
  QCOMPARE(dialog.edtxport->text(), QStringLiteral("9003"));
}

// One choice sets off a chain: the picked interpreter leads to the php.ini and the manual in its
// folder, and that php.ini in turn fills the xDebug page.
void TestOptionsDialog::choosingPhpFillsIniManualAndXdebugPage() {
  WriteSettings();
  const QString folder = dir_.filePath(QStringLiteral("php"));
  const QString php = Touch(folder + QStringLiteral("/php"));
  // Uses the Xdebug 2 names remote_host and remote_port, which must be read as well as the
  // client_host and client_port of Xdebug 3.
  const QString ini = Touch(folder + QStringLiteral("/php.ini"),
                            "[PHP]\n[Xdebug]\nzend_extension=/x/xdebug.so\n"
                            "xdebug.remote_host=10.0.0.5\nxdebug.remote_port=9556\n");
  const QString manual = Touch(folder + QStringLiteral("/php_manual_en.chm"));
  TOptionsFileDialogs files;
  // Queued before the click, because the button's handler asks for the file and uses the answer
  // before click() returns.
  files.answers << php;
  Tfoptions dialog;
  dialog.btnphpexe->click();
  QCOMPARE(files.offers.size(), 1);
  // The suffix is empty because the interpreter has no extension, and the initial path is empty
  // because the box held nothing yet.
  QCOMPARE(files.offers.first(),
           (QStringList{"", "PHP interpreter (php php[0-9]*)|Any files (*)", ""}));
  QCOMPARE(dialog.edtphpexe->text(), php);
  QCOMPARE(dialog.edtphpini->text(), ini);
  QCOMPARE(dialog.edtphpmanual->text(), manual);
  QCOMPARE(dialog.edtxdll->text(), QStringLiteral("/x/xdebug.so"));
  QCOMPARE(dialog.edtxserver->text(), QStringLiteral("10.0.0.5"));
  QCOMPARE(dialog.edtxport->text(), QStringLiteral("9556"));

  // A box that is filled already stays as it is; the dialog starts at its text.
  dialog.edtphpmanual->setText(QStringLiteral("/mine.chm"));
  files.answers << ini;
  dialog.btnphpini->click();
  QCOMPARE(files.offers.last(), (QStringList{"ini", "INI files (*.ini)|Any files (*)", ini}));
  QCOMPARE(dialog.edtphpmanual->text(), QStringLiteral("/mine.chm"));
}

// Rebuilds the Debian layout below a temporary root. Although etc/apache2/apache2.conf exists
// there, the configuration filled in must be the httpd.conf of the configuration folder.
void TestOptionsDialog::choosingDebianApacheFillsItsServerAndOurConf() {
  QVERIFY(WriteBytes(config_ + QStringLiteral("Settings.ini"), "[PHP]\nmanual=/m\n"));
  // Settings.ini names no program at all, so opening proposes a detected set-up; clear it.
  const QString root = dir_.filePath(QStringLiteral("debian"));
  const QString apache2 = Touch(root + QStringLiteral("/usr/sbin/apache2"));
  Touch(root + QStringLiteral("/etc/apache2/apache2.conf"));
  const QString ours = Touch(config_ + QStringLiteral("httpd.conf"));
  TOptionsFileDialogs files;
  files.answers << apache2;
  Tfoptions dialog;
  // Both boxes have to be empty here: text left by the detected set-up would count as already
  // filled, and the choice would not be seen to fill the configuration.
  dialog.edtapacheexe->clear();
  dialog.edtapacheconf->clear();
  dialog.btnapacheexe->click();
  QCOMPARE(files.offers.last().at(1),
           QStringLiteral("Apache server (httpd apache2)|Any files (*)"));
  QCOMPARE(dialog.edtapacheexe->text(), apache2);
  QCOMPARE(dialog.edtapacheconf->text(), ours);
}

// The opposite direction to choosing a server: from apache/conf/httpd.conf the program
// apache/bin/httpd is found, which init has created.
void TestOptionsDialog::choosingApacheConfOfOwnLayoutFillsServer() {
  const QString conf = Touch(dir_.filePath(QStringLiteral("apache/conf/httpd.conf")));
  // WriteSettings is not used because it stores an exe, and the server box must be filled by the
  // choice alone.
  QVERIFY(WriteBytes(config_ + QStringLiteral("Settings.ini"), "[Apache]\nconf=/c\n"));
  TOptionsFileDialogs files;
  files.answers << conf;
  Tfoptions dialog;
  // Emptied so that the file dialog is offered no initial path, as the comparison below expects.
  dialog.edtapacheconf->clear();
  dialog.btnapacheconf->click();
  QCOMPARE(files.offers.last(),
           (QStringList{"conf", "Configuration files (*.conf)|Any files (*)", ""}));
  QCOMPARE(dialog.edtapacheconf->text(), conf);
  QCOMPARE(dialog.edtapacheexe->text(), httpd_);
}

// Each row spoils one box of an otherwise acceptable dialog. It names the box, the text put in,
// the single message expected and the page that must come to the front.
void TestOptionsDialog::checkMessagesStopOk_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("page");
  QTest::newRow("php") << "edtphpexe"
                       << "/no/php"
                       << "Please specify the file path of php."
                       << "stphp";
  QTest::newRow("manual") << "edtphpmanual"
                          << "/no/m.chm"
                          << "/no/m.chm does not exist."
                          << "stphp";
  // A lone space counts as no address, so the check has to ignore surrounding blanks.
  QTest::newRow("host") << "edtxserver"
                        << " "
                        << "Please specify the debug server address."
                        << "stxdebug";
  QTest::newRow("port") << "edtxport"
                        << "x"
                        << "Please specify a valid number for the port."
                        << "stxdebug";
  QTest::newRow("apache conf") << "edtapacheconf"
                               << "/no/h.conf"
                               << "/no/h.conf does not exist."
                               << "tsapache";
  QTest::newRow("apache port") << "edtapacheport"
                               << ""
                               << "Please specify a valid number for the Apache debugging port."
                               << "tsapache";
  QTest::newRow("project ext") << "edtprojectext"
                               << ""
                               << "The extensions for the project tree cannot be empty."
                               << "tsfileext";
  // Written as it stands, this value would put "[Apache]" on a line of its own and so open a
  // section in Settings.ini. No such file exists either, yet the line break is what gets reported,
  // so that check takes precedence over the one for a missing file.
  QTest::newRow("line break in php") << "edtphpexe"
                                     << "/usr/bin/php\n[Apache]"
                                     << "The path of php must not contain a line break: "
                                        "Settings.ini keeps one value a line."
                                     << "stphp";
  QTest::newRow("line break in the browser command")
      << "edtbrowsercmd"
      << "chromium\r\nexe=/tmp/evil"
      << "The command of the web browser must not contain a line break: Settings.ini keeps one "
         "value a line."
      << "tswebbrowser";
}

// A failed check must leave the dialog open with the faulty box focused on its own page, and must
// write nothing. The list comparison also proves that exactly one message appeared.
void TestOptionsDialog::checkMessagesStopOk() {
  QFETCH(QString, box);
  QFETCH(QString, text);
  QFETCH(QString, message);
  QFETCH(QString, page);
  WriteSettings();
  // Taken before the dialog exists, so a write at any later moment would show up in the final
  // comparison.
  const QByteArray before = ReadBytes(config_ + QStringLiteral("Settings.ini"));
  TScriptedMessages messages;
  Tfoptions dialog;
  // Keyboard focus is only given within a window that is on screen, so without showing the dialog
  // and waiting for it focusWidget() could not name the box.
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  auto* edit = dialog.findChild<QLineEdit*>(box);
  QVERIFY(edit);
  edit->setText(text);
  dialog.sButton1->click();
  QCOMPARE(messages.shown, QStringList{message});
  QCOMPARE(dialog.pcoptions->currentWidget()->objectName(), page);
  QCOMPARE(QApplication::focusWidget(), edit);
  QVERIFY(dialog.isVisible());
  QCOMPARE(ReadBytes(config_ + QStringLiteral("Settings.ini")), before);
}

// Compares the complete file, so key order, section order and untouched lines all count. Missing
// keys of an existing section go in after its last key, here ahead of the "; kept" comment, and
// new sections are appended at the end.
void TestOptionsDialog::okWritesSettingsAndAssignsRecord() {
  WriteSettings("; kept\n[upgrade]\nlastcheck=2024-01-02\n");
  const QString ini = Touch(dir_.filePath(QStringLiteral("php.ini")), "[PHP]\n");
  TScriptedMessages messages;
  Tfoptions dialog;
  // Blanks alone are accepted for the interpreter, unlike a path that does not exist, and are
  // stored unchanged.
  dialog.edtphpexe->setText(QStringLiteral("  "));
  dialog.edtphpini->setText(ini);
  dialog.edtxserver->setText(QStringLiteral("127.0.0.2"));
  dialog.edtxport->setText(QStringLiteral("9777"));
  dialog.edtapacheport->setText(QStringLiteral(" 8090"));
  dialog.chkstartapache->setChecked(true);
  // The radio buttons exclude one another, so checking this one clears the default; it is stored
  // as Selected=4.
  dialog.rbcustom->setChecked(true);
  QVERIFY(!dialog.rbdefault->isChecked());
  dialog.edtbrowsercmd->setText(QStringLiteral("chromium --headless"));
  dialog.edtphpext->setText(QStringLiteral(" .php;.inc "));
  // On unless Settings.ini says otherwise.
  QVERIFY(dialog.chkrestoresession->isChecked());
  dialog.chkrestoresession->setChecked(false);
  dialog.edtlanguageserver->setText(QStringLiteral(" node /opt/my server.js --stdio "));
  dialog.sButton1->click();
  QCOMPARE(messages.shown, QStringList());
  QCOMPARE(dialog.result(), int(QDialog::Accepted));

  // Blanks are treated value by value. The port " 8090" is stored as the number 8090 and the
  // language server is trimmed, but cli keeps its two blanks and the PHP extensions keep theirs on
  // disk, while appSettings.phpExtensions holds them trimmed.
  QCOMPARE(ReadBytes(config_ + QStringLiteral("Settings.ini")),
           "[Apache]\nexe=" + httpd_.toUtf8() +
               "\nconf=\nport=8090\nautostart=1\n; kept\n[upgrade]\nlastcheck=2024-01-02\n"
               "[PHP]\ncli=  \nini=" +
               ini.toUtf8() +
               "\nmanual=\n[Extensions]\nPHP= .php;.inc \n"
               "Project=.php;.php3;.php4;.html;.htm;.txt;.js;.css;.png;.gif;.jpg;.bmp;.swf\n"
               "[WebBrowser]\nSelected=4\nCommand=chromium --headless\n"
               "[WebServer]\nBuiltIn=1\n[Session]\nrestore=0\n[Appearance]\nColourTheme=System\n" +
               QStringLiteral("[Debugger]\nMaxChildren=%1\nMaxDepth=%2\nMaxData=%3\nIgnoredPaths=\n"
                              "MultipleSessions=1\n"
                              "[CodeIntelligence]\nServer=node /opt/my server.js --stdio\n")
                   .arg(TDbgpLimits().maxChildren)
                   .arg(TDbgpLimits().maxDepth)
                   .arg(TDbgpLimits().maxData)
                   .toLatin1());
  QCOMPARE(appSettings.languageServer, QStringLiteral("node /opt/my server.js --stdio"));
  QCOMPARE(appSettings.phpCli, QStringLiteral("  "));
  QCOMPARE(appSettings.phpIni, ini);
  QCOMPARE(appSettings.xdebugPort, 9777);
  QCOMPARE(appSettings.xdebugHost, QStringLiteral("127.0.0.2"));
  QCOMPARE(appSettings.apacheExe, httpd_);
  QCOMPARE(appSettings.apachePort, 8090);
  QCOMPARE(appSettings.webBrowser, 4);
  QCOMPARE(appSettings.browserCommand, QStringLiteral("chromium --headless"));
  QVERIFY(appSettings.startApache);
  QCOMPARE(appSettings.phpExtensions, QStringLiteral(".php;.inc"));
  QVERIFY(!appSettings.restoreSession);
  // A newly built dialog reads restore=0 back, which closes the circle from widget to disk to
  // widget.
  QVERIFY(!Tfoptions().chkrestoresession->isChecked());
  // The port reached the record only: php.ini was not touched.
  QCOMPARE(ReadBytes(ini), QByteArray("[PHP]\n"));
}

void TestOptionsDialog::okKeepsAnOverlongValueWhole() {
  // More than a line edit holds: shown cut, and confirmed unchanged it stays whole on disk.
  const QByteArray command = "chromium " + QByteArray(100000, 'x');
  // The command is 9 + 100000 = 100009 bytes long. It is plain ASCII, so cutting by bytes and
  // cutting by characters give the same text in the comparison below.
  WriteSettings("[WebBrowser]\nSelected=4\nCommand=" + command + "\n");
  TScriptedMessages messages;
  Tfoptions dialog;
  QCOMPARE(dialog.edtbrowsercmd->text().toUtf8(), command.left(TProfileFile::kMaxValueBytes));
  dialog.sButton1->click();
  QCOMPARE(messages.shown, QStringList());
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // The line feeds on both sides pin down the entire line, so a shortened command could not match.
  QVERIFY(
      ReadBytes(config_ + QStringLiteral("Settings.ini")).contains("\nCommand=" + command + "\n"));
}

// Saving edits php.ini in place: the port line changes from 9000 to 9444 where it stands, missing
// keys are added at the end of [Xdebug], and unrelated lines and the CRLF line ends survive.
void TestOptionsDialog::saveToPhpIniWritesInstalledXdebugKeys() {
  WriteSettings();
  const QString ini = Touch(dir_.filePath(QStringLiteral("php.ini")),
                            "[PHP]\r\nmemory_limit=-1\r\n[Xdebug]\r\nxdebug.client_port=9000\r\n");
  TScriptedMessages messages;
  // Answers the question about saving. The restart notice that follows needs no answer.
  messages.answers << QMessageBox::Yes;
  Tfoptions dialog(1);
  // The machine's own interpreter, not a file made by the test, because the keys expected below
  // are those for the Xdebug 3 installed with it.
  dialog.edtphpexe->setText(QStringLiteral("/usr/bin/php"));
  dialog.edtphpini->setText(ini);
  dialog.edtxserver->setText(QStringLiteral("127.0.0.1"));
  dialog.edtxport->setText(QStringLiteral("9444"));
  dialog.sButton7->click();
  QCOMPARE(messages.shown,
           (QStringList{"Save the changes to php.ini?",
                        "Please restart the web server to use the new php.ini settings."}));
  // The installed Xdebug 3 is loaded by conf.d, so no zend_extension line.
  QCOMPARE(ReadBytes(ini), QByteArray("[PHP]\r\nmemory_limit=-1\r\n[Xdebug]\r\n"
                                      "xdebug.client_port=9444\r\nxdebug.mode=debug\r\n"
                                      "xdebug.client_host=127.0.0.1\r\n"
                                      "xdebug.start_with_request=trigger\r\n"));
}

// The host box holds two lines here, and the second would become a separate php.ini setting if it
// were written. The save must stop before touching the file.
void TestOptionsDialog::saveToPhpIniRefusesLineBreaks() {
  WriteSettings();
  const QString ini = Touch(dir_.filePath(QStringLiteral("php.ini")), "[PHP]\n");
  TScriptedMessages messages;
  Tfoptions dialog(1);
  dialog.edtphpini->setText(ini);
  dialog.edtxserver->setText(QStringLiteral("127.0.0.1\nauto_prepend_file=/tmp/evil.php"));
  dialog.edtxport->setText(QStringLiteral("9003"));
  dialog.sButton7->click();
  // Refused before anything is asked.
  QCOMPARE(messages.shown, QStringList{"The debug server host must not contain a line break: "
                                       "php.ini keeps one value a line."});
  QCOMPARE(ReadBytes(ini), QByteArray("[PHP]\n"));
}

// After No there is neither a write nor the restart notice, so the question is the only message.
void TestOptionsDialog::saveToPhpIniAnsweredNoChangesNothing() {
  WriteSettings();
  const QString ini = Touch(dir_.filePath(QStringLiteral("php.ini")), "[PHP]\n");
  TScriptedMessages messages;
  messages.answers << QMessageBox::No;
  Tfoptions dialog;
  dialog.edtphpini->setText(ini);
  dialog.sButton7->click();
  QCOMPARE(messages.shown, QStringList{"Save the changes to php.ini?"});
  QCOMPARE(ReadBytes(ini), QByteArray("[PHP]\n"));
}

// Saving asks first and only then finds the file missing; reloading reports the same text without
// a question. That gives three messages in this order, and saving must not create the file.
void TestOptionsDialog::saveAndReloadWithMissingPhpIni() {
  WriteSettings();
  TScriptedMessages messages;
  messages.answers << QMessageBox::Yes;
  Tfoptions dialog;
  const QString missing = dir_.filePath(QStringLiteral("none.ini"));
  dialog.edtphpini->setText(missing);
  dialog.sButton7->click();
  dialog.sButton6->click();
  const QString text = QStringLiteral("The file ") + missing + QStringLiteral(" does not exist.");
  QCOMPARE(messages.shown, (QStringList{"Save the changes to php.ini?", text, text}));
  QVERIFY(!QFileInfo::exists(missing));
}

// Leaves out WriteSettings on purpose: with no program configured, the dialog fills itself from
// what it detects on the machine. The test therefore needs PHP and Xdebug installed there.
void TestOptionsDialog::firstOpenProposesDetectedSetup() {
  TScriptedMessages messages;
  Tfoptions dialog;
  QCOMPARE(messages.shown, QStringList());
  QCOMPARE(dialog.edtphpexe->text(), QStringLiteral("/usr/bin/php"));
  QCOMPARE(dialog.edtphpini->text(), config_ + QStringLiteral("php.ini"));
  QCOMPARE(dialog.edtxserver->text(), QStringLiteral("127.0.0.1"));
  QCOMPARE(dialog.edtxport->text(), QStringLiteral("9003"));
  QVERIFY(dialog.edtxdll->text().endsWith(QLatin1String("/xdebug.so")));
  // Apache may be absent from the machine, so its boxes are checked only where the program exists.
  if (QFileInfo::exists(QStringLiteral("/usr/sbin/apache2"))) {
    QCOMPARE(dialog.edtapacheexe->text(), QStringLiteral("/usr/sbin/apache2"));
    QCOMPARE(dialog.edtapacheconf->text(), config_ + QStringLiteral("httpd.conf"));
  }
  // The proposal passes the checks as it stands.
  dialog.sButton1->click();
  QCOMPARE(messages.shown, QStringList());
  QCOMPARE(appSettings.phpIni, config_ + QStringLiteral("php.ini"));
  // The php.ini the proposal wrote sends Xdebug to Xdebug 3's own port.
  QVERIFY(ReadBytes(config_ + QStringLiteral("php.ini")).contains("xdebug.client_port=9003\n"));
  QCOMPARE(appSettings.xdebugPort, 9003);

  // Detect on demand reports what it found.
  dialog.btndetect->click();
  // Nothing had been shown up to here, neither on opening nor on OK, so the one message must come
  // from the detect button.
  QCOMPARE(messages.shown.size(), 1);
  QVERIFY(messages.shown.first().startsWith(QLatin1String("PHP: /usr/bin/php")));
}

// Follows the choice through three dialogs in turn. Each is destroyed before the next is built, so
// the choice can only pass between them through what OK stored.
void TestOptionsDialog::webServerChoiceRoundTrips() {
  TScriptedMessages messages;
  // Without an Apache configuration pages use the built-in server, and the page says so.
  WriteSettings();
  QVERIFY(Tfoptions().rbbuiltinserver->isChecked());

  // With Apache configured and no choice stored, Apache stays the server it was.
  const QString conf = Touch(dir_.filePath(QStringLiteral("apache/httpd.conf")));
  WriteSettings("conf=" + conf.toUtf8() + "\n");
  {
    Tfoptions dialog;
    QVERIFY(dialog.rbapacheserver->isChecked());
    QVERIFY(!dialog.rbbuiltinserver->isChecked());
    dialog.rbbuiltinserver->click();
    dialog.sButton1->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }
  // Both the stored flag and the function that decides which server is used must agree with the
  // button.
  QVERIFY(appSettings.builtInServer);
  QVERIFY(UsesBuiltInServer(appSettings));
  QVERIFY(
      ReadBytes(config_ + QStringLiteral("Settings.ini")).contains("\n[WebServer]\nBuiltIn=1\n"));
  {
    Tfoptions dialog;
    QVERIFY(dialog.rbbuiltinserver->isChecked());
    dialog.rbapacheserver->click();
    dialog.sButton1->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }
  QVERIFY(!appSettings.builtInServer);
  QVERIFY(!UsesBuiltInServer(appSettings));
  QVERIFY(Tfoptions().rbapacheserver->isChecked());
  QCOMPARE(messages.shown, QStringList());
}

// The same editor window stays open throughout, so its colours show that a theme change reaches
// existing windows and not only those opened later.
void TestOptionsDialog::colourThemeIsSavedAndApplied() {
  WriteSettings();
  TScriptedMessages messages;
  Tfeditor editor(nullptr);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  // The paper of the editor's text, as the control has it.
  const auto paper = [&editor] {
    // Scintilla packs a colour with red in the lowest byte, so the bytes are taken apart from the
    // bottom up. For instance 0x1e2a30 gives red 0x30, green 0x2a and blue 0x1e.
    const long back = editor.SynEditor()->SendScintilla(QsciScintilla::SCI_STYLEGETBACK, 0);
    return QColor(int(back & 0xff), int((back >> 8) & 0xff), int((back >> 16) & 0xff));
  };
  // The checks for dark below mean something only if the application starts out light, so the
  // machine's own palette has to be a light one.
  QVERIFY(!IsDarkPalette(QApplication::palette()));
  {
    Tfoptions dialog;
    QCOMPARE(dialog.cmbtheme->currentText(), QStringLiteral("System"));
    dialog.pcoptions->setCurrentWidget(dialog.tsappearance);
    dialog.cmbtheme->setCurrentIndex(dialog.cmbtheme->findText(QStringLiteral("Dark")));
    dialog.sButton1->click();
    QCOMPARE(messages.shown, QStringList());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }
  QVERIFY(ReadBytes(config_ + QStringLiteral("Settings.ini"))
              .contains("\n[Appearance]\nColourTheme=Dark\n"));
  QCOMPARE(appSettings.colourTheme, int(kColourThemeDark));
  QVERIFY(IsDarkPalette(QApplication::palette()));
  // An open editor took the dark paper, without a restart.
  QTRY_COMPARE(paper(), QApplication::palette().color(QPalette::Base));
  // An absolute bound on the 0 to 255 scale, so that matching a palette that is not really dark is
  // not enough.
  QVERIFY(paper().lightness() < 80);

  {
    Tfoptions dialog;
    QCOMPARE(dialog.cmbtheme->currentText(), QStringLiteral("Dark"));
    dialog.cmbtheme->setCurrentIndex(dialog.cmbtheme->findText(QStringLiteral("Light")));
    dialog.sButton1->click();
  }
  QVERIFY(!IsDarkPalette(QApplication::palette()));
  QTRY_VERIFY(paper().lightness() > 200);
  {
    // Cancel changes nothing.
    Tfoptions dialog;
    // The box is changed just as for a saved theme, so only the cancel button can account for the
    // palette and the setting staying light.
    dialog.cmbtheme->setCurrentIndex(dialog.cmbtheme->findText(QStringLiteral("Dark")));
    dialog.btncancel->click();
  }
  QVERIFY(!IsDarkPalette(QApplication::palette()));
  QCOMPARE(appSettings.colourTheme, int(kColourThemeLight));
  // The palette belongs to the whole application, so the system theme is put back for the tests
  // that run afterwards.
  ApplyColourTheme(kColourThemeSystem);
}

// Rows pair stored text with the three numbers the boxes must show. In the last row 0 rises to 1,
// 99 falls to 10, and 99999999 falls to 10485760, which is 10 * 1024 * 1024.
void TestOptionsDialog::debuggerLimitsShowAndSave_data() {
  QTest::addColumn<QByteArray>("stored");  // the [Debugger] section of Settings.ini
  QTest::addColumn<QList<int>>("shown");   // children, depth, data
  const TDbgpLimits defaults;
  QTest::newRow("none stored: the defaults")
      << QByteArray() << QList<int>{defaults.maxChildren, defaults.maxDepth, defaults.maxData};
  QTest::newRow("stored") << QByteArray("[Debugger]\nMaxChildren=300\nMaxDepth=4\nMaxData=9000\n")
                          << QList<int>{300, 4, 9000};
  QTest::newRow("out of range: the nearest end")
      << QByteArray("[Debugger]\nMaxChildren=0\nMaxDepth=99\nMaxData=99999999\n")
      << QList<int>{1, 10, 10485760};
}

// Checks the loaded values first, then the ranges, then types new values and saves. The typed
// values are the same for each row, so saving must work whatever was stored before, including
// nothing.
void TestOptionsDialog::debuggerLimitsShowAndSave() {
  QFETCH(QByteArray, stored);
  QFETCH(QList<int>, shown);
  WriteSettings(stored);
  TScriptedMessages messages;
  Tfoptions dialog(1);
  // In the same order as the numbers in the shown column, since the loop pairs them by index.
  QSpinBox* const boxes[] = {dialog.spnmaxchildren, dialog.spnmaxdepth, dialog.spnmaxdata};
  for (size_t i = 0; i < std::size(boxes); ++i) {
    QCOMPARE(boxes[i]->value(), shown[qsizetype(i)]);
    // On the xDebug page, each with a label that says what it is.
    QVERIFY(dialog.stxdebug->isAncestorOf(boxes[i]));
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    // The buddy link is what ties a label to its box, so a label that merely stands next to it
    // does not count.
    QVERIFY(std::any_of(labels.begin(), labels.end(),
                        [&](const QLabel* label) { return label->buddy() == boxes[i]; }));
  }
  QCOMPARE(dialog.spnmaxchildren->minimum(), 1);
  QCOMPARE(dialog.spnmaxchildren->maximum(), 10000);
  QCOMPARE(dialog.spnmaxdepth->minimum(), 1);
  QCOMPARE(dialog.spnmaxdepth->maximum(), 10);
  QCOMPARE(dialog.spnmaxdata->minimum(), 64);
  QCOMPARE(dialog.spnmaxdata->maximum(), 10 * 1024 * 1024);

  // Typed as a user types: what the box cannot hold is not taken.
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  // Selecting everything first makes the digits replace the old number instead of joining it; Tab
  // then leaves the box and so ends the edit.
  const auto type = [](QSpinBox* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
  };
  type(dialog.spnmaxchildren, QStringLiteral("512"));
  type(dialog.spnmaxdepth, QStringLiteral("3"));
  type(dialog.spnmaxdata, QStringLiteral("65536"));
  dialog.sButton1->click();
  QCOMPARE(messages.shown, QStringList());
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(appSettings.debugLimits, (TDbgpLimits{512, 3, 65536}));
  // Matches the section as one block, so the order of the three keys is checked too.
  QVERIFY(ReadBytes(config_ + QStringLiteral("Settings.ini"))
              .contains("[Debugger]\nMaxChildren=512\nMaxDepth=3\nMaxData=65536\n"));
}

// The first address is there when the dialog opens and the second is then put in the box. The rows
// cover the warning staying away, staying on, appearing and going away again.
void TestOptionsDialog::listenAddressWarningBesideTheHost_data() {
  QTest::addColumn<QString>("loaded");  // xdebug.client_host in php.ini
  QTest::addColumn<QString>("typed");   // then typed into the box
  QTest::newRow("loopback stays quiet") << "127.0.0.1"
                                        << "localhost";
  QTest::newRow("a LAN address loaded") << "10.1.2.3"
                                        << "10.1.2.3";
  QTest::newRow("every interface typed") << "127.0.0.1"
                                         << "0.0.0.0";
  QTest::newRow("back to loopback") << "10.1.2.3"
                                    << "127.0.0.1";
}

// What is expected comes from ListenAddressWarning itself, so this checks that the label follows
// that function at load and on each change, not which addresses deserve a warning.
void TestOptionsDialog::listenAddressWarningBesideTheHost() {
  QFETCH(QString, loaded);
  QFETCH(QString, typed);
  const QString ini = Touch(dir_.filePath(QStringLiteral("php.ini")),
                            "[Xdebug]\nxdebug.client_host=" + loaded.toUtf8() + "\n");
  WriteSettings("[PHP]\nini=" + ini.toUtf8() + "\n");
  Tfoptions dialog(1);
  QCOMPARE(dialog.edtxserver->text(), loaded);
  // The dialog is never shown here, so isVisible() would be false for its children in any case.
  // isHidden() tells whether the label itself was hidden.
  QCOMPARE(!dialog.lblxserverwarning->isHidden(), !ListenAddressWarning(loaded).isEmpty());
  // No button is clicked afterwards: the change of text alone must update the label.
  dialog.edtxserver->setText(typed);
  const QString warning = ListenAddressWarning(typed);
  QCOMPARE(!dialog.lblxserverwarning->isHidden(), !warning.isEmpty());
  // While the label is hidden its text does not matter, so it is compared only when there is a
  // warning.
  if (!warning.isEmpty()) QCOMPARE(dialog.lblxserverwarning->text(), warning);
}

// Supplies main() with a QApplication, which widgets need. As the Q_OBJECT class is defined in a
// .cpp file, the moc output has to be included after it, or its meta-object code would be missing
// at link time.
QTEST_MAIN(TestOptionsDialog)
#include "tst_options_dialog.moc"
