/*
 * Runs the installed Apache with its PHP module on a configuration built on the spot, then checks
 * over HTTP what it serves and, by signalling its process group, that nothing survives. The set-up
 * slot finds the server and module and writes a page once; a helper then writes the template for
 * each test and fills the command from which the runner is built. The tests write their template
 * to one shared path and share a temporary folder, so they depend on QtTest running them one after
 * another. The server answers from another process, so its state is polled with a time limit.
 */
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <memory>

#include "base/config_dir.h"
#include "running/apache_runner.h"
#include "running/browser_command.h"
#include "running/runner_probe.h"
#include "running/server_config.h"
#include "settings/php_setup_detect.h"
#include "support/http_get.h"
#include "support/test_environment.h"

namespace {

// An upper limit for each wait, not a delay: the QTRY macros poll and go on as soon as the
// condition holds.
constexpr int kTimeoutMs = 30000;
const QString kModulesDir = QStringLiteral("/usr/lib/apache2/modules");

// Signal 0 delivers nothing and only tests whether the target exists; the negated id addresses the
// whole group, so a surviving worker counts too. EPERM would mean that members still exist, hence
// the check for ESRCH.
bool GroupGone(qint64 pgid) { return ::kill(-pid_t(pgid), 0) != 0 && errno == ESRCH; }

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

// Debian's real apache2 with mod_php, started from a generated configuration.
class TestApacheRunner : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs this slot before the others, and a QSKIP in it skips them all.
  void initTestCase();
  void servesPhpPageAndStopsWithoutLeftovers();
  void serverThatCannotStartReportsAndEnds();
  void destroyingTheRunnerStopsApache();
  void servesRootWithSignsApacheKeeps();

 private:
  // Writes the IDE-owned template for `port` and prepares the project's copy serving
  // `documentRoot` (`documentRoot_` when empty); false with a failure reported when that fails.
  bool Prepare(quint16 port, TProcessCommand* command, const QByteArray& extra = {},
               const QString& documentRoot = {});

  // This path and the module's are non-empty whenever a test runs, because initTestCase skips
  // otherwise.
  QString apache_;
  QString phpModule_;
  QTemporaryDir dir_;
  QString documentRoot_;
};

