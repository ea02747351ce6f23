// One step with 1,000 variables in scope: from the F8 key press in the main window to the
// watches and the call stack holding the new break, against the time Debian's php with Xdebug
// takes to answer the same commands (step_over, stack_get, context_get of the three contexts,
// after the same session settings) to a bare client that sends each after the previous answer
// and only reads the bytes. And a value hint: from the moment the mouse has rested on a variable
// long enough to the popup showing its value, against one property_get round trip of the bare
// client. Prints the minimum and median of each and how they compare.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>

#include "app/main_window.h"
#include "base/dbgp_limits.h"
#include "debug_environment.h"
#include "debugger/break_inspector.h"
#include "debugger/value_popup.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "running/run_dialog.h"
#include "settings/app_settings.h"
#include "widgets/output_view.h"

namespace {

constexpr int kVariables = 1000;
constexpr int kSteps = 40;
constexpr int kHovers = 15;
// Hovered in turn at the first break: the two lines above it.
const char* const kHovered[] = {"$v998", "$v999"};
constexpr int kWaitMs = 30000;

// 1,000 variables, then one line per step.
QByteArray Script(int* firstStepLine) {
  QByteArray php = "<?php\n";
  for (int i = 0; i < kVariables; ++i) {
    php += "$v" + QByteArray::number(i) + " = " + QByteArray::number(i) + ";\n";
  }
  *firstStepLine = kVariables + 2;
  php += "$k = 0;\n";
  for (int i = 0; i < kSteps + 5; ++i) php += "$k = $k + 1;\n";
  return php + "echo $k, \"\\n\";\n";
}

int Fail(const char* message) {
  std::fprintf(stderr, "step_watches: %s\n", message);
  return 1;
}

// Reads until one whole packet (length, zero, XML, zero) has arrived; false on a timeout.
bool ReadPacket(QTcpSocket& socket, QByteArray& buffer) {
  for (;;) {
    const qsizetype first = buffer.indexOf('\0');
    if (first >= 0) {
      const qsizetype second = buffer.indexOf('\0', first + 1);
      if (second >= 0) {
        buffer.remove(0, second + 1);
        return true;
      }
    }
    if (!socket.waitForReadyRead(kWaitMs)) return false;
    buffer += socket.readAll();
  }
}

struct TFigures {
  double min = 0;
  double median = 0;
};

TFigures Summarise(QList<double> times) {
  std::sort(times.begin(), times.end());
  const qsizetype n = times.size();
  return {times.first(), n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2};
}

struct TTimes {
  QList<double> steps;
  QList<double> hovers;
};

// The floor: Xdebug answering the same commands to a client that does nothing else. It runs
// beside the window, one step of each in turn, so that both see the machine in the same state.
class TBareClient {
 public:
  ~TBareClient() {
    if (socket_) socket_->abort();
    process_.kill();
    process_.waitForFinished();
  }

  // Starts php on the script with the IDE's session settings and runs it to the break.
  bool Start(const QString& php, const QString& script, int line) {
    if (!server_.listen(QHostAddress::LocalHost)) return false;
    process_.setProcessEnvironment(DebugEnvironment(server_.serverPort()));
    process_.start(php, {QStringLiteral("-f"), script});
    if (!server_.waitForNewConnection(kWaitMs)) return false;
    socket_ = server_.nextPendingConnection();
    if (!ReadPacket(*socket_, buffer_)) return false;
    // The IDE's session settings: they decide how much Xdebug writes for each variable.
    const TDbgpLimits limits;
    const QList<QByteArray> settings = {
        "feature_set -n extended_properties -v 1",
        "feature_set -n max_children -v " + QByteArray::number(limits.maxChildren),
        "feature_set -n max_depth -v " + QByteArray::number(limits.maxDepth),
        "feature_set -n max_data -v " + QByteArray::number(limits.maxData),
        "feature_set -n breakpoint_include_return_value -v 1",
        "stdout -c 1",
    };
    for (const QByteArray& setting : settings) {
      if (!Send(setting)) return false;
    }
    const QByteArray uri = QUrl::fromLocalFile(script).toEncoded();
    return Send("breakpoint_set -t line -f " + uri + " -n " + QByteArray::number(line)) &&
           Send("run");
  }

