/*
 * Runs TFindInFiles on small temporary trees and compares the hits, counts and signals it sends
 * with exact expectations. A typical test writes files with MakeTree, attaches a TRecorder, calls
 * Start and lets the event loop run until finished() arrives; only then are the recorded results
 * complete. The recorder has to be attached before Start so that no signal is missed. Other tests
 * cover text decoding, links and special files, unsaved documents, refused requests, and the order
 * of signals when a search is cancelled or replaced.
 */
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "editor/document_file.h"
#include "search/find_in_files.h"
#include "search/search_state.h"
#include "support/fifo_watch.h"
#include "support/file_bytes.h"

namespace {

// Builds files below `root` from "relative path" -> bytes; a value starting with "-> " makes a
// symbolic link to the rest.
bool MakeTree(const QString& root, const QList<std::pair<QString, QByteArray>>& entries) {
  for (const auto& [relative, bytes] : entries) {
    const QString path = root + QLatin1Char('/') + relative;
    // Parent folders are created as needed, so entries may come in whatever order suits the test.
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    if (bytes.startsWith("-> ")) {
      // The target is stored as written, so a relative one is resolved from the folder of the
      // link, and it need not exist yet.
      if (::symlink(bytes.mid(3).constData(), QFile::encodeName(path).constData()) != 0) {
        return false;
      }
    } else if (!WriteBytes(path, bytes)) {
      return false;
    }
  }
  return true;
}

// Everything one search sends, in order, checked against the promises of the signals.
struct TRecorder {
  // The lambdas hold the address of this recorder, so it must not be copied or moved once it is
  // connected.
  explicit TRecorder(TFindInFiles& finder) {
    QObject::connect(&finder, &TFindInFiles::hitsFound, [this](const TFindHits& batch) {
      if (ended) lateSignals++;
      hits += batch;
    });
    QObject::connect(&finder, &TFindInFiles::progress, [this](int done, int all) {
      if (ended) lateSignals++;
      // Progress carries running totals, so the latest values replace the earlier ones. Both stay
      // -1 if no report has come.
      searched = done;
      found = all;
    });
    QObject::connect(&finder, &TFindInFiles::finished, [this](bool wasCancelled) {
      // A second finished() counts as a late signal too, besides raising `finishes`.
      if (ended) lateSignals++;
      ended = true;
      cancelled = wasCancelled;
      ++finishes;
    });
  }

  // Waits for finished(); the long bound only keeps a broken engine from hanging the run.
  bool Wait() {
    // qWaitFor processes events while it waits, which is what lets signals queued from other
    // threads arrive. It returns false when the time runs out.
    return QTest::qWaitFor([this] { return ended; }, 120000);
  }

  // "relative:line:start:length" for each hit, sorted.
  QStringList Dump(const QString& root) const {
    QStringList lines;
    for (const TFindHit& hit : hits) {
      lines << QStringLiteral("%1:%2:%3:%4")
                   .arg(QDir(root).relativeFilePath(hit.path))
                   .arg(hit.line)
                   .arg(hit.start)
                   .arg(hit.length);
    }
    // Makes the result independent of the order in which files were searched. The sort compares
    // text, not numbers: "a.php:3:12:3" comes before "a.php:3:6:3", and expected lists have to be
    // written that way.
    lines.sort();
    return lines;
  }

  // Each file's hits came together, in line and column order.
  bool FilesGrouped() const {
    // Holds the files whose run of hits is over. For hits in A, B, A the step to B puts A here,
    // and the third hit then finds it and fails the check.
    QSet<QString> closed;
    for (qsizetype i = 0; i < hits.size(); ++i) {
      const TFindHit& hit = hits[i];
      if (i > 0 && hits[i - 1].path == hit.path) {
        const TFindHit& before = hits[i - 1];
        // An equal start fails as well, so the same hit reported twice is caught.
        if (before.line > hit.line || (before.line == hit.line && before.start >= hit.start)) {
          return false;
        }
      } else {
        if (closed.contains(hit.path)) return false;
        if (i > 0) closed.insert(hits[i - 1].path);
      }
    }
    return true;
  }

