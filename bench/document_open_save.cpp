// Opening and showing a 20 MB PHP file in an editor tab, and saving it, as the program does it
// (TFileManager with a real QScintilla editor, offscreen). Prints minimum and median of several
// runs in milliseconds; bench/documents.sh sets them beside reading the same bytes with cat.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "php_source.h"

namespace {

constexpr qsizetype kFileSize = 20 * 1024 * 1024;
constexpr int kRuns = 5;

QByteArray phpSource() {
  const QByteArray block = PhpSourceBlock();
  QByteArray source;
  source.reserve(kFileSize + block.size());
  while (source.size() < kFileSize) source += block;
  return source;
}

double median(QList<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QTemporaryDir folder;
  // A path given on the command line is kept, so a script can time reading it with cat.
  const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : folder.filePath("big.php");
  if (!QFile::exists(path)) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(phpSource()) < kFileSize) return 1;
  }

  QTabWidget tabs;
  tabs.resize(1280, 800);
  tabs.show();
  if (!QTest::qWaitForWindowExposed(&tabs)) return 1;
  TFileManager files(&tabs, nullptr, &tabs);

  QList<double> openTimes;
  QList<double> saveTimes;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer timer;
    timer.start();
    if (!files.OpenFile(path)) return 1;
    files.ActiveEditor()->repaint();  // shown: laid out and painted once
    QCoreApplication::processEvents();
    openTimes << timer.nsecsElapsed() / 1e6;

    files.ActiveEditor()->SetModified(true);
    timer.restart();
    if (!files.SaveActive()) return 1;
    saveTimes << timer.nsecsElapsed() / 1e6;
    files.CloseActive();
  }
  std::printf("file: %lld bytes\n", static_cast<long long>(QFile(path).size()));
  std::printf("open and show: min %.1f ms, median %.1f ms\n",
              *std::min_element(openTimes.begin(), openTimes.end()), median(openTimes));
  std::printf("save:          min %.1f ms, median %.1f ms\n",
              *std::min_element(saveTimes.begin(), saveTimes.end()), median(saveTimes));
  return 0;
}
