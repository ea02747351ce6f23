/*
 * Checks the detection of PHP, Xdebug and Apache, and the php.ini and httpd.conf built from it,
 * largely against the programs installed on the machine. DetectPhpSetup fills a TPhpSetup,
 * WriteIdeSetup turns that into files in a configuration folder, and the tests compare those files
 * byte by byte or hand them to the real php and apache2. Expected values come from php itself
 * through PhpSays, so they follow the installed version. The tests of BuildHttpdConf and
 * DescribePhpSetup use hand-filled structs and start no program.
 */
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "settings/php_setup_detect.h"
#include "support/file_bytes.h"
#include "support/test_environment.h"

namespace {

const QString kApache = QStringLiteral("/usr/sbin/apache2");

struct TRun {
  // Stays -1 when the program did not start or did not end in time, so a comparison with 0 fails.
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

// Waits up to 30 seconds for the program and collects both output streams separately. A failed
// start or a timeout gives back the untouched TRun: exit code -1 and empty output.
TRun Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  TRun run;
  if (!process.waitForFinished(30000)) return run;
  run.exitCode = process.exitCode();
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

// Evaluates `code` with `php -r` and trims the output. Errors and the exit code are dropped, so a
// php that cannot run shows up as an empty string.
QString PhpSays(const QString& code) {
  return QString::fromUtf8(Run(QStringLiteral("php"), {QStringLiteral("-r"), code}).out).trimmed();
}

}  // namespace

// Qt Test runs the private slots in the order declared here, and a slot with the suffix _data
// supplies the rows for the slot of the same name without it.
class TestPhpSetupDetect : public QObject {
  Q_OBJECT