  TFindHits hits;
  int searched = -1;
  int found = -1;
  bool ended = false;
  bool cancelled = false;
  int finishes = 0;
  int lateSignals = 0;
};

// Semicolon-separated, each with its dot. In Fixture() this leaves out e.txt, unless a test names
// other extensions or a mask.
const QString kExtensions = QStringLiteral(".php;.inc");

// The shared tree. In a.php "foo" occurs in several cases and inside "foobar", for the case and
// whole-word options. The same word "café" is stored as one byte \xe9 in latin.php, which is not
// valid UTF-8, and as two bytes in utf.php. bin.php gets its length of 8 explicitly, because a
// plain literal would end at the zero byte.
QList<std::pair<QString, QByteArray>> Fixture() {
  return {
      {"a.php", "<?php\n$foo = 1;\necho $Foo . foobar;\n// FOO foo\n"},
      {"sub/b.php", "foo()\r\nbar\r\n"},
      {"sub/deep/c.inc", "x foo\n"},
      {"latin.php", "caf\xe9 foo\n"},
      {"utf.php", "caf\xc3\xa9 foo\n"},
      {"bin.php", QByteArray("foo\0bar\n", 8)},
      {".git/d.php", "foo\n"},
      {".svn/d.php", "foo\n"},
      {"e.txt", "foo\n"},
  };
}

// A tree of many files for searches that are stopped early.
bool MakeLargeTree(const QString& root, int folders, int filesPerFolder) {
  QByteArray text;
  // Each line contains "$needle", so a search for "needle" has 100 hits in each file and plenty of
  // results under way when it is stopped.
  for (int i = 0; i < 100; ++i)
    text += "function bench_" + QByteArray::number(i) + "() { return $needle; }\n";
  for (int f = 0; f < folders; ++f) {
    const QString folder = root + QStringLiteral("/m%1").arg(f);
    if (!QDir().mkpath(folder)) return false;
    for (int i = 0; i < filesPerFolder; ++i) {
      if (!WriteBytes(folder + QStringLiteral("/f%1.php").arg(i), text)) return false;
    }
  }
  return true;
}

// Fills in only the text, folder and extensions; the other options keep the defaults of
// TFindRequest. Several tests expect hits below "sub" without setting anything, so they depend on
// subfolders being searched by default.
TFindRequest FolderRequest(const QString& folder, const QString& text) {
  TFindRequest request;
  request.text = text;
  request.folder = folder;
  request.extensions = kExtensions;
  return request;
}

}  // namespace

// A test that starts a search makes its own temporary folder and its own TFindInFiles, so nothing
// carries over between tests or data rows.
class TestFindInFiles : public QObject {
  Q_OBJECT

 private slots:
  void folderSearch_data();
  void folderSearch();
  void offeredFolder_data();
  void offeredFolder();
  void folderSearchByMask_data();
  void folderSearchByMask();
  void lineTexts();
  void fileEncodingAndLineEnds_data();
  void fileEncodingAndLineEnds();
  void skippedFilesCountButDoNotMatch();
  void linkLoopVisitedOnce();
  void specialFilesAreSkipped();
  void openDocumentsUseTheirText();
  void invalidRequestsStartNothing_data();
  void invalidRequestsStartNothing();
  void cancelStopsTheWalk();
  void secondSearchCancelsTheFirst();
};

