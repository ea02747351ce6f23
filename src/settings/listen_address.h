#pragma once

#include <QHostAddress>
#include <QString>

// The address the debug server listens on for `host` as the options give it: a blank host and
// "localhost" stand for 127.0.0.1; anything else must be an IP address, and is a null address
// when it is not one.
QHostAddress ListenAddress(const QString& host);

// The warning for a debug server host that other machines may reach: any address but a loopback
// one (127.0.0.0/8, ::1), the wildcard addresses included. Empty for a loopback host and for a
// host that is no address at all (the listener cannot start on it anyway).
QString ListenAddressWarning(const QString& host);
