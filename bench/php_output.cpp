// A PHP script printing 50 MiB run through TPHPCLIThread into a pane, against the same script
// with its output going to /dev/null and into a pipe; the longest turn of the event loop
// meanwhile (the frame time) for each way through the runner. See README.md.

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "median.h"
#include "running/output_pipe.h"
#include "running/php_cli_runner.h"
#include "running/php_launch.h"
#include "widgets/output_view.h"
#include "widgets/pane_appender.h"

namespace {

constexpr int kRuns = 5;
constexpr qint64 kLineBytes = 100;

// 100-byte lines, one echo each, as a chatty script writes them; `lines` of them.
QByteArray Script(qint64 lines) {
  return "<?php $line = str_repeat('x', 99) . \"\\n\"; for ($i = 0; $i < " +
         QByteArray::number(lines) + "; $i++) echo $line;";
}

// One run's figures: its time and the longest turn of the event loop while it ran.
struct TRun {
  double ms = 0;
  double longestTurnMs = 0;
  int pieces = 0;  // the runner's output pieces, one a read of the pipe
  int paints = 0;  // of the pane, while the output streamed
};

// Counts the paint events of a widget: that the pane kept painting while the output came.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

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

// The script's output through a pipe into cat, whose own goes to /dev/null: what writing into a
// pipe costs PHP with a reader that takes every write as it comes.
double PipeToCatMs(const TProcessCommand& command) {
  QElapsedTimer timer;
  timer.start();
  QProcess php, cat;
  php.setStandardOutputProcess(&cat);
  cat.setStandardOutputFile(QProcess::nullDevice());
  cat.start(QStringLiteral("cat"), {});
  php.start(command.program, command.arguments);
  php.waitForFinished(-1);
  cat.waitForFinished(-1);
  return timer.nsecsElapsed() / 1e6;
}

// The script's output read by the runner's pipe reader alone, the bytes dropped: the floor of
// any way through the runner.
double PipeReaderMs(const TProcessCommand& command, qint64 bytes) {
  QElapsedTimer timer;
  timer.start();
  TOutputPipe pipe;
  if (!pipe.Open()) return 0;
  QProcess php;
  php.setProcessChannelMode(QProcess::ForwardedChannels);
  php.setChildProcessModifier([out = pipe.WriteEnd()] {
    ::dup2(out, STDOUT_FILENO);
    ::fcntl(STDOUT_FILENO, F_SETFD, 0);
  });
  qint64 got = 0;
  QEventLoop loop;
  QObject::connect(&pipe, &TOutputPipe::bytes, [&](const QByteArray& data) { got += data.size(); });
  QObject::connect(&php, &QProcess::finished, &loop, &QEventLoop::quit);
  php.start(command.program, command.arguments);
  pipe.StartReading();
  loop.exec();
  got += pipe.ReadRest().size();
  if (got != bytes) std::fprintf(stderr, "incomplete output: %lld\n", (long long)got);
  return timer.nsecsElapsed() / 1e6;
}

// The pane as it was fed before it was a view of its own: a QPlainTextEdit set up as the
// window's "PHP CLI Output" was (read-only, no wrap, scrolled to its end), the pieces of a frame
// inserted together for at most 8 ms a turn in steps of 128 Ki characters ending at a line
// break, a CR at the end held back until the next piece.
class TDocumentPane {
 public:
  TDocumentPane() {
    pane_.setReadOnly(true);
    pane_.setLineWrapMode(QPlainTextEdit::NoWrap);
    pane_.document()->setUndoRedoEnabled(false);
    pane_.resize(800, 300);
    pane_.show();
    frame_.setSingleShot(true);
    QObject::connect(&frame_, &QTimer::timeout, [this] { InsertSome(); });
  }
  void Append(const QString& text) {
    pending_ += text;
    if (!frame_.isActive()) frame_.start(16);
  }
  void Finish() {
    ended_ = true;
    if (!frame_.isActive()) frame_.start(16);
  }
  bool Settled() const { return ended_ && done_ == pending_.size() && !frame_.isActive(); }
  qint64 Shown() const { return pane_.document()->characterCount() - 1; }

 private:
  void InsertSome() {
    QElapsedTimer spent;
    spent.start();
    QTextCursor cursor(pane_.document());
    cursor.movePosition(QTextCursor::End);
    qsizetype limit = pending_.size();
    if (!ended_ && pending_.endsWith(QLatin1Char('\r'))) --limit;
    while (done_ < limit && spent.nsecsElapsed() < 8'000'000) {
      qsizetype end = std::min(limit, done_ + 128 * 1024);
      const qsizetype lineEnd = pending_.indexOf(QLatin1Char('\n'), end);
      if (end < limit && lineEnd >= 0 && lineEnd < limit) end = lineEnd + 1;
      cursor.insertText(pending_.mid(done_, end - done_));
      done_ = end;
    }
    pane_.verticalScrollBar()->setValue(pane_.verticalScrollBar()->maximum());
    if (done_ < limit) frame_.start(0);
  }

 public:
  QPlainTextEdit pane_;

