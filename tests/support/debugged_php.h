#pragma once

#include <QProcess>
#include <QString>
#include <memory>

// The real php with Xdebug as tests debug it: the script connects to the IDE's debug server on
// 127.0.0.1.

// The php found on the PATH when it has Xdebug loaded; empty otherwise.
QString PhpWithXdebug();

// Starts `php -f script` with Xdebug's debug mode on, connecting to 127.0.0.1:`port`; its output
// stays readable from the process. Null when php could not start.
std::unique_ptr<QProcess> StartDebuggedPhp(const QString& php, const QString& script, quint16 port);
