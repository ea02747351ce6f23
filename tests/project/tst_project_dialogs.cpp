/*
 * Tests the checks as plain functions first and then the two dialogs built on them,
 * Tfprojectwizard and Tfsaveprojectas. Most dialog tests set the edit fields, click a button and
 * read the result without running the dialog modally; the last one runs ShowSaveProjectAsDialog
 * and answers it from a timer. Settings are renewed before each test, but the temporary folder
 * belongs to the test object, so files written by one test are still there for the next.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "base/config_dir.h"
#include "project/project_dialog_checks.h"
#include "project/project_dialogs.h"
#include "project/project_settings.h"
#include "support/file_bytes.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

// The new-project and save-as dialogs: their checks in order, the overwrite question, the
// directory history and picker, and the move/copy choice following the directory box.
class TestProjectDialogs : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // The directory history is stored in the config folder, so a fresh one keeps the entries of
    // one test out of the next, which counts them.
    FreshConfigDir();
    QVERIFY(folder.isValid());
    root = folder.path() + QLatin1Char('/');
  }

  void newProjectChecks_data() {
    QTest::addColumn<QString>("name");
    // A placeholder is needed because data functions run before init(), when root is not yet set.
    QTest::addColumn<QString>("directory");  // "ROOT" stands for the temporary folder
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("asks");
    QTest::newRow("blank name") << "  "
                                << "ROOT"
                                << "Please specify the project name." << false;
    QTest::newRow("blank directory") << "shop"
                                     << " "
                                     << "Please specify the project directory." << false;
    QTest::newRow("missing directory") << "shop"
                                       << "ROOTnone"
                                       << "The project directory does not exist." << false;
    // The path exists, but as a file, and must be refused just like a missing one.
    QTest::newRow("a file, not a directory") << "shop"
                                             << "ROOTold.prj"
                                             << "The project directory does not exist." << false;
    QTest::newRow("project file exists") << "old"
                                         << "ROOT"
                                         << "" << true;
    // Needs a folder without shop.prj. The test that writes that file into the shared folder is
    // declared further down and so runs later.
    QTest::newRow("new project") << "shop"
                                 << "ROOT"
                                 << "" << false;
  }
  void newProjectChecks() {
    QFETCH(QString, name);
    QFETCH(QString, directory);
    QFETCH(bool, asks);
    QVERIFY(WriteBytes(root + "old.prj", "x"));
    // root ends with a slash, so ROOTnone becomes a folder named none inside the temporary folder.
    const TNewProjectCheck check = CheckNewProject(name, directory.replace("ROOT", root));
    QTEST(check.message, "message");
    // An existing project is no error: the message stays empty and the full path of the file at
    // risk is returned, for the dialog to ask about.
    QCOMPARE(check.existingProject, asks ? root + "old.prj" : QString());
  }

  void directoryChanged_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("changed");
    // The folder compared with is /srv/shop/ in each row. Outer blanks and a missing final slash
    // do not count as a change.
    QTest::newRow("the same") << "/srv/shop/" << false;
    QTest::newRow("without the separator, with blanks") << "  /srv/shop " << false;
    QTest::newRow("letter case differs: another folder here") << "/srv/Shop/" << true;
    QTest::newRow("another folder") << "/srv/shop2" << true;
  }
  void directoryChanged() {
    QFETCH(QString, typed);
    QTEST(ProjectDirectoryChanged(typed, "/srv/shop/"), "changed");
    QCOMPARE(CheckSaveProjectAs(" ", typed), QString("Please specify the project name."));
    QCOMPARE(CheckSaveProjectAs("x", "  "), QString("Please specify the project directory."));
    // Unlike a new project, saving under another name accepts a directory that does not exist yet.
    QCOMPARE(CheckSaveProjectAs("x", "/does/not/exist/yet"), QString());
  }

  void overwriteQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("yes deletes the old project file") << int(QMessageBox::Yes) << true;
    QTest::newRow("cancel keeps the dialog open") << int(QMessageBox::Cancel) << false;
  }
  void overwriteQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, accepted);
    TScriptedMessages messages;
    // Must be set before the click on OK, because the question is asked and answered during that
    // click.
    messages.answers = {QMessageBox::StandardButton(answer)};
    QVERIFY(WriteBytes(root + "shop.prj", "old"));
    Tfprojectwizard dialog;
    QCOMPARE(dialog.edtname->text(), QString("New PHP Project"));
    dialog.edtname->setText("shop");
    dialog.cmbdir->setCurrentText(root);
    dialog.btnok->click();
    QCOMPARE(
        messages.shown,
        QStringList{"A project already exists in this directory. Do you want to overwrite it?"});
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    // Accepting removes the old file at once, while after Cancel it must still be there.
    QCOMPARE(QFile::exists(root + "shop.prj"), !accepted);
  }

  void historyIsKeptAlsoWhenCancelled() {
    {
      // The inner block destroys this dialog before the history file is read and the next dialog
      // is built.
      Tfprojectwizard dialog;
      dialog.cmbdir->setCurrentText(root + "typed");
      dialog.btncancel->click();
    }
    QCOMPARE(ReadBytes(GetConfigDir() + "pdirs.txt").trimmed(), (root + "typed").toUtf8());
    // The other dialog reads the same history. Its own directory appears in the edit field only,
    // so the list still has just the one typed entry.
    Tfsaveprojectas dialog("shop", "/srv/shop/");
    QCOMPARE(dialog.cmbdir->count(), 1);
    QCOMPARE(dialog.cmbdir->itemText(0), root + "typed");
    QCOMPARE(dialog.cmbdir->currentText(), QString("/srv/shop/"));
  }

  void pickerStartsInTheTypedFolder() {
    TScriptedFileDialogs dialogs;
    dialogs.directoryAnswers = {root + "picked", ""};
    Tfprojectwizard dialog;
    dialog.cmbdir->setCurrentText(root);
    dialog.sButton1->click();
    QCOMPARE(dialog.cmbdir->currentText(), root + "picked");
    dialog.sButton1->click();  // cancelled: the box keeps its text
    QCOMPARE(dialog.cmbdir->currentText(), root + "picked");
    // The first start is the typed folder; the second, a missing one, is not offered.
    QCOMPARE(dialogs.directoryStarts, (QStringList{root, QString()}));
  }

  void moveOrCopyOnlyForAnotherDirectory() {
    TProjectSettings project;
    project.SetName("shop");
    project.SetDirectory(root + "shop");
    int answered = 0;
    // Each flag starts as the opposite of what is expected later, so a dialog that was never
    // answered cannot pass.
    bool enabledAtFirst = true;
    bool copyAtFirst = false;
    bool enabledElsewhere = false;
    QTimer answer;
    // The call below blocks in the dialog's event loop, so the timer does the user's part from
    // inside it. Ticks before the dialog is up return early. The states are recorded and checked
    // after the call, since a failing QVERIFY in here would leave only the lambda and keep the
    // dialog open.
    connect(&answer, &QTimer::timeout, this, [&] {
      auto* dialog = qobject_cast<Tfsaveprojectas*>(QApplication::activeModalWidget());
      if (!dialog) return;
      // OK must close the dialog on the first attempt. If it stayed open, the next tick would
      // count again and the check for 1 would fail.
      ++answered;
      copyAtFirst = dialog->rbcopy->isChecked() && !dialog->rbmove->isChecked();
      enabledAtFirst = dialog->rbmove->isEnabled() || dialog->rbcopy->isEnabled();
      // Another directory has to be entered first: click() does nothing on a disabled button, so
      // rbmove could not be chosen before.
      dialog->cmbdir->setCurrentText(root + "elsewhere");
      enabledElsewhere = dialog->rbmove->isEnabled() && dialog->rbcopy->isEnabled();
      dialog->rbmove->click();
      dialog->edtname->setText("shop2");
      dialog->btnok->click();
    });
    answer.start(20);
    bool copy = true;
    bool changed = false;
    QVERIFY(ShowSaveProjectAsDialog(project, copy, changed));
    QCOMPARE(answered, 1);
    // Copy is the default: it leaves the old folder as it was.
    QVERIFY(copyAtFirst);
    QVERIFY(!enabledAtFirst);
    QVERIFY(enabledElsewhere);
    QVERIFY(!copy);
    QVERIFY(changed);
    QCOMPARE(project.Name(), QString("shop2"));
    // The directory was typed without a final slash and comes back with one.
    QCOMPARE(project.Directory(), root + "elsewhere/");
  }

 private:
  QTemporaryDir folder;
  QString root;  // ends with '/'
};

QTEST_MAIN(TestProjectDialogs)
#include "tst_project_dialogs.moc"
