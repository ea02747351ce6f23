#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <csignal>
#include <functional>

#include "base/sys_error.h"
#include "project/file_copy_thread.h"
#include "project/file_transfer.h"
#include "support/file_bytes.h"

namespace {

// Bytes that differ per file and hold every byte value, so a mix-up or a text-mode copy shows.
QByteArray ContentOf(const QString& relative, int size = -1) {
  if (size < 0) size = 1 + int(qHash(relative) % 3000);
  QByteArray bytes(size, Qt::Uninitialized);
  const uint seed = qHash(relative);
  for (int i = 0; i < size; ++i) bytes[i] = char((i * 31 + seed) & 0xff);
  return bytes;
}

// Builds a tree below `root` from lines: "dir/" is a folder, "name -> text" a symbolic link,
// anything else a file with ContentOf(its path).
bool MakeTree(const QString& root, const QStringList& lines) {
  for (const QString& line : lines) {
    const QString path = root + QLatin1Char('/') + line.section(QStringLiteral(" -> "), 0, 0);
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    if (line.endsWith(QLatin1Char('/'))) {
      if (!QDir().mkpath(path)) return false;
    } else if (line.contains(QStringLiteral(" -> "))) {
      const QByteArray text = line.section(QStringLiteral(" -> "), 1).toLocal8Bit();
      if (::symlink(text.constData(), QFile::encodeName(path).constData()) != 0) return false;
    } else if (!WriteBytes(path, ContentOf(line))) {
      return false;
    }
  }
  return true;
}

// The tree below `root` as sorted lines in MakeTree's form; links are not followed.
QStringList ListTree(const QString& root) {
  QStringList lines;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    const QString relative = QDir(root).relativeFilePath(info.filePath());
    if (info.isSymLink()) {
      char text[4096];
      const ssize_t size =
          ::readlink(QFile::encodeName(info.filePath()).constData(), text, sizeof text);
      lines << relative + QStringLiteral(" -> ") +
                   QString::fromLocal8Bit(text, qMax<ssize_t>(size, 0));
    } else {
      lines << relative + (info.isDir() ? QStringLiteral("/") : QString());
    }
  }
  lines.sort();
  return lines;
}

// The files among MakeTree lines whose bytes in `root` are not ContentOf their path.
QStringList WrongContents(const QString& root, const QStringList& lines) {
  QStringList wrong;
  for (const QString& line : lines) {
    if (line.endsWith(QLatin1Char('/')) || line.contains(QStringLiteral(" -> "))) continue;
    if (ReadBytes(root + QLatin1Char('/') + line) != ContentOf(line)) wrong << line;
  }
  return wrong;
}

// What a worker reported, recorded on the worker's own thread (direct connections) and read
// after it ended.
struct TCopyRun {
  QStringList statuses;
  QStringList boxes;
  int maximum = -1;
  QList<int> positions;
  QList<int> positionsAtBoxes;  // the last file count reported when each box was asked for
  QList<bool> done;
};

// Runs a worker to its end, reporting every file unless `interval` says otherwise. Message
// boxes are answered at once. `onFile` sees each file count as it is reported and may stop
// the worker.
TCopyRun RunCopy(const TCopyJob& job, const std::function<void(TFileCopyThread&, int)>& onFile = {},
                 std::chrono::milliseconds interval = std::chrono::milliseconds(0)) {
  TCopyRun run;
  TFileCopyThread worker(job);
  worker.SetReportInterval(interval);
  QObject::connect(&worker, &TFileCopyThread::copyStatus, [&](const QString& text, bool box) {
    run.statuses << text;
    if (!box) return;
    run.boxes << text;
    run.positionsAtBoxes << (run.positions.isEmpty() ? 0 : run.positions.last());
    worker.Acknowledge();
  });
  QObject::connect(&worker, &TFileCopyThread::copyProgress, [&](int value, bool isMaximum) {
    if (isMaximum) {
      run.maximum = value;
      return;
    }
    run.positions << value;
    if (onFile) onFile(worker, value);
  });
  QObject::connect(&worker, &TFileCopyThread::copyDone, [&](bool success) { run.done << success; });
  worker.start();
  worker.wait();
  return run;
}

TCopyJob Job(const QString& source, const QString& target, bool copy,
             const QString& oldName = QStringLiteral("Shop"),
             const QString& newName = QStringLiteral("Shop")) {
  return TCopyJob{source + QLatin1Char('/'), oldName, target + QLatin1Char('/'), newName, copy};
}

