#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "base/session_file.h"
#include "base/text_list_file.h"
#include "editor/recovery_store.h"

namespace {

// Whether the process has its own handler for SIGTERM, as /proc tells.
bool CatchesSigterm(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    bool ok = false;
    const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
    return ok && (caught & (1ULL << (SIGTERM - 1))) != 0;
  }
  return false;
}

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

  // A termination request ends the program however far start-up has come, also while a
  // message box waits for an answer, and what the next start needs stays.
  void terminationDuringStartUp_data() {
    QTest::addColumn<bool>("keptDocument");  // a recovery copy from an earlier end
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("settings");  // Settings.ini
    QTest::addColumn<bool>("signalEarly");     // as soon as the handler is there
    const QByteArray none;
    QTest::newRow("before the window exists") << false << QStringList() << none << true;
    QTest::newRow("before the window exists, a question follows")
        << true << QStringList() << none << true;
    QTest::newRow("question about kept documents open") << true << QStringList() << none << false;
    QTest::newRow("message about a file of the command line open")
        << false << QStringList{"notes.xyz"} << none << false;
    QTest::newRow("message about the web server open, window running")
        << false << QStringList() << QByteArray("[Apache]\nautostart=1\nexe=/nonexistent/apache2\n")
        << false;
  }
  void terminationDuringStartUp() {
    QFETCH(bool, keptDocument);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, settings);
    QFETCH(bool, signalEarly);
    QTemporaryDir config;
    QTemporaryDir workingDir;
    // The kept copy is written and looked at by the program's own store, in the same folder.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString configDir = config.filePath(QStringLiteral("Brannock/Orvell/"));
    QVERIFY(QDir().mkpath(configDir));
    if (keptDocument) {
      QVERIFY(SaveRecoveryCopy(workingDir.filePath("shop.php"), "<?php // kept"));
    }
    if (!settings.isEmpty()) {
      QFile file(configDir + "Settings.ini");
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(settings);
    }

    QProcess program;
    start(program, config.path(), workingDir.path(), arguments);
    const qint64 pid = program.processId();
    if (signalEarly) {
      QTRY_VERIFY_WITH_TIMEOUT(CatchesSigterm(pid), 30000);
    } else {
      // The default project is made in the step after the first paint; the signal is read once
      // that step ends, or by the message box it opens.
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(configDir + "Default.prj"), 30000);
    }
    QCOMPARE(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
    QVERIFY2(program.waitForFinished(20000), "the program runs on after SIGTERM");

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Destroyed normally: the lists are written on the way out.
    QVERIFY(QFile::exists(configDir + "recently_projects.txt"));
    const QList<TRecoveryEntry> kept = RecoveryCopies();
    QCOMPARE(kept.size(), keptDocument ? 1 : 0);
    if (keptDocument) QCOMPARE(kept.first().originalPath, workingDir.filePath("shop.php"));
  }

  void filesOnTheCommandLineOpen() {
    QTemporaryDir config;
    QTemporaryDir workingDir;
    const QString configDir = config.filePath(QStringLiteral("Brannock/Orvell/"));
    QVERIFY(WriteTextLines(workingDir.filePath("a b.php"), {"<?php echo 1;"}));

    QProcess program;
    // A relative name, as a file manager or a shell passes it.
    start(program, config.path(), workingDir.path(), {QStringLiteral("a b.php")});
    // The default project is made in the step after the first paint, which then opens the
    // command line's files; the signal is handled once that step has ended.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(configDir + "Default.prj"), 30000);
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    // Opened: it heads the recent files written on the way out.
    QCOMPARE(ReadTextLines(configDir + "recently.txt"),
             QStringList{workingDir.filePath("a b.php")});
  }

  // The last session comes back first, then the command line's file opens and is the active
  // one; a file of the session that is gone is left out. What the program had open is the
  // session it writes on its way out.
  void sessionThenTheCommandLine() {
    QTemporaryDir config;
    QTemporaryDir workingDir;
    const QString configDir = config.filePath(QStringLiteral("Brannock/Orvell/"));
    QVERIFY(QDir().mkpath(configDir));
    for (const char* name : {"a.php", "b.php", "c.php"}) {
      QVERIFY(WriteTextLines(workingDir.filePath(name), {"<?php", "echo 1;", "echo 2;"}));
    }
    TSession before;
    before.documents = {{workingDir.filePath("a.php"), 3, 2, 1},
                        {workingDir.filePath("gone.php"), 1, 1, 1},
                        {workingDir.filePath("b.php"), 2, 5, 1}};
    before.active = 0;
    QVERIFY(WriteSessionFile(configDir + "session.json", before));

    QProcess program;
    start(program, config.path(), workingDir.path(), {QStringLiteral("c.php")});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(configDir + "Default.prj"), 30000);
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);

    TSession after;
    after.documents = {{workingDir.filePath("a.php"), 3, 2, 1},
                       {workingDir.filePath("b.php"), 2, 5, 1},
                       {workingDir.filePath("c.php"), 1, 1, 1}};
    after.active = 2;
    QCOMPARE(ReadSessionFile(configDir + "session.json"), after);
  }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
