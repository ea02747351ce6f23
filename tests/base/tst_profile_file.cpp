/*
 * Exercises TProfileFile against real files in temporary folders and compares what it reads, and
 * the exact bytes it saves, with expected results. One group of tests works on copies of the
 * installed php.ini, which initTestCase loads once into a shared member; these tests skip
 * themselves when php is absent. The other group writes small contents of its own, mostly taken
 * from data tables. The usual path is: write a file, construct TProfileFile on it, read or change
 * values, call Save, then read the file back as raw bytes. Changes reach the disk only through
 * Save, so the order of these steps matters.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "base/profile_file.h"
#include "support/fifo_watch.h"
#include "support/file_bytes.h"

namespace {

// Passed to ReadString as the default, so that a key that is absent can be told from one whose
// value is empty. The tables also use it as the expected value, and ValueExists is then expected
// to be false.
const QString kMissing = QStringLiteral("<missing>");
constexpr char kNoPhp[] =
    "php is not installed: these tests edit a copy of the php.ini that the installed php loads";

// Works on its own copy of the text and expects bare LF breaks. Text that already held CR LF would
// come out as CR CR LF, which is why initTestCase normalises php.ini first.
QByteArray WithLineBreaks(QByteArray lfText, const QByteArray& lineBreak) {
  return lfText.replace("\n", lineBreak);
}

// The lines of `text`, each keeping its line break.
QList<QByteArray> SplitKeepingBreaks(const QByteArray& text) {
  QList<QByteArray> lines;
  for (qsizetype start = 0; start < text.size();) {
    const qsizetype lineBreak = text.indexOf('\n', start);
    // A last line without a break runs to the end of the text, so "a\nb" gives "a\n" and "b". No
    // byte is dropped, and joining the list gives the text back.
    const qsizetype next = lineBreak < 0 ? text.size() : lineBreak + 1;
    lines.append(text.mid(start, next - start));
    start = next;
  }
  return lines;
}

// Index of the line after which a new key of the section headed by `header` belongs: its
// last "name=value" line that is not a comment, else the header itself.
qsizetype LastKeyLineOfSection(const QList<QByteArray>& lines, const QByteArray& header) {
  // Serves as result and state in one: -1 means the header has not been seen yet, and is what the
  // caller gets if it never turns up.
  qsizetype at = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Trimming also takes off the CR of a CR LF line, so one header text matches in both kinds of
    // file. The comparison is exact in case, unlike the lookups under test.
    const QByteArray line = lines.at(i).trimmed();
    if (at < 0) {
      if (line == header) at = i;
    } else if (line.startsWith('[')) {
      // The next header ends the search, so keys of later sections cannot move the index. With
      // "[a]", "x=1", "; c=2", "[b]", "y=3" the index goes to 0, then 1, passes over the comment
      // and stops with 1.
      break;
    } else if (!line.startsWith(';') && line.contains('=')) {
      at = i;
    }
  }
  return at;
}

}  // namespace

// Qt Test finds the tests by calling the private slots. A slot whose name ends in _data is not a
// test itself: it fills the table for the slot of the same name, which then runs once for each
// row.
class TestProfileFile : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this slot once before the tests, and runs none of them if it fails.
  void initTestCase();

  void realPhpIniSavedUnchangedKeepsEveryByte_data();
  void realPhpIniSavedUnchangedKeepsEveryByte();
  void realPhpIniLookupIgnoresCase_data();
  void realPhpIniLookupIgnoresCase();
  void realPhpIniValueReplacedInPlace_data();
  void realPhpIniValueReplacedInPlace();
  void realPhpIniKeyAddedAfterLastKeyOfSection_data();
  void realPhpIniKeyAddedAfterLastKeyOfSection();
  void realPhpIniSectionAppended_data();
  void realPhpIniSectionAppended();

  void readString_data();
  void readString();
  void readInteger_data();
  void readInteger();
  void readBool_data();
  void readBool();
  void writeString_data();
  void writeString();
  void writeIntegerAndBool();
  void lineBreaksAreNeverWritten_data();
  void lineBreaksAreNeverWritten();
  void longValueIsReadCutAndKeptWhole();
  void longLinesDoNotHideOtherKeys();
  void missingFileReadsEmptyAndSaveCreatesIt();
  void saveIntoMissingFolderFails();
  void unreadableFileIsNeverReplaced();
  void fifoIsNeverOpened();
  void saveKeepsSymbolicLinkAndPermissions();

 private:
  // These helpers are plain private methods, not slots; as slots, Qt Test would try to run them as
  // tests.
  void addLineBreakColumns();
  QString copyPhpIni(const QTemporaryDir& dir, const QByteArray& lineBreak);

  QByteArray phpIni_;  // the installed php.ini, empty when php is absent
};

// Missing php is no failure: the method returns early, phpIni_ stays empty and the php.ini tests
// skip. Once php is found, though, any problem in getting its php.ini fails the whole run, so a
// broken setup is not mistaken for an absent one.
void TestProfileFile::initTestCase() {
  const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
  if (php.isEmpty()) return;
  QProcess process;
  process.start(php, {QStringLiteral("-r"), QStringLiteral("echo php_ini_loaded_file();")});
  // Also false when the process could not be started or exceeds the default timeout of 30 seconds.
  QVERIFY2(process.waitForFinished(), "php did not finish");
  // php_ini_loaded_file() returns false when no php.ini was loaded, and echo prints that as
  // nothing, so an empty path stands for that case.
  const QString path = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
  QVERIFY2(!path.isEmpty(), "php runs without a php.ini; install php-cli's default one");
  phpIni_ = ReadBytes(path);
  QVERIFY2(!phpIni_.isEmpty(), qPrintable(QStringLiteral("cannot read %1").arg(path)));
  // The copies choose their own line breaks; Debian's php.ini has a few stray CR LF lines.
  phpIni_.replace("\r\n", "\n");
  // After the replacement only a lone CR can be left. WithLineBreaks would carry it into the
  // copies, where the expected bytes, built from LF or CR LF alone, could no longer be relied on.
  QVERIFY2(!phpIni_.contains('\r'), "expected the installed php.ini to use LF line breaks");
}

void TestProfileFile::addLineBreakColumns() { QTest::addColumn<QByteArray>("lineBreak"); }

// Returns an empty string when the copy cannot be written. The caller has to keep `dir` alive
// while it uses the path, since QTemporaryDir removes the folder when it is destroyed.
QString TestProfileFile::copyPhpIni(const QTemporaryDir& dir, const QByteArray& lineBreak) {
  const QString path = dir.filePath(QStringLiteral("php.ini"));
  return WriteBytes(path, WithLineBreaks(phpIni_, lineBreak)) ? path : QString();
}

void TestProfileFile::realPhpIniSavedUnchangedKeepsEveryByte_data() {
  addLineBreakColumns();
  QTest::newRow("LF") << QByteArray("\n");
  QTest::newRow("CR LF") << QByteArray("\r\n");
}

void TestProfileFile::realPhpIniSavedUnchangedKeepsEveryByte() {
  // QSKIP leaves the test function at once, so nothing below runs on an empty php.ini.
  if (phpIni_.isEmpty()) QSKIP(kNoPhp);
  QFETCH(QByteArray, lineBreak);
  QTemporaryDir dir;
  const QString path = copyPhpIni(dir, lineBreak);
  QVERIFY(!path.isEmpty());
  const QByteArray original = ReadBytes(path);

  QString error;
  // Loads and saves with no write in between, so comments, blank lines, spacing and line breaks
  // all have to come through the round trip untouched.
  QVERIFY2(TProfileFile(path).Save(&error), qPrintable(error));
  QCOMPARE(ReadBytes(path), original);
}

void TestProfileFile::realPhpIniLookupIgnoresCase_data() {
  QTest::addColumn<QString>("section");
  QTest::addColumn<QString>("key");
  // Kept apart from the expected value because a key can be missing from a section that does
  // exist, as in the commented-out row.
  QTest::addColumn<bool>("sectionExists");
  QTest::addColumn<QString>("expected");
  // The expected values have to stand in the installed php.ini as active lines. If that file was
  // edited to hold other values, these rows fail although TProfileFile behaves as before.
  QTest::newRow("lower-case section, upper-case key") << "session"
                                                      << "SESSION.NAME" << true << "PHPSESSID";
  QTest::newRow("section with a blank") << "MAIL FUNCTION"
                                        << "smtp" << true << "localhost";
  // SMTP is the beginning of smtp_port, so comparing only the start of a name could return the
  // value of the wrong key.
  QTest::newRow("key whose name another key starts with") << "Mail Function"
                                                          << "SMTP_PORT" << true << "25";
  QTest::newRow("names given with blanks around") << " Session "
                                                  << " session.save_handler " << true << "files";
  // Only the first equals sign separates key and value; the later ones belong to the value. The
  // surrounding quotes are not part of what is read.
  QTest::newRow("quoted value holding equals signs")
      << "Session"
      << "session.trans_sid_tags" << true << "a=href,area=href,frame=src,form=";
  QTest::newRow("commented-out key") << "Date"
                                     << "date.timezone" << true << kMissing;
  QTest::newRow("key of another section") << "PHP"
                                          << "session.name" << true << kMissing;
  QTest::newRow("missing section") << "Xdebug"
                                   << "xdebug.client_port" << false << kMissing;
}

void TestProfileFile::realPhpIniLookupIgnoresCase() {
  if (phpIni_.isEmpty()) QSKIP(kNoPhp);
  QFETCH(QString, section);
  QFETCH(QString, key);
  QFETCH(bool, sectionExists);
  QFETCH(QString, expected);
  QTemporaryDir dir;
  const TProfileFile ini(copyPhpIni(dir, "\n"));

  QCOMPARE(ini.SectionExists(section), sectionExists);
  // The same sentinel decides both checks: ValueExists has to agree with whether ReadString falls
  // back to its default.
  QCOMPARE(ini.ValueExists(section, key), expected != kMissing);
  QCOMPARE(ini.ReadString(section, key, kMissing), expected);
}

void TestProfileFile::realPhpIniValueReplacedInPlace_data() {
  addLineBreakColumns();
  QTest::addColumn<QString>("section");
  QTest::addColumn<QString>("key");
  // The key and the blanks exactly as the file spells them. The section and key columns use
  // another case or the same one, and the spelling in the file has to survive the write either
  // way.
  QTest::addColumn<QByteArray>("textBeforeValue");
  QTest::addColumn<QString>("value");
  // Each case is added twice, once for each kind of line break; the break's name goes into the row
  // name to keep the names distinct.
  for (const QByteArray& lineBreak : {QByteArray("\n"), QByteArray("\r\n")}) {
    const char* name = lineBreak == "\n" ? "LF" : "CR LF";
    QTest::addRow("first section, %s", name)
        << lineBreak << "php"
        << "MEMORY_LIMIT" << QByteArray("memory_limit = ") << "256M";
    QTest::addRow("later section, %s", name)
        << lineBreak << "SESSION"
        << "session.name" << QByteArray("session.name = ") << "TALVENIX";
    QTest::addRow("upper-case key, %s", name)
        << lineBreak << "mail function"
        << "smtp" << QByteArray("SMTP = ") << "mail.example.org";
  }
}

void TestProfileFile::realPhpIniValueReplacedInPlace() {
  if (phpIni_.isEmpty()) QSKIP(kNoPhp);
  QFETCH(QByteArray, lineBreak);
  QFETCH(QString, section);
  QFETCH(QString, key);
  QFETCH(QByteArray, textBeforeValue);
  QFETCH(QString, value);
  QTemporaryDir dir;
  const QString path = copyPhpIni(dir, lineBreak);
  const QByteArray original = ReadBytes(path);
  TProfileFile ini(path);
  const QByteArray oldValue = ini.ReadString(section, key, kMissing).toUtf8();
  // Breaks on both sides tie the match to a whole line, so a commented copy such as ";memory_limit
  // = ..." or a longer value does not match.
  const QByteArray oldLine = lineBreak + textBeforeValue + oldValue + lineBreak;
  // Exactly one match guarantees that the replacement below changes one place only. It also shows
  // that the old value stands unquoted in the file: ReadString strips quotes, so a quoted value
  // would not be found in this form.
  QCOMPARE(original.count(oldLine), 1);
  QByteArray expected = original;
  expected.replace(oldLine, lineBreak + textBeforeValue + value.toUtf8() + lineBreak);

  ini.WriteString(section, key, value);
  QString error;
  QVERIFY2(ini.Save(&error), qPrintable(error));
  QCOMPARE(ReadBytes(path), expected);
  // A new object reads the value from the saved file rather than from what `ini` holds in memory.
  QCOMPARE(TProfileFile(path).ReadString(section, key, kMissing), value);
}

void TestProfileFile::realPhpIniKeyAddedAfterLastKeyOfSection_data() {
  addLineBreakColumns();
  QTest::addColumn<QString>("section");
  // The header as the file spells it, because LastKeyLineOfSection compares it exactly, while
  // `section` goes to TProfileFile in a different case.
  QTest::addColumn<QByteArray>("header");
  for (const QByteArray& lineBreak : {QByteArray("\n"), QByteArray("\r\n")}) {
    const char* name = lineBreak == "\n" ? "LF" : "CR LF";
    QTest::addRow("section followed by comments, %s", name)
        << lineBreak << "session" << QByteArray("[Session]");
    QTest::addRow("section with one key, %s", name)
        << lineBreak << "cli server" << QByteArray("[CLI Server]");
    // With no active key in the section, the new line is expected right under the header, ahead of
    // the comments.
    QTest::addRow("section with only comments, %s", name)
        << lineBreak << "BROWSCAP" << QByteArray("[browscap]");
  }
}

void TestProfileFile::realPhpIniKeyAddedAfterLastKeyOfSection() {
  if (phpIni_.isEmpty()) QSKIP(kNoPhp);
  QFETCH(QByteArray, lineBreak);
  QFETCH(QString, section);
  QFETCH(QByteArray, header);
  QTemporaryDir dir;
  const QString path = copyPhpIni(dir, lineBreak);
  QList<QByteArray> lines = SplitKeepingBreaks(ReadBytes(path));
  // Worked out from the untouched copy by a separate small parser, so the expected place does not
  // come from the code under test.
  const qsizetype after = LastKeyLineOfSection(lines, header);
  QVERIFY(after >= 0);
  lines.insert(after + 1, "talvenix.probe=on" + lineBreak);

  TProfileFile ini(path);
  // Were the key already there, WriteString would replace its value and the test would no longer
  // be about insertion.
  QVERIFY(!ini.ValueExists(section, QStringLiteral("talvenix.probe")));
  ini.WriteString(section, QStringLiteral("talvenix.probe"), QStringLiteral("on"));
  QString error;
  QVERIFY2(ini.Save(&error), qPrintable(error));
  QCOMPARE(ReadBytes(path), lines.join());
}

void TestProfileFile::realPhpIniSectionAppended_data() {
  addLineBreakColumns();
  QTest::addColumn<bool>("endsWithLineBreak");
  QTest::newRow("LF") << QByteArray("\n") << true;
  QTest::newRow("CR LF") << QByteArray("\r\n") << true;
  QTest::newRow("LF, no line break at the end") << QByteArray("\n") << false;
  QTest::newRow("CR LF, no line break at the end") << QByteArray("\r\n") << false;
}

void TestProfileFile::realPhpIniSectionAppended() {
  if (phpIni_.isEmpty()) QSKIP(kNoPhp);
  QFETCH(QByteArray, lineBreak);
  QFETCH(bool, endsWithLineBreak);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("php.ini"));
  QByteArray original = WithLineBreaks(phpIni_, lineBreak);
  // Takes off the whole final break, one byte for LF and two for CR LF; removing only one would
  // leave a stray CR behind.
  if (!endsWithLineBreak) original.chop(lineBreak.size());
  QVERIFY(WriteBytes(path, original));
  // If the file does not end in a break, one has to be added first, or the header would be glued
  // to the last line. After it come the header as spelt in the first write and the keys in the
  // order they were written.
  const QByteArray expected = original + (endsWithLineBreak ? "" : lineBreak) + "[Xdebug]" +
                              lineBreak + "xdebug.client_port=9003" + lineBreak +
                              "xdebug.mode=debug" + lineBreak;

  TProfileFile ini(path);
  QVERIFY(!ini.SectionExists(QStringLiteral("Xdebug")));
  ini.WriteInteger(QStringLiteral("Xdebug"), QStringLiteral("xdebug.client_port"), 9003);
  // The section name is in lower case here. It has to match the [Xdebug] section that the previous
  // write added in memory; otherwise a second header would be saved.
  ini.WriteString(QStringLiteral("xdebug"), QStringLiteral("xdebug.mode"), QStringLiteral("debug"));
  QString error;
  QVERIFY2(ini.Save(&error), qPrintable(error));
  QCOMPARE(ReadBytes(path), expected);
  const TProfileFile reread(path);
  QCOMPARE(reread.ReadInteger(QStringLiteral("XDEBUG"), QStringLiteral("Xdebug.Client_Port"), -1),
           9003);
}

void TestProfileFile::readString_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("section");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("expected");
  QTest::newRow("blanks around value") << QByteArray("[a]\nk =  \t v  w \t\n") << "a"
                                       << "k"
                                       << "v  w";
  // Blanks outside the quotes go first, then one matching pair of quotes. The blanks inside stay,
  // so `" v "` is read as v with a blank on each side.
  QTest::newRow("double quotes") << QByteArray("[a]\nk = \" v \"\n") << "a"
                                 << "k"
                                 << " v ";
  QTest::newRow("single quotes") << QByteArray("[a]\nk='v'\n") << "a"
                                 << "k"
                                 << "v";
  QTest::newRow("unmatched quotes") << QByteArray("[a]\nk=\"v'\n") << "a"
                                    << "k"
                                    << "\"v'";
  // A single quote is both the first and the last character of the value. It is not a pair and has
  // to stay; a check that ignored the length would strip it.
  QTest::newRow("lone quote") << QByteArray("[a]\nk=\"\n") << "a"
                              << "k"
                              << "\"";
  // A semicolon starts a comment only at the beginning of a line, after optional blanks. Further
  // on it is part of the value.
  QTest::newRow("semicolon inside value") << QByteArray("[a]\nk=x ; y\n") << "a"
                                          << "k"
                                          << "x ; y";
  QTest::newRow("equals sign inside value") << QByteArray("[a]\nk=x=y\n") << "a"
                                            << "k"
                                            << "x=y";
  QTest::newRow("empty value is not missing") << QByteArray("[a]\nk=\n") << "a"
                                              << "k"
                                              << "";
  QTest::newRow("comment") << QByteArray("[a]\n;k=1\n") << "a"
                           << "k" << kMissing;
  QTest::newRow("indented comment") << QByteArray("[a]\n \t;k=1\n") << "a"
                                    << "k" << kMissing;
  QTest::newRow("line without equals sign") << QByteArray("[a]\nk\n") << "a"
                                            << "k" << kMissing;
  QTest::newRow("key before any section") << QByteArray("k=1\n[a]\n") << "a"
                                          << "k" << kMissing;
  QTest::newRow("key of the next section") << QByteArray("[a]\n[b]\nk=1\n") << "a"
                                           << "k" << kMissing;
  // [A] equals [a] when case is ignored, but the search ends with the first such section. The k in
  // the second one therefore counts as missing.
  QTest::newRow("first of two equal sections wins")
      << QByteArray("[a]\nx=1\n[b]\n[A]\nk=2\n") << "a"
      << "k" << kMissing;
  QTest::newRow("first of two equal keys wins") << QByteArray("[a]\nk=1\nK=2\n") << "a"
                                                << "k"
                                                << "1";
  // Text after the closing bracket does not stop the line from being a header, and the blanks
  // inside the brackets are not part of the name.
  QTest::newRow("blanks in header and key") << QByteArray(" [ a ] ; note\n  k  =1\n") << "A"
                                            << "K"
                                            << "1";
  QTest::newRow("CR LF") << QByteArray("[a]\r\nk=v\r\n") << "a"
                         << "k"
                         << "v";
  QTest::newRow("no line break at the end") << QByteArray("[a]\nk=v") << "a"
                                            << "k"
                                            << "v";
  // The three bytes of the mark come before the bracket; unless they are skipped, the first header
  // is not recognised.
  QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[a]\nk=v\n") << "a"
                                   << "k"
                                   << "v";
  // The literals are split because a hex escape takes in every hex digit that follows: in "\x9C"
  // "ber" the letters b and e would otherwise become part of the escape. The row also needs case
  // folding beyond ASCII, as the capital and small umlauts have to match.
  QTest::newRow("UTF-8 names and value")
      << QByteArray(
             "[\xC3\x9C"
             "ber]\nsch\xC3\xB6n=/home/j\xC3\xB6rg\n")
      << QString::fromUtf8(
             "\xC3\xBC"
             "BER")
      << QString::fromUtf8("SCH\xC3\x96N") << QString::fromUtf8("/home/j\xC3\xB6rg");
  QTest::newRow("empty file") << QByteArray() << "a"
                              << "k" << kMissing;
}

void TestProfileFile::readString() {
  QFETCH(QByteArray, content);
  QFETCH(QString, section);
  QFETCH(QString, key);
  QFETCH(QString, expected);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("test.ini"));
  QVERIFY(WriteBytes(path, content));

  const TProfileFile ini(path);
  QCOMPARE(ini.ReadString(section, key, kMissing), expected);
  // The row with an empty value matters here: the key exists although its value is empty.
  QCOMPARE(ini.ValueExists(section, key), expected != kMissing);
}

// The test passes 77 as the default, so an expected 77 means the text was refused as a whole. Thus
// "12abc" gives 77, not 12.
void TestProfileFile::readInteger_data() {
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<int>("expected");
  QTest::newRow("decimal") << QByteArray("9003") << 9003;
  QTest::newRow("negative") << QByteArray("-5") << -5;
  QTest::newRow("plus sign") << QByteArray("+7") << 7;
  QTest::newRow("hexadecimal") << QByteArray("0x1F") << 31;
  QTest::newRow("hexadecimal, upper-case X") << QByteArray("0X1f") << 31;
  QTest::newRow("quoted") << QByteArray("\"9003\"") << 9003;
  QTest::newRow("text") << QByteArray("abc") << 77;
  QTest::newRow("number then text") << QByteArray("12abc") << 77;
  QTest::newRow("fraction") << QByteArray("1.5") << 77;
  QTest::newRow("empty") << QByteArray("") << 77;
  QTest::newRow("bare hexadecimal prefix") << QByteArray("0x") << 77;
  // This is 2 to the power of 32; cut down to 32 bits it would turn into 0 instead of being
  // refused.
  QTest::newRow("beyond 32 bits") << QByteArray("4294967296") << 77;
}

void TestProfileFile::readInteger() {
  QFETCH(QByteArray, value);
  QFETCH(int, expected);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("test.ini"));
  QVERIFY(WriteBytes(path, "[a]\nk=" + value + "\n"));

  const TProfileFile ini(path);
  QCOMPARE(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("k"), 77), expected);
  QCOMPARE(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("missing"), 77), 77);
}

// In the number rows the default is the opposite of the expected result, so a fallback cannot pass
// for a parsed value. In the text rows the result follows the default: even the word "true" is not
// read as a boolean.
void TestProfileFile::readBool_data() {
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<bool>("defaultValue");
  QTest::addColumn<bool>("expected");
  QTest::newRow("1") << QByteArray("1") << false << true;
  QTest::newRow("0") << QByteArray("0") << true << false;
  QTest::newRow("other number") << QByteArray("2") << false << true;
  QTest::newRow("text, default true") << QByteArray("true") << true << true;
  QTest::newRow("text, default false") << QByteArray("true") << false << false;
}

void TestProfileFile::readBool() {
  QFETCH(QByteArray, value);
  QFETCH(bool, defaultValue);
  QFETCH(bool, expected);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("test.ini"));
  QVERIFY(WriteBytes(path, "[a]\nk=" + value + "\n"));

  QCOMPARE(TProfileFile(path).ReadBool(QStringLiteral("a"), QStringLiteral("k"), defaultValue),
           expected);
}

void TestProfileFile::writeString_data() {
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<QString>("section");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QByteArray>("after");
  // Only the value itself is exchanged. The indent, the key's spelling, the blanks around the
  // equals sign and those at the end of the line stay as they were.
  QTest::newRow("replace keeps blanks and key as written")
      << QByteArray("[A]\n  Key  =  1  \n") << "a"
      << "KEY"
      << "22" << QByteArray("[A]\n  Key  =  22  \n");
  QTest::newRow("replace an empty value") << QByteArray("[a]\nk=\n") << "a"
                                          << "k"
                                          << "v" << QByteArray("[a]\nk=v\n");
  // A value that differs from the one read replaces the quotes too, and the new one is written
  // without any.
  QTest::newRow("replace a quoted value") << QByteArray("[a]\nk=\"old\"\n") << "a"
                                          << "k"
                                          << "new" << QByteArray("[a]\nk=new\n");
  // The counterpart of the row above: the value equals what ReadString returns, so the line is
  // left as it is, quotes included.
  QTest::newRow("the value read, written back, keeps its quotes")
      << QByteArray("[a]\nk = \"v\" \n") << "a"
      << "k"
      << "v" << QByteArray("[a]\nk = \"v\" \n");
  QTest::newRow("replace with empty") << QByteArray("[a]\nk = v\n") << "a"
                                      << "k"
                                      << "" << QByteArray("[a]\nk = \n");
  QTest::newRow("replace in CR LF file") << QByteArray("[a]\r\nk=1\r\nx=2\r\n") << "a"
                                         << "k"
                                         << "3" << QByteArray("[a]\r\nk=3\r\nx=2\r\n");
  QTest::newRow("replace on the last line without line break") << QByteArray("[a]\nk=1") << "a"
                                                               << "k"
                                                               << "2" << QByteArray("[a]\nk=2");
  QTest::newRow("new key before trailing comments and blank lines")
      << QByteArray("[a]\nx=1\n; note\n\n[b]\ny=2\n") << "a"
      << "k"
      << "v" << QByteArray("[a]\nx=1\nk=v\n; note\n\n[b]\ny=2\n");
  QTest::newRow("new key in a section without keys") << QByteArray("[a]\n;k=1\n[b]\n") << "a"
                                                     << "k"
                                                     << "v" << QByteArray("[a]\nk=v\n;k=1\n[b]\n");
  // The last line first gets the break it lacks; otherwise the new key would become part of the
  // value of x.
  QTest::newRow("new key in the last section, no final line break")
      << QByteArray("[a]\nx=1") << "a"
      << "k"
      << "v" << QByteArray("[a]\nx=1\nk=v\n");
  QTest::newRow("new key in CR LF file") << QByteArray("[a]\r\nx=1\r\n\r\n") << "a"
                                         << "k"
                                         << "v" << QByteArray("[a]\r\nx=1\r\nk=v\r\n\r\n");
  QTest::newRow("new key goes to the first of two equal sections")
      << QByteArray("[a]\nx=1\n[b]\n[A]\nk=old\n") << "a"
      << "k"
      << "v" << QByteArray("[a]\nx=1\nk=v\n[b]\n[A]\nk=old\n");
  QTest::newRow("same key in another section is left alone")
      << QByteArray("[a]\nx=1\n[b]\nk=1\n") << "a"
      << "k"
      << "v" << QByteArray("[a]\nx=1\nk=v\n[b]\nk=1\n");
  QTest::newRow("new section") << QByteArray("[a]\nx=1\n") << "b"
                               << "k"
                               << "v" << QByteArray("[a]\nx=1\n[b]\nk=v\n");
  QTest::newRow("new section, no final line break") << QByteArray("[a]\nx=1") << "b"
                                                    << "k"
                                                    << "v" << QByteArray("[a]\nx=1\n[b]\nk=v\n");
  QTest::newRow("new section in CR LF file, no final line break")
      << QByteArray("[a]\r\nx=1") << "b"
      << "k"
      << "v" << QByteArray("[a]\r\nx=1\r\n[b]\r\nk=v\r\n");
  // A key ahead of the first header belongs to no section, so k=1 is neither found nor changed,
  // and [a] is added at the end.
  QTest::newRow("keys before any section do not make one") << QByteArray("k=1\n") << "a"
                                                           << "k"
                                                           << "v" << QByteArray("k=1\n[a]\nk=v\n");
  // With no existing line break to follow, LF is used. The names are stored without the blanks
  // around them.
  QTest::newRow("empty file, names trimmed") << QByteArray() << " b "
                                             << " k "
                                             << "v" << QByteArray("[b]\nk=v\n");
  QTest::newRow("UTF-8 value") << QByteArray("[a]\nk=1\n") << "a"
                               << "k" << QString::fromUtf8("/home/j\xC3\xB6rg")
                               << QByteArray("[a]\nk=/home/j\xC3\xB6rg\n");
}

void TestProfileFile::writeString() {
  QFETCH(QByteArray, before);
  QFETCH(QString, section);
  QFETCH(QString, key);
  QFETCH(QString, value);
  QFETCH(QByteArray, after);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("test.ini"));
  QVERIFY(WriteBytes(path, before));

  TProfileFile ini(path);
  ini.WriteString(section, key, value);
  // Checked before Save, as a written value has to be readable from the same object at once.
  QCOMPARE(ini.ReadString(section, key, kMissing), value);
  QString error;
  QVERIFY2(ini.Save(&error), qPrintable(error));
  QCOMPARE(ReadBytes(path), after);
}

void TestProfileFile::writeIntegerAndBool() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("test.ini"));
  // The key `yes` starts out empty, so its write also covers filling in a value where none stood.
  QVERIFY(WriteBytes(path, "[a]\ni=1\nyes=\nno=1\n"));

  TProfileFile ini(path);
  ini.WriteInteger(QStringLiteral("a"), QStringLiteral("i"), -12);
  ini.WriteBool(QStringLiteral("a"), QStringLiteral("yes"), true);
  ini.WriteBool(QStringLiteral("a"), QStringLiteral("no"), false);
  QVERIFY(ini.Save());
  QCOMPARE(ReadBytes(path), QByteArray("[a]\ni=-12\nyes=1\nno=0\n"));
}

// Each row puts a break into just one of section, key and value. If it were written as it is, the
// text after it would start a line of its own: the first row would add a [PHP] section with a cli
// key.
void TestProfileFile::lineBreaksAreNeverWritten_data() {
  QTest::addColumn<QString>("section");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("value");
  QTest::newRow("line feed in a new value") << "a"
                                            << "new"
                                            << "x\n[PHP]\ncli=/tmp/evil";
  QTest::newRow("carriage return in a changed value") << "a"
                                                      << "k"
                                                      << "x\rextension=evil.so";
  // A break at the very end is refused as well, not trimmed away.
  QTest::newRow("CR LF at the end") << "a"
                                    << "k"
                                    << "x\r\n";
  QTest::newRow("line break in a key") << "a"
                                       << "k\nzend_extension"
                                       << "evil.so";
  QTest::newRow("line break in a section") << "b\n[c]"
                                           << "k"
                                           << "v";
}

void TestProfileFile::lineBreaksAreNeverWritten() {
  QFETCH(QString, section);
  QFETCH(QString, key);
  QFETCH(QString, value);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("php.ini"));
  const QByteArray before("[a]\nk=1\n");
  QVERIFY(WriteBytes(path, before));

  TProfileFile ini(path);
  // CanHold is the check a caller can make beforehand. It has to turn down at least one of the
  // three texts, in agreement with WriteString refusing the whole write.
  QVERIFY(!TProfileFile::CanHold(section) || !TProfileFile::CanHold(key) ||
          !TProfileFile::CanHold(value));
  QVERIFY(!ini.WriteString(section, key, value));
  QString error;
  // A refused write is not an error for Save, which still succeeds; it just must leave no trace,
  // not even a new section or a shortened value.
  QVERIFY2(ini.Save(&error), qPrintable(error));
  QCOMPARE(ReadBytes(path), before);
}

void TestProfileFile::longValueIsReadCutAndKeptWhole() {
  // 4 MB of three-byte characters behind quotes: the cut falls inside a character and leaves
  // the closing quote out.
  QByteArray euros;
  // Adds 1,400,000 characters of 3 bytes each, which makes 4,200,000 bytes.
  for (int i = 0; i < 1400000; ++i) euros += "\xE2\x82\xAC";
  const QByteArray before = "[PHP]\r\ncli=\"a" + euros + "\"\r\nini=/etc/php.ini\r\n";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Settings.ini"));
  QVERIFY(WriteBytes(path, before));
  const QString section = QStringLiteral("php");

  TProfileFile ini(path);
  const QString value = ini.ReadString(section, QStringLiteral("cli"), QString());
  const QByteArray bytes = value.toUtf8();
  QVERIFY(bytes.size() <= TProfileFile::kMaxValueBytes);
  // The cut goes back to the start of a character it would split. That costs at most two bytes, so
  // the size lies between the limit minus 2 and the limit.
  QVERIFY(bytes.size() > TProfileFile::kMaxValueBytes - 3);
  // With the closing quote beyond the cut there is no pair to strip, so the opening quote is
  // expected as the first byte of what is read.
  QVERIFY(("\"a" + euros).startsWith(bytes));
  // Half a character would be decoded as the replacement character, and the bytes written back
  // would then differ from the file's.
  QVERIFY(!value.contains(QChar::ReplacementCharacter));
  QCOMPARE(ini.ReadString(section, QStringLiteral("ini"), QString()),
           QStringLiteral("/etc/php.ini"));

  // Written back as read, as the options dialog does, the long value stays whole.
  QVERIFY(ini.WriteString(section, QStringLiteral("cli"), value));
  QVERIFY(ini.WriteString(section, QStringLiteral("ini"), QStringLiteral("/etc/php.ini")));
  QString error;
  QVERIFY2(ini.Save(&error), qPrintable(error));
  QCOMPARE(ReadBytes(path), before);

  // A new value replaces it.
  QVERIFY(ini.WriteString(section, QStringLiteral("cli"), QStringLiteral("/usr/bin/php")));
  QVERIFY2(ini.Save(&error), qPrintable(error));
  QCOMPARE(ReadBytes(path), QByteArray("[PHP]\r\ncli=/usr/bin/php\r\nini=/etc/php.ini\r\n"));
}

void TestProfileFile::longLinesDoNotHideOtherKeys() {
  // A few megabytes without a line break, as a name, as a text line and as a header that
  // never closes; the keys around them read and write as ever.
  const QByteArray junk(3 * 1024 * 1024, 'x');
  // The junk appears three times: as a key name with the value 1, as a line without an equals sign
  // and as a bracket that never closes. The last one is not a header, so j=3 still belongs to [a].
  const QByteArray before = "[a]\n" + junk + "=1\nk=2\n" + junk + "\n[" + junk + "\nj=3\n";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Settings.ini"));
  QVERIFY(WriteBytes(path, before));

  TProfileFile ini(path);
  // The three are the junk name, k and j; the other two long lines are not keys.
  QCOMPARE(ini.KeyCount(QStringLiteral("a")), 3);
  QCOMPARE(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("k"), -1), 2);
  QCOMPARE(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("j"), -1), 3);
  // The key name is matched at its full 3 MB, so names are not shortened the way long values are.
  QCOMPARE(ini.ReadString(QStringLiteral("a"), QString::fromLatin1(junk), QString()),
           QStringLiteral("1"));
  QVERIFY(ini.WriteInteger(QStringLiteral("a"), QStringLiteral("k"), 5));
  QVERIFY(ini.WriteInteger(QStringLiteral("a"), QStringLiteral("new"), 6));
  QString error;
  QVERIFY2(ini.Save(&error), qPrintable(error));
  // The new key follows j=3, the last key of [a]. Had the unclosed bracket ended the section, it
  // would stand after k=5 instead.
  QCOMPARE(ReadBytes(path), "[a]\n" + junk + "=1\nk=5\n" + junk + "\n[" + junk + "\nj=3\nnew=6\n");
}

void TestProfileFile::missingFileReadsEmptyAndSaveCreatesIt() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Settings.ini"));

  TProfileFile ini(path);
  // A file that does not exist loads as an empty one: no sections, and reads return the default
  // they are given.
  QVERIFY(!ini.SectionExists(QStringLiteral("PHP")));
  QCOMPARE(ini.ReadInteger(QStringLiteral("Apache"), QStringLiteral("port"), 8086), 8086);
  ini.WriteString(QStringLiteral("PHP"), QStringLiteral("cli"), QStringLiteral("/usr/bin/php"));
  QString error;
  QVERIFY2(ini.Save(&error), qPrintable(error));
  // Save creates the file, with LF breaks as there are none to copy.
  QCOMPARE(ReadBytes(path), QByteArray("[PHP]\ncli=/usr/bin/php\n"));
}

void TestProfileFile::saveIntoMissingFolderFails() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("no/such/folder/Settings.ini"));
  TProfileFile ini(path);
  ini.WriteString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("v"));

  QString error;
  QVERIFY(!ini.Save(&error));
  // The message has to name the path, so that the user can tell which file could not be saved.
  QVERIFY2(error.contains(path), qPrintable(error));
  QVERIFY(!QFileInfo::exists(path));
}

void TestProfileFile::unreadableFileIsNeverReplaced() {
  // A folder in the file's place cannot be read, even by root; the same rule protects a
  // php.ini that the user may not read.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("php.ini"));
  QVERIFY(QDir().mkdir(path));

  TProfileFile ini(path);
  // The failed load looks like an empty file to readers, yet it is not treated like a missing one:
  // Save has to refuse, or the content that could not be read would be replaced by the single key
  // written below.
  QVERIFY(!ini.SectionExists(QStringLiteral("PHP")));
  ini.WriteString(QStringLiteral("Xdebug"), QStringLiteral("xdebug.client_port"),
                  QStringLiteral("9003"));
  QString error;
  QVERIFY(!ini.Save(&error));
  QVERIFY2(error.contains(path), qPrintable(error));
  QVERIFY(QFileInfo(path).isDir());
}

void TestProfileFile::fifoIsNeverOpened() {
  // Settings.ini is read at start-up: a FIFO in its place must not block the program.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Settings.ini"));
  // Has to exist before TProfileFile is constructed, since the load is the first step that could
  // open it. Opening a FIFO for reading normally blocks until another process opens it for
  // writing.
  TFifoWatch fifo(path);
  QVERIFY(fifo.IsValid());

  TProfileFile ini(path);
  QVERIFY(!ini.SectionExists(QStringLiteral("PHP")));
  ini.WriteString(QStringLiteral("PHP"), QStringLiteral("cli"), QStringLiteral("/usr/bin/php"));
  QString error;
  QVERIFY(!ini.Save(&error));
  QVERIFY2(error.contains(QLatin1String("FIFO")), qPrintable(error));
  // Looked at only after the load and the refused Save, so the check comes after both steps that
  // might open the file.
  QCOMPARE(fifo.Readers(), 0);
}

void TestProfileFile::saveKeepsSymbolicLinkAndPermissions() {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("real.ini"));
  const QString link = dir.filePath(QStringLiteral("php.ini"));
  QVERIFY(WriteBytes(target, "[a]\nk=1\n"));
  // This is mode 0640. A newly created file commonly gets 0644, so a Save that made a new file
  // without carrying the mode over would show up.
  const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
  QVERIFY(QFile::setPermissions(target, permissions));
  QVERIFY(QFile::link(target, link));

  TProfileFile ini(link);
  ini.WriteString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("2"));
  QString error;
  QVERIFY2(ini.Save(&error), qPrintable(error));
  // Renaming a new file over the given path would replace the link itself and leave real.ini with
  // its old content; this check and the next one together rule that out.
  QVERIFY(QFileInfo(link).isSymLink());
  QCOMPARE(ReadBytes(target), QByteArray("[a]\nk=2\n"));
  // The "User" flags repeat the owner's for the owner himself; only the file's mode matters.
  const QFile::Permissions userFlags = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
  QCOMPARE(QFile::permissions(target) & ~userFlags, permissions);
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include below it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profile_file.moc"
