/*
 * Drives the main window through creating a project and saving it under another name or in another
 * folder, then checks the disk, the project tree, the messages shown and the current project. A
 * dialog is modal, so its answer is armed first: answerDialog starts a polling timer, trigger then
 * runs the action, and the timer finds the dialog from inside its event loop. Message boxes take
 * their answers from the list in messages, which has to be filled before the action that asks.
 * openShop and saveAs bundle these steps for the tests.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "project/copy_dialog.h"
#include "project/project_commands.h"
#include "project/project_dialogs.h"
#include "project/project_settings.h"
#include "support/file_bytes.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

// New PHP Project and Save Project As through the window, on real folders: the dialogs are
// answered as a person would, the copy runs on its worker.
class TestProjectSaveAs : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function and each data row, so the copy row and the move
  // row of saveAsToANewFolder both start from the same two PHP files.
  void init() {
    FreshConfigDir();
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    root = folder->path() + QLatin1Char('/');
    QVERIFY(QDir().mkpath(root + "shop/admin"));
    QVERIFY(WriteBytes(root + "shop/index.php", "<?php echo 1;\n"));
    QVERIFY(WriteBytes(root + "shop/admin/users.php", "<?php echo 2;\n"));
    messages = std::make_unique<TScriptedMessages>();
    window = std::make_unique<Tfmain>();
  }
  // The window goes first, while the scripted messages and the folder with its open project file
  // still exist. Deleting the QTemporaryDir removes the folder from the disk.
  void cleanup() {
    window.reset();
    messages.reset();
    folder.reset();
  }

  // The old shop.prj holds plain text, so an open database afterwards shows that Yes led to a new
  // file and not to opening the old one.
  void newProjectInAFolderWithFiles() {
    messages->answers = {QMessageBox::Yes};  // replace the old project file
    QVERIFY(WriteBytes(root + "shop/shop.prj", "not a database"));
    answerDialog<Tfprojectwizard>([&](Tfprojectwizard* dialog) {
      dialog->edtname->setText("shop");
      dialog->cmbdir->setCurrentText(root + "shop");
      dialog->btnok->click();
    });
    trigger("actProjectNew");
    QCOMPARE(
        messages->shown,
        QStringList{"A project already exists in this directory. Do you want to overwrite it?"});
    TProjectSettings* project = window->CurrentProject();
    QVERIFY(project);
    QCOMPARE(project->Name(), QString("shop"));
    QCOMPARE(project->Directory(), root + "shop/");
    QVERIFY(project->Database());  // a new, empty project file
    QCOMPARE(treeTexts(), (QStringList{"shop", "admin", "index.php"}));
    QCOMPARE(window->ProjectCommands()->RecentProjects().first(), root + "shop/shop.prj");
  }

  // The directory stays the same and the name changes, so the project file is renamed where it is
  // and the tree's root follows the new name.
  void saveAsWithANewNameRenamesInPlace() {
    openShop();
    saveAs("market", root + "shop", false);
    QVERIFY(!QFile::exists(root + "shop/shop.prj"));
    QVERIFY(QFile::exists(root + "shop/market.prj"));
    QCOMPARE(window->CurrentProject()->Name(), QString("market"));
    QCOMPARE(treeTexts().first(), QString("market"));
  }

  // The new name is already taken by another file. The rename has to stop without touching that
  // file, and the project must still be open under its old name.
  void saveAsOntoAnotherProjectFileKeepsBoth() {
    openShop();
    QVERIFY(WriteBytes(root + "shop/market.prj", "other project"));
    saveAs("market", root + "shop", false);
    QCOMPARE(messages->shown.size(), 2);  // the question, then why nothing was renamed
    QVERIFY(messages->shown.last().startsWith("Cannot rename"));
    QCOMPARE(ReadBytes(root + "shop/market.prj"), QByteArray("other project"));
    QCOMPARE(window->CurrentProject()->Name(), QString("shop"));
    QVERIFY(window->CurrentProject()->Database());
  }

  void saveAsToANewFolder_data() {
    QTest::addColumn<bool>("copy");
    QTest::newRow("copy") << true;
    QTest::newRow("move") << false;
  }
  void saveAsToANewFolder() {
    QFETCH(bool, copy);
    openShop();
    // Name and folder change together, so the project file is expected as market/market.prj, not
    // as market/shop.prj.
    saveAs("market", root + "market", copy);
    QCOMPARE(window->CurrentProject()->Directory(), root + "market/");
    QVERIFY(window->CurrentProject()->Database());
    QCOMPARE(ReadBytes(root + "market/admin/users.php"), QByteArray("<?php echo 2;\n"));
    QVERIFY(QFile::exists(root + "market/market.prj"));
    // The flag is also the expected value: a copy leaves the old files where they were (true), a
    // move takes them away (false).
    QCOMPARE(QFile::exists(root + "shop/shop.prj"), copy);
    QCOMPARE(QFile::exists(root + "shop/index.php"), copy);
    QCOMPARE(treeTexts(), (QStringList{"market", "admin", "index.php"}));
    QCOMPARE(window->ProjectCommands()->RecentProjects().first(), root + "market/market.prj");
  }

  void cancelKeepsEveryDocumentOpen() {
    openShop();
    QVERIFY(window->OpenEditableFile(root + "shop/admin/users.php"));
    QVERIFY(window->OpenEditableFile(root + "shop/index.php"));
    // The file opened last is the active one, so the edit goes to index.php, the file whose bytes
    // on disk are compared below.
    Tfeditor* edited = window->FileManager()->ActiveEditor();
    edited->ReplaceAllText("<?php echo 3;\n");
    // Were anything asked before the dialog, the answer would be to go on.
    messages->answers = {QMessageBox::Yes, QMessageBox::No};
    answerDialog<Tfsaveprojectas>([](Tfsaveprojectas* dialog) { dialog->btncancel->click(); });
    trigger("actProjectSaveAs");
    // An empty list proves that the question about closing files comes after the dialog is
    // accepted. Asked earlier, it would have closed the documents before the user could cancel.
    QCOMPARE(messages->shown, QStringList());
    QCOMPARE(documentNames(), (QStringList{"users.php", "index.php"}));
    QVERIFY(edited->IsModified());
    QCOMPARE(edited->Text(), QString("<?php echo 3;\n"));
    QCOMPARE(ReadBytes(root + "shop/index.php"), QByteArray("<?php echo 1;\n"));
    QCOMPARE(window->CurrentProject()->Directory(), root + "shop/");
  }

  void copyIsTheDefaultChoice() {
    openShop();
    QVERIFY(window->OpenEditableFile(root + "shop/index.php"));
    bool copyChosen = false;
    messages->answers = {QMessageBox::Yes};
    // Only the directory is filled in; the name and the two radio buttons keep what the dialog
    // starts with. The choice is noted here and verified outside, because QVERIFY leaves just the
    // function it stands in, here the lambda.
    answerDialog<Tfsaveprojectas>([&](Tfsaveprojectas* dialog) {
      dialog->cmbdir->setCurrentText(root + "market");
      copyChosen = dialog->rbcopy->isChecked() && !dialog->rbmove->isChecked();
      dialog->btnok->click();
    });
    trigger("actProjectSaveAs");
    QVERIFY(copyChosen);
    // Confirmed: the documents were closed after the question, and the files copied.
    QCOMPARE(messages->shown,
             QStringList{"The open files and the project will be closed. Continue?"});
    QCOMPARE(documentNames(), QStringList());
    QCOMPARE(window->CurrentProject()->Directory(), root + "market/");
    QCOMPARE(ReadBytes(root + "market/index.php"), QByteArray("<?php echo 1;\n"));
    QCOMPARE(ReadBytes(root + "shop/index.php"), QByteArray("<?php echo 1;\n"));
  }

  // taken/index.php has the same name as a file of the project. The move must leave its bytes
  // alone and go back to the project in shop.
  void moveOntoExistingFilesStopsAndReopens() {
    openShop();
    QVERIFY(QDir().mkpath(root + "taken"));
    QVERIFY(WriteBytes(root + "taken/index.php", "mine"));
    saveAs("shop", root + "taken", false);
    // On a QStringList, contains looks for a whole entry, so the text has to match exactly,
    // whatever else was shown before it.
    QVERIFY(messages->shown.contains("The specified file already exists"));
    QCOMPARE(ReadBytes(root + "taken/index.php"), QByteArray("mine"));
    // The old project is open again.
    QCOMPARE(window->CurrentProject()->Directory(), root + "shop/");
    QVERIFY(window->CurrentProject()->Database());
    QCOMPARE(treeTexts().first(), QString("shop"));
  }

  void cancelledCopyReopensTheOldProject() {
    // So many files keep the copy busy long enough for the timer below to find its dialog before
    // the work is done.
    for (int i = 0; i < 3000; ++i) {
      QVERIFY(WriteBytes(root + QStringLiteral("shop/f%1.php").arg(i), QByteArray(2048, 'x')));
    }
    openShop();
    // Cancel as soon as the copy shows progress, and confirm.
    QTimer cancel;
    connect(&cancel, &QTimer::timeout, this, [&] {
      // While Save Project As is still showing, the cast gives null and the tick is ignored; the
      // timer armed by saveAs answers that dialog.
      auto* dialog = qobject_cast<Tfcopyfile*>(QApplication::activeModalWidget());
      if (!dialog) return;
      auto* bar = dialog->findChild<QProgressBar*>(QStringLiteral("pb"));
      if (!bar || bar->value() < 1) return;
      // Stopped before rejecting, so a later tick cannot queue a second Yes or reject the dialog
      // twice.
      cancel.stop();
      messages->answers << QMessageBox::Yes;
      dialog->reject();
    });
    cancel.start(1);
    saveAs("shop", root + "copy", true);
    QCOMPARE(window->CurrentProject()->Directory(), root + "shop/");
    QVERIFY(window->CurrentProject()->Database());
    // A partial copy stays behind.
    QVERIFY(QDir(root + "copy").exists());
    QVERIFY(QDir(root + "copy").entryList(QDir::Files).size() < 3003);
  }

 private:
  // Looks every 10 ms for an active modal widget of the given type and leaves other modal widgets
  // alone. The answer is held by value because this returns before the dialog exists; variables
  // that the answer captures by reference must live until the dialog is closed.
  template <typename Dialog>
  void answerDialog(std::function<void(Dialog*)> answer) {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [timer, answer] {
      if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
        // deleteLater, since this code runs from the timer's own signal and the timer must not be
        // destroyed under it.
        timer->deleteLater();
        answer(dialog);
      }
    });
    timer->start(10);
  }

  // Runs the event loop briefly after asking for an update, so that the enabled state is looked at
  // once the update has had its turn. For an action with a modal dialog, answerDialog must come
  // first.
  void trigger(const char* name) {
    window->ScheduleActionUpdate();
    QTest::qWait(10);
    QAction* command = window->action(QLatin1String(name));
    QVERIFY2(command->isEnabled(), name);
    command->trigger();
  }

  void openShop() {
    answerDialog<Tfprojectwizard>([&](Tfprojectwizard* dialog) {
      dialog->edtname->setText("shop");
      dialog->cmbdir->setCurrentText(root + "shop");
      dialog->btnok->click();
    });
    trigger("actProjectNew");
    QVERIFY(window->CurrentProject());
    // Later counts and comparisons of messages then cover only what the test itself causes.
    messages->shown.clear();
  }

  // Save Project As with the question before it answered Yes.
  void saveAs(const QString& name, const QString& directory, bool copy) {
    // Put at the front, so it is taken before answers that a test has queued for later questions.
    messages->answers.prepend(QMessageBox::Yes);
    answerDialog<Tfsaveprojectas>([=](Tfsaveprojectas* dialog) {
      dialog->edtname->setText(name);
      dialog->cmbdir->setCurrentText(directory);
      (copy ? dialog->rbcopy : dialog->rbmove)->setChecked(true);
      dialog->btnok->click();
    });
    trigger("actProjectSaveAs");
  }

  // The tab captions' file names, in tab order.
  QStringList documentNames() const {
    QStringList names;
    for (const TOpenFileInfo& document : window->FileManager()->Documents())
      names << QFileInfo(document.FileName).fileName();
    return names;
  }

  // The root's text, then its first level after expanding it.
  QStringList treeTexts() {
    QTreeWidgetItem* rootNode = window->controls().tvproject->topLevelItem(0);
    rootNode->setExpanded(true);
    QStringList texts{rootNode->text(0)};
    // At most two children are read, so a result has at most three texts, as in shop, admin,
    // index.php.
    for (int i = 0; i < rootNode->childCount() && i < 2; ++i) texts << rootNode->child(i)->text(0);
    return texts;
  }

  // Members are destroyed in reverse order, so the window again goes before the messages and the
  // folder, as in cleanup.
  std::unique_ptr<QTemporaryDir> folder;
  QString root;  // ends with '/'
  std::unique_ptr<TScriptedMessages> messages;
  std::unique_ptr<Tfmain> window;
};

// Creates a QApplication, which the widgets of the window need.
QTEST_MAIN(TestProjectSaveAs)
#include "tst_project_save_as.moc"
