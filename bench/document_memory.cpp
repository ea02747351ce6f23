// Peak memory of opening (and then saving) a large file in the program: the main window as the
// program builds it, offscreen, the file opened as a file named on the command line is, shown
// and painted. Every figure comes from a process of its own (the kernel's peak resident set,
// VmHWM), set beside the peak of the same program that opens nothing and beside the goal of at
// most three times the file's size above that. See bench/README.md.
//
// Usage: document_memory            generates the files in a temporary folder and measures
//        document_memory --probe [open|save] [FILE]   one measurement (used by the above)
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <optional>

#include "app/application.h"
#include "app/main_window.h"
#include "php_source.h"

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr int kProbeTimeoutMs = 10 * 60 * 1000;

// The peak resident set of this process so far, in KiB.
qint64 PeakRssKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  }
  return -1;
}

// The child: the program's window, the file opened (and saved), then the peak printed.
int Probe(const QString& mode, const QString& path, int argc, char** argv) {
  TApplication app(argc, argv);
  Tfmain window;
  window.showMaximized();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  QElapsedTimer timer;
  timer.start();
  if (!path.isEmpty()) {
    window.OpenDroppedFiles({path});
    window.repaint();
    QCoreApplication::processEvents();
  }
  const qint64 openMs = timer.elapsed();
  if (mode == QLatin1String("save")) {
    auto* save = window.findChild<QAction*>(QStringLiteral("actFileSave"));
    if (!save) return 1;
    save->trigger();
  }
  std::printf("%lld %lld\n", static_cast<long long>(PeakRssKiB()), static_cast<long long>(openMs));
  return 0;
}

struct TFigure {
  qint64 peakKiB = 0;
  qint64 openMs = 0;
};

std::optional<TFigure> Measure(const QString& mode, const QString& path, const QString& config) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), config);
  child.setProcessEnvironment(environment);
  QStringList arguments{QStringLiteral("--probe"), mode};
  if (!path.isEmpty()) arguments << path;
  child.start(QCoreApplication::applicationFilePath(), arguments);
  if (!child.waitForFinished(kProbeTimeoutMs) || child.exitCode() != 0) {
    child.kill();
    child.waitForFinished();
    std::fprintf(stderr, "%s", child.readAllStandardError().constData());
    return std::nullopt;
  }
  const QList<QByteArray> numbers = child.readAllStandardOutput().trimmed().split(' ');
  if (numbers.size() != 2) return std::nullopt;
  return TFigure{numbers[0].toLongLong(), numbers[1].toLongLong()};
}

// `size` bytes of PHP source; with `ansi` the non-ASCII letters are Windows-1252 bytes, so the
// file is read as ANSI and converted, otherwise it is UTF-8.
bool WriteSource(const QString& path, qint64 size, bool ansi) {
  const QByteArray block = PhpSourceBlock(ansi);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QByteArray piece;
  while (piece.size() < kMiB) piece += block;
  for (qint64 written = 0; written < size; written += piece.size()) {
    const QByteArray part = piece.left(std::min<qint64>(piece.size(), size - written));
    if (file.write(part) != part.size()) return false;
  }
  return true;
}

double MiB(qint64 kib) { return double(kib) / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && qstrcmp(argv[1], "--probe") == 0) {
    return Probe(QString::fromLocal8Bit(argv[2]),
                 argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString(), argc, argv);
  }
  QCoreApplication app(argc, argv);
  QTemporaryDir folder;
  QTemporaryDir config;
  if (!folder.isValid() || !config.isValid()) return 1;

  const std::optional<TFigure> empty = Measure(QStringLiteral("open"), QString(), config.path());
  if (!empty) {
    std::fprintf(stderr, "the empty program could not be measured\n");
    return 1;
  }
  std::printf("empty program: peak %.1f MiB\n\n", MiB(empty->peakKiB));
  std::printf(
      "| file | size | action | peak | above empty | goal (3x size + empty) | ratio | open |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  struct TCase {
    const char* name;
    qint64 size;
    bool ansi;
  };
  const TCase cases[] = {
      {"UTF-8", 20 * kMiB, false}, {"UTF-8", 200 * kMiB, false}, {"ANSI", 200 * kMiB, true}};
  bool allWithinGoal = true;
  for (const TCase& source : cases) {
    const QString path = folder.filePath(
        QStringLiteral("%1-%2.php").arg(QLatin1String(source.name)).arg(source.size));
    if (!WriteSource(path, source.size, source.ansi)) return 1;
    for (const QString& mode : {QStringLiteral("open"), QStringLiteral("save")}) {
      const std::optional<TFigure> figure = Measure(mode, path, config.path());
      if (!figure) {
        std::fprintf(stderr, "%s %s: the probe failed\n", source.name, qPrintable(mode));
        return 1;
      }
      const double above = MiB(figure->peakKiB - empty->peakKiB);
      const double size = double(source.size) / kMiB;
      const double goal = 3 * size + MiB(empty->peakKiB);
      allWithinGoal = allWithinGoal && MiB(figure->peakKiB) <= goal;
      std::printf("| %s | %.0f MiB | %s | %.1f MiB | %.1f MiB | %.1f MiB | %.2f | %lld ms |\n",
                  source.name, size, qPrintable(mode), MiB(figure->peakKiB), above, goal,
                  above / size, static_cast<long long>(figure->openMs));
      std::fflush(stdout);
    }
    QFile::remove(path);
  }
  std::printf("\n%s\n",
              allWithinGoal ? "every peak is within the goal" : "some peaks are above the goal");
  return 0;
}