 private:
  QString pending_;
  qsizetype done_ = 0;
  bool ended_ = false;
  QTimer frame_;
};

// Runs the script through the runner, handing each piece to `sink`, until the child ended and
// `settled` says that all it wrote is in (`end` is told when the child ended); `shown` then
// says how much is there. The time includes all of it. A zero-interval timer fires at every
// turn of the event loop; the longest gap between two of its firings is the longest frame the
// window would have had. Complains when the output did not arrive whole.
TRun RunnerRun(const TProcessCommand& command, qint64 bytes,
               const std::function<void(const QString&)>& sink, const std::function<void()>& end,
               const std::function<bool()>& settled, const std::function<qint64()>& shown) {
  QElapsedTimer timer;
  timer.start();
  TPHPCLIThread runner(command, std::nullopt);
  QEventLoop loop;
  bool ended = false;
  TRun run;
  QObject::connect(&runner, &TProcessRunner::output, &runner, [&](const QString& text, bool) {
    ++run.pieces;
    sink(text);
  });
  QObject::connect(&runner, &TProcessRunner::done, &runner, [&] {
    ended = true;
    end();
  });
  QElapsedTimer turn;
  QTimer frame;
  frame.setInterval(0);
  QObject::connect(&frame, &QTimer::timeout, [&] {
    run.longestTurnMs = std::max(run.longestTurnMs, turn.nsecsElapsed() / 1e6);
    turn.start();
    if (ended && settled()) loop.quit();
  });
  turn.start();
  frame.start();
  runner.Start();
  loop.exec();
  const qint64 total = shown();
  run.ms = timer.nsecsElapsed() / 1e6;
  if (total != bytes) std::fprintf(stderr, "incomplete output: %lld\n", (long long)total);
  return run;
}

void Report(const char* name, const std::vector<double>& ms, double base) {
  std::printf("%-40s min %8.0f ms  median %8.0f ms  ratio %.2f\n", name,
              *std::min_element(ms.begin(), ms.end()), Median(ms), Median(ms) / base);
}

void Report(const char* name, const std::vector<TRun>& runs, double base) {
  std::vector<double> ms, turns, pieces, paints;
  for (const TRun& run : runs) {
    ms.push_back(run.ms);
    turns.push_back(run.longestTurnMs);
    pieces.push_back(run.pieces);
    paints.push_back(run.paints);
  }
  Report(name, ms, base);
  std::printf("%-40s longest frame %.1f ms (worst run), %.1f ms (median run), %.0f reads", "",
              *std::max_element(turns.begin(), turns.end()), Median(turns), Median(pieces));
  if (Median(paints) > 0) std::printf(", %.0f paints", Median(paints));
  std::printf("\n");
}

}  // namespace

// An optional argument sets the output's size in MiB (50 by default), for profiling a smaller
// run.
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const qint64 mib = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const qint64 bytes = mib * 1024 * 1024;
  const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
  QTemporaryDir dir;
  const QString script = dir.filePath(QStringLiteral("print.php"));
  QFile file(script);
  if (php.isEmpty() || !file.open(QIODevice::WriteOnly) ||
      file.write(Script(bytes / kLineBytes)) < 0) {
    return 1;
  }
  file.close();
  TProcessCommand command;
  QString error;
  if (!PhpScriptCommand(php, QString(), script, &command, &error)) return 1;

  std::vector<double> devNull, toCat, toReader;
  std::vector<TRun> toString, before, after;
  for (int i = 0; i < kRuns; ++i) {
    devNull.push_back(DevNullMs(command));
    toCat.push_back(PipeToCatMs(command));
    toReader.push_back(PipeReaderMs(command, bytes));

    QString text;
    toString.push_back(RunnerRun(
        command, bytes, [&](const QString& piece) { text += piece; }, [] {}, [] { return true; },
        [&] { return qint64(text.size()); }));

    {
      TDocumentPane pane;
      TPaintCounter counter(pane.pane_.viewport());
      before.push_back(RunnerRun(
          command, bytes, [&](const QString& piece) { pane.Append(piece); }, [&] { pane.Finish(); },
          [&] { return pane.Settled(); }, [&] { return pane.Shown(); }));
      before.back().paints = counter.paints;
    }

    // The window's pane, fed as the launcher feeds it.
    {
      TOutputView pane;
      pane.resize(800, 300);
      pane.show();
      TPaneAppender appender(&pane, nullptr);
      TPaintCounter counter(pane.viewport());
      after.push_back(RunnerRun(
          command, bytes, [&](const QString& piece) { appender.Append(piece); }, [] {},
          [&] { return !appender.HasPending(); }, [&] { return qint64(pane.Text().Size()); }));
      after.back().paints = counter.paints;
    }
  }
  const double base = Median(devNull);
  std::printf("%lld MiB of PHP output, %d runs each\n", (long long)mib, kRuns);
  Report("php > /dev/null", devNull, base);
  Report("php | cat > /dev/null", toCat, base);
  Report("php | TOutputPipe", toReader, base);
  Report("runner -> QString", toString, base);
  Report("before: runner -> QPlainTextEdit", before, base);
  Report("now: runner -> TOutputView", after, base);
  return 0;
}