void TestApacheRunner::initTestCase() {
  // With a folder list given, findExecutable searches these folders instead of PATH, which often
  // lacks the sbin folders for ordinary users.
  apache_ = QStandardPaths::findExecutable(QStringLiteral("apache2"),
                                           {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
  const QStringList modules =
      QDir(kModulesDir).entryList({QStringLiteral("libphp*.so")}, QDir::Files, QDir::Name);
  // The list is sorted by name, so with libphp7.4.so and libphp8.2.so present the latter is
  // loaded.
  if (!modules.isEmpty()) phpModule_ = QDir(kModulesDir).filePath(modules.last());
  if (apache_.isEmpty() || phpModule_.isEmpty()) QSKIP("apache2 and libapache2-mod-php are needed");
  FreshConfigDir();
  QVERIFY(dir_.isValid());
  // As root Apache's workers run as www-data, which must reach the pages.
  QVERIFY(QFile::setPermissions(
      dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                       QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
  // The space in the name makes every request depend on correct quoting in the configuration.
  documentRoot_ = dir_.filePath(QStringLiteral("my project"));
  QVERIFY(QDir().mkpath(documentRoot_));
  // The sum is computed by the page, so "sum=42" cannot appear if Apache sends the source as plain
  // text.
  QVERIFY(WriteFile(documentRoot_ + QStringLiteral("/index.php"),
                    "<?php echo 'sum=', 6 * 7, ' sapi=', PHP_SAPI, ' uri=', "
                    "$_SERVER['REQUEST_URI'];"));
}

bool TestApacheRunner::Prepare(quint16 port, TProcessCommand* command, const QByteArray& extra,
                               const QString& documentRoot) {
  THttpdConfParams values;
  values.serverRoot = GetConfigDir() + QStringLiteral("apache");
  values.port = 8086;  // the template's own port; the copy gets `port`
  values.documentRoot = values.serverRoot + QStringLiteral("/htdocs");
  values.moduleDir = kModulesDir;
  values.phpModule = phpModule_;
  values.phpIniDir = values.serverRoot;  // holds no php.ini: PHP's defaults
  values.runAsRoot = ::geteuid() == 0;
  const QString confPath = values.serverRoot + QStringLiteral("/httpd.conf");
  QString error;
  const QByteArray text = BuildHttpdConf(values, &error);
  // mkpath creates serverRoot on the way, so it has to run before WriteFile. It also succeeds on
  // existing folders, so each test can call Prepare again.
  if (text.isEmpty() || !QDir().mkpath(values.serverRoot + QStringLiteral("/run")) ||
      !QDir().mkpath(values.serverRoot + QStringLiteral("/logs")) || !WriteFile(confPath, text)) {
    qWarning("cannot write the template: %s", qPrintable(error));
    return false;
  }
  // The extra text must be in the template before PrepareServerConfig reads it, or the copy that
  // Apache loads would lack it.
  if (!extra.isEmpty()) {
    QFile conf(confPath);
    if (!conf.open(QIODevice::Append) || conf.write(extra) != extra.size()) return false;
  }
  if (!PrepareServerConfig({apache_, confPath, port}, QStringLiteral("My Project"),
                           documentRoot.isEmpty() ? documentRoot_ : documentRoot, command,
                           &error)) {
    qWarning("%s", qPrintable(error));
    return false;
  }
  return true;
}

void TestApacheRunner::servesPhpPageAndStopsWithoutLeftovers() {
  const quint16 port = FreePort();
  TProcessCommand command;
  QVERIFY(Prepare(port, &command));
  TApacheServerThread runner(command);
  TRunnerProbe probe;
  probe.Attach(&runner);
  runner.Start();

  // The port opens before Apache is ready: wait for its first whole answer.
  QByteArray answer;
  // The assignment inside the condition keeps the answer that ended the wait for the checks below.
  QTRY_VERIFY_WITH_TIMEOUT(!(answer = HttpGet(port, "/?a=1")).isEmpty(), kTimeoutMs);
  QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
  QVERIFY2(answer.endsWith("\r\n\r\nsum=42 sapi=apache2handler uri=/?a=1"), answer.constData());

  // Apache leads a session of its own, away from the test's process group.
  const qint64 pid = runner.ProcessId();
  QCOMPARE(qint64(::getpgid(pid_t(pid))), pid);
  QCOMPARE(qint64(::getsid(pid_t(pid))), pid);
  QVERIFY(::getpgid(pid_t(pid)) != ::getpgrp());

  // The browser receives the page's address, the default server's placeholder expanded;
  // this stand-in browser fetches it and records the address and the page.
  const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
  if (!php.isEmpty()) {
    const QString browser = dir_.filePath(QStringLiteral("browser.php"));
    const QString record = dir_.filePath(QStringLiteral("browser record.txt"));
    // The record is written under a temporary name and then renamed, so once it exists it is
    // complete.
    QVERIFY(WriteFile(browser,
                      "<?php $page = file_get_contents($argv[2]);"
                      " file_put_contents($argv[1] . '.tmp', $argv[2] . \"\\n\" . $page);"
                      " rename($argv[1] . '.tmp', $argv[1]);"));
    const QString url =
        ExpandDefaultServer(QStringLiteral("http://<defServer:defPort>/index.php?b=2"), port);
    QCOMPARE(url, QStringLiteral("http://localhost:%1/index.php?b=2").arg(port));
    QString error;
    // Without a %u the address is appended, so the script sees the record's path as $argv[1] and
    // the address as $argv[2].
    QVERIFY2(OpenInBrowser(url, kWebBrowserCustom,
                           QStringLiteral("\"%1\" \"%2\" \"%3\"").arg(php, browser, record),
                           nullptr, &error),
             qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), kTimeoutMs);
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             url + QStringLiteral("\nsum=42 sapi=apache2handler uri=/index.php?b=2"));
  }

  // No wait follows, so Stop has to return only after the whole group has ended. The probe must
  // not have received a done notice for this requested stop.
  runner.Stop();
  QVERIFY(!runner.IsRunning());
  QVERIFY(GroupGone(pid));
  QCOMPARE(probe.done, 0);
  QVERIFY(HttpGet(port, "/").isEmpty());
}

void TestApacheRunner::serverThatCannotStartReportsAndEnds() {
  TProcessCommand command;
  QVERIFY(Prepare(FreePort(), &command, "NoSuchDirective on\n"));
  TApacheServerThread runner(command);
  TRunnerProbe probe;
  probe.Attach(&runner);
  runner.Start();
  QTRY_COMPARE_WITH_TIMEOUT(probe.done, 1, kTimeoutMs);
  QVERIFY2(probe.text.contains(QLatin1String("NoSuchDirective")), qPrintable(probe.text));
  // The text check above has shown that a piece arrived, so the list is not empty here.
  QVERIFY(probe.firsts.first());
  QVERIFY(runner.ExitCode() != 0);
  // ProcessId must still give the old id after the end: 0 would address the test's own group, and
  // the check would fail.
  QVERIFY(GroupGone(runner.ProcessId()));
}

void TestApacheRunner::destroyingTheRunnerStopsApache() {
  const quint16 port = FreePort();
  TProcessCommand command;
  QVERIFY(Prepare(port, &command));
  auto runner = std::make_unique<TApacheServerThread>(command);
  runner->Start();
  QTRY_VERIFY_WITH_TIMEOUT(!HttpGet(port, "/").isEmpty(), kTimeoutMs);
  // The id must be read before reset() destroys the runner.
  const qint64 pid = runner->ProcessId();
  runner.reset();
  QVERIFY(GroupGone(pid));
}

void TestApacheRunner::servesRootWithSignsApacheKeeps() {
  // What the refusal of "${", "\\" and a final backslash leaves allowed must reach Apache
  // unchanged: a lone backslash and a dollar sign without a brace mean themselves.
  const QString root = dir_.filePath(QStringLiteral("a\\b $HOME {x}"));
  QVERIFY(QDir().mkpath(root));
  QVERIFY(WriteFile(root + QStringLiteral("/index.php"), "<?php echo 'root=', __DIR__;"));
  const quint16 port = FreePort();
  TProcessCommand command;
  QVERIFY(Prepare(port, &command, {}, root));
  TApacheServerThread runner(command);
  runner.Start();
  QByteArray answer;
  QTRY_VERIFY_WITH_TIMEOUT(!(answer = HttpGet(port, "/")).isEmpty(), kTimeoutMs);
  // PHP reports the folder it was served from, so a backslash or dollar sign altered on the way
  // would show here.
  QVERIFY2(answer.endsWith("\r\n\r\nroot=" + root.toUtf8()), answer.constData());
}

QTEST_GUILESS_MAIN(TestApacheRunner)
#include "tst_apache_runner.moc"