  // One step and what the watches need, in ms; a negative time when an answer did not come.
  double Step() {
    QElapsedTimer clock;
    clock.start();
    const bool answered = Send("step_over") && Send("stack_get") && Send("context_get -d 0 -c 0") &&
                          Send("context_get -d 0 -c 1") && Send("context_get -d 0 -c 2");
    return answered ? double(clock.nsecsElapsed()) / 1e6 : -1;
  }

  // One property_get of a variable, in ms; negative when it was not answered.
  double Get(const char* variable) {
    QElapsedTimer clock;
    clock.start();
    const bool answered = Send(QByteArray("property_get -n ") + variable + " -d 0 -p 0");
    return answered ? double(clock.nsecsElapsed()) / 1e6 : -1;
  }

 private:
  bool Send(const QByteArray& command) {
    socket_->write(command + " -i " + QByteArray::number(++id_) + '\0');
    return ReadPacket(*socket_, buffer_);
  }

  QTcpServer server_;
  QProcess process_;
  QTcpSocket* socket_ = nullptr;
  QByteArray buffer_;
  int id_ = 0;
};

// Where the mouse rests on `word` of `line` (1-based) in the editor's viewport.
QPoint PointOn(QsciScintilla* text, int line, const char* word) {
  const int column = int(text->text(line - 1).indexOf(QLatin1String(word))) + 2;
  const long position = text->positionFromLineIndex(line - 1, column);
  const int x = int(text->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, position));
  const int y = int(text->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position));
  return {x + 1, y + text->textHeight(line - 1) / 2};
}

// Times value hints: from the moment the hint timer fires (the mouse has rested) to the popup
// being shown.
class THintClock final : public QObject {
 public:
  QElapsedTimer clock;
  double elapsed = 0;
  QEventLoop* loop = nullptr;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Timer && watched->objectName() == QLatin1String("varhinttimer")) {
      clock.start();
    } else if (event->type() == QEvent::Show && qobject_cast<TValuePopup*>(watched) &&
               clock.isValid()) {
      elapsed = double(clock.nsecsElapsed()) / 1e6;
      clock.invalidate();
      if (loop) loop->exit(0);
    }
    return false;
  }
};

bool Hover(Tfeditor* editor, int breakLine, TBareClient& bare, TTimes& bareTimes,
           QList<double>& times) {
  QsciScintilla* text = editor->SynEditor();
  THintClock hints;
  QEventLoop loop;
  hints.loop = &loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] { loop.exit(1); });
  qApp->installEventFilter(&hints);
  bool shown = true;
  for (int i = 0; i < kHovers && shown; ++i) {
    bareTimes.hovers << bare.Get(kHovered[i % 2]);
    // Onto the other variable: the popup of the last one goes, and the timer starts again.
    QTest::mouseMove(text->viewport(), PointOn(text, breakLine - 2 + i % 2, kHovered[i % 2]));
    limit.start(kWaitMs);
    shown = loop.exec() == 0;
    limit.stop();
    times << hints.elapsed;
  }
  qApp->removeEventFilter(&hints);
  return shown;
}

