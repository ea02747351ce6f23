/*
 * Checks the reading and writing of the [Xdebug] section on copies of the php.ini that the
 * installed php loads. initTestCase reads that file once into systemIni_, and init writes a fresh
 * copy to ini_ before each test, so no test sees the changes of another. The write tests compare
 * the whole file, which also proves that nothing outside the section moved. The last tests ask the
 * installed php whether ProbeXdebug and the written keys agree with it, and check the parsing of
 * version numbers.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "settings/xdebug_ini.h"
#include "support/file_bytes.h"

namespace {

// Asks the installed php directly, independently of the code under test.
QString AskPhp(const QStringList& arguments) {
  QProcess php;
  php.start(QStringLiteral("php"), arguments);
  // A php that is missing or hangs gives an empty string, which the callers that test for it turn
  // into a skip.
  if (!php.waitForFinished(30000)) return {};
  return QString::fromUtf8(php.readAllStandardOutput()).trimmed();
}

// The section as WriteXdebugIni must produce it from Values(3). The order of the lines matters,
// because the tests compare bytes; it is also the order in which the keys are written.
const QByteArray kXdebug3Section =
    "[Xdebug]\n"
    "zend_extension=/usr/lib/php/xdebug.so\n"
    "xdebug.mode=debug\n"
    "xdebug.client_host=127.0.0.1\n"
    "xdebug.client_port=9123\n"
    "xdebug.start_with_request=trigger\n";

// The same host, port and extension under the older key names and in another order, matching
// Values(2).
const QByteArray kXdebug2Section =
    "[Xdebug]\n"
    "zend_extension_ts=/usr/lib/php/xdebug.so\n"
    "xdebug.remote_host=127.0.0.1\n"
    "xdebug.remote_port=9123\n"
    "xdebug.remote_mode=req\n"
    "xdebug.remote_enable=1\n"
    "xdebug.remote_handler=dbgp\n";

// Agrees with the two sections above, so a changed value has to be changed there too. The port is
// text, which lets a test pass one that is no number.
TXdebugIniWrite Values(int major) {
  TXdebugIniWrite values;
  values.extension = QStringLiteral("/usr/lib/php/xdebug.so");
  values.host = QStringLiteral("127.0.0.1");
  values.port = QStringLiteral("9123");
  values.majorVersion = major;
  return values;
}

}  // namespace

class TestXdebugIni : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls initTestCase once before all tests and init before each test, including each row
  // of a data-driven one.
  void initTestCase();
  void init();
  void writeAppendsSectionToRealPhpIni_data();
  void writeAppendsSectionToRealPhpIni();
  void writeChangesExistingSectionInPlace_data();
  void writeChangesExistingSectionInPlace();
  void xdebug3LeavesExtensionOutWhenAlreadyLoaded();
  void portThatIsNoNumberStopsAfterTheKeysBeforeIt();
  void missingFileIsNotCreated();
  void lineBreakInAValueWritesNothing_data();
  void lineBreakInAValueWritesNothing();
  void read_data();
  void read();
  void probeReportsInstalledXdebug();
  void writtenKeysAreThoseTheInstalledXdebugReads();
  void majorVersion_data();
  void majorVersion();

 private:
  QByteArray systemIni_;  // the installed php.ini, as bytes
  // Deletes the folder with its files when the test object is destroyed.
  QTemporaryDir dir_;
  QString ini_;  // a fresh copy for each test
};

void TestXdebugIni::initTestCase() {
  const QString loaded =
      AskPhp({QStringLiteral("-r"), QStringLiteral("echo php_ini_loaded_file();")});
  // A skip in initTestCase skips the whole class, since every test starts from this file.
  if (loaded.isEmpty()) QSKIP("the installed php loads no php.ini");
  systemIni_ = ReadBytes(loaded);
  QVERIFY(!systemIni_.isEmpty());
  // The tests below append and insert sections: the copy must not have one already.
  QVERIFY(!systemIni_.contains("[Xdebug]") && !systemIni_.contains("[xdebug]"));
  // The expected results are systemIni_ followed directly by the section, which holds only when
  // the last line of the file is ended.
  QVERIFY(systemIni_.endsWith('\n'));
  QVERIFY(dir_.isValid());
}

void TestXdebugIni::init() {
  ini_ = dir_.filePath(QStringLiteral("php.ini"));
  // Overwrites whatever the previous test or row left behind.
  QVERIFY(WriteBytes(ini_, systemIni_));
}

void TestXdebugIni::writeAppendsSectionToRealPhpIni_data() {
  QTest::addColumn<int>("major");
  QTest::addColumn<QByteArray>("section");
  QTest::newRow("Xdebug 3") << 3 << kXdebug3Section;
  QTest::newRow("Xdebug 2") << 2 << kXdebug2Section;
  // Version 0 is what XdebugMajorVersion returns for text it cannot read, so an undetected Xdebug
  // is treated as version 3.
  QTest::newRow("unknown version writes Xdebug 3 keys") << 0 << kXdebug3Section;
}

void TestXdebugIni::writeAppendsSectionToRealPhpIni() {
  QFETCH(int, major);
  QFETCH(QByteArray, section);
  QString error;
  QVERIFY2(WriteXdebugIni(ini_, Values(major), &error), qPrintable(error));
  QCOMPARE(ReadBytes(ini_), systemIni_ + section);
}

void TestXdebugIni::writeChangesExistingSectionInPlace_data() {
  QTest::addColumn<int>("major");
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<QByteArray>("after");
  // Between two sections of the real file, with a comment, a commented-out key and a key in
  // other case. New keys follow the section's last key line.
  QTest::newRow("Xdebug 3 over Xdebug 3 keys")
      << 3 << QByteArray("[xdebug]\n; ours\nXDEBUG.CLIENT_PORT = 9000\n;xdebug.client_host=x\n\n")
      << QByteArray(
             "[xdebug]\n; ours\nXDEBUG.CLIENT_PORT = 9123\n"
             "zend_extension=/usr/lib/php/xdebug.so\nxdebug.mode=debug\n"
             "xdebug.client_host=127.0.0.1\nxdebug.start_with_request=trigger\n"
             ";xdebug.client_host=x\n\n");
  // The old remote_port keeps its 9000 because version 3 does not use that key. The mode changes
  // from develop to debug on its own line, and the four missing keys follow it as the last key
  // line.
  QTest::newRow("Xdebug 3 over Xdebug 2 keys keeps them")
      << 3 << QByteArray("[Xdebug]\nxdebug.remote_port=9000\nxdebug.mode=develop\n")
      << QByteArray(
             "[Xdebug]\nxdebug.remote_port=9000\nxdebug.mode=debug\n"
             "zend_extension=/usr/lib/php/xdebug.so\nxdebug.client_host=127.0.0.1\n"
             "xdebug.client_port=9123\nxdebug.start_with_request=trigger\n");
  // Port 9000 becomes 9123 and remote_enable 0 becomes 1 where they stand; the other four keys are
  // added behind them in the usual order.
  QTest::newRow("Xdebug 2 replaces remote_port in place")
      << 2 << QByteArray("[Xdebug]\nxdebug.remote_port=9000\nxdebug.remote_enable=0\n")
      << QByteArray(
             "[Xdebug]\nxdebug.remote_port=9123\nxdebug.remote_enable=1\n"
             "zend_extension_ts=/usr/lib/php/xdebug.so\nxdebug.remote_host=127.0.0.1\n"
             "xdebug.remote_mode=req\nxdebug.remote_handler=dbgp\n");
}

void TestXdebugIni::writeChangesExistingSectionInPlace() {
  QFETCH(int, major);
  QFETCH(QByteArray, before);
  QFETCH(QByteArray, after);
  // Finds the first section header after the middle of the file. Adding 1 leaves the line break in
  // `head` and makes `tail` start with the bracket; a failed search gives -1 + 1 = 0, which the
  // next check catches.
  const qsizetype split = systemIni_.indexOf("\n[", systemIni_.size() / 2) + 1;
  QVERIFY(split > 0);
  const QByteArray head = systemIni_.left(split);
  const QByteArray tail = systemIni_.mid(split);
  QVERIFY(WriteBytes(ini_, head + before + tail));

  QString error;
  QVERIFY2(WriteXdebugIni(ini_, Values(major), &error), qPrintable(error));
  // Comparing head and tail as well shows that the neighbouring sections were not touched.
  QCOMPARE(ReadBytes(ini_), head + after + tail);
}

void TestXdebugIni::xdebug3LeavesExtensionOutWhenAlreadyLoaded() {
  TXdebugIniWrite values = Values(3);
  // Used when PHP loads Xdebug from elsewhere, because a second zend_extension line would load it
  // again.
  values.writeExtension = false;
  QVERIFY(WriteXdebugIni(ini_, values));
  QByteArray expected = kXdebug3Section;
  expected.replace("zend_extension=/usr/lib/php/xdebug.so\n", "");
  QCOMPARE(ReadBytes(ini_), systemIni_ + expected);
}

// The port is converted only when its turn comes. Extension, mode and host are already in the file
// by then and stay there, while the port and start_with_request are missing, although the call
// returns false.
void TestXdebugIni::portThatIsNoNumberStopsAfterTheKeysBeforeIt() {
  TXdebugIniWrite values = Values(3);
  values.port = QStringLiteral("90x");
  QString error;
  QVERIFY(!WriteXdebugIni(ini_, values, &error));
  QCOMPARE(error, QStringLiteral("'90x' is not a valid integer value"));
  QCOMPARE(ReadBytes(ini_), systemIni_ +
                                "[Xdebug]\nzend_extension=/usr/lib/php/xdebug.so\n"
                                "xdebug.mode=debug\nxdebug.client_host=127.0.0.1\n");
}

// Writing only edits a file that exists; a wrong path gives an error instead of a new, nearly
// empty php.ini.
void TestXdebugIni::missingFileIsNotCreated() {
  const QString path = dir_.filePath(QStringLiteral("none.ini"));
  QString error;
  QVERIFY(!WriteXdebugIni(path, Values(3), &error));
  QCOMPARE(error, QStringLiteral("The file ") + path + QStringLiteral(" does not exist."));
  QVERIFY(!QFile::exists(path));
}

void TestXdebugIni::lineBreakInAValueWritesNothing_data() {
  QTest::addColumn<QString>("extension");
  QTest::addColumn<QString>("host");
  QTest::addColumn<QString>("port");
  QTest::addColumn<QString>("error");
  // Without the refusal, the text after the line break would become a setting of its own in
  // php.ini.
  QTest::newRow("host") << "/usr/lib/php/xdebug.so"
                        << "127.0.0.1\nauto_prepend_file=/tmp/evil.php"
                        << "9003"
                        << "The debug server host must not contain a line break: php.ini keeps "
                           "one value a line.";
  // A single carriage return counts as a line break too.
  QTest::newRow("port") << "/usr/lib/php/xdebug.so"
                        << "127.0.0.1"
                        << "9003\r"
                        << "The debug server port must not contain a line break: php.ini keeps "
                           "one value a line.";
  // Extension and host both hold a line break; only the extension is reported, as it is checked
  // first.
  QTest::newRow("extension, the first refused")
      << "/tmp/a\nb.so"
      << "127.0.0.1\r\n"
      << "9003"
      << "The path of the xDebug extension file must not contain a line break: php.ini keeps "
         "one value a line.";
}

void TestXdebugIni::lineBreakInAValueWritesNothing() {
  QFETCH(QString, extension);
  QFETCH(QString, host);
  QFETCH(QString, port);
  QFETCH(QString, error);
  // The refusal must not depend on which set of keys would be written.
  for (const int major : {2, 3}) {
    TXdebugIniWrite values = Values(major);
    values.extension = extension;
    values.host = host;
    values.port = port;
    // XdebugIniProblem gives the message without touching a file, and WriteXdebugIni has to report
    // the same one.
    QCOMPARE(XdebugIniProblem(values), error);
    QString reason;
    QVERIFY(!WriteXdebugIni(ini_, values, &reason));
    QCOMPARE(reason, error);
    // Unlike a port that is no number, a line break is found before the first key is written, so
    // the file stays whole.
    QCOMPARE(ReadBytes(ini_), systemIni_);
  }
}

void TestXdebugIni::read_data() {
  QTest::addColumn<QByteArray>("section");    // appended to the real php.ini
  QTest::addColumn<QStringList>("expected");  // extension, host, port
  QTest::newRow("no section") << QByteArray() << QStringList{"", "", ""};
  QTest::newRow("Xdebug 3 keys") << kXdebug3Section
                                 << QStringList{"/usr/lib/php/xdebug.so", "127.0.0.1", "9123"};
  QTest::newRow("Xdebug 2 keys") << kXdebug2Section
                                 << QStringList{"/usr/lib/php/xdebug.so", "127.0.0.1", "9123"};
  // With both generations present the newer names are used for all three values: port 9003 and not
  // 9000, host "new", extension xdebug.so.
  QTest::newRow("Xdebug 3 keys win")
      << QByteArray(
             "[Xdebug]\nxdebug.remote_port=9000\nxdebug.client_port=9003\n"
             "xdebug.remote_host=old\nxdebug.client_host=new\n"
             "zend_extension_ts=old.dll\nzend_extension=xdebug.so\n")
      << QStringList{"xdebug.so", "new", "9003"};
  // A key without a value reads the same as a missing key.
  QTest::newRow("empty values") << QByteArray("[Xdebug]\nxdebug.client_host=\n")
                                << QStringList{"", "", ""};
  QTest::newRow("commented keys do not count")
      << QByteArray("[Xdebug]\n;xdebug.client_port=9003\n") << QStringList{"", "", ""};
}

void TestXdebugIni::read() {
  QFETCH(QByteArray, section);
  QFETCH(QStringList, expected);
  QVERIFY(WriteBytes(ini_, systemIni_ + section));
  const TXdebugIniValues values = ReadXdebugIni(ini_);
  // The inner parentheses keep the commas between the braces from splitting the macro's arguments.
  QCOMPARE((QStringList{values.extension, values.host, values.port}), expected);
}

void TestXdebugIni::probeReportsInstalledXdebug() {
  const QString version =
      AskPhp({QStringLiteral("-r"), QStringLiteral("echo phpversion('xdebug');")});
  if (version.isEmpty()) QSKIP("Xdebug is not installed");
  const TXdebugProbe probe = ProbeXdebug(QStringLiteral("php"));
  QVERIFY2(probe.ran, qPrintable(probe.error));
  QCOMPARE(probe.version, version);
  // phpversion() returned a version above, which it does only for an extension that is loaded.
  QVERIFY(probe.loaded);
  QCOMPARE(probe.loadedIni,
           AskPhp({QStringLiteral("-r"), QStringLiteral("echo php_ini_loaded_file();")}));
  QCOMPARE(probe.phpVersion,
           AskPhp({QStringLiteral("-r"),
                   QStringLiteral("echo PHP_MAJOR_VERSION.'.'.PHP_MINOR_VERSION;")}));
  QVERIFY(!probe.extensionDir.isEmpty());
}

// With the installed Xdebug 3, php started with the written file reads the debug settings.
void TestXdebugIni::writtenKeysAreThoseTheInstalledXdebugReads() {
  const TXdebugProbe probe = ProbeXdebug(QStringLiteral("php"));
  // Covers a missing Xdebug as well, since an empty version gives 0.
  if (XdebugMajorVersion(probe.version) != 3) QSKIP("the installed Xdebug is not 3.x");
  TXdebugIniWrite values = Values(XdebugMajorVersion(probe.version));
  // The path in Values is only an example. The line is left out when PHP already loads Xdebug, so
  // that it is not loaded twice.
  values.writeExtension = !probe.loaded;
  QVERIFY(WriteXdebugIni(ini_, values));
  QVERIFY(ReadBytes(ini_).contains("\nxdebug.client_port=9123\n"));
  QVERIFY(!ReadBytes(ini_).contains("remote_port"));

  QProcess php;
  // php takes the written copy through -c and prints the four settings as Xdebug sees them, which
  // shows that the key names are right and not merely written.
  php.start(QStringLiteral("php"),
            {QStringLiteral("-c"), ini_, QStringLiteral("-r"),
             QStringLiteral("echo ini_get('xdebug.mode'), ' ', ini_get('xdebug.client_host'), ' ', "
                            "ini_get('xdebug.client_port'), ' ', "
                            "ini_get('xdebug.start_with_request');")});
  QVERIFY(php.waitForFinished(30000));
  QCOMPARE(QString::fromUtf8(php.readAllStandardOutput()),
           QStringLiteral("debug 127.0.0.1 9123 trigger"));
  // Xdebug's complaints, for example about a second load, may appear on stderr while the settings
  // still print correctly.
  const QByteArray errors = php.readAllStandardError();
  QVERIFY2(!errors.contains("Xdebug"), errors.constData());
}

void TestXdebugIni::majorVersion_data() {
  QTest::addColumn<QString>("version");
  QTest::addColumn<int>("major");
  QTest::newRow("3.2.0") << "3.2.0" << 3;
  QTest::newRow("2.9.8") << "2.9.8" << 2;
  // The whole number before the first dot counts, not just the first digit: "10.0.1" gives 10.
  QTest::newRow("10.0.1") << "10.0.1" << 10;
  // Text without a leading number gives 0, the value for an unknown version.
  QTest::newRow("empty") << "" << 0;
  QTest::newRow("text") << "none" << 0;
}

void TestXdebugIni::majorVersion() {
  QFETCH(QString, version);
  QFETCH(int, major);
  QCOMPARE(XdebugMajorVersion(version), major);
}

QTEST_GUILESS_MAIN(TestXdebugIni)
#include "tst_xdebug_ini.moc"
