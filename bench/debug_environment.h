#pragma once

#include <QProcessEnvironment>

// The environment of a php that is debugged by a listener on 127.0.0.1:`port`, as the IDE
// gives its debug runs.
inline QProcessEnvironment DebugEnvironment(quint16 port) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDEBUG_MODE"), QStringLiteral("debug"));
  environment.insert(
      QStringLiteral("XDEBUG_CONFIG"),
      QStringLiteral("idekey=QUENDRAL_DBGP client_host=127.0.0.1 client_port=%1").arg(port));
  return environment;
}
