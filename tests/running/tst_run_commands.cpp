#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/main_window.h"
#include "editor/file_manager.h"
#include "running/launcher.h"
#include "running/run_dialog.h"
#include "settings/app_settings.h"
#include "support/file_bytes.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

// "Run without debugging" as a person uses it: a PHP file open in the window, the run dialog
// answered once, the real php run, its output in the "PHP CLI Output" pane.
class TestRunCommands : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    if (php.isEmpty()) QSKIP("php is not installed");
    QProcess probe;
    probe.start(php, {QStringLiteral("-r"), QStringLiteral("echo php_ini_loaded_file();")});
    QVERIFY(probe.waitForFinished());
    phpIni = QString::fromLocal8Bit(probe.readAllStandardOutput());
    QVERIFY2(!phpIni.isEmpty(), "php has no php.ini");
    phpCli = php;
  }

  void init() { FreshConfigDir(); }

  void scriptRunsWithItsOutputInThePane() {
    TScriptedMessages messages;
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("hello world.php"));
    QVERIFY(WriteBytes(script,
                       "<?php\necho \"one\\n\";\nfwrite(STDERR, \"warn\\n\");\n"
                       "echo str_repeat(\"x\", 70000), \"\\nGrüße\\n\";\n"));
    Tfmain window;  // loads the settings of the fresh configuration folder
    useInstalledPhp();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.OpenEditableFile(script));
    QAction* run = window.action(QStringLiteral("actDebugRunWithoutDebug"));
    QTRY_VERIFY(run->isEnabled());

    int dialogs = 0;
    QTimer answerDialog;
    connect(&answerDialog, &QTimer::timeout, this, [&] {
      if (auto* dialog = qobject_cast<Tfrun*>(QApplication::activeModalWidget())) {
        ++dialogs;
        dialog->rbphpcli->click();
        dialog->findChild<QPushButton*>(QStringLiteral("btnok"))->click();
      }
    });
    answerDialog.start(20);

    const QString expected = QStringLiteral("one\nwarn\n") + QString(70000, QLatin1Char('x')) +
                             QStringLiteral("\nGrüße\n");
    const QPlainTextEdit* pane = window.controls().mmcli;
    run->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pane->toPlainText(), expected, 15000);
    QCOMPARE(window.controls().pcinfo->currentWidget()->objectName(), QStringLiteral("tsphpcli"));
    QCOMPARE(dialogs, 1);

    // Remembered: the second run asks nothing and shows the new run's output only.
    run->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!window.Launcher()->PhpRunning(), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(pane->toPlainText(), expected, 15000);
    QCOMPARE(dialogs, 1);
    QVERIFY(messages.shown.isEmpty());
  }

  void missingPhpIsToldAndNothingRuns() {
    TScriptedMessages messages;
    QTemporaryDir folder;
    Tfmain window;
    useInstalledPhp();
    appSettings.phpCli = QStringLiteral("/no/such/php");
    window.Launcher()->RunPhpScript(folder.filePath(QStringLiteral("a.php")), std::nullopt);
    QCOMPARE(messages.shown,
             QStringList{
                 "Incorrect php.exe path, please reconfig it by clicking Options->Settings menu"});
    QVERIFY(!window.Launcher()->PhpRunning());
  }

 private:
  void useInstalledPhp() {
    appSettings.phpCli = phpCli;
    appSettings.phpIni = phpIni;
    appSettings.phpExtensions = QStringLiteral(".php");
  }

  QString phpCli;
  QString phpIni;
};

QTEST_MAIN(TestRunCommands)
#include "tst_run_commands.moc"
