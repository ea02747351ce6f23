// Copying a generated project of 10,000 small files in 1,000 folders through TFileCopyThread,
// against `cp -r` of the same tree. See README.md.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "median.h"
#include "project/file_copy_thread.h"

namespace {

constexpr int kRuns = 5;
constexpr int kTopFolders = 100;
constexpr int kSubFolders = 9;  // 100 + 100 * 9 = 1,000 folders
constexpr int kFilesPerFolder = 10;
// (100 + 100 * 9) * 10 = 10,000, the count each copy is checked against. It holds only while
// MakeProject calls FillFolder exactly once per folder.
constexpr int kFiles = (kTopFolders + kTopFolders * kSubFolders) * kFilesPerFolder;

bool WriteFile(const QString& path, int size) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'p')) == size;
}

// `serial` runs on from folder to folder through the reference, while the file names start again
// at file0.php in each one.
bool FillFolder(const QString& folder, int& serial) {
  if (!QDir().mkpath(folder)) return false;
  // Serial 0 gives 200 bytes, 1 gives 597 and 10 gives 200 + 3970 % 3900 = 270; the largest
  // possible size is 4,099.
  for (int i = 0; i < kFilesPerFolder; ++i, ++serial) {
    // 200 bytes to 4 KB, as PHP scripts, styles and small images are.
    if (!WriteFile(folder + QStringLiteral("/file%1.php").arg(i), 200 + serial * 397 % 3900)) {
      return false;
    }
  }
  return true;
}

bool MakeProject(const QString& root) {
  int serial = 0;
  for (int top = 0; top < kTopFolders; ++top) {
    const QString folder = root + QStringLiteral("/module%1").arg(top);
    if (!FillFolder(folder, serial)) return false;
    for (int sub = 0; sub < kSubFolders; ++sub) {
      if (!FillFolder(folder + QStringLiteral("/part%1").arg(sub), serial)) return false;
    }
  }
  return true;
}

// Counts files at any depth, hidden ones too, but not folders, so the result compares directly
// with kFiles.
int CountFiles(const QString& root) {
  int count = 0;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    ++count;
  }
  return count;
}

// The worker with its signals queued to this thread, as the dialog receives them; the time
// runs until its end has arrived here. `reports` counts the file counts that arrived.
double WorkerMs(const QString& source, const QString& target, int& reports) {
  TCopyJob job{source + QLatin1Char('/'), QStringLiteral("Bench"), target + QLatin1Char('/'),
               QStringLiteral("Bench"), true};
  QElapsedTimer timer;
  timer.start();
  TFileCopyThread worker(job);
  QEventLoop loop;
  bool ok = false;
  // `loop` as the context object makes these lambdas run in this thread, so `ok` and `reports`
  // need no lock.
  QObject::connect(&worker, &TFileCopyThread::copyStatus, &loop, [&](const QString&, bool box) {
    if (box) worker.Acknowledge();
  });
  reports = 0;
  // A call with `isMaximum` set does not carry a file count, so it is left out.
  QObject::connect(&worker, &TFileCopyThread::copyProgress, &loop,
                   [&](int, bool isMaximum) { reports += isMaximum ? 0 : 1; });
  QObject::connect(&worker, &TFileCopyThread::copyDone, &loop, [&](bool success) {
    ok = success;
    loop.quit();
  });
  // Started only after the connections are made, so no signal is missed. A copyDone queued before
  // exec() is delivered once the loop runs, so its quit() is not lost.
  worker.start();
  loop.exec();
  const double ms = timer.nsecsElapsed() / 1e6;
  if (!ok) std::fprintf(stderr, "the worker reported a failure\n");
  return ms;
}

// `target` must not exist yet: cp -r would otherwise put the tree inside it, as target/project.
// The time includes starting the process.
double CpMs(const QString& source, const QString& target) {
  QElapsedTimer timer;
  timer.start();
  QProcess cp;
  cp.start(QStringLiteral("cp"), {QStringLiteral("-r"), source, target});
  cp.waitForFinished(-1);
  const double ms = timer.nsecsElapsed() / 1e6;
  if (cp.exitCode() != 0) std::fprintf(stderr, "cp failed\n");
  return ms;
}

void Report(const char* name, const std::vector<double>& ms, double base) {
  std::printf("%-22s min %8.1f ms  median %8.1f ms  ratio %.2f\n", name,
              *std::min_element(ms.begin(), ms.end()), Median(ms), Median(ms) / base);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("project"));
  if (!dir.isValid() || !MakeProject(source)) {
    std::fprintf(stderr, "cannot generate the project\n");
    return 1;
  }
  std::vector<double> worker, cp;
  int reports = 0;
  for (int run = 0; run < kRuns; ++run) {
    // Alternating, so a slow phase of the machine does not fall on one side only.
    const QString byWorker = dir.filePath(QStringLiteral("worker%1").arg(run));
    worker.push_back(WorkerMs(source, byWorker, reports));
    const QString byCp = dir.filePath(QStringLiteral("cp%1").arg(run));
    cp.push_back(CpMs(source, byCp));
    // Checked after both timings, so walking the trees costs neither side anything. It also stops
    // the benchmark when a copy that only printed a failure left files out.
    if (CountFiles(byWorker) != kFiles || CountFiles(byCp) != kFiles) {
      std::fprintf(stderr, "incomplete copy\n");
      return 1;
    }
    // Removed before the next run, so the disk holds at most the source and two copies.
    QDir(byWorker).removeRecursively();
    QDir(byCp).removeRecursively();
  }
  std::printf("%d files in %d folders, %d runs each\n", kFiles,
              kTopFolders + kTopFolders * kSubFolders, kRuns);
  const double base = Median(cp);
  Report("cp -r", cp, base);
  Report("TFileCopyThread", worker, base);
  // WorkerMs resets `reports` on each call, so it belongs to the last run, as worker.back() does.
  // A run of 800 ms would give 800 / 16 = 50 frames.
  std::printf("file counts reported in the last run: %d (one a frame would be %.0f)\n", reports,
              worker.back() / 16.0);
  return 0;
}
