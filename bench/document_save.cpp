// Saving a 50 MB PHP document as the Save command does it (TFileManager with a real QScintilla
// editor, offscreen), beside `cp` of the same bytes, alternately in the same run. The save's time
// runs from the command to the report that the file is written (documentSaved). While each
// save runs, a zero-interval timer notes every pass of the event loop: the longest gap between
// two passes is the longest frame the window could not paint. Prints medians of several runs.
// `ansi` on the command line makes the file Windows-1252, which the save encodes; `edit` types a
// character while each save runs, so the editor keeps the rest of the text for the save (a copy
// on the UI thread) before the character goes in.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "median.h"
#include "php_source.h"

namespace {

constexpr qsizetype kFileSize = 50 * 1000 * 1000;
constexpr int kRuns = 21;

QByteArray phpSource(bool windows1252) {
  const QByteArray block = PhpSourceBlock(windows1252);
  QByteArray source;
  source.reserve(kFileSize + block.size());
  while (source.size() < kFileSize) source += block;
  return source;
}

// Milliseconds that `cp` takes to copy `from` over `to`, which exists after the first run: it
// replaces a file of the same size, as the save does. Includes starting cp (about 1 ms).
double copyTime(const QString& from, const QString& to) {
  QElapsedTimer timer;
  timer.start();
  if (QProcess::execute(QStringLiteral("cp"), {from, to}) != 0) return -1;
  return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  bool windows1252 = false;
  bool edit = false;
  for (int i = 1; i < argc; ++i) {
    windows1252 = windows1252 || qstrcmp(argv[i], "ansi") == 0;
    edit = edit || qstrcmp(argv[i], "edit") == 0;
  }
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("big.php"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(phpSource(windows1252)) < kFileSize) {
      return 1;
    }
  }

  QTabWidget tabs;
  tabs.resize(1280, 800);
  tabs.show();
  if (!QTest::qWaitForWindowExposed(&tabs)) return 1;
  TFileManager files(&tabs, nullptr, &tabs);
  if (!files.OpenFile(path)) return 1;
  files.ActiveEditor()->repaint();
  QCoreApplication::processEvents();

  QElapsedTimer clock;
  clock.start();
  qint64 lastPass = 0;
  qint64 longestGap = 0;
  QTimer passes;
  passes.setInterval(0);
  QObject::connect(&passes, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longestGap = std::max(longestGap, now - lastPass);
    lastPass = now;
  });

  qint64 end = 0;
  bool saved = false;
  QObject::connect(&files, &TFileManager::documentSaved, [&] {
    end = clock.nsecsElapsed();
    saved = true;
    // The pass after the save ends the last gap.
    QTimer::singleShot(0, [&] { passes.stop(); });
  });

  std::vector<double> saveTimes;
  std::vector<double> copyTimes;
  std::vector<double> frames;
  std::vector<double> ratios;  // each save against the cp just before it
  for (int run = 0; run < kRuns; ++run) {
    copyTimes.push_back(copyTime(path, folder.filePath(QStringLiteral("copy.php"))));
    files.ActiveEditor()->SetModified(true);
    saved = false;
    qint64 start = 0;
    passes.start();
    QTimer::singleShot(0, [&] {
      lastPass = clock.nsecsElapsed();
      longestGap = 0;
      start = clock.nsecsElapsed();
      if (!files.StartSaveActive()) std::exit(1);
      if (edit) {
        QTimer::singleShot(1, [&] { files.ActiveEditor()->InsertText(QStringLiteral("x")); });
      }
    });
    while (!saved || passes.isActive())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    saveTimes.push_back((end - start) / 1e6);
    ratios.push_back(saveTimes.back() / copyTimes.back());
    frames.push_back(longestGap / 1e6);
  }
  const double save = Median(saveTimes);
  const double copy = Median(copyTimes);
  std::printf("%s%s, %lld bytes, %d runs, medians\n", windows1252 ? "ANSI" : "UTF-8",
              edit ? ", typed while it saves" : "", static_cast<long long>(QFile(path).size()),
              kRuns);
  std::printf("cp:            %.1f ms\n", copy);
  std::printf("save:          %.1f ms\n", save);
  std::printf("save / cp:     %.2f (of the medians), %.2f (median of each run's)\n", save / copy,
              Median(ratios));
  std::printf("longest frame: %.1f ms (max %.1f ms)\n", Median(frames),
              *std::max_element(frames.begin(), frames.end()));
  return 0;
}