void TestFindInFiles::folderSearch_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("caseSensitive");
  QTest::addColumn<bool>("wholeWords");
  QTest::addColumn<bool>("regex");
  QTest::addColumn<bool>("subfolders");
  QTest::addColumn<QString>("extensions");
  QTest::addColumn<QStringList>("expected");

  const QString php = kExtensions;
  // Lines count from 1 and columns from 0: "$foo = 1;" is the second line of a.php, so its hit is
  // 2:1 with length 3. Columns count characters, not bytes: in utf.php "é" takes two bytes, yet
  // "foo" is at 5 just as in latin.php.
  QTest::newRow("literal, any case")
      << "foo" << false << false << false << true << php
      << QStringList{"a.php:2:1:3",     "a.php:3:12:3",         "a.php:3:6:3",
                     "a.php:4:3:3",     "a.php:4:7:3",          "latin.php:1:5:3",
                     "sub/b.php:1:0:3", "sub/deep/c.inc:1:2:3", "utf.php:1:5:3"};
  // The needle is in upper case where the file is lower and the other way round, so both sides
  // have to be folded. The hit spans "echo $Foo", 9 characters from column 0.
  QTest::newRow("literal, any case, only folded in the file")
      << "ECHO $foo" << false << false << false << true << php << QStringList{"a.php:3:0:9"};
  QTest::newRow("literal, case-sensitive")
      << "Foo" << true << false << false << true << php << QStringList{"a.php:3:6:3"};
  // Only the hit inside "foobar" at 3:12 drops out. "$" is not part of a word, so "$foo" still
  // counts.
  QTest::newRow("whole words") << "foo" << false << true << false << true << php
                               << QStringList{"a.php:2:1:3",          "a.php:3:6:3",
                                              "a.php:4:3:3",          "a.php:4:7:3",
                                              "latin.php:1:5:3",      "sub/b.php:1:0:3",
                                              "sub/deep/c.inc:1:2:3", "utf.php:1:5:3"};
  QTest::newRow("whole words, case-sensitive")
      << "FOO" << true << true << false << true << php << QStringList{"a.php:4:3:3"};
  QTest::newRow("regex") << "fo+b\\w*" << false << false << true << true << php
                         << QStringList{"a.php:3:12:6"};
  QTest::newRow("regex anchored at line start")
      << "^echo" << false << false << true << true << php << QStringList{"a.php:3:0:4"};
  // The match begins with "$", which is no word character. Simply wrapping the pattern in \b would
  // lose both hits, because there is no word boundary between a line start or a blank and "$".
  QTest::newRow("regex, whole words") << "\\$\\w+" << true << true << true << true << php
                                      << QStringList{"a.php:2:0:4", "a.php:3:5:4"};
  // Read as a regular expression this would be an empty group; as literal text it is found once,
  // in "foo()" at column 3.
  QTest::newRow("literal metacharacters")
      << "()" << false << false << false << true << php << QStringList{"sub/b.php:1:3:2"};
  // "É" has to fold to "é" in both encodings, and the length is 4 characters in both, although the
  // UTF-8 file uses 5 bytes.
  QTest::newRow("non-ASCII, UTF-8 and Latin-1 files")
      << "CAF\u00c9" << false << false << false << true << php
      << QStringList{"latin.php:1:0:4", "utf.php:1:0:4"};
  QTest::newRow("no subfolders") << "foo" << false << true << false << false << php
                                 << QStringList{"a.php:2:1:3", "a.php:3:6:3",     "a.php:4:3:3",
                                                "a.php:4:7:3", "latin.php:1:5:3", "utf.php:1:5:3"};
  QTest::newRow("one extension") << "foo" << false << false << false << true << ".inc"
                                 << QStringList{"sub/deep/c.inc:1:2:3"};
  QTest::newRow("extension in upper case")
      << "foo" << false << false << false << true << ".TXT" << QStringList{"e.txt:1:0:3"};
  QTest::newRow("nothing found") << "absent" << false << false << false << true << php
                                 << QStringList{};
}

void TestFindInFiles::folderSearch() {
  QFETCH(QString, text);
  QFETCH(bool, caseSensitive);
  QFETCH(bool, wholeWords);
  QFETCH(bool, regex);
  QFETCH(bool, subfolders);
  QFETCH(QString, extensions);
  QFETCH(QStringList, expected);
  QTemporaryDir dir;
  QVERIFY(MakeTree(dir.path(), Fixture()));

  TFindInFiles finder;
  // Attached before Start, so the first batch cannot be missed.
  TRecorder recorder(finder);
  TFindRequest request = FolderRequest(dir.path(), text);
  request.caseSensitive = caseSensitive;
  request.wholeWords = wholeWords;
  request.regularExpression = regex;
  request.subfolders = subfolders;
  request.extensions = extensions;
  QString error;
  // Start reports failure through its result and fills `error`, which is printed if the row fails
  // here.
  QVERIFY2(finder.Start(request, &error), qPrintable(error));
  QVERIFY(recorder.Wait());
  QVERIFY(!recorder.cancelled);
  QCOMPARE(recorder.Dump(dir.path()), expected);
  QVERIFY(recorder.FilesGrouped());
  // By the end the last progress report must have caught up: each file found has also been
  // searched.
  QCOMPARE(recorder.searched, recorder.found);
  QVERIFY(!finder.IsRunning());
}