mode_t ModeOf(const QString& path) {
  struct stat status;
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

qint64 ModifiedNs(const QString& path) {
  struct stat status;
  if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return -1;
  return qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

// Lowers the effective user while it lives, so permission bits hold for a test run as root.
class TRunAsNobody {
 public:
  TRunAsNobody() : active_(::geteuid() == 0) {
    if (active_) QVERIFY(::seteuid(65534) == 0);
  }
  ~TRunAsNobody() {
    if (active_) QVERIFY(::seteuid(0) == 0);
  }

 private:
  bool active_;
};

// Limits how large a file this process may write while it lives; writing past it fails with
// EFBIG, as a full disk fails a write part-way.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_;
  void (*oldHandler_)(int);
};

const QStringList kNested = {
    QStringLiteral("Shop.prj"),
    QStringLiteral("index.php"),
    QStringLiteral(".htaccess"),
    QStringLiteral("admin/login.php"),
    QStringLiteral("admin/css/a.css"),
    QStringLiteral("admin/css/img/logo.png"),
    QStringLiteral("lib/"),
    QStringLiteral("lib/vendor/autoload.php"),
    QStringLiteral("empty/"),
    QStringLiteral("current -> index.php"),
    QStringLiteral("outside -> /etc"),
};

}  // namespace

// The copy worker on real folders in a temporary folder.
class TestFileCopy : public QObject {
  Q_OBJECT

 private slots:
  void init();

  void counting_data();
  void counting();
  void reportsCoalesced_data();
  void reportsCoalesced();
  void copyNestedTree();
  void copyReplacesExistingFiles();
  void moveTreeRemovesEmptiedFolders();
  void moveOntoExistingFileStops();
  void projectFileRenamed_data();
  void projectFileRenamed();
  void stopEndsBetweenFiles_data();
  void stopEndsBetweenFiles();
  void unreadableFileReported();
  void failedWriteLeavesNoTruncatedFile_data();
  void failedWriteLeavesNoTruncatedFile();
  void targetInsideSourceLeftOut_data();
  void targetInsideSourceLeftOut();
  void targetCannotBeCreated();

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString source_;
  QString target_;
};

void TestFileCopy::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  source_ = dir_->filePath(QStringLiteral("old/shop"));
  target_ = dir_->filePath(QStringLiteral("new/site/shop"));
  QVERIFY(QDir().mkpath(source_));
}

void TestFileCopy::counting_data() {
  QTest::addColumn<QStringList>("tree");
  QTest::addColumn<int>("files");
  QTest::newRow("empty project") << QStringList() << 0;
  QTest::newRow("folders only") << QStringList{"a/", "a/b/", "c/"} << 0;
  QTest::newRow("nested, hidden files and links") << kNested << 9;
}

// The maximum is every non-folder entry, and the bar moves once per file up to it.
void TestFileCopy::counting() {
  QFETCH(QStringList, tree);
  QFETCH(int, files);
  QVERIFY(MakeTree(source_, tree));
  const TCopyRun run = RunCopy(Job(source_, target_, true));
  QCOMPARE(run.maximum, files);
  QList<int> expected;
  for (int i = 1; i <= files; ++i) expected << i;
  QCOMPARE(run.positions, expected);
  QCOMPARE(run.done, QList<bool>{true});
}

void TestFileCopy::reportsCoalesced_data() {
  QTest::addColumn<QStringList>("tree");
  QTest::addColumn<QStringList>("inTarget");
  QTest::addColumn<QStringList>("statuses");  // after "Checking ..." and "Preparing ..."
  QTest::addColumn<QList<int>>("positions");
  QTest::addColumn<QList<int>>("positionsAtBoxes");
  QTest::newRow("all copied") << QStringList{"a.php", "b/c.php", "b/d.php", "e.php"}
                              << QStringList() << QStringList{"Copying %1/a.php ..."}
                              << QList<int>{1, 4} << QList<int>();
  QTest::newRow("stopped by a failure")
      << QStringList{"a.php", "b/c.php", "b/d.php", "e.php"} << QStringList{"b/d.php/"}
      << QStringList{"Copying %1/a.php ...", SysErrorText(EISDIR)} << QList<int>{1, 2}
      << QList<int>{2};
}

