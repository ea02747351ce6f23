/*
 * Runs small scripts with the installed php through TPHPCLIThread and checks the text, the end
 * notice and the exit state that its owner sees. Most tests go through RunScript, which writes the
 * code to a file, builds the command, attaches a TRunnerProbe and waits until the run is over.
 * Tests that must act while a script is running create the runner themselves and wait for its
 * first output before they go on. The probe must be attached before Start(), and it has to exist
 * for as long as the runner can send signals, since the connections hold its address.
 */
#include <signal.h>

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <memory>

#include "running/php_cli_runner.h"
#include "running/php_launch.h"
#include "running/runner_probe.h"

namespace {

// An upper limit for slow machines; the waits end as soon as their condition holds.
constexpr int kRunTimeoutMs = 30000;

// Signal 0 checks for the process without disturbing it. ESRCH alone counts as gone, since a
// refusal for lack of permission means that it exists. A child that has ended but was not yet
// waited for still exists here, so true also proves that it was collected.
bool ProcessGone(qint64 pid) { return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

// The runner against Debian's real php: what a script writes reaches the pane exactly.
class TestPhpRunner : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void outputKeepsEveryByte_data();
  void outputKeepsEveryByte();
  void largeOutputArrivesCompleteAndInOrder();
  void iniFileIsPassedWithC();
  void scriptRunsInItsOwnFolder();
  void scriptReadingStdinSeesEndOfFile();
  void silentScriptSendsNoOutputButEnds();
  void exitCodeIsReported();
  void missingProgramReportsAndEnds();
  void secondRunStopsTheFirst();
  void stopBeforeStartAndTwiceIsHarmless();
  void childKilledFromOutsideEnds();
  void processLeftRunningDoesNotHoldTheEnd();
  void debugRunConnectsToListenerThroughChildEnvironment();

 private:
  // Runs `code` as a script file through PhpScriptCommand and waits for its end.
  std::unique_ptr<TPHPCLIThread> RunScript(const QByteArray& code, TRunnerProbe& probe,
                                           const QString& ini = QString());
  // Returns the new file's path, or an empty string if the code could not be written completely.
  QString WriteScript(const QByteArray& code);

  QString php_;
  QTemporaryDir dir_;
  // Numbers the script files, so that a test with two scripts does not overwrite the first one.
  int scripts_ = 0;
};

// Skipping here skips the whole class, as nothing in it can run without php.
void TestPhpRunner::initTestCase() {
  php_ = QStandardPaths::findExecutable(QStringLiteral("php"));
  if (php_.isEmpty()) QSKIP("php is not installed");
  QVERIFY(dir_.isValid());
  QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("scripts with space")));
  // Child processes inherit the environment. A value set outside would reach the plain runs too
  // and spoil the comparison in the debug test.
  QVERIFY(!qEnvironmentVariableIsSet("XDEBUG_CONFIG"));
}

// The file name holds a blank and quotes, for example s1 "q".php, so each run also tests that the
// path reaches php intact.
QString TestPhpRunner::WriteScript(const QByteArray& code) {
  const QString path =
      dir_.filePath(QStringLiteral("scripts with space/s%1 \"q\".php").arg(++scripts_));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(code) != code.size()) return QString();
  return path;
}

// Returns the ended runner, so that callers can still ask for its exit state. A refused command or
// a run that does not end in time gives null, which is why callers check the pointer before using
// it.
std::unique_ptr<TPHPCLIThread> TestPhpRunner::RunScript(const QByteArray& code, TRunnerProbe& probe,
                                                        const QString& ini) {
  TProcessCommand command;
  QString error;
  if (!PhpScriptCommand(php_, ini, WriteScript(code), &command, &error)) {
    qWarning("%s", qPrintable(error));
    return nullptr;
  }
  // The empty optional stands for a run without a debugger.
  auto runner = std::make_unique<TPHPCLIThread>(command, std::nullopt);
  probe.Attach(runner.get());
  runner->Start();
  // Waits for the end notice while events are processed; the output and the notice could not be
  // delivered otherwise.
  if (!QTest::qWaitFor([&] { return probe.done > 0; }, kRunTimeoutMs)) return nullptr;
  return runner;
}

