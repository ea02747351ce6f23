/*
 * Runs a script under php with Xdebug, directly or through a wrapper program. The caller gets the
 * php path from PhpWithXdebug, passes it to Start with the port of a listening debug server, and
 * then polls the state and output.
 */
#include "support/debugged_script.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

#include "running/php_cli_runner.h"

QString TDebuggedScript::PhpWithXdebug(QString* why) {
  const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
  if (php.isEmpty()) {
    *why = QStringLiteral("php is not installed");
    return {};
  }
  QProcess probe;
  probe.start(php,
              {QStringLiteral("-r"), QStringLiteral("echo extension_loaded('xdebug') ? 1 : 0;")});
  if (!probe.waitForFinished() || probe.readAllStandardOutput() != "1") {
    *why = QStringLiteral("the php-xdebug package is needed");
    return {};
  }
  return php;
}

TDebuggedScript::~TDebuggedScript() {
  process_.kill();
  process_.waitForFinished();
}

bool TDebuggedScript::Start(const QString& php, const QString& script, quint16 port,
                            const QStringList& wrapper) {
  // What the IDE gives a debug run.
  process_.setProcessEnvironment(XdebugEnvironment(QProcessEnvironment::systemEnvironment(),
                                                   {QStringLiteral("127.0.0.1"), port}));
  // With the wrapper {"env", "A=1"} the program is env and its arguments are A=1, php, -f and the
  // script; without one, php is the program.
  const QStringList command = wrapper + QStringList{php, QStringLiteral("-f"), script};
  process_.start(command.first(), command.mid(1));
  // With a wrapper this reports the start of the wrapper, not of php.
  return process_.waitForStarted();
}
