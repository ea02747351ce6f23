#include "support/debugged_script.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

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

bool TDebuggedScript::Start(const QString& php, const QString& script, quint16 port) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDEBUG_MODE"), QStringLiteral("debug"));
  environment.insert(
      QStringLiteral("XDEBUG_CONFIG"),
      QStringLiteral("idekey=QUENDRAL_DBGP client_host=127.0.0.1 client_port=%1").arg(port));
  process_.setProcessEnvironment(environment);
  process_.start(php, {QStringLiteral("-f"), script});
  return process_.waitForStarted();
}
