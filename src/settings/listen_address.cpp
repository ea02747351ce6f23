#include "settings/listen_address.h"

QHostAddress ListenAddress(const QString& host) {
  const QString trimmed = host.trimmed();
  return trimmed.isEmpty() || trimmed == QLatin1String("localhost")
             ? QHostAddress(QHostAddress::LocalHost)
             : QHostAddress(trimmed);
}

QString ListenAddressWarning(const QString& host) {
  const QHostAddress address = ListenAddress(host);
  if (address.isNull() || address.isLoopback()) return {};
  // Xdebug's protocol has no authentication: whoever connects drives the session, and the
  // IDE evaluates its watch expressions in whatever answers.
  return QStringLiteral(
             "The debug server host %1 is not a loopback address: anyone who can reach the debug "
             "port can run code in the IDE's debug session. Use 127.0.0.1 unless PHP runs on "
             "another machine.")
      .arg(host.trimmed());
}
