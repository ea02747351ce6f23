// What the limits of a session (max_children, max_depth, max_data) cost at a break: a script
// with the data a page holds (300 rows of 8 fields, a configuration nested four deep, a 100 KB
// text) under Debian's php with Xdebug, inspected by the engine and the inspector (stack,
// Locals, Superglobals, constants) for each setting in the table. Prints, per setting, the
// median time from the step to the inspected break over 20 steps and the properties received.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "debugger/break_inspector.h"
#include "debugger/debug_server.h"
#include "debugger/ide_debugger.h"
#include "running/php_cli_runner.h"

namespace {

constexpr int kSteps = 20;
constexpr int kWaitMs = 30000;

const char kScript[] =
    "<?php\n"
    "$rows = [];\n"
    "for ($i = 0; $i < 300; $i++) {\n"
    "  $rows[] = ['id' => $i, 'name' => \"customer $i\", 'email' => \"c$i@example.com\",\n"
    "             'total' => $i * 1.5, 'paid' => $i % 2 == 0, 'notes' => null,\n"
    "             'tags' => ['a', 'b'], 'created' => '2026-12-16 10:00:00'];\n"
    "}\n"
    "$config = ['db' => ['main' => ['host' => 'localhost', 'options' => ['timeout' => 5]]]];\n"
    "$text = str_repeat('lorem ipsum ', 8500);\n"
    "$k = 0;\n";  // line 10, the breakpoint; one line per step follows

int CountProperties(const QList<TxProperty>& properties) {
  int count = 0;
  for (const TxProperty& property : properties) count += 1 + CountProperties(property.Children);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
  if (php.isEmpty()) {
    std::fprintf(stderr, "inspect_limits: php is not installed\n");
    return 1;
  }
  QTemporaryDir folder;
  const QString script = folder.filePath(QStringLiteral("limits.php"));
  QByteArray source = kScript;
  for (int i = 0; i < kSteps + 5; ++i) source += "$k = $k + 1;\n";
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly) || file.write(source) < 0) return 1;
  file.close();

  const QList<TDbgpLimits> settings = {{32, 1, 1024},  {128, 1, 2048}, {128, 2, 2048},
                                       {512, 1, 8192}, {512, 2, 8192}, {1000, 3, 65536}};
  std::printf("%-22s %12s %12s\n", "children/depth/data", "median ms", "properties");
  for (const TDbgpLimits& limits : settings) {
    TIDEDebugger engine;
    engine.SetLimits(limits);
    TBreakInspector inspector(&engine);
    TDebugServer server(&engine);
    if (!server.Listen(QHostAddress::LocalHost, 0)) return 1;
    engine.ToggleBreakpoint(10, script);
    QProcess process;
    process.setProcessEnvironment(XdebugEnvironment(QProcessEnvironment::systemEnvironment(),
                                                    {QStringLiteral("127.0.0.1"), server.Port()}));
    process.start(php, {script});

    QEventLoop loop;
    QObject::connect(&inspector, &TBreakInspector::inspected, &loop, [&] { loop.exit(0); });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    const auto waitInspected = [&] {
      limit.start(kWaitMs);
      return loop.exec() == 0;
    };
    if (!waitInspected()) {
      std::fprintf(stderr, "inspect_limits: no break\n");
      return 1;
    }
    QList<double> times;
    for (int i = 0; i < kSteps; ++i) {
      QElapsedTimer clock;
      clock.start();
      engine.StepOver();
      if (!waitInspected()) return 1;
      times << double(clock.nsecsElapsed()) / 1e6;
    }
    int properties = 0;
    for (const TScope& scope : inspector.Scopes()) properties += CountProperties(scope.variables);
    std::sort(times.begin(), times.end());
    std::printf("%-22s %12.2f %12d\n",
                qPrintable(QStringLiteral("%1/%2/%3")
                               .arg(limits.maxChildren)
                               .arg(limits.maxDepth)
                               .arg(limits.maxData)),
                (times[kSteps / 2 - 1] + times[kSteps / 2]) / 2, properties);
    engine.StopSession();
    process.waitForFinished(100);
    process.kill();
    process.waitForFinished();
  }
  return 0;
}