// Pairs a script with the exact text expected in the pane, line breaks and blanks included.
void TestPhpRunner::outputKeepsEveryByte_data() {
  QTest::addColumn<QByteArray>("code");
  QTest::addColumn<QString>("expected");

  // The pauses make the pieces arrive in separate reads; the result may not depend on it.
  QTest::newRow("line break at the end of a read")
      << QByteArray("<?php echo \"one\\n\"; flush(); usleep(100000); echo \"two\\n\";")
      << QStringLiteral("one\ntwo\n");
  QTest::newRow("line break at the start of a read")
      << QByteArray("<?php echo \"one\"; flush(); usleep(100000); echo \"\\ntwo\";")
      << QStringLiteral("one\ntwo");
  // Nothing may be trimmed, neither at the edges of a piece nor where two pieces meet.
  QTest::newRow("blank lines and blanks around")
      << QByteArray("<?php echo \"\\n\\n  x  \\n\"; flush(); usleep(100000); echo \"\\t\\n\\n\";")
      << QStringLiteral("\n\n  x  \n\t\n\n");
  // The bytes C3 and A9 form one letter, and E2 82 and AC the euro sign. Each is cut in two by a
  // pause, so incomplete bytes must be kept until the next read instead of being decoded at once.
  QTest::newRow("UTF-8 character split between reads")
      << QByteArray(
             "<?php echo \"caf\\xC3\"; flush(); usleep(100000); echo \"\\xA9 \\xE2\\x82\";"
             " flush(); usleep(100000); echo \"\\xAC\\n\";")
      << QStringLiteral("caf\u00e9 \u20ac\n");
  // The zero character is added as a QChar, since the literal passed on as plain text would end at
  // a zero byte.
  QTest::newRow("zero byte inside a read")
      << QByteArray("<?php echo \"a\\0b\\n\";") << QStringLiteral("a") + QChar(0) + "b\n";
  QTest::newRow("CR LF line breaks")
      << QByteArray("<?php echo \"a\\r\\nb\\r\\n\";") << QStringLiteral("a\r\nb\r\n");
  // Both streams have to arrive in the order of writing, not one after the other.
  QTest::newRow("standard error among standard output")
      << QByteArray("<?php echo \"out1\\n\"; fwrite(STDERR, \"err\\n\"); echo \"out2\\n\";")
      << QStringLiteral("out1\nerr\nout2\n");
  // The character is never completed, so its leftover byte must come out as U+FFFD at the end of
  // the run rather than vanish.
  QTest::newRow("broken last character")
      << QByteArray("<?php echo \"x\\xC3\";") << QStringLiteral("x\ufffd");
  // PHP itself swallows a line break directly after the closing tag, hence "2end" on one line.
  QTest::newRow("text outside the PHP tags")
      << QByteArray("plain\n<?php echo 1+1;?>\nend\n") << QStringLiteral("plain\n2end\n");
}

// The joined pieces must match, however many reads they took. Exactly one piece, the first, may
// claim to start the run.
void TestPhpRunner::outputKeepsEveryByte() {
  QFETCH(QByteArray, code);
  QFETCH(QString, expected);
  TRunnerProbe probe;
  auto runner = RunScript(code, probe);
  QVERIFY(runner);
  QCOMPARE(probe.text, expected);
  QCOMPARE(probe.done, 1);
  QVERIFY(!probe.firsts.isEmpty());
  QVERIFY(probe.firsts.first());
  QCOMPARE(probe.firsts.count(true), 1);
  QCOMPARE(runner->ExitCode(), 0);
  QVERIFY(!runner->Crashed());
}

