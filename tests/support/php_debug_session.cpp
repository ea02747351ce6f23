/*
 * Ties a listening debug server, the engine and the inspector to one script run, waiting with the
 * event loop running.
 */
#include "support/php_debug_session.h"

#include <QSignalSpy>
#include <QTest>

TPhpDebugSession::TPhpDebugSession() { server.Listen(QHostAddress::LocalHost, 0); }

bool TPhpDebugSession::RunToBreak(const QString& php, const QString& file, int line) {
  engine.ToggleBreakpoint(line, file);
  // Connected before the script starts, so that no inspection goes unnoticed.
  QSignalSpy inspected(&inspector, &TBreakInspector::inspected);
  return script.Start(php, file, server.Port()) &&
         QTest::qWaitFor([&] { return !inspected.isEmpty(); }, kDebuggedPhpWait);
}

bool TPhpDebugSession::WaitForEnd() {
  return QTest::qWaitFor([this] { return script.Ended(); }, kDebuggedPhpWait);
}