// The order of preference is the project, then the folder of the document, then the folder used
// last; each row leaves out one more source.
void TestFindInFiles::offeredFolder_data() {
  QTest::addColumn<QString>("project");
  QTest::addColumn<QString>("document");
  QTest::addColumn<QString>("last");
  QTest::addColumn<QString>("offered");
  // The trailing slash of the project folder is dropped: "/srv/shop/" is offered as "/srv/shop".
  QTest::newRow("project first") << "/srv/shop/"
                                 << "/home/me/a.php"
                                 << "/tmp"
                                 << "/srv/shop";
  QTest::newRow("then the document's folder") << ""
                                              << "/home/me/a.php"
                                              << "/tmp"
                                              << "/home/me";
  // Here the slash has to stay, because cutting "/a.php" down to its folder must give "/" and not
  // an empty text.
  QTest::newRow("a document at the root") << ""
                                          << "/a.php"
                                          << ""
                                          << "/";
  QTest::newRow("then the folder used last") << ""
                                             << ""
                                             << "/tmp"
                                             << "/tmp";
  QTest::newRow("nothing") << ""
                           << ""
                           << ""
                           << "";
}

void TestFindInFiles::offeredFolder() {
  QFETCH(QString, project);
  QFETCH(QString, document);
  QFETCH(QString, last);
  // QTEST compares the result with the "offered" column of the current row.
  QTEST(FindInFilesFolder(project, document, last), "offered");
}

void TestFindInFiles::folderSearchByMask_data() {
  QTest::addColumn<QString>("mask");
  QTest::addColumn<QString>("extensions");
  QTest::addColumn<QStringList>("files");  // with a hit, sorted
  // A mask replaces the extension list: e.txt is found although ".txt" is not among the
  // extensions.
  QTest::newRow("one pattern, the extensions not looked at")
      << "*.txt" << kExtensions << QStringList{"e.txt"};
  // Blanks around a pattern are ignored and so is case: this reads as "*.INC" and "e.*", and the
  // first matches c.inc.
  QTest::newRow("several patterns, blanks and case")
      << " *.INC ; e.* " << kExtensions << QStringList{"e.txt", "sub/deep/c.inc"};
  // "sub" is a folder and no file name begins with it, so nothing is found, although its files
  // contain "foo".
  QTest::newRow("the name, not the folder") << "sub*" << kExtensions << QStringList{};
  QTest::newRow("empty mask: the extensions") << ""
                                              << ".inc" << QStringList{"sub/deep/c.inc"};
  // A mask whose parts are all blank counts as no mask, so the extensions decide again.
  QTest::newRow("blank mask: the extensions") << " ; "
                                              << ".txt" << QStringList{"e.txt"};
}

void TestFindInFiles::folderSearchByMask() {
  QFETCH(QString, mask);
  QFETCH(QString, extensions);
  QFETCH(QStringList, files);
  QTemporaryDir dir;
  QVERIFY(MakeTree(dir.path(), Fixture()));
  TFindInFiles finder;
  TRecorder recorder(finder);
  TFindRequest request = FolderRequest(dir.path(), QStringLiteral("foo"));
  request.mask = mask;
  request.extensions = extensions;
  QVERIFY(finder.Start(request));
  QVERIFY(recorder.Wait());
  QStringList found;
  for (const TFindHit& hit : recorder.hits) {
    const QString relative = QDir(dir.path()).relativeFilePath(hit.path);
    // A file can have several hits but is listed once, as the row only says which files were
    // searched with success.
    if (!found.contains(relative)) found << relative;
  }
  found.sort();
  QCOMPARE(found, files);
}