// Numbered lines make lost, repeated or swapped pieces visible, which a mere count of bytes would
// not.
void TestPhpRunner::largeOutputArrivesCompleteAndInOrder() {
  // 40,000 numbered lines of 51 bytes: about 2 MB, far more than one pipe read.
  QString expected;
  for (int i = 0; i < 40000; ++i) {
    // Pads the number to six digits like %06d in the script, so that 7 becomes 000007 and all
    // lines have equal length.
    expected += QStringLiteral("line %1 ").arg(i, 6, 10, QLatin1Char('0')) +
                QString(38, QLatin1Char('x')) + QLatin1Char('\n');
  }
  TRunnerProbe probe;
  auto runner = RunScript(
      "<?php for ($i = 0; $i < 40000; $i++) printf(\"line %06d %s\\n\", $i, str_repeat('x', 38));",
      probe);
  QVERIFY(runner);
  QVERIFY(expected.size() > 1024 * 1024);
  // The sizes come first because they tell how much is missing; the comparison below reports just
  // true or false instead of printing megabytes of text.
  QCOMPARE(probe.text.size(), expected.size());
  QVERIFY(probe.text == expected);
  QVERIFY2(probe.firsts.size() > 1, "the output came in one piece; the test proves nothing");
  QCOMPARE(probe.done, 1);
}

// The script prints a setting from the file and the path php loaded, so the test shows that this
// very file was used and that its name with a blank survived.
void TestPhpRunner::iniFileIsPassedWithC() {
  const QString ini = dir_.filePath(QStringLiteral("scripts with space/my php.ini"));
  QFile file(ini);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("memory_limit=77M\n");
  file.close();
  TRunnerProbe probe;
  auto runner =
      RunScript("<?php echo ini_get('memory_limit'), '|', php_ini_loaded_file();", probe, ini);
  QVERIFY(runner);
  QCOMPARE(probe.text, QStringLiteral("77M|") + ini);
}

void TestPhpRunner::scriptRunsInItsOwnFolder() {
  // Paths relative to the working folder: found only when the script runs where it lies.
  const QString folder = dir_.filePath(QStringLiteral("scripts with space"));
  QFile library(folder + QStringLiteral("/library.php"));
  QVERIFY(library.open(QIODevice::WriteOnly));
  library.write("<?php function greeting() { return 'from the library'; }");
  library.close();
  QFile data(folder + QStringLiteral("/data.txt"));
  QVERIFY(data.open(QIODevice::WriteOnly));
  data.write("read by name");
  data.close();

  TRunnerProbe probe;
  auto runner = RunScript(
      "<?php include './library.php';"
      " echo getcwd(), '|', greeting(), '|', file_get_contents('data.txt');",
      probe);
  QVERIFY(runner);
  // getcwd() gives a path with links resolved, so the expected folder must be resolved too; the
  // temporary folder may be reached through a link.
  QCOMPARE(probe.text, QFileInfo(folder).canonicalFilePath() +
                           QStringLiteral("|from the library|read by name"));
}

// If standard input stayed open without data, fgets() would block and RunScript would give up with
// null.
void TestPhpRunner::scriptReadingStdinSeesEndOfFile() {
  TRunnerProbe probe;
  auto runner = RunScript("<?php echo fgets(STDIN) === false ? 'eof' : 'data';", probe);
  QVERIFY(runner);
  QCOMPARE(probe.text, QStringLiteral("eof"));
}

// A run without output sends no piece at all, not even an empty one, but still gives its end
// notice.
void TestPhpRunner::silentScriptSendsNoOutputButEnds() {
  TRunnerProbe probe;
  auto runner = RunScript("<?php $a = 1;", probe);
  QVERIFY(runner);
  QVERIFY(probe.firsts.isEmpty());
  QCOMPARE(probe.done, 1);
}

// An exit code other than 0 is an ordinary end: it is reported as it is and does not count as a
// crash.
void TestPhpRunner::exitCodeIsReported() {
  TRunnerProbe probe;
  auto runner = RunScript("<?php echo 'bye'; exit(3);", probe);
  QVERIFY(runner);
  QCOMPARE(probe.text, QStringLiteral("bye"));
  QCOMPARE(runner->ExitCode(), 3);
  QVERIFY(!runner->Crashed());
  QVERIFY(!runner->IsRunning());
}

