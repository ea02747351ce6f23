#pragma once

#include <QProcess>
#include <QString>
#include <memory>

#include "debugger/break_inspector.h"
#include "debugger/debug_server.h"
#include "debugger/ide_debugger.h"

// The real php with Xdebug as tests debug it: the script connects to the IDE's debug server on
// 127.0.0.1.

// Generous: php with Xdebug starts slowly on a loaded machine; a wait ends as soon as it holds.
constexpr int kDebuggedPhpWait = 30000;

// The php found on the PATH when it has Xdebug loaded; empty otherwise.
QString PhpWithXdebug();

// Starts `php -f script` with Xdebug's debug mode on, connecting to 127.0.0.1:`port`; its output
// stays readable from the process. Null when php could not start.
std::unique_ptr<QProcess> StartDebuggedPhp(const QString& php, const QString& script, quint16 port);

// One debug session as the IDE holds it: the engine, its debug server listening on a free port of
// 127.0.0.1, the inspector, and the php child once started (killed when this goes).
class TDebuggedPhp {
 public:
  TDebuggedPhp();
  ~TDebuggedPhp();

  // Sets a breakpoint at `line` of `script`, starts `php` on it and waits until the break is
  // inspected; false when it was not in time.
  bool RunToBreak(const QString& php, const QString& script, int line);
  // Waits until the php child has ended; false when it was not in time.
  bool WaitForEnd();

  TIDEDebugger engine;
  TDebugServer server{&engine};
  TBreakInspector inspector{&engine};
  std::unique_ptr<QProcess> process;
};