// With an interval longer than the copy only the first file is reported as it starts; the
// final count still arrives, and before an error box.
void TestFileCopy::reportsCoalesced() {
  QFETCH(QStringList, tree);
  QFETCH(QStringList, inTarget);
  QFETCH(QStringList, statuses);
  QFETCH(QList<int>, positions);
  QFETCH(QList<int>, positionsAtBoxes);
  QVERIFY(MakeTree(source_, tree));
  QVERIFY(MakeTree(target_, inTarget));

  const TCopyRun run = RunCopy(Job(source_, target_, true), {}, std::chrono::hours(1));

  for (QString& status : statuses) status = status.arg(source_);
  QCOMPARE(run.statuses.mid(2), statuses);
  QCOMPARE(run.maximum, tree.size());
  QCOMPARE(run.positions, positions);
  QCOMPARE(run.positionsAtBoxes, positionsAtBoxes);
  QCOMPARE(run.done, QList<bool>{positionsAtBoxes.isEmpty()});
}

void TestFileCopy::copyNestedTree() {
  QVERIFY(MakeTree(source_, kNested));
  const QString script = source_ + QStringLiteral("/admin/login.php");
  QVERIFY(QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadGroup));
  const QString big = QStringLiteral("lib/vendor/big.bin");
  QVERIFY(WriteBytes(source_ + QLatin1Char('/') + big, ContentOf(big, 3 * 1024 * 1024 + 17)));

  const QStringList before = ListTree(source_);

  const TCopyRun run = RunCopy(Job(source_, target_, true));

  QCOMPARE(run.boxes, QStringList());
  QCOMPARE(run.done, QList<bool>{true});
  QCOMPARE(ListTree(target_), before);
  QCOMPARE(WrongContents(target_, kNested), QStringList());
  QCOMPARE(ReadBytes(target_ + QLatin1Char('/') + big), ContentOf(big, 3 * 1024 * 1024 + 17));
  QCOMPARE(ModeOf(target_ + QStringLiteral("/admin/login.php")), ModeOf(script));
  QCOMPARE(ModifiedNs(target_ + QStringLiteral("/index.php")),
           ModifiedNs(source_ + QStringLiteral("/index.php")));
  QVERIFY(QFileInfo(target_ + QStringLiteral("/outside")).isSymLink());
  QCOMPARE(ListTree(source_), before);
  QVERIFY(run.statuses.contains(
      QStringLiteral("Copying %1 ...").arg(source_ + QStringLiteral("/admin/css/a.css"))));
  QCOMPARE(run.statuses.mid(0, 2), (QStringList{QStringLiteral("Checking target directory ..."),
                                                QStringLiteral("Preparing ...")}));
}

// Copying over files of the same names overwrites them, links included.
void TestFileCopy::copyReplacesExistingFiles() {
  QVERIFY(MakeTree(source_, kNested));
  QVERIFY(QDir().mkpath(target_ + QStringLiteral("/admin")));
  QVERIFY(WriteBytes(target_ + QStringLiteral("/admin/login.php"), "older and longer text"));
  QVERIFY(::symlink("elsewhere", QFile::encodeName(target_ + QStringLiteral("/current"))) == 0);
  QVERIFY(WriteBytes(target_ + QStringLiteral("/mine.txt"), "kept"));

  const TCopyRun run = RunCopy(Job(source_, target_, true));

  QCOMPARE(run.done, QList<bool>{true});
  QCOMPARE(WrongContents(target_, kNested), QStringList());
  QStringList expected = ListTree(source_) << QStringLiteral("mine.txt");
  expected.sort();
  QCOMPARE(ListTree(target_), expected);
}

// Every source folder the move emptied goes, the project directory included.
void TestFileCopy::moveTreeRemovesEmptiedFolders() {
  QVERIFY(MakeTree(source_, kNested));
  const QStringList before = ListTree(source_);

  const TCopyRun run = RunCopy(Job(source_, target_, false));

  QCOMPARE(run.boxes, QStringList());
  QCOMPARE(run.done, QList<bool>{true});
  QCOMPARE(ListTree(target_), before);
  QCOMPARE(WrongContents(target_, kNested), QStringList());
  QVERIFY(!QFileInfo::exists(source_));
  QVERIFY(QFileInfo::exists(dir_->filePath(QStringLiteral("old"))));  // not the project's
  QVERIFY(run.statuses.contains(
      QStringLiteral("Moving %1 ...").arg(source_ + QStringLiteral("/index.php"))));
}

