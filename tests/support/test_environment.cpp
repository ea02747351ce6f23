/*
 * Prepares the configuration folder, emptying it on every call, and passes on a free port.
 */
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDir>

#include "base/config_dir.h"
#include "running/port_waiter.h"

QString FreshConfigDir() {
  if (!qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    // The process id keeps binaries started by hand at the same time apart.
    qputenv("XDG_CONFIG_HOME", QStringLiteral("%1/talvenix-test-%2")
                                   .arg(QDir::tempPath())
                                   .arg(QCoreApplication::applicationPid())
                                   .toLocal8Bit());
  }
  QDir(GetConfigDir()).removeRecursively();
  return GetConfigDir();
}

quint16 FreePort() { return FreeLocalPort(); }