// A failed start reaches the owner the same way as a run: the message is the first piece of output
// and one end notice follows, so the owner is not left waiting.
void TestPhpRunner::missingProgramReportsAndEnds() {
  TPHPCLIThread runner({dir_.filePath(QStringLiteral("no such php")), {}, dir_.path()},
                       std::nullopt);
  TRunnerProbe probe;
  probe.Attach(&runner);
  runner.Start();
  QTRY_COMPARE_WITH_TIMEOUT(probe.done, 1, kRunTimeoutMs);
  QCOMPARE(probe.text, QStringLiteral("Failed to create command process."));
  QCOMPARE(probe.firsts, QList<bool>{true});
  QCOMPARE(runner.ProcessId(), 0);
}

// Replaces a running script by a new one and checks that nothing of the old run is reported
// afterwards.
void TestPhpRunner::secondRunStopsTheFirst() {
  TProcessCommand first;
  QString error;
  QVERIFY(PhpScriptCommand(php_, QString(), WriteScript("<?php echo \"started\\n\"; sleep(60);"),
                           &first, &error));
  auto runner = std::make_unique<TPHPCLIThread>(first, std::nullopt);
  TRunnerProbe firstProbe;
  firstProbe.Attach(runner.get());
  runner->Start();
  // Waiting for the output proves that the script itself is running, not merely that a process was
  // created.
  QTRY_COMPARE_WITH_TIMEOUT(firstProbe.text, QStringLiteral("started\n"), kRunTimeoutMs);
  const qint64 firstPid = runner->ProcessId();
  QVERIFY(firstPid > 0);

  // What the owner does before a new run: stop the current runner and free it.
  runner->Stop();
  // Checked at once, without another wait: Stop() must return only after the child has ended and
  // been collected.
  QVERIFY(ProcessGone(firstPid));
  runner.reset();
  // A run ended by Stop() sends no end notice; the owner asked for the end and knows of it.
  QCOMPARE(firstProbe.done, 0);

  TRunnerProbe secondProbe;
  runner = RunScript("<?php echo 'second';", secondProbe);
  QVERIFY(runner);
  QCOMPARE(secondProbe.text, QStringLiteral("second"));
  // Checked again because RunScript has processed events meanwhile, which would have delivered a
  // late notice of the first run.
  QCOMPARE(firstProbe.done, 0);
}

// Covers Stop() on a runner that was not started and on one whose run is already over. The count
// stays at 1, so stopping later adds no second notice.
void TestPhpRunner::stopBeforeStartAndTwiceIsHarmless() {
  TPHPCLIThread never({php_, {QStringLiteral("-v")}, dir_.path()}, std::nullopt);
  never.Stop();
  QVERIFY(!never.IsRunning());

  TRunnerProbe probe;
  auto runner = RunScript("<?php echo 'x';", probe);
  QVERIFY(runner);
  runner->Stop();
  runner->Stop();
  QCOMPARE(probe.done, 1);
}

// A child ended by a foreign signal must still lead to an end notice, and Crashed() tells it from
// a normal exit.
void TestPhpRunner::childKilledFromOutsideEnds() {
  TProcessCommand command;
  QString error;
  QVERIFY(PhpScriptCommand(php_, QString(), WriteScript("<?php echo \"up\\n\"; sleep(120);"),
                           &command, &error));
  TPHPCLIThread runner(command, std::nullopt);
  TRunnerProbe probe;
  probe.Attach(&runner);
  runner.Start();
  QTRY_COMPARE_WITH_TIMEOUT(probe.text, QStringLiteral("up\n"), kRunTimeoutMs);
  QVERIFY(::kill(pid_t(runner.ProcessId()), SIGKILL) == 0);
  QTRY_COMPARE_WITH_TIMEOUT(probe.done, 1, kRunTimeoutMs);
  QVERIFY(runner.Crashed());
  QVERIFY(!runner.IsRunning());
}