// The IDE: F8 in the main window until the watches show the new context.
bool Window(const QString& php, const QString& script, int line, TBareClient& bare,
            TTimes& bareTimes, TTimes& times) {
  Tfmain window;
  appSettings.phpCli = php;
  // An empty php.ini: Debian's conf.d loads Xdebug and the environment makes it connect.
  appSettings.phpIni = QFileInfo(script).dir().filePath(QStringLiteral("php.ini"));
  QFile(appSettings.phpIni).open(QIODevice::WriteOnly);
  appSettings.phpExtensions = QStringLiteral(".php");
  appSettings.xdebugHost = QStringLiteral("127.0.0.1");
  {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) return false;
    appSettings.xdebugPort = probe.serverPort();
  }
  window.show();
  if (!QTest::qWaitForWindowExposed(&window) || !window.OpenEditableFile(script)) return false;
  Tfeditor* editor = window.FileManager()->ActiveEditor();
  editor->GotoLine(line);
  window.ScheduleActionUpdate();
  QTest::qWait(20);
  window.action(QStringLiteral("actToggleBreakpoint"))->trigger();
  if (!window.Debugger()->HasBreakpoints()) return false;

  QTimer answerDialog;
  QObject::connect(&answerDialog, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<Tfrun*>(QApplication::activeModalWidget())) {
      dialog->rbphpcli->click();
      dialog->btnok->click();
    }
  });
  answerDialog.start(20);
  window.action(QStringLiteral("actDebugRun"))->trigger();
  answerDialog.stop();
  // The offscreen platform has no window manager to give the window back its focus.
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) return false;

  // An event loop that ends when the break is inspected: QTest's waits poll every
  // 10 ms, which would swamp what is measured.
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] { loop.exit(1); });
  QElapsedTimer clock;
  double elapsed = 0;
  // Connected after the watches: it runs once they hold the context.
  QObject::connect(window.Inspector(), &TBreakInspector::inspected, &window, [&] {
    if (clock.isValid()) elapsed = double(clock.nsecsElapsed()) / 1e6;
    loop.exit(0);
  });
  const auto waitForContext = [&] {
    limit.start(kWaitMs);
    const bool arrived = loop.exec() == 0;
    limit.stop();
    return arrived;
  };
  if (!waitForContext()) {
    std::fprintf(stderr, "no break; php said: %s\n",
                 qPrintable(window.controls().mmcli->toPlainText().left(500)));
    return false;
  }
  // The watches show the scopes as groups: the variables are the rows under Locals.
  const QAbstractItemModel* watches = window.controls().sg->model();
  const QModelIndexList locals = watches->match(watches->index(0, 0), Qt::DisplayRole,
                                                QStringLiteral("Locals"), 1, Qt::MatchExactly);
  const int variables = locals.isEmpty() ? 0 : watches->rowCount(locals.first());
  if (variables < kVariables) {
    std::fprintf(stderr, "%d variables\n", variables);
    return false;
  }
  QTest::qWait(50);  // the window settles: the action states follow the break
  if (!Hover(editor, line, bare, bareTimes, times.hovers)) {
    std::fprintf(stderr, "no value hint showed\n");
    return false;
  }

  for (int i = 0; i < kSteps; ++i) {
    bareTimes.steps << bare.Step();
    editor->SynEditor()->setFocus();
    clock.start();
    QTest::keyClick(editor->SynEditor(), Qt::Key_F8);
    if (!waitForContext()) {
      std::fprintf(stderr, "step %d did not come back\n", i);
      return false;
    }
    times.steps << elapsed;
    clock.invalidate();
    QTest::qWait(1);  // the window paints and updates its commands, as between key presses
  }
  window.action(QStringLiteral("actDebugStop"))->trigger();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window reads and writes its configuration: never the user's.
  QTemporaryDir configuration;
  qputenv("XDG_CONFIG_HOME", configuration.path().toLocal8Bit());
  QApplication app(argc, argv);
  const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
  if (php.isEmpty()) return Fail("php is not installed");
  QTemporaryDir folder;
  const QString script = folder.filePath(QStringLiteral("steps.php"));
  int line = 0;
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly) || file.write(Script(&line)) < 0) {
    return Fail("cannot write the script");
  }
  file.close();

  TBareClient client;
  if (!client.Start(php, script, line)) return Fail("the bare client got no break");
  TTimes bare;
  TTimes ide;
  if (!Window(php, script, line, client, bare, ide)) return Fail("the window did not step");
  if (bare.steps.contains(-1) || bare.hovers.contains(-1)) {
    return Fail("the bare client missed an answer");
  }

  const TFigures floor = Summarise(bare.steps);
  const TFigures window = Summarise(ide.steps);
  std::printf("one step with %d variables, %d steps:\n", kVariables, kSteps);
  std::printf("  Xdebug to a bare client: min %.2f ms, median %.2f ms\n", floor.min, floor.median);
  std::printf("  F8 to refreshed watches: min %.2f ms, median %.2f ms\n", window.min,
              window.median);
  std::printf("  ratio of the medians: %.2f\n", window.median / floor.median);
  const TFigures roundTrip = Summarise(bare.hovers);
  const TFigures hint = Summarise(ide.hovers);
  std::printf("value hint of a variable, %d hovers:\n", kHovers);
  std::printf("  property_get to a bare client: min %.2f ms, median %.2f ms\n", roundTrip.min,
              roundTrip.median);
  std::printf("  hint timer to popup shown: min %.2f ms, median %.2f ms\n", hint.min, hint.median);
  std::printf("  beyond the round trip (medians): %.2f ms\n", hint.median - roundTrip.median);
  return 0;
}