void TestFindInFiles::lineTexts() {
  QTemporaryDir dir;
  QVERIFY(MakeTree(dir.path(), Fixture()));
  TFindInFiles finder;
  TRecorder recorder(finder);
  QVERIFY(finder.Start(FolderRequest(dir.path(), QStringLiteral("foo"))));
  QVERIFY(recorder.Wait());
  QMap<QString, QString> texts;
  for (const TFindHit& hit : recorder.hits) {
    texts[QDir(dir.path()).relativeFilePath(hit.path) + QLatin1Char(':') +
          QString::number(hit.line)] = hit.lineText;
  }
  QCOMPARE(texts.value("a.php:3"), QStringLiteral("echo $Foo . foobar;"));
  // The file ends its lines with CR LF; neither character may appear in the line text.
  QCOMPARE(texts.value("sub/b.php:1"), QStringLiteral("foo()"));
  QCOMPARE(texts.value("latin.php:1"), QStringLiteral("caf\u00e9 foo"));
  QCOMPARE(texts.value("utf.php:1"), QStringLiteral("caf\u00e9 foo"));
  for (const TFindHit& hit : recorder.hits) QCOMPARE(QFileInfo(hit.path).isAbsolute(), true);
}

// Encodes text with a byte order mark in front, two bytes for each UTF-16 unit. The euro sign
// U+20AC becomes AC 20 in little-endian and 20 AC in big-endian order.
QByteArray Utf16(const QString& text, bool littleEndian) {
  QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
  for (const QChar c : text) {
    const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
    bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
  }
  return bytes;
}

void TestFindInFiles::fileEncodingAndLineEnds_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("needle");
  QTest::addColumn<QStringList>("hits");  // line:column:text
  const QString foo = QStringLiteral("foo");
  // The column counts decoded characters: "grüß " is 5 characters but 7 bytes, so the hit is at 5.
  QTest::newRow("UTF-8") << QByteArray("x\ngr\xc3\xbc\xc3\x9f foo\n") << foo
                         << QStringList{"2:5:gr\u00fc\u00df foo"};
  // One bad sequence anywhere makes the whole file Windows-1252, also lines that would decode.
  QTest::newRow("bad byte after the hit")
      << QByteArray("gr\xc3\xbc foo\n\xe9\n") << foo << QStringList{"1:5:gr\u00c3\u00bc foo"};
  // The file ends in the middle of a two-byte character, which makes it invalid UTF-8 as well. The
  // ASCII line of the hit reads the same either way.
  QTest::newRow("truncated sequence at the end")
      << QByteArray("foo\n\xc3") << foo << QStringList{"1:0:foo"};
  // These two bytes are an overlong "/", which UTF-8 forbids. They are therefore read as two
  // Windows-1252 characters, and "foo" starts at 3.
  QTest::newRow("overlong form") << QByteArray("\xc0\xaf foo") << foo
                                 << QStringList{"1:3:\u00c0\u00af foo"};
  // UTF-8 does not allow encoded surrogates, so the three bytes become three characters. The
  // literal is split because "\x80foo" would take the "f" as another hex digit.
  QTest::newRow("surrogate") << QByteArray(
                                    "\xed\xa0\x80"
                                    "foo")
                             << foo << QStringList{"1:3:\u00ed\u00a0\u20acfoo"};
  // The character needs two UTF-16 units and columns count those units, so "foo" is at 3 and not
  // at 2.
  QTest::newRow("four-byte character")
      << QByteArray("\xf0\x9f\x98\x80 foo") << foo << QStringList{"1:3:\U0001F600 foo"};
  // The last line has no line break but is searched like the others, and gives two hits of its
  // own.
  QTest::newRow("CR LF, last line without a break")
      << QByteArray("a foo\r\nb\r\nfoo foo") << foo
      << QStringList{"1:2:a foo", "3:0:foo foo", "3:4:foo foo"};
  // The editor opens byte 0x80 as the euro sign (Windows-1252), so a search finds it as one.
  QTest::newRow("Windows-1252 euro sign")
      << QByteArray("price: \x80 5\n") << QStringLiteral("\u20ac")
      << QStringList{"1:7:price: \u20ac 5"};
  QTest::newRow("Windows-1252 line of an ASCII hit")
      << QByteArray("\x80 foo\n") << foo << QStringList{"1:2:\u20ac foo"};
  // A mark at the start is not part of the text, so "foo" is at column 0. The split literal keeps
  // the "f" out of the hex escape.
  QTest::newRow("UTF-8 mark") << QByteArray(
                                     "\xEF\xBB\xBF"
                                     "foo\n")
                              << foo << QStringList{"1:0:foo"};
  // The byte \x80 makes the whole file Windows-1252, the mark included. Its three bytes then show
  // as characters and move "foo" to column 3.
  QTest::newRow("UTF-8 mark before bytes that are no UTF-8")
      << QByteArray(
             "\xEF\xBB\xBF"
             "foo \x80\n")
      << foo << QStringList{"1:3:\u00ef\u00bb\u00bffoo \u20ac"};
  QTest::newRow("UTF-16 LE") << Utf16(QStringLiteral("x\r\na foo\u20ac\n"), true) << foo
                             << QStringList{"2:2:a foo\u20ac"};
  // Searches for a character beyond Latin-1 in the other byte order, in a file with no line break
  // at the end.
  QTest::newRow("UTF-16 BE, euro sign")
      << Utf16(QStringLiteral("a foo\u20ac"), false) << QStringLiteral("\u20ac")
      << QStringList{"1:5:a foo\u20ac"};
}

