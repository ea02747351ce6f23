/*
 * Drives the modal run dialog Tfrun through its widgets and checks what it shows, what it refuses
 * and what it hands back in TRunSettings. Tests of the opening state and of refused input build
 * the dialog themselves and show it without blocking. Tests of the outcome go through
 * ShowRunDialog instead, so the clicks are queued with WhenShown before that call and run while
 * the dialog is open. The tests share only the configuration folder in config_, which init()
 * renews.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "base/text_list_file.h"
#include "running/run_dialog.h"
#include "support/run_settings_dump.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

namespace {

// The file lies below the root, so the part proposed for the URL is the path without the root:
// "/srv/shop/admin/a.php" gives "admin/a.php".
const QString kFile = QStringLiteral("/srv/shop/admin/a.php");
const QString kRoot = QStringLiteral("/srv/shop/");

// Lists the entries of the drop-down only. The text in the edit line need not be one of them, so
// tests compare currentText() separately.
QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Runs `act` on the modal run dialog once ShowRunDialog has opened it.
void WhenShown(std::function<void(Tfrun&)> act) {
  // The timer fires only once an event loop runs, so this has to be called before ShowRunDialog,
  // which does not return until the dialog is closed. `act` is captured by value because WhenShown
  // has returned by then.
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<Tfrun*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    act(*dialog);
  });
}

// Chooses "external server" and types a server part, as a user would.
void TypeExternalServer(Tfrun& dialog, const QString& server) {
  // The order matters: cmbserver is enabled only in web page mode, and choosing the external
  // server puts a prompt into the edit line, which would overwrite a server typed earlier.
  dialog.rbphpwebpage->click();
  dialog.rbexternalserver->click();
  dialog.cmbserver->setEditText(server);
}

}  // namespace

// The run dialog on the offscreen platform, answering its messages through TScriptedMessages
// and keeping its histories in a fresh configuration folder.
class TestRunDialog : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void opening_data();
  void opening();
  void validationKeepsDialogOpen_data();
  void validationKeepsDialogOpen();
  void runFillsSettings();
  void cancelLeavesSettings();
  void historiesWrittenAndReloaded();

 private:
  // File names are appended to this directly, so it has to end with a separator.
  QString config_;
};

// Qt Test calls init() before each test function and again before each data row, so histories
// written by one row cannot show up in the next.
void TestRunDialog::init() { config_ = FreshConfigDir(); }

void TestRunDialog::opening_data() {
  QTest::addColumn<int>("runMode");
  QTest::addColumn<int>("serverType");
  QTest::addColumn<QString>("urlServer");
  QTest::addColumn<QString>("urlFile");
  QTest::addColumn<bool>("projectLoaded");
  // Covers the run mode and the server buttons together. With run mode -1 no mode button is
  // checked, so only "rbdefserver" remains.
  QTest::addColumn<QString>("checked");  // checked buttons, names sorted
  QTest::addColumn<QString>("server");
  QTest::addColumn<QString>("shownUrlFile");
  QTest::addColumn<bool>("pageEnabled");

  QTest::newRow("new configuration proposes the file part") << -1 << 0 << ""
                                                            << "" << true << "rbdefserver"
                                                            << "http://<defServer:defPort>"
                                                            << "admin/a.php" << false;
  // Same expectations as the row above; only the state of ckball differs, which opening() derives
  // from projectLoaded.
  QTest::newRow("no project: the proposal ignores the project") << -1 << 0 << ""
                                                                << "" << false << "rbdefserver"
                                                                << "http://<defServer:defPort>"
                                                                << "admin/a.php" << false;
  // A stored file part wins over the proposal, and it is shown even though script mode leaves the
  // field disabled.
  QTest::newRow("script keeps its file part") << 0 << 0 << ""
                                              << "kept.php" << true << "rbdefserver rbphpcli"
                                              << "http://<defServer:defPort>"
                                              << "kept.php" << false;
  // The https form still belongs to the default server: serverType 0 keeps rbdefserver checked
  // while the stored text is shown unchanged.
  QTest::newRow("web page on https") << 1 << 0 << "https://<defServer:defPort>"
                                     << "x.php?y=1" << true << "rbdefserver rbphpwebpage"
                                     << "https://<defServer:defPort>"
                                     << "x.php?y=1" << true;
  QTest::newRow("web page on an external server")
      << 1 << 1 << "http://ext.test:81"
      << "x.php" << false << "rbexternalserver rbphpwebpage"
      << "http://ext.test:81"
      << "x.php" << true;
}

void TestRunDialog::opening() {
  QFETCH(int, runMode);
  QFETCH(int, serverType);
  QFETCH(QString, urlServer);
  QFETCH(QString, urlFile);
  QFETCH(bool, projectLoaded);
  QFETCH(QString, checked);
  QFETCH(QString, server);
  QFETCH(QString, shownUrlFile);
  QFETCH(bool, pageEnabled);
  TRunSettings settings;
  settings.runMode = runMode;
  settings.serverType = serverType;
  settings.urlServer = urlServer;
  settings.urlFile = urlFile;

  Tfrun dialog(settings, kFile, kRoot, projectLoaded);
  // A child widget reports isVisible() only when its window is shown, so the ckball check below
  // depends on this.
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QCOMPARE(dialog.windowTitle(), "Run As");
  QStringList names;
  for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
    if (button->isChecked()) names << button->objectName();
  }
  // findChildren follows the object tree, so the names are sorted to match the column whatever the
  // layout of the dialog.
  names.sort();
  QCOMPARE(names.join(QLatin1Char(' ')), checked);
  QCOMPARE(dialog.cmbserver->currentText(), server);
  QCOMPARE(dialog.cmburl->currentText(), shownUrlFile);
  // These four follow the run mode as a group. The casts give the braced list a single element
  // type.
  for (QWidget* widget :
       {static_cast<QWidget*>(dialog.plpage), static_cast<QWidget*>(dialog.cmbserver),
        static_cast<QWidget*>(dialog.cmburl), static_cast<QWidget*>(dialog.btnconfigserver)}) {
    QCOMPARE(widget->isEnabled(), pageEnabled);
  }
  QVERIFY(dialog.ckball->isVisible());
  QCOMPARE(dialog.ckball->isEnabled(), projectLoaded);
  QCOMPARE(dialog.ckball->text(), "All other files of the current project use the settings above.");
  QCOMPARE(dialog.ckbrem->text(), "Remember settings for this file.");
  QVERIFY(dialog.ckbrem->isChecked());

  // Whatever mode the row opened with, clicking has to switch the page at once, in both
  // directions.
  dialog.rbphpwebpage->click();
  QVERIFY(dialog.plpage->isEnabled() && dialog.cmburl->isEnabled());
  dialog.rbphpcli->click();
  QVERIFY(!dialog.plpage->isEnabled() && !dialog.cmburl->isEnabled());
}

void TestRunDialog::validationKeepsDialogOpen_data() {
  QTest::addColumn<int>("serverType");
  QTest::addColumn<QString>("clicks");  // buttons clicked before "Run"
  QTest::addColumn<QString>("message");

  QTest::newRow("no run mode") << 0 << ""
                               << "Please specify it run as php script or web page.";
  // With serverType 2, choosing the web page mode is not enough; Run asks for a server.
  QTest::newRow("web page without server") << 2 << "rbphpwebpage"
                                           << "Please select a web server.";
  // The external server is chosen but nothing is typed, so the prompt text is still in cmbserver
  // and must not be accepted as a URL.
  QTest::newRow("external server still prompting")
      << 0 << "rbphpwebpage rbexternalserver"
      << "Please select/enter a valid first part of url.";
}

// Uses show() rather than a modal call, so control comes back after the click on Run and the
// dialog can be inspected while it is still open.
void TestRunDialog::validationKeepsDialogOpen() {
  QFETCH(int, serverType);
  QFETCH(QString, clicks);
  QFETCH(QString, message);
  TScriptedMessages messages;
  TRunSettings settings;
  settings.serverType = serverType;
  Tfrun dialog(settings, kFile, kRoot, true);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  // Without SkipEmptyParts the empty `clicks` of the first row would yield one empty name, and the
  // loop would look for a button with it.
  for (const QString& name : clicks.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    auto* button = dialog.findChild<QRadioButton*>(name);
    QVERIFY(button);
    button->click();
  }
  if (dialog.rbexternalserver->isChecked()) {
    QCOMPARE(dialog.cmbserver->currentText(), "<Please enter ...>");
  }
  QTest::mouseClick(dialog.btnok, Qt::LeftButton);
  QCOMPARE(messages.shown, QStringList{message});
  QVERIFY(dialog.isVisible());
  // Rejected is also the result of a dialog that has not been closed, so this adds to the
  // visibility check above that Run was not accepted.
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// Checks that Run copies the widgets into the settings, first with changed values and then with
// defaults.
void TestRunDialog::runFillsSettings() {
  TScriptedMessages messages;
  TRunSettings settings;
  WhenShown([](Tfrun& dialog) {
    TypeExternalServer(dialog, QStringLiteral("http://ext.test:8080"));
    dialog.cmburl->setEditText(QStringLiteral("admin/a.php?x=1"));
    // Both boxes are set to the opposite of how they open, so the values in the dump can only come
    // from the dialog.
    dialog.ckbrem->setChecked(false);
    dialog.ckball->setChecked(true);
    dialog.btnok->click();
  });
  QVERIFY(ShowRunDialog(settings, kFile, kRoot, true, nullptr));
  QCOMPARE(Dump(settings),
           "mode=1 server=1 urlServer=http://ext.test:8080 urlFile=admin/a.php?x=1 "
           "remember=false all=true");
  QVERIFY(messages.shown.isEmpty());

  // With only the mode chosen, the server and the proposed file part are still stored, although
  // script mode disables their fields.
  TRunSettings script;
  WhenShown([](Tfrun& dialog) {
    dialog.rbphpcli->click();
    dialog.btnok->click();
  });
  QVERIFY(ShowRunDialog(script, kFile, kRoot, false, nullptr));
  QCOMPARE(Dump(script),
           "mode=0 server=0 urlServer=http://<defServer:defPort> urlFile=admin/a.php "
           "remember=true all=false");
}

void TestRunDialog::cancelLeavesSettings() {
  TRunSettings settings;
  settings.runMode = 1;
  settings.urlServer = QStringLiteral("https://<defServer:defPort>");
  settings.urlFile = QStringLiteral("keep.php");
  // Taken as text before the dialog opens, because ShowRunDialog gets the same object and could
  // change it.
  const QString before = Dump(settings);
  WhenShown([](Tfrun& dialog) {
    dialog.rbphpcli->click();
    // Choosing rbphpcli disables cmburl, but setEditText works on a disabled box too, so two
    // fields differ from the settings when Cancel is clicked.
    dialog.cmburl->setEditText(QStringLiteral("changed.php"));
    dialog.btncancel->click();
  });
  QVERIFY(!ShowRunDialog(settings, kFile, kRoot, true, nullptr));
  QCOMPARE(Dump(settings), before);
}

// Follows the two history files from absent, through two cancelled dialogs, to the lists of a
// newly built dialog.
void TestRunDialog::historiesWrittenAndReloaded() {
  const QString servers = config_ + QStringLiteral("startURLServers.text");
  const QString urls = config_ + QStringLiteral("startURLs.text");

  // The proposed part comes from the file's own path and is not kept; the default server is
  // not an external one and is not kept either.
  TRunSettings proposed;
  WhenShown([](Tfrun& dialog) {
    dialog.rbphpwebpage->click();
    dialog.btnok->click();
  });
  QVERIFY(ShowRunDialog(proposed, kFile, kRoot, true, nullptr));
  QVERIFY(!QFile::exists(servers));
  QVERIFY(!QFile::exists(urls));

  // Kept even after Cancel, newest first.
  for (const QString& server :
       {QStringLiteral("http://one.test"), QStringLiteral("http://two.test")}) {
    // New settings in each pass, so the only thing carried from the first dialog to the second is
    // the history on disk.
    TRunSettings settings;
    WhenShown([server](Tfrun& dialog) {
      TypeExternalServer(dialog, server);
      dialog.cmburl->setEditText(QStringLiteral("admin/a.php?x=1"));
      dialog.btncancel->click();
    });
    QVERIFY(!ShowRunDialog(settings, kFile, kRoot, true, nullptr));
  }
  QCOMPARE(ReadTextLines(servers), (QStringList{"http://two.test", "http://one.test"}));
  // Both passes typed the same file part, yet it is listed once: a repeated entry is not added
  // again.
  QCOMPARE(ReadTextLines(urls), QStringList{"admin/a.php?x=1"});

  TRunSettings configured;
  configured.runMode = 1;
  configured.urlFile = QStringLiteral("b.php");
  Tfrun dialog(configured, kFile, kRoot, true);
  // "b.php" comes from the settings and appears only in the edit line; the list holds just what
  // was read from the history.
  QCOMPARE(Items(dialog.cmburl), QStringList{"admin/a.php?x=1"});
  QCOMPARE(dialog.cmburl->currentText(), "b.php");
  dialog.rbexternalserver->click();
  QCOMPARE(Items(dialog.cmbserver), (QStringList{"http://two.test", "http://one.test"}));
  // The reloaded servers are offered in the list, but none is preselected: the prompt stays until
  // the user picks or types one.
  QCOMPARE(dialog.cmbserver->currentText(), "<Please enter ...>");
}

// Widgets need a QApplication, which this macro creates. The moc file is included below because
// the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestRunDialog)
#include "tst_run_dialog.moc"
