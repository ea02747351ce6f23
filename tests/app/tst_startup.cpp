#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include "app/text_list_file.h"

namespace {

// The real program, offscreen, with its own configuration folder.
void start(QProcess& program, const QString& configHome, const QString& workingDir,
           const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(workingDir);
  program.start(QStringLiteral(TALVENIX_EXE), arguments);
  QVERIFY(program.waitForStarted());
}

}  // namespace

// Starts the real program and ends it with a signal, as a desktop session that logs out does.
class TestStartup : public QObject {
  Q_OBJECT

 private slots:
  void signalEndsTheProgramCleanly_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("freshConfiguration");
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGTERM, first start") << SIGTERM << true;
  }
  void signalEndsTheProgramCleanly() {
    QFETCH(int, signalNumber);
    QFETCH(bool, freshConfiguration);
    QTemporaryDir config;
    QTemporaryDir workingDir;
    const QString configDir = config.filePath(QStringLiteral("Brannock/Orvell/"));
    if (!freshConfiguration) {
      QVERIFY(QDir().mkpath(configDir));
      QVERIFY(WriteTextLines(configDir + "recently_projects.txt", {config.filePath("gone.prj")}));
    }

    QProcess program;
    start(program, config.path(), workingDir.path(), {});

    // The default project is the last file start-up writes.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(configDir + "Default.prj"), 30000);
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signalNumber), 0);
    QVERIFY(program.waitForFinished(30000));

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Written on the way out, without the entry whose file is gone.
    QVERIFY(QFile::exists(configDir + "recently_projects.txt"));
    QCOMPARE(ReadTextLines(configDir + "recently_projects.txt"), QStringList());
    QVERIFY(QDir(workingDir.path()).isEmpty());
  }

  void filesOnTheCommandLineOpen() {
    QTemporaryDir config;
    QTemporaryDir workingDir;
    const QString configDir = config.filePath(QStringLiteral("Brannock/Orvell/"));
    QVERIFY(WriteTextLines(workingDir.filePath("a b.php"), {"<?php echo 1;"}));

    QProcess program;
    // A relative name, as a file manager or a shell passes it.
    start(program, config.path(), workingDir.path(), {QStringLiteral("a b.php")});
    // The signal is handled once the event loop runs, after the command line's files opened.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(configDir + "Default.prj"), 30000);
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    // Opened: it heads the recent files written on the way out.
    QCOMPARE(ReadTextLines(configDir + "recently.txt"), QStringList{workingDir.filePath("a b.php")});
  }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