// A script may start a program that outlives it and keeps its console: the run still ends
// with the script, with all the script wrote.
void TestPhpRunner::processLeftRunningDoesNotHoldTheEnd() {
  // The redirection gives sleep the script's standard error, which keeps the runner's channel open
  // for 120 seconds, while exec() returns as soon as the shell has printed the process number. A
  // runner that waited for the channel to close would exceed the 30 seconds of RunScript.
  TRunnerProbe probe;
  auto runner =
      RunScript("<?php echo \"before\\n\"; echo exec('sleep 120 1>&2 & echo $!'), \"\\n\";", probe);
  QVERIFY(runner);
  const QStringList lines = probe.text.split(QLatin1Char('\n'));
  // "before", the process number and the empty rest after the last line break.
  QCOMPARE(lines.size(), 3);
  QCOMPARE(lines[0], QStringLiteral("before"));
  const qint64 left = lines[1].toLongLong();
  // Text that is no number gives 0, and kill() with 0 would hit the test's own process group.
  QVERIFY(left > 0);
  // Cleans up, and its success also shows that the program was still alive when the run had ended.
  QVERIFY(::kill(pid_t(left), SIGKILL) == 0);
}

// Plays the debugger with a plain TCP listener, then runs the same script without debugging to
// show that the settings went to the first child alone.
void TestPhpRunner::debugRunConnectsToListenerThroughChildEnvironment() {
  QProcess probeXdebug;
  probeXdebug.start(
      php_, {QStringLiteral("-r"), QStringLiteral("echo extension_loaded('xdebug') ? 1 : 0;")});
  QVERIFY(probeXdebug.waitForFinished());
  if (probeXdebug.readAllStandardOutput() != "1") QSKIP("the php-xdebug package is needed");

  QTcpServer listener;
  // No port is given, so the system picks a free one; serverPort() tells which, and the runner
  // passes it on to Xdebug.
  QVERIFY(listener.listen(QHostAddress::LocalHost));
  const QByteArray code =
      "<?php echo getenv('XDEBUG_MODE'), '|', getenv('XDEBUG_CONFIG'), \"\\n\";";
  TProcessCommand command;
  QString error;
  QVERIFY(PhpScriptCommand(php_, QString(), WriteScript(code), &command, &error));

  TPHPCLIThread debugRun(command,
                         TXdebugClient{QStringLiteral("127.0.0.1"), listener.serverPort()});
  QVERIFY(debugRun.DebugMode());
  TRunnerProbe probe;
  probe.Attach(&debugRun);
  debugRun.Start();
  // Xdebug connects at the script's start, with nothing in php.ini asking for it.
  QVERIFY(listener.waitForNewConnection(kRunTimeoutMs));
  // The listener owns this socket and deletes it along with itself.
  QTcpSocket* connection = listener.nextPendingConnection();
  QVERIFY(connection->waitForReadyRead(kRunTimeoutMs));
  QVERIFY(connection->readAll().contains("idekey=\"QUENDRAL_DBGP\""));
  connection->abort();  // the script goes on without a debugger
  QTRY_COMPARE_WITH_TIMEOUT(probe.done, 1, kRunTimeoutMs);
  // The script prints what it found in its environment. Only the start is compared, so further
  // text after that line does no harm.
  QVERIFY2(probe.text.startsWith(QStringLiteral("debug|idekey=QUENDRAL_DBGP client_host=127.0.0.1 "
                                                "client_port=%1\n")
                                     .arg(listener.serverPort())),
           qPrintable(probe.text));

  // The IDE's own environment never carried the variables, so a later run is not debugged.
  QVERIFY(!qEnvironmentVariableIsSet("XDEBUG_CONFIG"));
  QVERIFY(!qEnvironmentVariableIsSet("XDEBUG_MODE"));
  TRunnerProbe plainProbe;
  auto plain = RunScript(code, plainProbe);
  QVERIFY(plain);
  QVERIFY(!plain->DebugMode());
  // Both variables are unset in this child, so getenv() gives false, which prints as nothing on
  // either side of the bar.
  QCOMPARE(plainProbe.text, QStringLiteral("|\n"));
  // The event loop ran during the plain run, so a connection from that run would have been noticed
  // by now.
  QVERIFY(!listener.hasPendingConnections());
}

// The runner needs an event loop but no display, so a main function without a GUI is enough.
QTEST_GUILESS_MAIN(TestPhpRunner)
#include "tst_php_runner.moc"
