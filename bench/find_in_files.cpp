// Searching a PHP tree of over 100 MB through TFindInFiles, against `grep -rn` (and `rg` when it
// is on PATH) over the same files. See README.md.

#include "search/find_in_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "median.h"

namespace {

constexpr int kRuns = 5;
// The loop in MakeTree tests this only between whole copies, so the finished tree is this size or
// larger. It is 115343360 bytes, which main prints as 110.0 MB because it divides by 1048576.
constexpr qint64 kTargetBytes = 110 * 1024 * 1024;
const char* const kSource = "/usr/share/php";

// One search stated twice: the text and flags feed EngineRun, while grepArgs feeds the
// command-line tools. Both halves must mean the same search, or main reports a mismatch.
struct TCase {
  const char* name;
  QString text;
  bool caseSensitive;
  bool regex;
  QStringList grepArgs;  // the pattern's part of grep's and rg's command lines
};

struct TResult {
  double ms = 0;
  // EngineRun takes this from a set of path and line pairs, ToolRun from counted newlines. The two
  // agree only while the tools print one output line per matching line.
  qint64 lines = 0;  // distinct lines with a match, what grep -n prints
};

// A deterministic PHP-like file: classes, functions, comments and strings from a small
// vocabulary, so words recur as in real code.
QByteArray GeneratedFile(quint32 seed) {
  static const char* const words[] = {"value",    "getValue", "setValue", "config",   "request",
                                      "response", "array",    "string",   "return",   "count",
                                      "items",    "handler",  "session",  "user",     "model",
                                      "query",    "result",   "render",   "template", "cache",
                                      "logger",   "error",    "parse",    "token",    "stream"};
  constexpr int kWords = int(sizeof(words) / sizeof(words[0]));
  // Advances the by-value seed, so equal seeds start the same sequence. The unsigned arithmetic
  // wraps at 32 bits. The low bits are dropped because they vary poorly: multiplier and increment
  // are both odd, so the lowest bit merely flips on each step, which would show up in the
  // remainders taken below.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  QByteArray text = "<?php\n\nnamespace App\\Module" + QByteArray::number(next() % 50) + ";\n\n";
  text += "class C" + QByteArray::number(next()) + "\n{\n";
  // Gives 20 to 59 functions, each with 3 to 12 assignment lines.
  const int functions = 20 + int(next() % 40);
  for (int f = 0; f < functions; ++f) {
    const char* name = words[next() % kWords];
    text += "    /**\n     * Returns the " + QByteArray(words[next() % kWords]) + " of the " +
            words[next() % kWords] + ".\n     */\n";
    // The digit runs from 0 to 8 and follows a vocabulary word only here, so a name such as
    // setValue7 can occur only in a declaration. With 25 words and 9 digits that is about one
    // function in 225, which is what makes it main's rare literal.
    text += "    public function " + QByteArray(name) + QByteArray::number(next() % 9) + "($" +
            words[next() % kWords] + ")\n    {\n";
    const int lines = 3 + int(next() % 10);
    for (int l = 0; l < lines; ++l) {
      text += "        $" + QByteArray(words[next() % kWords]) + " = $this->" +
              words[next() % kWords] + "('" + words[next() % kWords] + "', " +
              QByteArray::number(next() % 1000) + ");\n";
    }
    text += "        return $" + QByteArray(words[next() % kWords]) + ";\n    }\n\n";
  }
  return text + "}\n";
}

// A short write counts as failure, so MakeTree never adds bytes to its total that were not
// accepted.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Copies of /usr/share/php, or generated files, until the tree is over kTargetBytes.
qint64 MakeTree(const QString& root, bool& copied) {
  qint64 total = 0;
  // Set before anything can fail. Main also uses it to choose search words that occur in the kind
  // of tree that was built.
  copied = QFileInfo(QString::fromLatin1(kSource)).isDir();
  for (int copy = 0; total < kTargetBytes; ++copy) {
    const QString target = root + QStringLiteral("/copy%1").arg(copy);
    if (copied) {
      // The target does not exist yet, so cp creates it as the copy itself instead of nesting the
      // source folder inside it.
      if (QProcess::execute(QStringLiteral("cp"),
                            {QStringLiteral("-r"), QString::fromLatin1(kSource), target}) != 0) {
        return -1;
      }
      QDirIterator it(target, QDir::Files, QDirIterator::Subdirectories);
      qint64 bytes = 0;
      while (it.hasNext()) bytes += it.nextFileInfo().size();
      // An empty copy would leave the total unchanged and the outer loop would never end.
      if (bytes == 0) return -1;
      total += bytes;
      continue;
    }
    for (int folder = 0; folder < 20; ++folder) {
      const QString path = target + QStringLiteral("/lib%1").arg(folder);
      if (!QDir().mkpath(path)) return -1;
      for (int i = 0; i < 50; ++i) {
        // Every file gets its own seed: i stays below 100, and folder * 100 + i peaks at 1949,
        // well below the step of 100000 between copies. Copy 2, folder 3, file 7 gives 200307.
        const QByteArray bytes = GeneratedFile(quint32(copy * 100000 + folder * 100 + i));
        // Of each 50 files, five are .inc (9, 19, 29, 39, 49), two are .txt (7 and 32) and 43 are
        // .php. The .txt files count towards the tree's size but must be skipped by every
        // searcher, so the name filters have something to reject.
        const char* extension = i % 10 == 9 ? "inc" : (i % 25 == 7 ? "txt" : "php");
        if (!WriteFile(path + QStringLiteral("/file%1.%2").arg(i).arg(extension), bytes)) {
          return -1;
        }
        total += bytes.size();
      }
    }
  }
  return total;
}

TResult EngineRun(const QString& root, const TCase& c) {
  TFindRequest request;
  request.text = c.text;
  request.caseSensitive = c.caseSensitive;
  request.regularExpression = c.regex;
  request.folder = root;
  // Must name the same extensions as the include patterns in GrepArgs and RgArgs, or the line
  // counts stop being comparable.
  request.extensions = QStringLiteral(".php;.inc");
  TResult result;
  // A set, because several hits on one line must count once, as they do in grep's output.
  QSet<QPair<QString, int>> lines;
  TFindInFiles finder;
  QEventLoop loop;
  // Runs between the start and the reading of the timer, so collecting the hits is part of the
  // engine's time, just as reading the output is part of a tool's.
  QObject::connect(&finder, &TFindInFiles::hitsFound, &loop, [&](const TFindHits& hits) {
    for (const TFindHit& hit : hits) lines.insert({hit.path, hit.line});
  });
  QObject::connect(&finder, &TFindInFiles::finished, &loop, [&] { loop.quit(); });
  QElapsedTimer timer;
  timer.start();
  // A refused start returns zero time and zero lines without entering the loop, which would
  // otherwise wait for a finished signal.
  if (!finder.Start(request)) return result;
  loop.exec();
  result.ms = timer.nsecsElapsed() / 1e6;
  result.lines = lines.size();
  return result;
}

// Runs a searching program with its output read here, as an IDE would read it.
TResult ToolRun(const QString& program, const QStringList& arguments) {
  TResult result;
  QElapsedTimer timer;
  // Started before the process is launched, so the cost of starting the program is included.
  timer.start();
  QProcess process;
  process.start(program, arguments);
  process.waitForStarted(-1);
  QByteArray tail;
  // The wait returns false once the process has ended, though output may still be buffered; the
  // second condition keeps the loop going until that is drained.
  while (process.waitForReadyRead(-1) || process.bytesAvailable() > 0) {
    const QByteArray chunk = process.readAll();
    if (chunk.isEmpty() && process.state() == QProcess::NotRunning) break;
    // Chunks may split a line anywhere, but each newline lands in exactly one chunk, so no partial
    // line has to be carried over.
    result.lines += chunk.count('\n');
  }
  process.waitForFinished(-1);
  result.ms = timer.nsecsElapsed() / 1e6;
  return result;
}

QStringList GrepArgs(const QString& root, const TCase& c) {
  QStringList args{QStringLiteral("-rn"), QStringLiteral("--include=*.php"),
                   QStringLiteral("--include=*.inc")};
  // The folder goes last, after the pattern, which is introduced by -e and so cannot be mistaken
  // for a path.
  return args + c.grepArgs + QStringList{root};
}

QStringList RgArgs(const QString& root, const TCase& c) {
  // -uu turns off ignore files and the skipping of hidden files, to match what grep -r visits.
  // --no-heading keeps file names on the match lines, since separate heading lines would be
  // counted by ToolRun.
  QStringList args{QStringLiteral("-n"),      QStringLiteral("--no-heading"),
                   QStringLiteral("-uu"),     QStringLiteral("-j2"),
                   QStringLiteral("-g*.php"), QStringLiteral("-g*.inc")};
  // rg's syntax is already the extended one; its -E names an encoding.
  QStringList pattern = c.grepArgs;
  pattern.removeAll(QStringLiteral("-E"));
  return args + pattern + QStringList{root};
}

// Needs at least one time, as the minimum is dereferenced. The ratio compares medians against
// grep's: 2.00 means twice grep's time, and grep's own row shows 1.00.
void Report(const char* name, const std::vector<double>& ms, qint64 lines, double base) {
  std::printf("  %-14s min %8.1f ms  median %8.1f ms  lines %8lld  ratio %.2f\n", name,
              *std::min_element(ms.begin(), ms.end()), Median(ms), (long long)lines,
              Median(ms) / base);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  bool copied = false;
  // An unusable temporary folder takes the same error path as a failed copy or write. The folder
  // and its tree are removed when dir goes out of scope.
  const qint64 bytes = dir.isValid() ? MakeTree(dir.path(), copied) : -1;
  if (bytes < 0) {
    std::fprintf(stderr, "cannot make the tree\n");
    return 1;
  }
  const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
  std::printf("%.1f MB %s, %d runs each, warm page cache\n", bytes / 1048576.0,
              copied ? "of /usr/share/php copies" : "of generated PHP (no /usr/share/php)", kRuns);
  if (rg.isEmpty()) std::printf("rg is not on PATH: ripgrep is left out\n");

  const QString word = copied ? QStringLiteral("function") : QStringLiteral("getValue");
  const QString rare = copied ? QStringLiteral("getIterator") : QStringLiteral("setValue7");
  // Written with syntax that grep -E and rg read alike. In a generated tree it matches
  // declarations such as "function getValue3".
  const QString regex = QStringLiteral("function +[gs]et[A-Z][a-zA-Z0-9_]*");
  const QString f = QStringLiteral("-F"), e = QStringLiteral("-e"), i = QStringLiteral("-i");
  // clang-format off
  const std::vector<TCase> cases = {
      {"literal",      word,  true,  false, {f, e, word}},
      {"rare literal", rare,  true,  false, {f, e, rare}},
      {"literal -i",   word,  false, false, {f, i, e, word}},
      {"regex",        regex, true,  true,  {QStringLiteral("-E"), e, regex}},
  };
  // clang-format on
  ToolRun(QStringLiteral("grep"), GrepArgs(dir.path(), cases[0]));  // warms the page cache
  int status = 0;
  for (const TCase& c : cases) {
    std::vector<double> engine, grep, ripgrep;
    TResult engineResult, grepResult, rgResult;
    for (int run = 0; run < kRuns; ++run) {
      // Alternating, so a slow phase of the machine does not fall on one side only.
      engineResult = EngineRun(dir.path(), c);
      engine.push_back(engineResult.ms);
      grepResult = ToolRun(QStringLiteral("grep"), GrepArgs(dir.path(), c));
      grep.push_back(grepResult.ms);
      // Without rg its vector stays empty, so the call to Report below is guarded by the same
      // test.
      if (!rg.isEmpty()) {
        rgResult = ToolRun(rg, RgArgs(dir.path(), c));
        ripgrep.push_back(rgResult.ms);
      }
    }
    std::printf("%s: %s\n", c.name, qPrintable(c.text));
    const double base = Median(grep);
    Report("grep -rn", grep, grepResult.lines, base);
    if (!rg.isEmpty()) Report("rg", ripgrep, rgResult.lines, base);
    Report("TFindInFiles", engine, engineResult.lines, base);
    // Compares the counts of the last run only; earlier runs contribute just their times.
    const bool grepDiffers = engineResult.lines != grepResult.lines;
    const bool rgDiffers = !rg.isEmpty() && engineResult.lines != rgResult.lines;
    if (grepDiffers || rgDiffers) {
      std::printf("  MISMATCH: the engine found %lld lines, grep %lld, rg %lld\n",
                  (long long)engineResult.lines, (long long)grepResult.lines,
                  (long long)rgResult.lines);
      // The remaining cases still run, and the mismatch shows in the exit status.
      status = 1;
    }
  }
  return status;
}
