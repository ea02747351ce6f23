// A chatty script run with the debugger: every echo reaches the IDE as a DBGp stream packet
// (the output is copied), and the script waits while the IDE reads them. Real php with Xdebug
// on 127.0.0.1; the script's output goes to the Debug Console as in the window, against the
// same session with the packets read and dropped, and against php without a debugger.
// Prints the medians, the ratio of the console to the bare session and the longest turn of the
// event loop while the console fills. Usage: debug_output [LINES] (default 100,000).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "debug_environment.h"
#include "debugger/break_inspector.h"
#include "debugger/debug_console.h"
#include "debugger/debug_server.h"
#include "debugger/ide_debugger.h"
#include "median.h"

namespace {

constexpr int kRuns = 5;
constexpr int kTimeLimitMs = 600000;

QByteArray Script(int lines) {
  return "<?php\nfor ($i = 0; $i < " + QByteArray::number(lines) +
         "; $i++) echo \"line $i: caf\xc3\xa9 \", str_repeat('x', 60), \"\\n\";\n";
}

struct TRun {
  double ms = 0;
  double longestTurnMs = 0;
};

int Fail(const char* message) {
  std::fprintf(stderr, "debug_output: %s\n", message);
  return 1;
}

// php without a debugger, its output into /dev/null.
double PlainMs(const QString& php, const QString& script) {
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(php, {script});
  process.waitForFinished(-1);
  return double(timer.nsecsElapsed()) / 1e6;
}

// One debug session of the script to its end, its stream packets handed to the console when
// there is one. The longest turn is the longest gap between two firings of a zero-interval
// timer meanwhile.
TRun DebuggedRun(const QString& php, const QString& script, bool console) {
  TIDEDebugger engine;
  TDebugServer server(&engine);
  if (!server.Listen(QHostAddress::LocalHost, 0)) return {};
  TBreakInspector inspector(&engine);
  std::unique_ptr<TDebugConsole> pane;
  if (console) {
    pane = std::make_unique<TDebugConsole>(&inspector);
    pane->resize(900, 300);
    pane->show();
    QObject::connect(&engine, &TIDEDebugger::OnStream, pane.get(), &TDebugConsole::AppendOutput);
  }
  QProcess process;
  process.setProcessEnvironment(DebugEnvironment(server.Port()));
  process.setStandardOutputFile(QProcess::nullDevice());

  TRun run;
  QElapsedTimer turn;
  QTimer turns;
  QObject::connect(&turns, &QTimer::timeout, [&] {
    if (turn.isValid()) run.longestTurnMs = std::max(run.longestTurnMs, turn.nsecsElapsed() / 1e6);
    turn.start();
  });
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(kTimeLimitMs, &loop, &QEventLoop::quit);
  QElapsedTimer clock;
  clock.start();
  turns.start(0);
  process.start(php, {script});
  loop.exec();
  // The last frame's output goes into rows too.
  if (pane) {
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  }
  run.ms = double(clock.nsecsElapsed()) / 1e6;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int lines = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
  const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
  if (php.isEmpty()) return Fail("php is not installed");
  QTemporaryDir folder;
  const QString script = folder.filePath(QStringLiteral("chatty.php"));
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly) || file.write(Script(lines)) < 0) {
    return Fail("cannot write the script");
  }
  file.close();

  std::vector<double> plain, bare, console, turns;
  for (int i = 0; i < kRuns; ++i) {
    plain.push_back(PlainMs(php, script));
    bare.push_back(DebuggedRun(php, script, false).ms);
    const TRun run = DebuggedRun(php, script, true);
    console.push_back(run.ms);
    turns.push_back(run.longestTurnMs);
  }
  const double bareMs = Median(bare);
  std::printf("%d lines of output (3 echoes each), medians of %d runs:\n", lines, kRuns);
  std::printf("  php without a debugger, into /dev/null   %9.1f ms\n", Median(plain));
  std::printf("  debugged, packets read and dropped        %9.1f ms\n", bareMs);
  std::printf("  debugged, into the Debug Console          %9.1f ms  %.2fx the bare session\n",
              Median(console), Median(console) / bareMs);
  std::printf("  longest turn of the event loop meanwhile  %9.1f ms (worst run %.1f ms)\n",
              Median(turns), *std::max_element(turns.begin(), turns.end()));
  return 0;
}
