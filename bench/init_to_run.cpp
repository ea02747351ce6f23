// Time from Xdebug's init packet to the engine's "run" with 200 breakpoints of mixed kinds
// (lines plain, conditional, with hit conditions, log points and disabled ones; function calls
// and returns; exception classes and PHP errors), against Debian's php with Xdebug on
// 127.0.0.1: what every debug session waits for before the script runs. Prints the minimum,
// median and maximum of 20 sessions in milliseconds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "debug_environment.h"
#include "debugger/debug_server.h"
#include "debugger/ide_debugger.h"

namespace {

// Starts php with Xdebug 20 times, one process after another, against a single engine and server
// that keep their 200 breakpoints throughout. Two engine signals bracket the measured time: the
// clock starts when a session begins and stops at the first change to dsRunning. A session is
// recorded only if every breakpoint then has an id and no problem, so a missing time at the end
// means failure. The server must listen before the environment is built, because php is told its
// port.
constexpr int kRuns = 20;
constexpr int kLineBreakpoints = 120;
constexpr int kFunctionBreakpoints = 40;
constexpr int kExceptionBreakpoints = 40;
constexpr int kBreakpoints = kLineBreakpoints + kFunctionBreakpoints + kExceptionBreakpoints;
constexpr int kFirstLine = 3;
// Covers all the sessions together, not each one.
constexpr int kTimeLimitMs = 120000;

// The breakpoints sit in a function that is never called, so every run ends by itself.
QByteArray Script() {
  QByteArray php = "<?php\nfunction never_called() {\n";
  for (int i = 0; i < kLineBreakpoints; ++i) {
    php += "    $v" + QByteArray::number(i) + " = " + QByteArray::number(i) + ";\n";
  }
  return php + "}\necho \"done\\n\";\n";
}

// Every sixth line breakpoint of a kind; ten different conditions, checked by PHP's parser in
// the first session only.
void AddBreakpoints(TIDEDebugger& engine, const QString& script) {
  for (int i = 0; i < kLineBreakpoints; ++i) {
    TBreakPoint breakpoint;
    breakpoint.FileName = script;
    breakpoint.Line = kFirstLine + i;
    // Each case gets 20 of the 120 breakpoints, and the two remainders without a case, 4 and 5,
    // leave 40 plain ones. For example, i = 12 falls in case 0 with the condition $v1 > 2.
    switch (i % 6) {
      case 0:
        breakpoint.Condition = QStringLiteral("$v1 > %1").arg(i % 10);
        break;
      case 1:
        breakpoint.HitValue = 3;
        break;
      case 2:
        breakpoint.LogMessage = QStringLiteral("v1={$v1}");
        break;
      case 3:
        breakpoint.Enabled = false;
        break;
      default:
        break;
    }
    engine.AddBreakpoint(breakpoint);
  }
  for (int i = 0; i < kFunctionBreakpoints; ++i) {
    TBreakPoint breakpoint;
    breakpoint.Kind = i % 2 ? TBreakpointKind::Return : TBreakpointKind::Call;
    // Combined with the kind above, four neighbours cover every pairing: 0 calls a function, 1
    // returns from one, 2 calls a method, 3 returns from one. The number in the name keeps them
    // distinct.
    breakpoint.Name = i % 4 < 2 ? QStringLiteral("helper_%1").arg(i)
                                : QStringLiteral("App\\Shop\\Cart::total%1").arg(i);
    engine.AddBreakpoint(breakpoint);
  }
  const QStringList errors = {"Warning", "Notice", "Deprecated", "Fatal error"};
  for (int i = 0; i < kExceptionBreakpoints; ++i) {
    TBreakPoint breakpoint;
    breakpoint.Kind = TBreakpointKind::Exception;
    // The first four are PHP's error names, the other 36 are class names from App\Error4 to
    // App\Error39.
    breakpoint.Name = i < errors.size() ? errors[i] : QStringLiteral("App\\Error%1").arg(i);
    engine.AddBreakpoint(breakpoint);
  }
}

int Fail(const char* message) {
  std::fprintf(stderr, "init_to_run: %s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
  if (php.isEmpty()) return Fail("php is not installed");
  QTemporaryDir folder;
  const QString script = folder.filePath(QStringLiteral("bench.php"));
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly) || file.write(Script()) < 0)
    return Fail("cannot write the script");
  file.close();

  TIDEDebugger engine;
  TDebugServer server(&engine);
  if (!server.Listen(QHostAddress::LocalHost, 0)) return Fail("cannot listen on 127.0.0.1");
  AddBreakpoints(engine, script);
  if (engine.Breakpoints().size() != kBreakpoints) return Fail("a breakpoint was not taken");

  QElapsedTimer clock;
  QList<double> times;
  QObject::connect(&engine, &TIDEDebugger::OnRunningStateChange, [&] {
    if (engine.Debugging()) clock.start();
  });
  QObject::connect(&engine, &TIDEDebugger::OnStateChange,
                   [&](TDebuggerState, TDebuggerState state) {
                     if (state != dsRunning || !clock.isValid()) return;
                     const double ms = double(clock.nsecsElapsed()) / 1e6;
                     clock.invalidate();
                     const QList<TBreakPoint>& all = engine.Breakpoints();
                     if (std::all_of(all.begin(), all.end(), [&engine](const TBreakPoint& b) {
                           return !engine.XdebugId(b.Serial).isEmpty() && b.Problem.isEmpty();
                         })) {
                       times.append(ms);
                     }
                   });

  QProcess process;
  process.setProcessEnvironment(DebugEnvironment(server.Port()));
  int runs = 0;
  const auto start = [&] { process.start(php, {QStringLiteral("-f"), script}); };
  QObject::connect(&process, &QProcess::finished, [&] { ++runs < kRuns ? start() : app.quit(); });
  QObject::connect(&process, &QProcess::errorOccurred, [&] { app.exit(1); });
  QTimer::singleShot(kTimeLimitMs, &app, [&] { app.exit(1); });
  start();
  if (app.exec() != 0 || times.size() != kRuns) {
    return Fail("not every session reached \"run\" with all breakpoints set");
  }

  std::sort(times.begin(), times.end());
  const double median = (times[kRuns / 2 - 1] + times[kRuns / 2]) / 2;
  std::printf(
      "init to run, %d breakpoints of mixed kinds, %d sessions: min %.2f ms, median %.2f ms, max "
      "%.2f ms\n",
      kBreakpoints, kRuns, times.first(), median, times.last());
  return 0;
}