void TestFindInFiles::fileEncodingAndLineEnds() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, needle);
  QFETCH(QStringList, hits);
  QTemporaryDir dir;
  QVERIFY(MakeTree(dir.path(), {{"f.php", bytes}}));
  // Each hit's line is the line as the editor shows the file.
  const QStringList editorLines = DecodeDocument(bytes).text.split(QLatin1Char('\n'));
  // Neither needle contains a special character, so the literal and the regular expression search
  // have to give identical hits.
  for (const bool regex : {false, true}) {
    TFindInFiles finder;
    TRecorder recorder(finder);
    TFindRequest request = FolderRequest(dir.path(), needle);
    // The regular expression takes the path that decodes whole files.
    request.regularExpression = regex;
    QVERIFY(finder.Start(request));
    QVERIFY(recorder.Wait());
    QStringList found;
    for (const TFindHit& hit : recorder.hits) {
      // Not sorted here: with a single file the hits have to arrive in line and column order by
      // themselves.
      found << QStringLiteral("%1:%2:%3").arg(hit.line).arg(hit.start).arg(hit.lineText);
      // value() gives an empty string for a line number out of range, so a wrong line fails the
      // comparison instead of ending the run.
      QString editorLine = editorLines.value(hit.line - 1);
      // The split is at line feeds only, so a CR LF line keeps its CR here, while hits come
      // without it.
      if (editorLine.endsWith(QLatin1Char('\r'))) editorLine.chop(1);
      QCOMPARE(hit.lineText, editorLine);
    }
    QCOMPARE(found, hits);
  }
}

void TestFindInFiles::skippedFilesCountButDoNotMatch() {
  QTemporaryDir dir;
  QVERIFY(MakeTree(dir.path(), Fixture()));
  TFindInFiles finder;
  TRecorder recorder(finder);
  QVERIFY(finder.Start(FolderRequest(dir.path(), QStringLiteral("foo"))));
  QVERIFY(recorder.Wait());
  // a, b, c.inc, latin, utf and the binary file; nothing below .git or .svn.
  QCOMPARE(recorder.found, 6);
  QCOMPARE(recorder.searched, 6);
  for (const TFindHit& hit : recorder.hits) {
    QVERIFY2(!hit.path.contains("bin.php") && !hit.path.contains("/.git/") &&
                 !hit.path.contains("/.svn/"),
             qPrintable(hit.path));
  }
}

