// The language server in the real editor (offscreen), on the 3,000-line file of the generated
// project of 500 PHP files (php_project.h), with the intelephense the build installs:
// - completion: from the keystroke ">" of "$this->" to the completion list showing, against a
//   bare TLspClient that makes the same change and asks the same question at the same place;
//   medians over many keystrokes, and their ratio;
// - typing (first, on a fresh server): 1,000 characters typed into the file while the server
//   indexes the project and answers the completions and hints the typing asks for, and the
//   longest time the event loop took for one turn meanwhile (the frame time).
// See README.md.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/main_window.h"
#include "codeintel/code_intelligence.h"
#include "codeintel/editor_completion.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "lsp/language_server_command.h"
#include "lsp/lsp_client.h"
#include "median.h"
#include "php_project.h"

namespace {

constexpr int kFiles = 500;
constexpr int kBigFileLines = 3000;

constexpr int kKeystrokes = 60;
constexpr int kWarmUp = 5;
constexpr int kTyped = 1000;
constexpr int kWaitMs = 120000;
// One keystroke each this often: a fast typist.
constexpr int kKeystrokeMs = 8;
// Turns of the event loop are counted by length up to this many 10 µs buckets (the last holds
// all the longer ones).
constexpr size_t kFrameBuckets = 10000;

int Fail(const char* message) {
  std::fprintf(stderr, "editor_code_intelligence: %s\n", message);
  return 1;
}

// Runs the event loop until `done` says so (checked at every turn of the loop) or `ms` pass.
// Unlike QTest::qWaitFor it never sleeps between turns, which would add to every time taken.
bool Await(const std::function<bool()>& done, int ms) {
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  poll.start();
  loop.exec();
  return done();
}

// The bare client: the same change and question as the editor's keystroke, answered.
bool BareClientTimes(const TPhpProject& project, std::vector<double>& times) {
  // The workspace the editor gives the server for a file outside any project: its folder.
  TLspClient client(LanguageServerCommand(QString()), QFileInfo(project.bigFile).absolutePath());
  client.Start();
  client.OpenDocument(project.bigFile, QStringLiteral("php"), project.bigText);
  // "$this-", and the ">" typed each time.
  const TLspPosition after = project.memberAccess;
  const TLspPosition end{after.line, after.character - 1};
  client.ChangeDocument(project.bigFile, {end, after}, QString());
  for (int i = 0; i < kWarmUp + kKeystrokes; ++i) {
    bool answered = false;
    int items = 0;
    QElapsedTimer timer;
    timer.start();
    client.ChangeDocument(project.bigFile, {end, end}, QStringLiteral(">"));
    client.Completion(project.bigFile, after, &client, [&](const TLspCompletionList& list) {
      answered = true;
      items = int(list.items.size());
    });
    if (!Await([&] { return answered; }, kWaitMs)) return false;
    const double ms = timer.nsecsElapsed() / 1e6;
    client.ChangeDocument(project.bigFile, {end, after}, QString());
    // The first answers come while the project is read: they do not count, nor do empty ones.
    if (items == 0) {
      --i;
      continue;
    }
    if (i >= kWarmUp) times.push_back(ms);
  }
  return true;
}

// Opens the big file in `window` (its folder is the server's workspace), the caret after the
// "$this-" of its unfinished member access.
Tfeditor* OpenBigFile(Tfmain& window, const TPhpProject& project) {
  if (!window.OpenEditableFile(project.bigFile)) return nullptr;
  Tfeditor* editor = window.FileManager()->ActiveEditor();
  QsciScintilla* control = editor->SynEditor();
  control->setFocus();
  control->setCursorPosition(project.memberAccess.line, project.memberAccess.character);
  QTest::keyClick(control, Qt::Key_Backspace);
  return editor;
}

// Shows `window` and opens the big file in it (OpenBigFile); null when either fails.
Tfeditor* ShowBigFile(Tfmain& window, const TPhpProject& project) {
  window.resize(1200, 800);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return nullptr;
  return OpenBigFile(window, project);
}

bool EditorTimes(const TPhpProject& project, std::vector<double>& times) {
  Tfmain window;
  Tfeditor* editor = ShowBigFile(window, project);
  if (!editor) return false;
  TCodeIntelligence* intelligence = window.CodeIntelligence();
  if (!Await([&] { return intelligence->IsSynced(editor) && intelligence->Client(); }, kWaitMs)) {
    return false;
  }
  QsciScintilla* control = editor->SynEditor();
  TEditorCompletion* completion = TEditorCompletion::Of(editor);
  QElapsedTimer timer;
  double shownAfter = -1;
  QObject::connect(completion, &TEditorCompletion::listShown,
                   [&] { shownAfter = timer.nsecsElapsed() / 1e6; });
  for (int i = 0; i < kWarmUp + kKeystrokes; ++i) {
    shownAfter = -1;
    timer.start();
    QTest::keyClick(control, '>');
    // An empty answer shows nothing: while the project is read, the keystroke is tried again.
    const bool shown = Await([&] { return shownAfter >= 0; }, 3000);
    QTest::keyClick(control, Qt::Key_Escape);
    QTest::keyClick(control, Qt::Key_Backspace);
    if (!shown) {
      if (timer.elapsed() > kWaitMs) return false;
      --i;
      continue;
    }
    if (i >= kWarmUp) times.push_back(shownAfter);
  }
  return true;
}

// The longest turn of the event loop while 1,000 characters are typed, one every few
// milliseconds, into the big file of a project the server has only begun to read.
bool LongestFrame(const TPhpProject& project, double& longest, double& median) {
  Tfmain window;
  Tfeditor* editor = ShowBigFile(window, project);
  if (!editor) return false;
  TCodeIntelligence* intelligence = window.CodeIntelligence();
  // The server has started (it reads the project now) and knows the document.
  if (!Await([&] { return intelligence->Client(); }, kWaitMs)) return false;
  QsciScintilla* control = editor->SynEditor();
  control->SendScintilla(QsciScintilla::SCI_LINEEND);
  QTest::keyClick(control, Qt::Key_Return);

  // Words, members, calls and their arguments, line by line: what asks for completion and hints.
  const QString pattern = QStringLiteral("$this->item(12, 'x');\n$total = count($list);\n");
  QElapsedTimer clock;
  clock.start();
  // Counted into buckets of 10 µs rather than kept one by one: growing a vector of millions of
  // turns would copy it within a turn now and then, and that turn would count as a long frame.
  std::vector<qint64> buckets(kFrameBuckets, 0);
  qint64 frames = 0;
  double longestTurn = 0;
  qint64 last = clock.nsecsElapsed();
  QTimer frame;
  frame.setInterval(0);
  QObject::connect(&frame, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    const double ms = (now - last) / 1e6;
    longestTurn = std::max(longestTurn, ms);
    ++buckets[std::min<size_t>(size_t(ms * 100), kFrameBuckets - 1)];
    ++frames;
    last = now;
  });
  int typed = 0;
  QTimer keys;
  keys.setInterval(kKeystrokeMs);
  QObject::connect(&keys, &QTimer::timeout, [&] {
    const QChar c = pattern.at(typed % pattern.size());
    if (c == QLatin1Char('\n')) {
      // A list that shows is left as Esc leaves it, so Enter makes a new line.
      if (control->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE)) {
        QTest::keyClick(control, Qt::Key_Escape);
      }
      QTest::keyClick(control, Qt::Key_Return);
    } else {
      QTest::keyClick(control, c.toLatin1());
    }
    if (++typed == kTyped) keys.stop();
  });
  frame.start();
  keys.start();
  const bool done = Await([&] { return typed == kTyped; }, kWaitMs);
  frame.stop();
  if (!done || frames == 0) return false;
  longest = longestTurn;
  qint64 counted = 0;
  for (size_t i = 0; i < buckets.size(); ++i) {
    counted += buckets[i];
    if (2 * counted >= frames) {
      median = double(i) / 100;
      break;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir configuration;
  if (!configuration.isValid()) return Fail("no temporary folder");
  qputenv("XDG_CONFIG_HOME", configuration.path().toLocal8Bit());
  QApplication app(argc, argv);
  if (LanguageServerCommand(QString()).isEmpty()) {
    return Fail("no language server: ./build.sh installs intelephense");
  }
  QTemporaryDir folder;
  TPhpProject project;
  if (!WritePhpProject(folder.path(), kFiles, kBigFileLines, project)) {
    return Fail("the project could not be written");
  }

  double longest = 0;
  double median = 0;
  if (!LongestFrame(project, longest, median)) return Fail("typing did not finish");
  std::printf("Typing %d characters while the server indexes and answers:\n", kTyped);
  std::printf("  longest frame %.2f ms (median %.2f ms); goal <= 16 ms: %s\n", longest, median,
              longest <= 16 ? "met" : "missed");

  std::vector<double> bare;
  if (!BareClientTimes(project, bare)) return Fail("the bare client got no answers");
  std::vector<double> editor;
  if (!EditorTimes(project, editor)) return Fail("the editor showed no list");
  const double bareMedian = Median(bare);
  const double editorMedian = Median(editor);
  std::printf("Keystroke to completion list, %d keystrokes, 3,000-line file of 500:\n",
              kKeystrokes);
  std::printf("  editor median %.2f ms, bare client median %.2f ms, ratio %.2f\n", editorMedian,
              bareMedian, bareMedian > 0 ? editorMedian / bareMedian : 0.0);
  std::printf("  goal: editor <= 1.2 x bare + 5 ms = %.2f ms: %s\n", 1.2 * bareMedian + 5,
              editorMedian <= 1.2 * bareMedian + 5 ? "met" : "missed");
  return 0;
}
