/*
 * Finds a php with Xdebug, starts a script under it and follows the session to its first inspected
 * break. The server listens from construction on, and RunToBreak hands its port to the child
 * through XDEBUG_CONFIG. The engine and the inspector then do their work while qWaitFor runs the
 * event loop.
 */
#include "support/debugged_php.h"

#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

QString PhpWithXdebug() {
  const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
  if (php.isEmpty()) return {};
  QProcess probe;
  probe.start(php,
              {QStringLiteral("-r"), QStringLiteral("echo extension_loaded('xdebug') ? 1 : 0;")});
  // An executable on the PATH says nothing about its extensions, so php itself is asked; a timeout
  // or any output but "1" counts as no Xdebug.
  if (!probe.waitForFinished() || probe.readAllStandardOutput() != "1") return {};
  return php;
}

std::unique_ptr<QProcess> StartDebuggedPhp(const QString& php, const QString& script,
                                           quint16 port) {
  auto process = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDEBUG_MODE"), QStringLiteral("debug"));
  environment.insert(
      QStringLiteral("XDEBUG_CONFIG"),
      QStringLiteral("idekey=QUENDRAL_DBGP client_host=127.0.0.1 client_port=%1").arg(port));
  process->setProcessEnvironment(environment);
  process->start(php, {QStringLiteral("-f"), script});
  if (!process->waitForStarted()) return nullptr;
  return process;
}

TDebuggedPhp::TDebuggedPhp() { server.Listen(QHostAddress::LocalHost, 0); }

TDebuggedPhp::~TDebuggedPhp() {
  if (!process) return;
  // This body runs before the members are destroyed, so the child is gone before the server and
  // the engine.
  process->kill();
  process->waitForFinished();
}

bool TDebuggedPhp::RunToBreak(const QString& php, const QString& script, int line) {
  engine.ToggleBreakpoint(line, script);
  // The spy must exist before php starts, or an early signal would be missed.
  QSignalSpy inspected(&inspector, &TBreakInspector::inspected);
  process = StartDebuggedPhp(php, script, server.Port());
  return process && QTest::qWaitFor([&] { return !inspected.isEmpty(); }, kDebuggedPhpWait);
}

bool TDebuggedPhp::WaitForEnd() {
  return process && QTest::qWaitFor([this] { return process->state() == QProcess::NotRunning; },
                                    kDebuggedPhpWait);
}
