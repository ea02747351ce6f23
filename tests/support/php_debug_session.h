#pragma once

#include <QString>

#include "debugger/break_inspector.h"
#include "debugger/debug_server.h"
#include "debugger/ide_debugger.h"
#include "support/debugged_script.h"

// Generous: php with Xdebug starts slowly on a loaded machine; a wait ends as soon as it holds.
constexpr int kDebuggedPhpWait = 30000;

// One debug session as the IDE holds it: the engine, its debug server listening on a free port of
// 127.0.0.1, the inspector, and the script run by php with Xdebug once started.
class TPhpDebugSession {
 public:
  TPhpDebugSession();

  // Sets a breakpoint at `line` of `file`, starts `php` on it and waits until the break is
  // inspected; false when it was not in time.
  bool RunToBreak(const QString& php, const QString& file, int line);
  // Waits until the script has ended; false when it was not in time.
  bool WaitForEnd();

  TIDEDebugger engine;
  TDebugServer server{&engine};
  TBreakInspector inspector{&engine};
  TDebuggedScript script;
};