 private slots:
  void detectFindsPhpAndXdebug();
  void detectFindsApache();
  void writesWorkingPhpIni();
  void keepsExistingPhpIniOfOurs();
  void writesHttpdConfThatApacheAccepts();
  void httpdConfRefusesPathsApacheReadsOtherwise_data();
  void httpdConfRefusesPathsApacheReadsOtherwise();
  void httpdConfKeepsPathsApacheReadsAsWritten();
  void httpdConfNamesUserOnlyForRoot();
  void describeNamesWhatWasFoundAndWritten();
};

void TestPhpSetupDetect::detectFindsPhpAndXdebug() {
  const TPhpSetup found = DetectPhpSetup();
  QCOMPARE(found.phpExe, QStringLiteral("/usr/bin/php"));
  QVERIFY2(found.probe.ran, qPrintable(found.probe.error));
  QCOMPARE(found.probe.loadedIni, PhpSays(QStringLiteral("echo php_ini_loaded_file();")));
  QCOMPARE(found.probe.version, PhpSays(QStringLiteral("echo phpversion('xdebug');")));
  // The test needs an installed Xdebug 3; with none, or with version 2, it fails rather than
  // skips.
  QVERIFY(found.probe.version.startsWith(QLatin1String("3.")));
  QVERIFY(found.probe.loaded);
  // The extension is expected in PHP's own extension_dir, so the path changes with the PHP build
  // instead of being fixed here.
  QCOMPARE(found.xdebugExtension, PhpSays(QStringLiteral("echo ini_get('extension_dir');")) +
                                      QStringLiteral("/xdebug.so"));
  QVERIFY(QFileInfo(found.xdebugExtension).isFile());
}

void TestPhpSetupDetect::detectFindsApache() {
  if (!QFileInfo::exists(kApache)) QSKIP("apache2 is not installed");
  const TPhpSetup found = DetectPhpSetup();
  QCOMPARE(found.apacheExe, kApache);
  QCOMPARE(found.apacheModuleDir, QStringLiteral("/usr/lib/apache2/modules"));
  // Debian-style module name with the PHP version in it: PHP 8.2 gives
  // /usr/lib/apache2/modules/libphp8.2.so.
  const QString module = QStringLiteral("/usr/lib/apache2/modules/libphp") +
                         PhpSays(QStringLiteral("echo PHP_MAJOR_VERSION.'.'.PHP_MINOR_VERSION;")) +
                         QStringLiteral(".so");
  // Skipped only at this point, so the server and its module folder are still checked on a machine
  // without the PHP module.
  if (!QFileInfo::exists(module)) QSKIP("libapache2-mod-php is not installed");
  QCOMPARE(found.phpModule, module);
  QVERIFY(!found.problems.join(u' ').contains(QLatin1String("Apache")));
}

// php started with the IDE's php.ini is set to debug on a trigger, with Xdebug loaded once.
void TestPhpSetupDetect::writesWorkingPhpIni() {
  const QString config = FreshConfigDir();
  const TPhpSetup found = DetectPhpSetup();
  // The two numbers are different ports: 9124 is where Xdebug connects to the IDE, 8091 is where
  // the web server listens.
  const TIdeSetup written = WriteIdeSetup(found, {config, QStringLiteral("127.0.0.1"), 9124, 8091});
  QVERIFY2(written.errors.isEmpty(), qPrintable(written.errors.join(u'\n')));
  // Joined without a separator, so FreshConfigDir has to return a path that ends with a slash.
  QCOMPARE(written.phpIni, config + QStringLiteral("php.ini"));

  const QByteArray system = ReadBytes(found.probe.loadedIni);
  const QByteArray ours = ReadBytes(written.phpIni);
  // The new file must begin with an exact copy of the system php.ini; what follows the copy is
  // then compared on its own.
  QVERIFY(ours.startsWith(system));
  // Xdebug is loaded by conf.d already: a zend_extension line would load it twice.
  QCOMPARE(ours.mid(system.size()),
           QByteArray("[Xdebug]\nxdebug.mode=debug\nxdebug.client_host=127.0.0.1\n"
                      "xdebug.client_port=9124\nxdebug.start_with_request=trigger\n"));

  // The option -c makes php read the written file instead of the system one, and
  // php_ini_loaded_file() in the output proves that it did.
  const TRun php = Run(found.phpExe, {QStringLiteral("-c"), written.phpIni, QStringLiteral("-r"),
                                      QStringLiteral("echo ini_get('xdebug.mode'), ' ', "
                                                     "ini_get('xdebug.client_port'), ' ', "
                                                     "ini_get('xdebug.start_with_request'), ' ', "
                                                     "php_ini_loaded_file();")});
  QCOMPARE(php.exitCode, 0);
  QCOMPARE(QString::fromUtf8(php.out), QStringLiteral("debug 9124 trigger ") + written.phpIni);
  // Startup messages can go to stderr, which the comparison of the output above does not cover.
  QVERIFY2(!php.err.contains("Xdebug"), php.err.constData());
}

// A php.ini already in the configuration folder is edited and not replaced by a copy of the system
// file. The user's lines stay, port 1 becomes 9125 on its own line, and the three missing keys
// follow it.
void TestPhpSetupDetect::keepsExistingPhpIniOfOurs() {
  const QString config = FreshConfigDir();
  const QString ini = config + QStringLiteral("php.ini");
  QVERIFY(
      WriteBytes(ini, "; tuned by the user\nmemory_limit=64M\n[Xdebug]\nxdebug.client_port=1\n"));
  const TIdeSetup written =
      WriteIdeSetup(DetectPhpSetup(), {config, QStringLiteral("127.0.0.1"), 9125, 8091});
  QCOMPARE(written.phpIni, ini);
  QCOMPARE(ReadBytes(ini),
           QByteArray("; tuned by the user\nmemory_limit=64M\n[Xdebug]\nxdebug.client_port=9125\n"
                      "xdebug.mode=debug\nxdebug.client_host=127.0.0.1\n"
                      "xdebug.start_with_request=trigger\n"));
}

void TestPhpSetupDetect::writesHttpdConfThatApacheAccepts() {
  if (!QFileInfo::exists(kApache)) QSKIP("apache2 is not installed");
  const QString config = FreshConfigDir();
  const TIdeSetup written =
      WriteIdeSetup(DetectPhpSetup(), {config, QStringLiteral("127.0.0.1"), 9126, 8092});
  QVERIFY2(written.errors.isEmpty(), qPrintable(written.errors.join(u'\n')));
  QCOMPARE(written.httpdConf, config + QStringLiteral("httpd.conf"));
  QCOMPARE(written.documentRoot, config + QStringLiteral("htdocs"));
  for (const char* folder : {"run", "logs", "htdocs"}) {
    QVERIFY(QFileInfo(config + QLatin1String(folder)).isDir());
  }
  const QByteArray conf = ReadBytes(written.httpdConf);
  // 8092 is the last value handed to WriteIdeSetup, here joined to the host as the listening
  // address.
  QVERIFY(conf.contains("\nListen 127.0.0.1:8092\n"));
  // The web-server start finds the root between the quotes and replaces it everywhere.
  const QByteArray root = written.documentRoot.toUtf8();
  QVERIFY(conf.contains("\nDocumentRoot \"" + root + "\"\n"));
  QVERIFY(conf.contains("\n<Directory \"" + root + "\">\n"));
  // The folder is written without its trailing slash, hence cleanPath on the expected side.
  QVERIFY(conf.contains("\nPHPIniDir \"" + QDir::cleanPath(config).toUtf8() + "\"\n"));
  // Only a process started by root can switch to another account, so the User line must appear
  // exactly when the test itself runs as root.
  QCOMPARE(conf.contains("\nUser www-data\n"), geteuid() == 0);

  // With -t Apache parses the file given by -f and exits without serving. It reports "Syntax OK"
  // on stderr, not on stdout.
  const TRun check = Run(kApache, {QStringLiteral("-t"), QStringLiteral("-f"), written.httpdConf});
  QVERIFY2(check.exitCode == 0, check.err.constData());
  QVERIFY2(check.err.contains("Syntax OK"), check.err.constData());
}

void TestPhpSetupDetect::httpdConfRefusesPathsApacheReadsOtherwise_data() {
  QTest::addColumn<QString>("serverRoot");
  QTest::addColumn<QString>("documentRoot");
  QTest::addColumn<QString>("refused");  // the folder named in the message
  QTest::addColumn<QString>("reason");
  const QString conf = QStringLiteral("/tmp/conf");
  // Inside a quoted argument this character would end the path early.
  QTest::newRow("double quote") << conf << "/srv/a\"b"
                                << "/srv/a\"b"
                                << "a double quote";
  QTest::newRow("line feed") << conf << "/srv/a\nb"
                             << "/srv/a\nb"
                             << "a line break";
  QTest::newRow("carriage return") << conf << "/srv/a\rb"
                                   << "/srv/a\rb"
                                   << "a line break";
  // Apache replaces ${NAME} with the value of a variable, so the path would not be used as
  // written.
  QTest::newRow("variable") << conf << "/srv/${HOME}"
                            << "/srv/${HOME}"
                            << "\"${\"";
  // The C++ literal holds one backslash. Written before the closing quote it would escape that
  // quote.
  QTest::newRow("backslash at the end") << conf << "/srv/a\\"
                                        << "/srv/a\\"
                                        << "backslash";
  // The trailing slash is removed before the check: "/srv/a\/" becomes "/srv/a\", which is refused
  // like the row above and named in that form.
  QTest::newRow("backslash at the end, before a slash") << conf << "/srv/a\\/"
                                                        << "/srv/a\\"
                                                        << "backslash";
  // Apache reads a pair of backslashes in quotes as a single one, which would name another folder.
  QTest::newRow("two backslashes") << conf << "/srv/a\\\\b"
                                   << "/srv/a\\\\b"
                                   << "backslash";
  // Here the document root is acceptable, so the message has to name the configuration folder
  // instead.
  QTest::newRow("configuration folder with a variable") << "/home/${USER}/conf"
                                                        << "/srv/site"
                                                        << "/home/${USER}/conf"
                                                        << "\"${\"";
}

void TestPhpSetupDetect::httpdConfRefusesPathsApacheReadsOtherwise() {
  QFETCH(QString, serverRoot);
  QFETCH(QString, documentRoot);
  QFETCH(QString, refused);
  QFETCH(QString, reason);
  THttpdConfParams params;
  params.serverRoot = serverRoot;
  params.documentRoot = documentRoot;
  params.phpIniDir = serverRoot;
  QString error;
  // An empty result is the sign of refusal; the reason arrives through `error`.
  QVERIFY(BuildHttpdConf(params, &error).isEmpty());
  QVERIFY2(error.contains(QStringLiteral("The folder %1 cannot be used").arg(refused)),
           qPrintable(error));
  QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestPhpSetupDetect::httpdConfKeepsPathsApacheReadsAsWritten() {
  // A lone backslash inside the path, a dollar sign without a brace and brackets mean
  // themselves to Apache; the real server reads such a root in tst_apache_runner.
  THttpdConfParams params;
  params.serverRoot = QStringLiteral("/tmp/conf");
  // In the C++ literal "\\b" is one backslash and the letter b, and it must reach the file
  // undoubled.
  params.documentRoot = QStringLiteral("/srv/a\\b $x {y} [z]");
  params.phpIniDir = params.serverRoot;
  QString error;
  const QByteArray conf = BuildHttpdConf(params, &error);
  QVERIFY2(!conf.isEmpty(), qPrintable(error));
  QVERIFY(conf.contains("\nDocumentRoot \"/srv/a\\b $x {y} [z]\"\n"));
}

// Also covers the cleaning of paths and the module name. The folders are given with a trailing
// slash and must be written without it, and runAsRoot is left at its default for the first build.
void TestPhpSetupDetect::httpdConfNamesUserOnlyForRoot() {
  THttpdConfParams params;
  params.serverRoot = QStringLiteral("/tmp/conf/");
  params.documentRoot = QStringLiteral("/tmp/conf/htdocs/");
  params.phpModule = QStringLiteral("/modules/libphp8.2.so");
  params.phpIniDir = QStringLiteral("/tmp/conf/");
  const QByteArray asUser = BuildHttpdConf(params);
  QVERIFY(!asUser.contains("User "));
  QVERIFY(asUser.contains("\nServerRoot \"/tmp/conf\"\n"));
  QVERIFY(asUser.contains("\nDocumentRoot \"/tmp/conf/htdocs\"\n"));
  QVERIFY(asUser.contains("\nLoadModule php_module \"/modules/libphp8.2.so\"\n"));
  QVERIFY(asUser.contains("\nPHPIniDir \"/tmp/conf\"\n"));
  params.runAsRoot = true;
  QVERIFY(BuildHttpdConf(params).contains("\nUser www-data\nGroup www-data\n"));
  // The identifier depends on the major version in the file name: libphp8.2.so is loaded as
  // php_module, libphp7.4.so as php7_module.
  params.phpModule = QStringLiteral("/modules/libphp7.4.so");
  QVERIFY(BuildHttpdConf(params).contains("\nLoadModule php7_module "));
}

// The report lists PHP, Xdebug, the written files and then the problems. Parts left empty, such as
// the Apache path and httpd.conf here, get no line.
void TestPhpSetupDetect::describeNamesWhatWasFoundAndWritten() {
  TPhpSetup found;
  found.phpExe = QStringLiteral("/usr/bin/php");
  found.probe.phpVersion = QStringLiteral("8.2");
  found.probe.version = QStringLiteral("3.2.0");
  found.probe.loaded = true;
  found.problems << QStringLiteral("No Apache web server was found.");
  TIdeSetup written;
  written.phpIni = QStringLiteral("/c/php.ini");
  QCOMPARE(DescribePhpSetup(found, written),
           QStringLiteral("PHP: /usr/bin/php (8.2)\nXdebug 3.2.0, loaded by the PHP "
                          "configuration\nWritten: /c/php.ini\nNo Apache web server was found."));
}

// Creates a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestPhpSetupDetect)
#include "tst_php_setup_detect.moc"
