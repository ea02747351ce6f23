/*
 * Checks small helper functions and classes against fixed expectations: paths and URLs, dates,
 * versions, file masks, window titles, name=value lists, error texts and text list files. Most
 * tests come in pairs: a slot ending in _data fills a table, and Qt Test runs the slot of the same
 * name once for each row, where QFETCH and QTEST pick the columns by name. init() runs before each
 * test function and each row, so FreshConfigDir() comes ahead of every use of GetConfigDir(). The
 * list tests build on one another's helpers: EmptyFiles makes real files, WriteTextLines writes
 * the list, and TRecentList loads, changes and saves it.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

#include "base/config_dir.h"
#include "base/date_text.h"
#include "base/file_mask.h"
#include "base/name_value_list.h"
#include "base/path_helpers.h"
#include "base/recent_list.h"
#include "base/sys_error.h"
#include "base/text_helpers.h"
#include "base/text_list_file.h"
#include "base/version_info.h"
#include "base/window_title.h"
#include "support/fifo_watch.h"
#include "support/test_environment.h"

namespace {

// `count` empty files in `dir`, named after `pattern` with %1 the number; their paths.
QStringList EmptyFiles(const QTemporaryDir& dir, const QString& pattern, int count) {
  QStringList paths;
  for (int i = 0; i < count; ++i) {
    paths << dir.filePath(pattern.arg(i));
    // The QFile is destroyed, and so closed, at the end of each round; even 10,000 files need only
    // one open descriptor at a time.
    QFile file(paths.last());
    // An empty list reports the failure, which is why callers compare the size with `count` before
    // they index into the result.
    if (!file.open(QIODevice::WriteOnly)) return {};
  }
  return paths;
}

}  // namespace

// Qt Test finds the tests through the meta-object, so a test has to stay a private slot without
// arguments, and a table has to keep the name of its test plus _data.
class TestHelpers : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test recognises this slot by its name. Under another name it would run once as an ordinary
  // test, and the tests below would share one config folder.
  void init() { FreshConfigDir(); }

  void configDirIsCreatedUnderXdgConfigHome() {
    const QString dir = GetConfigDir();
    // The closing slash matters to callers: the tests below append file names straight to the
    // result, as in GetConfigDir() + "list.txt".
    QVERIFY(dir.endsWith(QLatin1String("/Brannock/Orvell/")));
    QVERIFY(dir.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    // The first call has already made the folder, so it must go before the next check can show
    // anything about creation.
    QDir(dir).removeRecursively();
    QVERIFY(QDir(GetConfigDir()).exists());  // every call creates it again
  }

  void programDataDirOfABuildTreeIsTheExecutablesFolder() {
    // applicationDirPath() has no slash at its end, so the expected text adds the one that the
    // helper returns.
    QCOMPARE(GetProgramDataDir(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
  }

  // Each row gives one path and its result in both directions. An empty path stays empty both
  // ways: adding a separator to it would turn "no path" into the root folder.
  void trailingSeparators_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("removed");
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("folder") << "/web/site"
                            << "/web/site/"
                            << "/web/site";
    QTest::newRow("with separator") << "/web/site/"
                                    << "/web/site/"
                                    << "/web/site";
  }
  void trailingSeparators() {
    QFETCH(QString, path);
    // Both helpers change their argument in place, so each one gets its own copy of the path
    // instead of the other's result.
    QString added = path;
    AddTrailingSeparator(added);
    QTEST(added, "added");
    QString removed = path;
    RemoveTrailingSlash(removed);
    QTEST(removed, "removed");
  }

  // The text after the last slash counts as a file name and is dropped: "/web/a.php" gives "" and
  // "web", while "/web/site/" has nothing after its last slash and keeps "site". The empty first
  // part stands for the leading slash; a name without any slash has no folder parts at all.
  void splitFolderParts_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("folder") << "/web/site/" << QStringList{"", "web", "site"};
    QTest::newRow("file") << "/web/a.php" << QStringList{"", "web"};
    QTest::newRow("relative") << "a.php" << QStringList{};
  }
  void splitFolderParts() {
    QFETCH(QString, path);
    QTEST(SplitFolderParts(path), "parts");
  }

  void makeRelativeUrl_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("url");
    // Both paths share the leading empty part and "web". The base has two folders left, "site" and
    // "sub", hence two "../", followed by the rest of the target, "img/a.png".
    QTest::newRow("two levels up") << "/web/site/sub/"
                                   << "/web/img/a.png"
                                   << "../../img/a.png";
    QTest::newRow("parent") << "/web/site/sub/"
                            << "/web/site/a.png"
                            << "../a.png";
    QTest::newRow("same folder") << "/web/site/"
                                 << "/web/site/a.png"
                                 << "a.png";
    QTest::newRow("subfolder") << "/web/site/"
                               << "/web/site/img/x/a.png"
                               << "img/x/a.png";
    // The leading slash alone is enough in common: the result climbs out of "site" and "web" and
    // stays relative.
    QTest::newRow("only the root shared") << "/web/site/"
                                          << "/img/a.png"
                                          << "../../img/a.png";
    // With no base there is nothing to be relative to, and the target comes back unchanged.
    QTest::newRow("empty base") << ""
                                << "/img/a.png"
                                << "/img/a.png";
    // Folder names are compared with their case, so "Site" and "site" are two folders and the URL
    // goes up one and down into the other.
    QTest::newRow("folders differ by case") << "/web/Site/"
                                            << "/web/site/a.png"
                                            << "../site/a.png";
    // The result is not percent-encoded, unlike that of PathToFileUri below.
    QTest::newRow("spaces kept") << "/web/my site/"
                                 << "/web/my site/b c.png"
                                 << "b c.png";
  }
  void makeRelativeUrl() {
    QFETCH(QString, base);
    QFETCH(QString, target);
    QTEST(MakeRelativeUrl(base, target), "url");
  }

  void fileUris_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("uri");
    QTest::newRow("plain") << "/web/a.php"
                           << "file:///web/a.php";
    QTest::newRow("space") << "/srv/my site/a.php"
                           << "file:///srv/my%20site/a.php";
    // A percent sign in a file name has to be escaped itself. The name "a%20b.php" becomes
    // "a%2520b.php"; left as it was, decoding would turn it into "a b.php", another file.
    QTest::newRow("percent") << "/srv/100%/a%20b.php"
                             << "file:///srv/100%25/a%2520b.php";
    // Unescaped, "#" would begin a fragment and "?" a query, and the path would end there.
    QTest::newRow("hash and query") << "/srv/a#b?c.php"
                                    << "file:///srv/a%23b%3Fc.php";
    // Each byte of the UTF-8 form is escaped on its own: "ü" is the two bytes C3 BC and becomes
    // "%C3%BC".
    QTest::newRow("non-ASCII") << "/srv/ünï/ç.php"
                               << "file:///srv/%C3%BCn%C3%AF/%C3%A7.php";
  }
  void fileUris() {
    QFETCH(QString, path);
    QFETCH(QString, uri);
    // Every row is checked in both directions, so the two functions have to be exact inverses for
    // these paths.
    QCOMPARE(PathToFileUri(path), uri);
    QCOMPARE(FileUriToPath(uri), path);
  }

  // These rows are only decoded. They hold spellings that the debugger may send and that
  // PathToFileUri need not produce, such as "%2B" for a plus sign.
  void fileUrisFromXdebugAreDecoded_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("path");
    // Xdebug escapes everything but A-Z a-z 0-9 - . _ : / (colons included on other systems).
    QTest::newRow("escaped letters") << "file:///srv/my%20site/%C3%BC.php"
                                     << "/srv/my site/ü.php";
    QTest::newRow("escaped plus") << "file:///srv/a%2Bb.php"
                                  << "/srv/a+b.php";
    // Text with another scheme is no file and passes through untouched.
    QTest::newRow("not a file uri") << "dbgp://stdin"
                                    << "dbgp://stdin";
  }
  void fileUrisFromXdebugAreDecoded() {
    QFETCH(QString, uri);
    QTEST(FileUriToPath(uri), "path");
  }

  void parseDateText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QDate>("date");
    QTest::newRow("dashes") << "2012-09-26" << true << QDate(2012, 9, 26);
    QTest::newRow("slashes") << "2012/09/26" << true << QDate(2012, 9, 26);
    QTest::newRow("no leading zeros") << "2012-9-6" << true << QDate(2012, 9, 6);
    // The pattern of digits and dashes fits here, but there is no month 13; like February 30
    // below, the row needs a calendar check and not just a pattern. The QDate() in invalid rows
    // only fills the column and is not compared.
    QTest::newRow("no such day") << "2012-13-40" << false << QDate();
    QTest::newRow("february 30") << "2013-02-30" << false << QDate();
    QTest::newRow("words") << "yesterday" << false << QDate();
  }
  void parseDateText() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QDateTime parsed;
    QCOMPARE(ParseDateText(text, parsed), valid);
    // After a refusal the content of `parsed` is left open, so it is looked at for valid rows
    // only. The text carries no time of day, and midnight is expected.
    if (valid) {
      QTEST(parsed.date(), "date");
      QCOMPARE(parsed.time(), QTime(0, 0));
    }
  }

  void shortVersion_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("shortVersion");
    QTest::newRow("four parts") << "1.0.4.508"
                                << "1.0.4";
    QTest::newRow("two parts") << "2.1"
                               << "2";
    QTest::newRow("no dot") << "7"
                            << "7";
    QTest::newRow("empty") << ""
                           << "";
  }
  void shortVersion() {
    QFETCH(QString, version);
    QTEST(GetShortVersion(version), "shortVersion");
  }

  void fileMask_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::newRow("one pattern") << "*.php"
                                 << "index.php" << true;
    QTest::newRow("another extension") << "*.php"
                                       << "index.phtml" << false;
    QTest::newRow("second of several") << "*.php;*.inc"
                                       << "lib.inc" << true;
    QTest::newRow("none of several") << "*.php;*.inc"
                                     << "style.css" << false;
    // Case is ignored on either side: this row has capitals in the name, the next one in the mask.
    QTest::newRow("case of the name") << "*.php"
                                      << "INDEX.PHP" << true;
    QTest::newRow("case of the mask") << "*.PHP"
                                      << "index.php" << true;
    QTest::newRow("blanks around patterns") << " *.php ;  *.inc "
                                            << "lib.inc" << true;
    QTest::newRow("empty pattern skipped") << ";;*.inc;"
                                           << "lib.inc" << true;
    // A pattern has to cover the whole name; found at the start or in the middle is not enough.
    QTest::newRow("whole name, not a part") << "*.php"
                                            << "index.php.bak" << false;
    QTest::newRow("question mark is one character") << "page?.php"
                                                    << "page1.php" << true;
    QTest::newRow("question mark is exactly one") << "page?.php"
                                                  << "page10.php" << false;
    // Without a wildcard the pattern is the full name, yet case still does not count, so
    // "Makefile" takes "makefile".
    QTest::newRow("no wildcard: the exact name") << "Makefile"
                                                 << "makefile" << true;
    QTest::newRow("a set") << "[ab].php"
                           << "b.php" << true;
    QTest::newRow("space inside a pattern") << "my *.php"
                                            << "my page.php" << true;
    // A mask without any pattern matches nothing, instead of matching every file.
    QTest::newRow("empty mask") << ""
                                << "index.php" << false;
    QTest::newRow("blank mask") << " ; "
                                << "index.php" << false;
  }
  void fileMask() {
    QFETCH(QString, mask);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    const TFileMask fileMask(mask);
    QCOMPARE(fileMask.Matches(name), matches);
    // The expected emptiness is worked out from the mask itself: " ; " is trimmed to ";", loses
    // its semicolon and is empty, while ";;*.inc;" still leaves "*.inc".
    QCOMPARE(fileMask.IsEmpty(), mask.trimmed().remove(QLatin1Char(';')).trimmed().isEmpty());
  }

  // The title is built from the document's name, the project and the product, joined by dashes. An
  // empty part takes its dash with it, and the star for unsaved changes goes right before the file
  // name.
  void mainWindowTitle_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("title");
    QTest::newRow("nothing open") << "" << false << ""
                                  << "Talvenix for PHP";
    QTest::newRow("file name without its folder") << "/srv/shop/index.php" << false << ""
                                                  << "index.php — Talvenix for PHP";
    QTest::newRow("modified, in a project") << "/srv/shop/index.php" << true << "shop"
                                            << "*index.php — shop — Talvenix for PHP";
    QTest::newRow("project without documents") << "" << false << "shop"
                                               << "shop — Talvenix for PHP";
    QTest::newRow("document never saved") << "Untitled1.php" << true << ""
                                          << "*Untitled1.php — Talvenix for PHP";
    QTest::newRow("spaces kept") << "/a b/my page.php" << false << "my shop"
                                 << "my page.php — my shop — Talvenix for PHP";
  }
  void mainWindowTitle() {
    QFETCH(QString, document);
    QFETCH(bool, modified);
    QFETCH(QString, project);
    QTEST(MainWindowTitle(document, modified, project), "title");
  }

  void programVersionFeedsTheTitle() {
    QCOMPARE(ProgramVersionText().count(QLatin1Char('.')), 3);
    QCOMPARE(ProductTitleWithVersion(),
             QStringLiteral("Talvenix for PHP ( v%1 )").arg(GetShortVersion(ProgramVersionText())));
  }

  void textHelpers() {
    // Each mark becomes exactly one space, so the text keeps its length and positions in it stay
    // valid: the final ")-+=" turns into four spaces.
    QCOMPARE(PunctuationToSpaces(
                 QStringLiteral("a,b.c<d>e?f/g;h:i\"j[k]l{m}n|o\\p`q~r!s#t$u%v^w&x*y(z)-+=")),
             QStringLiteral("a b c d e f g h i j k l m n o p q r s t u v w x y z    "));
    QCOMPARE(PunctuationToSpaces(QStringLiteral("it's_me@home")), QStringLiteral("it's_me@home"));
    // Only spaces and tabs count as blanks at the end. The trimming stops at the line feed, and
    // the blanks before it stay.
    QCOMPARE(TrimTrailingBlanks(QStringLiteral("a \t\n \t ")), QStringLiteral("a \t\n"));
    QVERIFY(IsAlphaNumChar(QLatin1Char('z')) && IsAlphaNumChar(QLatin1Char('0')));
    // U+00E9 is a letter in Unicode, but this helper does not count it as one.
    QVERIFY(!IsAlphaNumChar(QChar(0xE9)) && !IsAlphaNumChar(QLatin1Char('_')));
    // Positions count from 1, which leaves 0 free for "not found": the last dot of "a.b.c" has
    // index 3 and position 4.
    QCOMPARE(LastCharPos(QStringLiteral("a.b.c"), QLatin1Char('.')), 4);
    QCOMPARE(LastCharPos(QStringLiteral("abc"), QLatin1Char('.')), 0);
  }

  void nameValueLists() {
    const QStringList list = {"runMode=1",       "RUNSERVERTYPE=x",    "runStartURLFile=",
                              "runRemeber=True", "runOthersSame=true", "a=b=c"};
    // Names are found without regard to case: "runmode" finds "runMode=1".
    QCOMPARE(ListValueOrDefault(list, QStringLiteral("runmode"), QStringLiteral("0")),
             QStringLiteral("1"));
    // A name with nothing after its equals sign is treated like a missing one and gives the
    // default.
    QCOMPARE(ListValueOrDefault(list, QStringLiteral("runStartURLFile"), QStringLiteral("d")),
             QStringLiteral("d"));
    QCOMPARE(ListValueOrDefault(list, QStringLiteral("missing"), QStringLiteral("d")),
             QStringLiteral("d"));
    // The line is split at its first equals sign only, so "a=b=c" is the name "a" with the value
    // "b=c".
    QCOMPARE(ListValueOrDefault(list, QStringLiteral("a"), QString()), QStringLiteral("b=c"));
    QCOMPARE(ListIntValue(list, QStringLiteral("runMode"), 0), std::optional<int>(1));
    QCOMPARE(ListIntValue(list, QStringLiteral("missing"), 7), std::optional<int>(7));
    QString error;
    // A value that is there but is no number gives nullopt and an error text, not the default; the
    // default is for missing names, as with 7 above.
    QCOMPARE(ListIntValue(list, QStringLiteral("runServerType"), 0, &error), std::nullopt);
    QCOMPARE(error, QStringLiteral("'x' is not a valid integer value"));
    // The value here is "True". The comparison with "true" minds the case, and the default does
    // not step in because the name is present.
    QCOMPARE(ListBoolValue(list, QStringLiteral("runRemeber"), true), false);  // only "true"
    QCOMPARE(ListBoolValue(list, QStringLiteral("runOthersSame"), false), true);
    QCOMPARE(ListBoolValue(list, QStringLiteral("missing"), true), true);
  }

  void sysErrorText() {
    QVERIFY(SysErrorText(ENOENT).contains(QLatin1String("No such file")));
    // Without an argument SysErrorText reads errno, so errno is set right before the call, with
    // nothing between that could change it. The searched text lacks its first letter and matches
    // "Permission" as well as "permission".
    errno = EACCES;
    QVERIFY(SysErrorText().contains(QLatin1String("ermission")));
  }

  void textListFilesRoundTrip() {
    const QString path = GetConfigDir() + QStringLiteral("list.txt");
    // The lines cover what a careless format would lose: non-ASCII letters and a space, an empty
    // line in the middle, and backslashes.
    const QStringList lines = {"/srv/ünï/a b.php", "", "C:\\web\\x.php"};
    QVERIFY(WriteTextLines(path, lines));
    QCOMPARE(ReadTextLines(path), lines);
    QVERIFY(ReadTextLines(GetConfigDir() + QStringLiteral("missing.txt")).isEmpty());
    // Written by another program: CR LF breaks, a blank line, no break at the end.
    QFile other(GetConfigDir() + QStringLiteral("other.txt"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("a\r\nb\r\n\r\nc\xC3\xA9");
    // Closing writes out what QFile still buffers; read earlier, the file could look empty.
    other.close();
    // The breaks are removed as CR LF, the blank line is kept as an empty entry, and the last line
    // counts although no break follows it. The bytes C3 A9 are decoded as UTF-8 to U+00E9.
    QCOMPARE(ReadTextLines(other.fileName()), (QStringList{"a", "b", "", "c\u00e9"}));
    QString error;
    QVERIFY(
        !WriteTextLines(GetConfigDir() + QStringLiteral("no/such/folder/list.txt"), lines, &error));
    QVERIFY(error.contains(QLatin1String("list.txt")));
  }

  void recentListDropsMissingFilesAndKeepsItsCapacity() {
    QTemporaryDir dir;
    const QStringList existing = EmptyFiles(dir, QStringLiteral("p%1.prj"), 3);
    QCOMPARE(existing.size(), 3);
    // "gone.prj" is listed but never created. The file has four lines for a capacity of three, so
    // `existing[2]` is loaded only if the missing file takes up no place.
    QVERIFY(WriteTextLines(GetConfigDir() + QStringLiteral("recent.txt"),
                           {existing[0], dir.filePath("gone.prj"), existing[1], existing[2]}));
    TRecentList recent(QStringLiteral("recent.txt"), 3);
    recent.Load();
    QCOMPARE(recent.Entries(), existing);

    // Adding a file that is already listed moves it to the front and makes no second entry.
    recent.Add(existing[2]);
    QCOMPARE(recent.Entries(), (QStringList{existing[2], existing[0], existing[1]}));
    // Add does not ask whether the file exists, unlike Load. The list is full, so the oldest
    // entry, `existing[1]`, falls off the end.
    recent.Add(QStringLiteral("/new.prj"));
    QCOMPARE(recent.Entries(), (QStringList{"/new.prj", existing[2], existing[0]}));
    QVERIFY(recent.Save());
    QCOMPARE(ReadTextLines(GetConfigDir() + QStringLiteral("recent.txt")), recent.Entries());
  }

  void listFileInAFifosPlaceReadsEmpty() {
    // The lists are read at start-up: a FIFO in a list's place must not block the program.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recently.txt"));
    TFifoWatch fifo(path);
    QVERIFY(fifo.IsValid());
    QVERIFY(ReadTextLines(path).isEmpty());
    // An empty result alone could also come from an open that found no data; no reader at all
    // shows that the FIFO was left unopened.
    QCOMPARE(fifo.Readers(), 0);
  }

  void recentListReadsNoMoreThanItsCapacity() {
    // A list of 10,000 files that all exist, as another program or a hand might write it.
    QTemporaryDir dir;
    const QStringList existing = EmptyFiles(dir, QStringLiteral("f%1.php"), 10000);
    QCOMPARE(existing.size(), 10000);
    const QString path = GetConfigDir() + QStringLiteral("recent.txt");
    QVERIFY(WriteTextLines(path, existing));

    // Every listed file exists, so only the capacity shortens the list: f0.php to f10.php stay,
    // and Save below writes those 11 lines in place of the 10,000.
    TRecentList recent(QStringLiteral("recent.txt"), 11);
    recent.Load();
    QCOMPARE(recent.Entries(), existing.mid(0, 11));
    QVERIFY(recent.Save());
    QCOMPARE(ReadTextLines(path), existing.mid(0, 11));
  }
};

// This variant of the macro creates the application object that
// QCoreApplication::applicationDirPath() needs.
QTEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
