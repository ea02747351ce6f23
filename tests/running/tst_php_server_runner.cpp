#include <signal.h>

#include <QDir>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <memory>

#include "running/php_launch.h"
#include "running/php_server_runner.h"
#include "running/runner_probe.h"
#include "settings/xdebug_ini.h"
#include "support/file_bytes.h"
#include "support/http_get.h"
#include "support/test_environment.h"

namespace {

constexpr int kTimeoutMs = 30000;

bool GroupGone(qint64 pgid) { return ::kill(-pid_t(pgid), 0) != 0 && errno == ESRCH; }

}  // namespace

// PHP's built-in web server as the runner starts it, with Debian's real php.
class TestPhpServerRunner : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void servesPagesAndStopsWithoutLeftovers();
  void debugSessionOnlyForRequestsThatAskForIt();
  void serverThatCannotStartReportsAndEnds();
  void destroyingTheRunnerStopsTheServer();

 private:
  TProcessCommand Command(quint16 port, const QString& root) const;

  QString php_;
  QTemporaryDir dir_;
  QString documentRoot_;
};

void TestPhpServerRunner::initTestCase() {
  php_ = QStandardPaths::findExecutable(QStringLiteral("php"));
  if (php_.isEmpty()) QSKIP("php is not installed");
  QVERIFY(dir_.isValid());
  documentRoot_ = dir_.filePath(QStringLiteral("my site"));
  QVERIFY(QDir().mkpath(documentRoot_ + QStringLiteral("/sub")));
  QVERIFY(WriteBytes(documentRoot_ + QStringLiteral("/sub/index.php"),
                     "<?php echo 'sum=', 6 * 7, ' sapi=', PHP_SAPI, ' uri=', "
                     "$_SERVER['REQUEST_URI'];"));
}

TProcessCommand TestPhpServerRunner::Command(quint16 port, const QString& root) const {
  TProcessCommand command;
  QString error;
  if (!PhpServerCommand(php_, QString(), port, root, &command, &error))
    qWarning("%s", qPrintable(error));
  return command;
}

void TestPhpServerRunner::servesPagesAndStopsWithoutLeftovers() {
  const quint16 port = FreePort();
  TPhpServerThread runner(Command(port, documentRoot_ + '/'), std::nullopt);
  TRunnerProbe probe;
  probe.Attach(&runner);
  runner.Start();

  QByteArray answer;
  QTRY_VERIFY_WITH_TIMEOUT(!(answer = HttpGet(port, "/sub/index.php?a=1")).isEmpty(), kTimeoutMs);
  QVERIFY2(answer.endsWith("\r\n\r\nsum=42 sapi=cli-server uri=/sub/index.php?a=1"),
           answer.constData());
  // A folder's index page, as a browser asks for it.
  QVERIFY(HttpGet(port, "/sub/").endsWith("uri=/sub/"));
  // The server's log names the requests.
  QTRY_VERIFY(probe.text.contains(QLatin1String("GET /sub/index.php?a=1")));
  QVERIFY(probe.firsts.first());

  // The server leads a session of its own, away from the test's process group.
  const qint64 pid = runner.ProcessId();
  QCOMPARE(qint64(::getsid(pid_t(pid))), pid);

  runner.Stop();
  QVERIFY(!runner.IsRunning());
  QTRY_VERIFY(GroupGone(pid));  // the workers, orphaned, are reaped a moment later
  QCOMPARE(probe.done, 0);
  QVERIFY(HttpGet(port, "/").isEmpty());
}

void TestPhpServerRunner::debugSessionOnlyForRequestsThatAskForIt() {
  if (!ProbeXdebug(php_).loaded) QSKIP("the php-xdebug package is needed");

  QTcpServer listener;
  QVERIFY(listener.listen(QHostAddress::LocalHost));
  const quint16 port = FreePort();
  TPhpServerThread runner(Command(port, documentRoot_),
                          TXdebugClient{QStringLiteral("127.0.0.1"), listener.serverPort()});
  runner.Start();

  // A page without the trigger runs undebugged: Xdebug would have connected before the page's
  // first byte.
  QByteArray answer;
  QTRY_VERIFY_WITH_TIMEOUT(!(answer = HttpGet(port, "/sub/index.php")).isEmpty(), kTimeoutMs);
  QVERIFY2(answer.endsWith("sum=42 sapi=cli-server uri=/sub/index.php"), answer.constData());
  QVERIFY(!listener.waitForNewConnection(0));

  // The trigger a debug run adds to the address starts a session with the IDE's key, though
  // php's own php.ini asks for none.
  const std::unique_ptr<QTcpSocket> request =
      SendGet(port, "/sub/index.php?XDEBUG_SESSION_START=QUENDRAL_DBGP");
  QVERIFY(request);
  QVERIFY(listener.waitForNewConnection(kTimeoutMs));
  QTcpSocket* connection = listener.nextPendingConnection();
  QVERIFY(connection->waitForReadyRead(kTimeoutMs));
  const QByteArray init = connection->readAll();
  QVERIFY2(init.contains("idekey=\"QUENDRAL_DBGP\""), init.constData());
  QVERIFY2(init.contains("/sub/index.php"), init.constData());
  // While that request waits for the debugger, another one is served.
  QVERIFY(HttpGet(port, "/sub/index.php").endsWith("uri=/sub/index.php"));
  connection->abort();  // the page goes on without a debugger
  QVERIFY(ReadAnswer(*request).endsWith("uri=/sub/index.php?XDEBUG_SESSION_START=QUENDRAL_DBGP"));
}

void TestPhpServerRunner::serverThatCannotStartReportsAndEnds() {
  // The port was taken between the choice of a free one and the server's start.
  QTcpServer taken;
  QVERIFY(taken.listen(QHostAddress::LocalHost));
  TPhpServerThread runner(Command(taken.serverPort(), documentRoot_), std::nullopt);
  TRunnerProbe probe;
  probe.Attach(&runner);
  runner.Start();
  QTRY_COMPARE_WITH_TIMEOUT(probe.done, 1, kTimeoutMs);
  QVERIFY2(probe.text.contains(QStringLiteral("127.0.0.1:%1").arg(taken.serverPort())),
           qPrintable(probe.text));
  QVERIFY(runner.ExitCode() != 0);
  QVERIFY(GroupGone(runner.ProcessId()));
}

void TestPhpServerRunner::destroyingTheRunnerStopsTheServer() {
  const quint16 port = FreePort();
  auto runner = std::make_unique<TPhpServerThread>(Command(port, documentRoot_), std::nullopt);
  runner->Start();
  QTRY_VERIFY_WITH_TIMEOUT(!HttpGet(port, "/sub/").isEmpty(), kTimeoutMs);
  const qint64 pid = runner->ProcessId();
  runner.reset();
  QTRY_VERIFY(GroupGone(pid));  // the workers, orphaned, are reaped a moment later
  QVERIFY(HttpGet(port, "/sub/").isEmpty());
}

QTEST_GUILESS_MAIN(TestPhpServerRunner)
#include "tst_php_server_runner.moc"