void TestFindInFiles::linkLoopVisitedOnce() {
  QTemporaryDir dir;
  const QString root = dir.filePath("root");
  // "up" leads back to root and "self" to its own folder, so following them without remembering
  // visited folders would go round in circles. "out" leads to a folder outside the root, which is
  // to be searched too.
  QVERIFY(MakeTree(dir.path(), {{"root/r.php", "foo\n"},
                                {"root/x/f.php", "foo\n"},
                                {"root/x/up", "-> .."},
                                {"root/x/self", "-> ."},
                                {"root/out", "-> ../outside"},
                                {"outside/o.php", "foo\n"}}));
  TFindInFiles finder;
  TRecorder recorder(finder);
  QVERIFY(finder.Start(FolderRequest(root, QStringLiteral("foo"))));
  QVERIFY(recorder.Wait());
  // Each file appears once. o.php is reported below "out", the path through the link, and not
  // below its real folder.
  QCOMPARE(recorder.Dump(root), (QStringList{"out/o.php:1:0:3", "r.php:1:0:3", "x/f.php:1:0:3"}));
}

void TestFindInFiles::specialFilesAreSkipped() {
  QTemporaryDir dir;
  // link.php points to a pipe that is only created further down. /dev/zero never ends, so reading
  // it like a normal file would not finish.
  QVERIFY(MakeTree(dir.path(), {{"a.php", "foo\n"},
                                {"link.php", "-> pipe.php"},
                                {"null.php", "-> /dev/null"},
                                {"zero.php", "-> /dev/zero"}}));
  // Opening a pipe for reading blocks until someone writes to it, so the search has to recognise
  // it without opening it.
  const TFifoWatch fifo(dir.filePath("pipe.php"));
  QVERIFY(fifo.IsValid());
  QLocalServer socket;
  // On Unix, listening on a full path creates a socket file there, with a name that matches the
  // extensions.
  QVERIFY(socket.listen(dir.filePath("socket.php")));
  TFindInFiles finder;
  TRecorder recorder(finder);
  QVERIFY(finder.Start(FolderRequest(dir.path(), QStringLiteral("foo"))));
  QVERIFY(recorder.Wait());
  QCOMPARE(recorder.Dump(dir.path()), QStringList{"a.php:1:0:3"});
  // Special files are left out of the count altogether, unlike the binary file in the fixture,
  // which is counted as searched.
  QCOMPARE(recorder.found, 1);
  // Nothing may have opened the pipe, neither by its own name nor through link.php.
  QCOMPARE(fifo.Readers(), 0);
}

void TestFindInFiles::openDocumentsUseTheirText() {
  QTemporaryDir dir;
  const QString saved = dir.filePath("saved.php");
  // The file on disk lacks the needle, so a hit in saved.php can only come from the text handed
  // over in the request.
  QVERIFY(WriteBytes(saved, "nothing here\n"));
  TFindRequest request;
  request.text = QStringLiteral("needle");
  request.searchDocuments = true;
  request.documents = {{saved, QStringLiteral("first\r\nunsaved needle\r\n")},
                       {dir.filePath("new.php"), QStringLiteral("needle needle")},
                       {dir.filePath("other.php"), QStringLiteral("hay")}};
  request.folder = dir.path();  // not walked when searching documents
  TFindInFiles finder;
  TRecorder recorder(finder);
  QVERIFY(finder.Start(request));
  QVERIFY(recorder.Wait());
  QCOMPARE(recorder.Dump(dir.path()),
           (QStringList{"new.php:1:0:6", "new.php:1:7:6", "saved.php:2:8:6"}));
  QVERIFY(recorder.FilesGrouped());
  for (const TFindHit& hit : recorder.hits) {
    if (hit.path == saved) QCOMPARE(hit.lineText, QStringLiteral("unsaved needle"));
  }
  // Counts the documents handed over, including other.php, which has no hit.
  QCOMPARE(recorder.found, 3);
}

void TestFindInFiles::invalidRequestsStartNothing_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("regex");
  QTest::newRow("empty text") << QString() << false;
  QTest::newRow("unbalanced group") << "(foo" << true;
  QTest::newRow("bad class") << "[a-" << true;
}