// Entries go in name order: "a" is moved whole and its folders removed, "c" stops at its
// first file, which the target already has; "c" and "d" keep what they hold.
void TestFileCopy::moveOntoExistingFileStops() {
  QVERIFY(MakeTree(source_, {"a/1.txt", "a/b/2.txt", "c/3.txt", "c/4.txt", "d/5.txt"}));
  QVERIFY(QDir().mkpath(target_ + QStringLiteral("/c")));
  QVERIFY(WriteBytes(target_ + QStringLiteral("/c/3.txt"), "theirs"));

  const TCopyRun run = RunCopy(Job(source_, target_, false));

  QCOMPARE(run.boxes, QStringList{QStringLiteral("The specified file already exists")});
  QCOMPARE(run.statuses.last(), QStringLiteral("The specified file already exists"));
  QCOMPARE(run.done, QList<bool>{false});
  QCOMPARE(ListTree(source_), (QStringList{"c/", "c/3.txt", "c/4.txt", "d/", "d/5.txt"}));
  QCOMPARE(ListTree(target_), (QStringList{"a/", "a/1.txt", "a/b/", "a/b/2.txt", "c/", "c/3.txt"}));
  QCOMPARE(ReadBytes(target_ + QStringLiteral("/c/3.txt")), QByteArray("theirs"));
  QCOMPARE(WrongContents(target_, {"a/1.txt", "a/b/2.txt"}), QStringList());
}

void TestFileCopy::projectFileRenamed_data() {
  QTest::addColumn<bool>("copy");
  QTest::addColumn<QString>("newName");
  QTest::addColumn<QStringList>("inTarget");  // besides the project's files
  QTest::addColumn<QStringList>("projectFiles");
  QTest::newRow("copy, new name") << true << "Store" << QStringList() << QStringList{"Store.prj"};
  QTest::newRow("move, new name") << false << "Store" << QStringList() << QStringList{"Store.prj"};
  QTest::newRow("copy, same name") << true << "Shop" << QStringList() << QStringList{"Shop.prj"};
  QTest::newRow("name differing in case only")
      << true << "shop" << QStringList() << QStringList{"shop.prj"};
  QTest::newRow("a file of the new name is kept")
      << true << "Store" << QStringList{"Store.prj"} << QStringList{"Shop.prj", "Store.prj"};
}

void TestFileCopy::projectFileRenamed() {
  QFETCH(bool, copy);
  QFETCH(QString, newName);
  QFETCH(QStringList, inTarget);
  QFETCH(QStringList, projectFiles);
  QVERIFY(MakeTree(source_, {"Shop.prj", "index.php"}));
  QVERIFY(MakeTree(target_, inTarget));

  const TCopyRun run = RunCopy(Job(source_, target_, copy, QStringLiteral("Shop"), newName));

  QCOMPARE(run.done, QList<bool>{true});
  QCOMPARE(QDir(target_).entryList({"*.prj"}, QDir::Files, QDir::Name), projectFiles);
  const QString renamed = target_ + QLatin1Char('/') + newName + QStringLiteral(".prj");
  QCOMPARE(ReadBytes(renamed), ContentOf(inTarget.isEmpty() ? "Shop.prj" : inTarget.first()));
}

void TestFileCopy::stopEndsBetweenFiles_data() {
  QTest::addColumn<bool>("copy");
  QTest::newRow("copy") << true;
  QTest::newRow("move") << false;
}

// A stop asked for while a file is processed takes effect before the next entry: exactly
// the files reported so far are in the target, the rest stays, and nothing says "done".
void TestFileCopy::stopEndsBetweenFiles() {
  QFETCH(bool, copy);
  QStringList tree;
  for (int folder = 0; folder < 5; ++folder) {
    for (int file = 0; file < 10; ++file)
      tree << QStringLiteral("f%1/%2.php").arg(folder).arg(file);
  }
  QVERIFY(MakeTree(source_, tree));

  const TCopyRun run = RunCopy(Job(source_, target_, copy), [](TFileCopyThread& worker, int files) {
    if (files == 17) worker.Stop();
  });

  QCOMPARE(run.done, QList<bool>());
  QCOMPARE(run.positions.last(), 17);
  const QStringList copied = ListTree(target_).filter(QStringLiteral(".php"));
  QCOMPARE(copied.size(), 17);
  QCOMPARE(copied.last(), QStringLiteral("f1/6.php"));
  QCOMPARE(ListTree(source_).filter(QStringLiteral(".php")).size(), copy ? 50 : 33);
  QCOMPARE(WrongContents(target_, copied), QStringList());
}

