#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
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
#include "settings/php_setup_detect.h"
#include "support/file_bytes.h"
#include "support/http_get.h"
#include "support/ide_setup.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"
#include "widgets/output_view.h"

namespace {

// Milliseconds, and only an upper limit: the waiting macros go on as soon as their condition
// holds.
constexpr int kWait = 30000;

// "HH:mm:ss" in a Messages line.
const QString kClock = QStringLiteral("\\d\\d:\\d\\d:\\d\\d");

}  // namespace

// "Run without debugging" as a person uses it: a PHP file open in the window, the run dialog
// answered once, the real php run, its output in the "PHP CLI Output" pane; a page through the
// IDE's web server (PHP's built-in server, or the real Apache), and Stop ending either.
class TestRunCommands : public QObject {
  Q_OBJECT

 private slots:
  // A skip here skips the whole class, since Qt runs this function once before the tests. php
  // itself is asked for its php.ini; without one php_ini_loaded_file() gives false, which echo
  // prints as nothing, so an empty answer means no file was loaded.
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

  // Qt calls this before each test and again before each data row, so a run choice remembered by
  // one cannot answer the dialog of the next.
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
    const TOutputView* pane = window.controls().mmcli;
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
    // Overrides just the path set one line earlier; the other PHP settings stay valid, so the
    // message can only be about this one.
    appSettings.phpCli = QStringLiteral("/no/such/php");
    // Called directly, without the dialog. The script is never created either, yet the one message
    // expected is about php.
    window.Launcher()->RunPhpScript(folder.filePath(QStringLiteral("a.php")), std::nullopt);
    QCOMPARE(
        messages.shown,
        QStringList{"The path of php is not set or wrong. Please set it in Options > Settings."});
    QVERIFY(!window.Launcher()->PhpRunning());
  }

  void stopEndsAScriptRun() {
    TScriptedMessages messages;
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("long.php"));
    // The sleep outlasts kWait, so the script cannot end by itself during the test, and "late"
    // would appear only if it survived the stop.
    QVERIFY(WriteBytes(script, "<?php\necho \"started\\n\";\nsleep(120);\necho \"late\";\n"));
    Tfmain window;
    useInstalledPhp();
    ShowWithFile(window, script);
    QTimer answerDialog;
    AnswerRunDialog(answerDialog, false);
    QAction* stop = window.action(QStringLiteral("actDebugStop"));
    QVERIFY(!stop->isEnabled());

    window.action(QStringLiteral("actDebugRunWithoutDebug"))->trigger();
    // Seeing "started" proves that the script is under way before it is stopped.
    QTRY_COMPARE_WITH_TIMEOUT(window.controls().mmcli->toPlainText(), QString("started\n"), kWait);
    QVERIFY(window.Launcher()->PhpRunning());
    QTRY_VERIFY(stop->isEnabled());
    stop->trigger();
    // Checked without waiting: the process must be gone when trigger() returns. The action's
    // enabled state may follow later and is polled.
    QVERIFY(!window.Launcher()->PhpRunning());
    QTRY_VERIFY(!stop->isEnabled());
    QCOMPARE(window.controls().mmcli->toPlainText(), QString("started\n"));
    QVERIFY(messages.shown.isEmpty());
  }

  void pageRunAndStop_data() {
    QTest::addColumn<bool>("apache");
    QTest::addColumn<QString>("server");  // as Messages names it
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("sapi");
    // A fresh configuration names no Apache: pages go to the built-in server.
    QTest::newRow("built-in server") << false << "PHP's built-in server"
                                     << "127.0.0.1" << QByteArray("cli-server");
    QTest::newRow("Apache") << true << "Apache"
                            << "localhost" << QByteArray("apache2handler");
  }

  void pageRunAndStop() {
    QFETCH(bool, apache);
    QFETCH(QString, server);
    QFETCH(QString, host);
    QFETCH(QByteArray, sapi);
    const TPhpSetup found = DetectPhpSetup();
    if (apache && (found.apacheExe.isEmpty() || found.phpModule.isEmpty())) {
      QSKIP("apache2 and libapache2-mod-php are needed");
    }
    TScriptedMessages messages;
    TRecordingDesktop desktop;
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("sub dir/"));
    const QString page = root + QStringLiteral("page.php");
    QVERIFY(QDir().mkpath(root));
    QVERIFY(WriteBytes(page, "<?php echo 'sum=', 6 * 7, ' sapi=', PHP_SAPI;"));
    // As root Apache's workers run as www-data, which must reach the page.
    for (const QString& path : {folder.path(), root}) {
      QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther));
    }
    QVERIFY(QFile::setPermissions(page, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    Tfmain window;
    useInstalledPhp();
    if (apache) QVERIFY(UseIdeSetup(found, true));
    QCOMPARE(UsesBuiltInServer(appSettings), !apache);

    RunPage(window, page);
    QTRY_COMPARE_WITH_TIMEOUT(desktop.opened.size(), 1, kWait);
    const QUrl url = desktop.opened.first();
    QCOMPARE(url.scheme(), QStringLiteral("http"));
    QCOMPARE(url.host(), host);
    QCOMPARE(url.path(), QStringLiteral("/page.php"));  // the file's own folder is served
    const quint16 port = quint16(url.port());
    // Apache opens its port before it is ready: wait for a first whole answer.
    QByteArray answer;
    QTRY_VERIFY_WITH_TIMEOUT(!(answer = HttpGet(port, "/page.php")).isEmpty(), kWait);
    QVERIFY2(answer.left(answer.indexOf('\r')).endsWith(" 200 OK"), answer.constData());
    QVERIFY2(answer.endsWith("\r\n\r\nsum=42 sapi=" + sapi), answer.constData());

    const QString serverUrl = QStringLiteral("http://%1:%2/").arg(host).arg(port);
    QVERIFY2(HasLine(window, QStringLiteral("Web server started at %1: %2, %3, document root %4")
                                 .arg(kClock, QRegularExpression::escape(server),
                                      QRegularExpression::escape(serverUrl),
                                      QRegularExpression::escape(root))),
             qPrintable(window.controls().mmmsg->toPlainText()));
    // The built-in server's own log reaches the pane too (Apache writes its log to a file).
    if (!apache) {
      QTRY_VERIFY(window.controls().mmmsg->toPlainText().contains(QLatin1String("GET /page.php")));
      // A message line between two pieces of the log: the log goes on on a line of its own.
      window.controls().mmmsg->appendPlainText(QStringLiteral("A note"));
      QVERIFY(!HttpGet(port, "/page.php?again").isEmpty());
      QTRY_VERIFY(window.controls().mmmsg->toPlainText().contains(QLatin1String("?again")));
      QVERIFY2(HasLine(window, QStringLiteral("A note")),
               qPrintable(window.controls().mmmsg->toPlainText()));
    }

    QAction* stop = window.action(QStringLiteral("actDebugStop"));
    QTRY_VERIFY(stop->isEnabled());
    stop->trigger();
    QVERIFY(!window.Launcher()->WebServerRunning());
    // The built-in server's workers got the signal with it and close the port a moment later.
    QTRY_VERIFY(!Accepting(port));
    QVERIFY2(HasLine(window, QStringLiteral("Web server stopped at %1: %2, %3")
                                 .arg(kClock, QRegularExpression::escape(server),
                                      QRegularExpression::escape(serverUrl))),
             qPrintable(window.controls().mmmsg->toPlainText()));
    QTRY_VERIFY(!stop->isEnabled());
    QVERIFY(messages.shown.isEmpty());
  }

  void builtInServerStopsAtExit() {
    TScriptedMessages messages;
    TRecordingDesktop desktop;
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("index.php"));
    QVERIFY(WriteBytes(page, "<?php echo 'here';"));
    quint16 port = 0;
    {
      Tfmain window;
      useInstalledPhp();
      RunPage(window, page);
      QTRY_COMPARE_WITH_TIMEOUT(desktop.opened.size(), 1, kWait);
      port = quint16(desktop.opened.first().port());
      QVERIFY(HttpGet(port, "/index.php").endsWith("here"));
    }
    QTRY_VERIFY(!Accepting(port));  // the workers close it a moment after the server
  }

  void pageOutsideTheProjectIsReported() {
    TScriptedMessages messages;
    TRecordingDesktop desktop;
    TScriptedFileDialogs dialogs;
    QTemporaryDir folder;
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("site"))));
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("elsewhere"))));
    const QString page = folder.filePath(QStringLiteral("elsewhere/page.php"));
    QVERIFY(WriteBytes(page, "<?php echo 1;"));
    Tfmain window;
    useInstalledPhp();
    // Queued before the trigger, since the file dialog asks for its answer while the action runs.
    // Only the folder of site.prj exists at this point.
    dialogs.openAnswers << folder.filePath(QStringLiteral("site/site.prj"));
    window.action(QStringLiteral("actProjectOpen"))->trigger();
    QVERIFY(window.CurrentProject());

    RunPage(window, page);
    QCOMPARE(messages.shown,
             QStringList{QStringLiteral("The web server cannot show \"%1\": the file lies outside "
                                        "its document root \"%2\". Open the project that holds "
                                        "the file, or close the project to serve the file's own "
                                        "folder.")
                             .arg(page, folder.filePath(QStringLiteral("site/")))});
    QVERIFY(!window.Launcher()->WebServerRunning());
    QVERIFY(desktop.opened.isEmpty());
  }

 private:
  // Shows the window with `file` open, as a person starts.
  static void ShowWithFile(Tfmain& window, const QString& file) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.OpenEditableFile(file));
    QTRY_VERIFY(window.action(QStringLiteral("actDebugRunWithoutDebug"))->isEnabled());
  }

  // Answers every run dialog with a script run, or a page on the default server.
  void AnswerRunDialog(QTimer& timer, bool page) {
    // The flag is captured by value because this function returns before the first tick. The
    // caller owns the timer and must keep it alive until the dialog has been answered.
    connect(&timer, &QTimer::timeout, this, [page] {
      if (auto* dialog = qobject_cast<Tfrun*>(QApplication::activeModalWidget())) {
        (page ? dialog->rbphpwebpage : dialog->rbphpcli)->click();
        if (page) dialog->rbdefserver->click();
        dialog->btnok->click();
      }
    });
    timer.start(20);
  }

  // Shows the window with `page` open and runs it without debugging as a web page on the
  // default server.
  void RunPage(Tfmain& window, const QString& page) {
    ShowWithFile(window, page);
    // A local timer is enough: the dialog is answered before trigger() returns.
    QTimer answerDialog;
    AnswerRunDialog(answerDialog, true);
    window.action(QStringLiteral("actDebugRunWithoutDebug"))->trigger();
  }

  // Whether a whole line of the Messages pane matches `pattern`.
  static bool HasLine(const Tfmain& window, const QString& pattern) {
    // With the multiline option the anchors match at each line's ends, so other log lines may
    // surround the wanted one. Callers escape their literal text themselves.
    const QRegularExpression line(QLatin1Char('^') + pattern + QLatin1Char('$'),
                                  QRegularExpression::MultilineOption);
    return line.match(window.controls().mmmsg->toPlainText()).hasMatch();
  }

  void useInstalledPhp() {
    appSettings.phpCli = phpCli;
    appSettings.phpIni = phpIni;
    appSettings.phpExtensions = QStringLiteral(".php");
  }

  QString phpCli;
  QString phpIni;
};

// Creates a full QApplication, which the widgets need. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestRunCommands)
#include "tst_run_commands.moc"