// A refused request must leave a message and send no signals, so a caller cannot wait for
// finished() when Start returns false.
void TestFindInFiles::invalidRequestsStartNothing() {
  QFETCH(QString, text);
  QFETCH(bool, regex);
  QTemporaryDir dir;
  TFindInFiles finder;
  TRecorder recorder(finder);
  TFindRequest request = FolderRequest(dir.path(), text);
  request.regularExpression = regex;
  QString error;
  QVERIFY(!finder.Start(request, &error));
  QVERIFY(!error.isEmpty());
  QVERIFY(!finder.IsRunning());
  // Lets the event loop run for a moment, so that a signal queued by mistake would arrive before
  // the checks.
  QTest::qWait(50);
  QCOMPARE(recorder.finishes, 0);
  QVERIFY(recorder.hits.isEmpty());
}

void TestFindInFiles::cancelStopsTheWalk() {
  QTemporaryDir dir;
  constexpr int kFolders = 40, kFiles = 100;
  QVERIFY(MakeLargeTree(dir.path(), kFolders, kFiles));
  TFindInFiles finder;
  TRecorder recorder(finder);
  QVERIFY(finder.Start(FolderRequest(dir.path(), QStringLiteral("needle"))));
  // Called straight after Start with no event loop in between, so the 4000 files cannot all have
  // been reported as searched.
  finder.Cancel();
  // Cancel waits for the workers and reports the end before it returns.
  QVERIFY(recorder.ended);
  QVERIFY(recorder.cancelled);
  QVERIFY(!finder.IsRunning());
  // Also holds when no progress was reported at all, as `searched` is then still -1.
  QVERIFY(recorder.searched < kFolders * kFiles);
  // Whatever the workers had posted before they stopped must not arrive now.
  QTest::qWait(300);
  QCOMPARE(recorder.lateSignals, 0);
  QCOMPARE(recorder.finishes, 1);
  // With nothing running, a further Cancel must not send finished() again.
  finder.Cancel();
  QCOMPARE(recorder.finishes, 1);
}

// Starts a second search on the same engine while the first is running, and checks that signals of
// the two never mix.
void TestFindInFiles::secondSearchCancelsTheFirst() {
  QTemporaryDir big, small;
  QVERIFY(MakeLargeTree(big.path(), 40, 100));
  QVERIFY(MakeTree(small.path(), Fixture()));
  TFindInFiles finder;
  QList<bool> ends;
  TFindHits hits;
  connect(&finder, &TFindInFiles::finished, [&](bool cancelled) { ends << cancelled; });
  connect(&finder, &TFindInFiles::hitsFound, [&](const TFindHits& batch) {
    // `ends` has one entry exactly between the end of the first search and the end of the second,
    // which is the only time hits may arrive. An early batch would find 0 entries and a late one
    // 2.
    QVERIFY(ends.size() == 1);  // nothing of the first search, nothing after the end
    hits += batch;
  });
  QVERIFY(finder.Start(FolderRequest(big.path(), QStringLiteral("needle"))));
  // "foobar" occurs once in the fixture and not in the large tree, so the single hit also shows
  // which search it came from.
  QVERIFY(finder.Start(FolderRequest(small.path(), QStringLiteral("foobar"))));
  // Checked without running the event loop: the first search has to report its cancelled end
  // before the second Start returns.
  QCOMPARE(ends, QList<bool>{true});
  QVERIFY(QTest::qWaitFor([&] { return ends.size() == 2; }, 120000));
  QCOMPARE(ends, (QList<bool>{true, false}));
  QCOMPARE(hits.size(), 1);
  QCOMPARE(hits[0].path, small.filePath("a.php"));
  // Leaves time for leftovers of either search to show up as an extra finished().
  QTest::qWait(100);
  QCOMPARE(ends.size(), 2);
}

// No widgets are used, so a QCoreApplication is enough; its event loop is still needed to deliver
// the queued signals.
QTEST_GUILESS_MAIN(TestFindInFiles)
#include "tst_find_in_files.moc"
