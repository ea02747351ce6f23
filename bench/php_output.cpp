// A PHP script printing 50 MiB run through TPHPCLIThread into a pane, against the same script
// with its output going to /dev/null. See README.md.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "running/php_cli_runner.h"
#include "running/php_launch.h"

namespace {

// Times one PHP script's output three ways in each round: discarded by the null device, collected
// in a QString through TPHPCLIThread, and inserted into a QPlainTextEdit through the same runner.
// The same command serves all of them, and the median of the null-device runs is the base of every
// printed ratio, so what exceeds 1.00 is the cost of carrying and showing the text.
constexpr int kRuns = 3;
// Must match kScript: 524288 lines of 99 letters and a newline are 52,428,800 bytes, which is 50 *
// 1024 * 1024.
constexpr qint64 kBytes = 50LL * 1024 * 1024;

// 100-byte lines, one echo each, as a chatty script writes them.
constexpr char kScript[] =
    "<?php $line = str_repeat('x', 99) . \"\\n\"; "
    "for ($i = 0; $i < 524288; $i++) echo $line;";

// The clock covers launching php as well as its run; the output goes straight to the null device,
// so none passes through this process.
double DevNullMs(const TProcessCommand& command) {
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(command.program, command.arguments);
  process.waitForFinished(-1);
  return timer.nsecsElapsed() / 1e6;
}

// Runs the script through the runner, handing each piece to `sink`; false when the output
// did not arrive whole.
double RunnerMs(const TProcessCommand& command, const std::function<void(const QString&)>& sink,
                const std::function<qint64()>& shown) {
  QElapsedTimer timer;
  timer.start();
  TPHPCLIThread runner(command, std::nullopt);
  QEventLoop loop;
  // Connected before Start so that no early piece is missed; the sink's own work falls inside the
  // measured time.
  QObject::connect(&runner, &TProcessRunner::output, &runner,
                   [&](const QString& text, bool) { sink(text); });
  QObject::connect(&runner, &TProcessRunner::done, &loop, &QEventLoop::quit);
  runner.Start();
  loop.exec();
  const double ms = timer.nsecsElapsed() / 1e6;
  // The script prints only ASCII, so one UTF-16 unit of text stands for one byte and the two
  // counts can be compared.
  if (shown() != kBytes) std::fprintf(stderr, "incomplete output: %lld\n", (long long)shown());
  return ms;
}

// Takes a copy, so sorting leaves the caller's run order alone; with three runs it picks index 1.
// The list must not be empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Report(const char* name, const std::vector<double>& ms, double base) {
  std::printf("%-37s min %8.0f ms  median %8.0f ms  ratio %.2f\n", name,
              *std::min_element(ms.begin(), ms.end()), Median(ms), Median(ms) / base);
}

}  // namespace

int main(int argc, char** argv) {
  // Has to precede QApplication, which picks its platform plugin when constructed; a platform
  // already set by the user is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
  QTemporaryDir dir;
  const QString script = dir.filePath(QStringLiteral("print50mb.php"));
  QFile file(script);
  if (php.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(kScript) < 0) return 1;
  // Flushes the script to disk before php opens it.
  file.close();
  TProcessCommand command;
  QString error;
  if (!PhpScriptCommand(php, QString(), script, &command, &error)) return 1;

  std::vector<double> devNull, toString, toPane;
  for (int i = 0; i < kRuns; ++i) {
    devNull.push_back(DevNullMs(command));

    QString pane;
    toString.push_back(RunnerMs(
        command, [&](const QString& text) { pane += text; }, [&] { return qint64(pane.size()); }));

    // The real pane: a QPlainTextEdit shown offscreen, each piece inserted at its end.
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.show();
    qint64 inserted = 0;
    toPane.push_back(RunnerMs(
        command,
        [&](const QString& text) {
          QTextCursor cursor(edit.document());
          cursor.movePosition(QTextCursor::End);
          cursor.insertText(text);
          // Counts what was inserted, so the check needs no read of the document.
          inserted += text.size();
        },
        [&] { return inserted; }));
  }
  const double base = Median(devNull);
  std::printf("50 MiB of PHP output, %d runs each\n", kRuns);
  Report("php > /dev/null", devNull, base);
  Report("runner -> QString", toString, base);
  Report("runner -> QPlainTextEdit (offscreen)", toPane, base);
  return 0;
}