void TestFileCopy::unreadableFileReported() {
  QVERIFY(MakeTree(source_, {"a.php", "b.php", "c.php"}));
  QVERIFY(QFile::setPermissions(source_ + QStringLiteral("/b.php"), {}));
  // The temporary folder is its owner's alone; the lowered user must reach both trees.
  QVERIFY(::chmod(QFile::encodeName(dir_->path()).constData(), 0777) == 0);

  TCopyRun run;
  {
    TRunAsNobody nobody;
    run = RunCopy(Job(source_, target_, true));
  }

  QCOMPARE(run.boxes, QStringList{SysErrorText(EACCES)});
  QCOMPARE(run.done, QList<bool>{false});
  QCOMPARE(ListTree(target_), QStringList{"a.php"});
}

void TestFileCopy::failedWriteLeavesNoTruncatedFile_data() {
  QTest::addColumn<QByteArray>("existing");  // the target's file before, if any
  QTest::newRow("new file") << QByteArray();
  QTest::newRow("replacing a file") << QByteArray("the previous version");
}

// A write that fails part-way (here at a file size limit, as a full disk would) is
// reported, and neither a truncated file nor a temporary one stays behind.
void TestFileCopy::failedWriteLeavesNoTruncatedFile() {
  QFETCH(QByteArray, existing);
  QVERIFY(MakeTree(source_, {"a.php", "c.php"}));
  QVERIFY(WriteBytes(source_ + QStringLiteral("/big.bin"), ContentOf("big", 512 * 1024)));
  QVERIFY(QDir().mkpath(target_));
  QStringList expected{"a.php"};
  if (!existing.isNull()) {
    QVERIFY(WriteBytes(target_ + QStringLiteral("/big.bin"), existing));
    expected << "big.bin";
  }

  TCopyRun run;
  {
    TFileSizeLimit limit(64 * 1024);
    run = RunCopy(Job(source_, target_, true));
  }

  QCOMPARE(run.boxes, QStringList{SysErrorText(EFBIG)});
  QCOMPARE(run.done, QList<bool>{false});
  QCOMPARE(ListTree(target_), expected);
  if (!existing.isNull()) QCOMPARE(ReadBytes(target_ + QStringLiteral("/big.bin")), existing);
}

void TestFileCopy::targetInsideSourceLeftOut_data() {
  QTest::addColumn<bool>("copy");
  QTest::newRow("copy") << true;
  QTest::newRow("move") << false;
}

// Copying a project into a folder of its own must not copy the copy again.
void TestFileCopy::targetInsideSourceLeftOut() {
  QFETCH(bool, copy);
  const QStringList tree{"index.php", "lib/a.php"};
  QVERIFY(MakeTree(source_, tree));
  const QString inside = source_ + QStringLiteral("/backup");

  const TCopyRun run = RunCopy(Job(source_, inside, copy));

  QCOMPARE(run.done, QList<bool>{true});
  QCOMPARE(run.maximum, 2);
  QCOMPARE(ListTree(inside), (QStringList{"index.php", "lib/", "lib/a.php"}));
  QCOMPARE(WrongContents(inside, tree), QStringList());
  if (!copy)
    QCOMPARE(ListTree(source_),
             (QStringList{"backup/", "backup/index.php", "backup/lib/", "backup/lib/a.php"}));
}

void TestFileCopy::targetCannotBeCreated() {
  QVERIFY(MakeTree(source_, {"index.php"}));
  QVERIFY(WriteBytes(dir_->filePath(QStringLiteral("plain")), "a file, not a folder"));

  const TCopyRun run = RunCopy(Job(source_, dir_->filePath(QStringLiteral("plain/shop")), true));

  QCOMPARE(run.boxes, QStringList{SysErrorText(ENOTDIR)});
  QCOMPARE(run.done, QList<bool>{false});
  QCOMPARE(run.maximum, -1);
}

QTEST_GUILESS_MAIN(TestFileCopy)
#include "tst_file_copy.moc"
