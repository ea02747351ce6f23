#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "base/config_dir.h"
#include "running/browser_command.h"
#include "running/php_launch.h"
#include "running/port_waiter.h"
#include "running/server_config.h"
#include "settings/php_setup_detect.h"
#include "support/test_environment.h"

namespace {

// WriteOnly empties an existing file, so rows can reuse one path. Empty input succeeds too:
// write() returns 0, which equals the size, and the file now exists.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives a marker text instead of an empty array on failure, so a file that was not written cannot
// pass for an empty one in a comparison.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Holds a blank, quotes, an ampersand and a literal %u. It therefore shows whether a launch splits
// the address into several arguments, or treats the %u inside the address as a placeholder again.
constexpr auto kUrl = "http://localhost:8086/my dir/a.php?x=\"1\" 2&y=%u";

}  // namespace

// The launch logic: argument lists, the generated server configuration, addresses, browsers.
class TestLaunch : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this slot once before the others. If a check in it fails, the remaining tests do
  // not run.
  void initTestCase();
  void phpScriptCommand_data();
  void phpScriptCommand();
  void phpLintCommand_data();
  void phpLintCommand();
  void phpServerCommand_data();
  void phpServerCommand();
  void prepareServerConfig_data();
  void prepareServerConfig();
  void prepareServerConfigRefuses_data();
  void prepareServerConfigRefuses();
  void prepareServerConfigOnIdeOwnTemplate();
  void serverConfigNameAndPath();
  void defaultServerHost_data();
  void defaultServerHost();
  void expandDefaultServer();
  void browserExe_data();
  void browserExe();
  void browserLaunch_data();
  void browserLaunch();
  void openInBrowserDesktop();
  void openInBrowserCustomCommandReceivesUrl();
  void openInBrowserMissingProgramReports();
  void portWaiter_data();
  void portWaiter();

 private:
  // Holds the files the tests create by themselves and removes them when the test object is
  // destroyed.
  QTemporaryDir dir_;
  // An empty file in a folder with a blank in its name. It has to exist for the path checks but is
  // not run.
  QString fakeApache_;
  QString fakePhp_;
  // The quotes in this file name show that the path is handed over as one plain argument, without
  // added quoting or escaping.
  QString ini_;
};

void TestLaunch::initTestCase() {
  FreshConfigDir();
  QVERIFY(dir_.isValid());
  QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("bin dir")));
  fakeApache_ = dir_.filePath(QStringLiteral("bin dir/apache2"));
  fakePhp_ = dir_.filePath(QStringLiteral("bin dir/php cli"));
  ini_ = dir_.filePath(QStringLiteral("bin dir/my \"php\".ini"));
  QVERIFY(WriteFile(fakeApache_, "") && WriteFile(fakePhp_, "") && WriteFile(ini_, ""));
}

// Lists accepted and refused script runs. An empty error column means that the command must be
// built; otherwise the call has to fail with exactly that message.
void TestLaunch::phpScriptCommand_data() {
  QTest::addColumn<QString>("php");
  QTest::addColumn<QString>("ini");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QStringList>("arguments");  // empty: refused
  QTest::addColumn<QString>("error");

  // Blanks, quotes and the " -x" in the name must stay within the single argument after -f, where
  // nothing may be taken for an option.
  const QString script = QStringLiteral("/srv/my site/a \"b\" -x.php");
  QTest::newRow("with php.ini") << fakePhp_ << ini_ << script
                                << QStringList{"-c", ini_, "-f", script} << QString();
  QTest::newRow("no php.ini configured")
      << fakePhp_ << QString() << script << QStringList{"-f", script} << QString();
  QTest::newRow("php missing") << dir_.filePath("none") << ini_ << script << QStringList()
                               << kPhpExeIncorrect;
  QTest::newRow("php empty") << QString() << ini_ << script << QStringList() << kPhpExeIncorrect;
  // The path exists but is not a file, so a check for mere existence would wrongly accept this
  // row.
  QTest::newRow("php is a folder")
      << dir_.path() << ini_ << script << QStringList() << kPhpExeIncorrect;
  QTest::newRow("php.ini missing")
      << fakePhp_ << dir_.filePath("none.ini") << script << QStringList() << kPhpIniIncorrect;
}

// Compares the result and the message for every row, and the command just for accepted ones.
void TestLaunch::phpScriptCommand() {
  QFETCH(QString, php);
  QFETCH(QString, ini);
  QFETCH(QString, file);
  QFETCH(QStringList, arguments);
  QFETCH(QString, error);
  TProcessCommand command;
  QString message;
  QCOMPARE(PhpScriptCommand(php, ini, file, &command, &message), error.isEmpty());
  QCOMPARE(message, error);
  // A refused row ends here, since nothing is expected of the command's contents after a failure.
  if (!error.isEmpty()) return;
  QCOMPARE(command.program, php);
  QCOMPARE(command.arguments, arguments);
  // The script's own folder becomes the working directory, whatever the current folder of the
  // calling process is.
  QCOMPARE(command.workingDirectory, QStringLiteral("/srv/my site"));
}

// Covers the lint command with and without a php.ini. The refusal is checked in the test itself
// and needs no row.
void TestLaunch::phpLintCommand_data() {
  QTest::addColumn<QString>("ini");
  QTest::addColumn<QStringList>("arguments");
  // Settings given with -d override those of php.ini, so errors are displayed as plain text
  // whatever the user's file says. They stand after -c and before -l, and the comparison covers
  // this order.
  const QStringList lint{"-d", "display_errors=1", "-d", "log_errors=0",
                         "-d", "html_errors=0",    "-d", "xdebug.mode=off"};
  const QString file = QStringLiteral("/srv/my site/a \"b\" -x.php");
  QTest::newRow("with php.ini") << ini_ << QStringList{"-c", ini_} + lint + QStringList{"-l", file};
  QTest::newRow("no php.ini configured") << QString() << lint + QStringList{"-l", file};
}

void TestLaunch::phpLintCommand() {
  QFETCH(QString, ini);
  QFETCH(QStringList, arguments);
  TProcessCommand command;
  QString message;
  QVERIFY(PhpLintCommand(fakePhp_, ini, QStringLiteral("/srv/my site/a \"b\" -x.php"), &command,
                         &message));
  QCOMPARE(command.program, fakePhp_);
  QCOMPARE(command.arguments, arguments);
  QCOMPARE(command.workingDirectory, QStringLiteral("/srv/my site"));
  // Refused as a script run is.
  QVERIFY(!PhpLintCommand(QString(), ini, QStringLiteral("/a.php"), &command, &message));
  // Both sides must have the same type for QCOMPARE, hence the explicit QString.
  QCOMPARE(message, QString(kPhpExeIncorrect));
}

// Lists the command lines of php's built-in server. The port is fixed at 8123 by the test, so it
// appears in the expected arguments without a column of its own.
void TestLaunch::phpServerCommand_data() {
  QTest::addColumn<QString>("php");
  QTest::addColumn<QString>("ini");
  QTest::addColumn<QString>("root");
  QTest::addColumn<QStringList>("arguments");  // empty: refused
  QTest::addColumn<QString>("error");

  const QString root = QStringLiteral("/srv/my \"site\" -x");
  // The root is passed with a slash at its end and expected without it, both after -t and as the
  // working directory.
  QTest::newRow("with php.ini") << fakePhp_ << ini_ << root + '/'
                                << QStringList{"-c", ini_, "-S", "127.0.0.1:8123", "-t", root}
                                << QString();
  QTest::newRow("no php.ini configured")
      << fakePhp_ << QString() << root << QStringList{"-S", "127.0.0.1:8123", "-t", root}
      << QString();
  // A lone slash must survive the removal of trailing slashes; otherwise the root folder would
  // turn into an empty argument.
  QTest::newRow("the root folder") << fakePhp_ << QString() << "/"
                                   << QStringList{"-S", "127.0.0.1:8123", "-t", "/"} << QString();
  QTest::newRow("php missing") << dir_.filePath("none") << ini_ << root << QStringList()
                               << kPhpExeIncorrect;
  QTest::newRow("php.ini missing")
      << fakePhp_ << dir_.filePath("none.ini") << root << QStringList() << kPhpIniIncorrect;
}

void TestLaunch::phpServerCommand() {
  QFETCH(QString, php);
  QFETCH(QString, ini);
  QFETCH(QString, root);
  QFETCH(QStringList, arguments);
  QFETCH(QString, error);
  TProcessCommand command;
  QString message;
  QCOMPARE(PhpServerCommand(php, ini, 8123, root, &command, &message), error.isEmpty());
  QCOMPARE(message, error);
  if (!error.isEmpty()) return;
  QCOMPARE(command.program, php);
  QCOMPARE(command.arguments, arguments);
  // The last argument is the folder after -t, so this demands that the server starts in the same
  // cleaned root that it serves.
  QCOMPARE(command.workingDirectory, arguments.last());
}

// Pairs a configuration text with a new root and the exact bytes expected in the copy. The new
// port is 8086 in all rows, set by the test.
void TestLaunch::prepareServerConfig_data() {
  QTest::addColumn<QByteArray>("conf");
  QTest::addColumn<QString>("root");
  QTest::addColumn<QByteArray>("expected");

  // The first active Listen line gets the new port and the further ones become comments, with "# "
  // placed after their indentation. Directive names match in any case but as whole words, so
  // "listen 8080" is disabled while ListenBacklog stays as it is. Lines that are already comments
  // are left alone.
  QTest::newRow("Listen lines")
      << QByteArray(
             "Listen 80\nListen 443\nListenBacklog 511\n#Listen 80\n   # Listen 81\n"
             "  listen 8080\nDocumentRoot \"/old\"\n")
      << "/new root"
      << QByteArray(
             "Listen 8086\n# Listen 443\nListenBacklog 511\n#Listen 80\n   # Listen 81\n"
             "  # listen 8080\nDocumentRoot \"/new root\"\n");
  QTest::newRow("Listen keeps its address")
      << QByteArray(
             "Listen 127.0.0.1:80\nListen [::1]:80 http\nListen 127.0.0.1:81\n"
             "DocumentRoot \"/old\"\n")
      << "/new"
      << QByteArray(
             "Listen 127.0.0.1:8086\nListen [::1]:8086\n# Listen 127.0.0.1:81\n"
             "DocumentRoot \"/new\"\n");
  // The old root is replaced where it is a whole path or is followed by a slash. "/var/www/sub"
  // becomes "/home/me/My Site/sub", but "/var/www-logs" and "/var/wwwx" merely share the leading
  // letters and stay.
  QTest::newRow("Directory sections and paths below the root")
      << QByteArray(
             "DocumentRoot \"/var/www\"\n<Directory \"/var/www\">\n</Directory>\n"
             "<Directory \"/var/www/sub\">\n</Directory>\nAlias /x /var/www/x\n"
             "ErrorLog \"/var/www-logs/e.log\"\nSetEnv A /var/wwwx\n")
      << "/home/me/My Site"
      << QByteArray(
             "DocumentRoot \"/home/me/My Site\"\n<Directory \"/home/me/My Site\">\n"
             "</Directory>\n<Directory \"/home/me/My Site/sub\">\n</Directory>\n"
             "Alias /x /home/me/My Site/x\nErrorLog \"/var/www-logs/e.log\"\n"
             "SetEnv A /var/wwwx\n");
  // The slash at the end follows the source text, not the new root: "/var/www/" becomes
  // "/srv/site/" and "/var/www" becomes "/srv/site", with no slash doubled or added.
  QTest::newRow("trailing slashes on both sides")
      << QByteArray("DocumentRoot \"/var/www/\"\n<Directory \"/var/www\">\n") << "/srv/site/"
      << QByteArray("DocumentRoot \"/srv/site/\"\n<Directory \"/srv/site\">\n");
  // Of two active DocumentRoot lines the later one names the old root, so "/b" is replaced and
  // "/a" stays in its own line and its Directory section. The blanks inside the quotes are not
  // part of the path, yet they are kept in the copy.
  QTest::newRow("the last DocumentRoot counts, comments keep theirs")
      << QByteArray(
             "#DocumentRoot \"/c\"\nDocumentRoot \"/a\"\n  documentroot  \" /b \"\n"
             "<Directory \"/a\">\n<Directory \"/b\">\n")
      << "/n"
      << QByteArray(
             "#DocumentRoot \"/c\"\nDocumentRoot \"/a\"\n  documentroot  \" /n \"\n"
             "<Directory \"/a\">\n<Directory \"/n\">\n");
  // The carriage return must not be taken for a part of the port or lost when a line is rewritten.
  QTest::newRow("CR LF lines keep their breaks")
      << QByteArray("Listen 80\r\nDocumentRoot \"/old\"\r\nServerName x\r\n") << "/new"
      << QByteArray("Listen 8086\r\nDocumentRoot \"/new\"\r\nServerName x\r\n");
  // The root goes into the file as UTF-8: the letter U+00E9 becomes the two bytes C3 A9.
  QTest::newRow("non-ASCII root") << QByteArray("DocumentRoot \"/old\"\n")
                                  << QStringLiteral("/srv/caf\u00e9")
                                  << QByteArray("DocumentRoot \"/srv/caf\xc3\xa9\"\n");
}

// Writes the row's text as the configured file, has the copy prepared and checks both the copy and
// the command that would start the server with it.
void TestLaunch::prepareServerConfig() {
  QFETCH(QByteArray, conf);
  QFETCH(QString, root);
  QFETCH(QByteArray, expected);
  // All rows share this path; WriteFile replaces the previous row's text.
  const QString confPath = dir_.filePath(QStringLiteral("httpd.conf"));
  QVERIFY(WriteFile(confPath, conf));
  TProcessCommand command;
  QString error;
  QVERIFY2(PrepareServerConfig({fakeApache_, confPath, 8086}, QStringLiteral("My Project"), root,
                               &command, &error),
           qPrintable(error));
  // The copy is named after the project and the blank in the name is kept.
  const QString written = GetConfigDir() + QStringLiteral("Conf/My Project.conf");
  QCOMPARE(ReadFile(written), expected);
  QCOMPARE(command.program, fakeApache_);
  // Apache gets the copy through -f, not the configured file. -DFOREGROUND keeps it from
  // detaching, so the started process remains the server itself.
  QCOMPARE(command.arguments, (QStringList{"-f", written, "-DFOREGROUND"}));
  QCOMPARE(command.workingDirectory, dir_.filePath(QStringLiteral("bin dir")));
  QCOMPARE(ReadFile(confPath), conf);  // the configured file itself is never changed
}

// Lists the inputs for which no configuration may be written, with the message that each must
// give.
void TestLaunch::prepareServerConfigRefuses_data() {
  QTest::addColumn<QString>("exe");
  QTest::addColumn<QString>("conf");  // the configuration file's name in the temporary folder
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("root");
  QTest::addColumn<QString>("error");  // "%1" stands for the configuration's path

  // A valid text for the rows that have to fail for another reason, so that the text cannot be the
  // cause of the refusal.
  const QByteArray good("DocumentRoot \"/old\"\n");
  QTest::newRow("server program missing")
      << dir_.filePath("none") << "a.conf" << good << "/r" << kApacheExeIncorrect;
  // An empty name tells the test to write no file and to pass a path that does not exist.
  QTest::newRow("configuration missing")
      << fakeApache_ << "" << good << "/r" << kApacheConfIncorrect;
  QTest::newRow("no quotes")
      << fakeApache_ << "b.conf" << QByteArray("DocumentRoot /old\n") << "/r"
      << "DocumentRoot in %1 has no quotes. Please put the document root in quotes.";
  QTest::newRow("no end quote")
      << fakeApache_ << "c.conf" << QByteArray("DocumentRoot \"/old\nListen 1\n") << "/r"
      << "DocumentRoot in %1 has no closing quote. Please put the document root in "
         "quotes.";
  // A DocumentRoot inside a comment does not count, so this text is treated as having none.
  QTest::newRow("no DocumentRoot")
      << fakeApache_ << "d.conf" << QByteArray("Listen 80\n#DocumentRoot \"/x\"\n") << "/r"
      << "Could not find 'DocumentRoot' setting in %1";
  // Blanks alone between the quotes give an empty path, which is reported like a missing setting.
  // An empty old root could not be searched for in the other lines.
  QTest::newRow("empty DocumentRoot")
      << fakeApache_ << "e.conf" << QByteArray("DocumentRoot \"  \"\n") << "/r"
      << "Could not find 'DocumentRoot' setting in %1";
  // Covers a quote, both line break characters, "${", a backslash at the end and a doubled
  // backslash. The expected text comes from DocumentRootProblem itself, so these rows check that
  // the refusal is passed on; the wording of the "${" case is checked in serverConfigNameAndPath.
  for (const QString& bad : {QStringLiteral("/srv/a\"b"), QStringLiteral("/srv/a\nb"),
                             QStringLiteral("/srv/a\rb"), QStringLiteral("/srv/${HOME}"),
                             QStringLiteral("/srv/a\\"), QStringLiteral("/srv/a\\\\b")}) {
    // Percent-encoding keeps line breaks and quotes out of the row names: "/srv/a\nb" is listed as
    // "%2Fsrv%2Fa%0Ab". It is passed as an argument because addRow reads its first parameter as a
    // printf format.
    QTest::addRow("refused root %s", qPrintable(QString(bad).toUtf8().toPercentEncoding()))
        << fakeApache_ << "f.conf" << good << bad << DocumentRootProblem(bad);
  }
}

// Expects the call to fail with the row's message and to leave no file behind.
void TestLaunch::prepareServerConfigRefuses() {
  QFETCH(QString, exe);
  QFETCH(QString, conf);
  QFETCH(QByteArray, text);
  QFETCH(QString, root);
  QFETCH(QString, error);
  // Removes copies left by earlier tests; otherwise the last check could find an old file and
  // blame this refusal for it.
  QDir(GetConfigDir() + QStringLiteral("Conf")).removeRecursively();
  const QString confPath = conf.isEmpty() ? dir_.filePath("missing.conf") : dir_.filePath(conf);
  if (!conf.isEmpty()) QVERIFY(WriteFile(confPath, text));
  TProcessCommand command;
  QString message;
  QVERIFY(
      !PrepareServerConfig({exe, confPath, 8086}, QStringLiteral("p"), root, &command, &message));
  // Only messages with a %1 marker name the configuration file, and arg() would print a warning
  // for a text without one.
  QCOMPARE(message, error.contains(QLatin1String("%1")) ? error.arg(confPath) : error);
  QVERIFY(!QFile::exists(ServerConfigPath(QStringLiteral("p"))));
}

// Builds a configuration, converts it and compares the result with a second one built directly for
// the new values. Any line changed too much or too little makes the two differ.
void TestLaunch::prepareServerConfigOnIdeOwnTemplate() {
  // The httpd.conf that the set-up detection writes for Debian's Apache.
  THttpdConfParams values;
  // The server folder is the parent of the document root below, so both start with the same text.
  // Replacing the root must not touch the paths that merely lie in the server folder.
  values.serverRoot = GetConfigDir();
  values.documentRoot = GetConfigDir() + QStringLiteral("htdocs");
  values.port = 8086;
  values.moduleDir = QStringLiteral("/usr/lib/apache2/modules");
  values.phpModule = QStringLiteral("/usr/lib/apache2/modules/libphp8.2.so");
  values.phpIniDir = GetConfigDir();
  values.runAsRoot = true;
  QString error;
  const QByteArray text = BuildHttpdConf(values, &error);
  QVERIFY2(!text.isEmpty(), qPrintable(error));
  const QString confPath = GetConfigDir() + QStringLiteral("httpd.conf");
  QVERIFY(WriteFile(confPath, text));

  TProcessCommand command;
  // The port changes from 8086 to 18080, and the root is given with a slash at its end that the
  // expected text does not have.
  QVERIFY2(PrepareServerConfig({fakeApache_, confPath, 18080}, QStringLiteral("default"),
                               QStringLiteral("/home/me/web site/"), &command, &error),
           qPrintable(error));
  // The copy is exactly the template made for the new port and root: the server folder,
  // which holds the template's own root, keeps its paths.
  THttpdConfParams expected = values;
  expected.port = 18080;
  expected.documentRoot = QStringLiteral("/home/me/web site");
  QCOMPARE(QString::fromUtf8(ReadFile(ServerConfigPath(QStringLiteral("default")))),
           QString::fromUtf8(BuildHttpdConf(expected)));
}

// Checks how a project name becomes a file name and which characters a document root may hold.
void TestLaunch::serverConfigNameAndPath() {
  QCOMPARE(ServerConfigName(QString()), QStringLiteral("default"));
  QCOMPARE(ServerConfigName(QStringLiteral("Shop")), QStringLiteral("Shop"));
  QCOMPARE(ServerConfigPath(QStringLiteral("Shop")), GetConfigDir() + "Conf/Shop.conf");
  // Slashes become underscores, so a name such as "../a/b" gives one file inside the Conf folder
  // instead of a path leading out of it.
  QCOMPARE(ServerConfigPath(QStringLiteral("../a/b")), GetConfigDir() + "Conf/.._a_b.conf");
  // An empty result means that the folder can be served. A dollar sign without a brace after it,
  // braces alone and a single backslash within the path are accepted, unlike their refused
  // relatives in prepareServerConfigRefuses.
  QVERIFY(DocumentRootProblem(QStringLiteral("/srv/it's $ok {really} [a\\b]")).isEmpty());
  // A folder named "${HOME}" would make Apache grant access to the home folder instead.
  QCOMPARE(DocumentRootProblem(QStringLiteral("/srv/${HOME}")),
           QStringLiteral("The web server cannot serve the folder \"/srv/${HOME}\": its path holds "
                          "\"${\" (Apache puts the value of a variable there), which an Apache "
                          "configuration cannot hold. Please rename the folder."));
}

// Port 80 is the default of http and is left out. Port 443 is the default of https alone and has
// to stay.
void TestLaunch::defaultServerHost_data() {
  QTest::addColumn<int>("port");
  QTest::addColumn<QString>("host");
  QTest::newRow("80") << 80 << "localhost";
  QTest::newRow("8086") << 8086 << "localhost:8086";
  QTest::newRow("8080") << 8080 << "localhost:8080";
  QTest::newRow("443") << 443 << "localhost:443";
}

void TestLaunch::defaultServerHost() {
  QFETCH(int, port);
  QFETCH(QString, host);
  QCOMPARE(DefaultServerHost(port), host);
}

// The placeholder stands for host and port together, so with port 80 no stray colon remains.
void TestLaunch::expandDefaultServer() {
  QCOMPARE(ExpandDefaultServer(QStringLiteral("http://<defServer:defPort>/a.php"), 8086),
           QStringLiteral("http://localhost:8086/a.php"));
  // Every occurrence is replaced, not just the one in the host's place.
  QCOMPARE(
      ExpandDefaultServer(QStringLiteral("http://<defServer:defPort>/<defServer:defPort>"), 80),
      QStringLiteral("http://localhost/localhost"));
  // An address without the placeholder comes back unchanged.
  QCOMPARE(ExpandDefaultServer(QStringLiteral("http://example.org/a.php"), 80),
           QStringLiteral("http://example.org/a.php"));
}

// An empty program means that the selection names no browser of its own, which also holds for
// numbers outside the known range.
void TestLaunch::browserExe_data() {
  QTest::addColumn<int>("selection");
  QTest::addColumn<QString>("program");
  // The expected program depends on the machine: google-chrome if it is found on the search path,
  // otherwise chromium, whether or not that is installed.
  const bool chrome = !QStandardPaths::findExecutable(QStringLiteral("google-chrome")).isEmpty();
  QTest::newRow("default") << int(kWebBrowserDefault) << QString();
  QTest::newRow("Internet Explorer of older settings") << int(kWebBrowserIE) << QString();
  QTest::newRow("Firefox") << int(kWebBrowserFirefox) << "firefox";
  QTest::newRow("Chrome") << int(kWebBrowserChrome) << (chrome ? "google-chrome" : "chromium");
  QTest::newRow("custom") << int(kWebBrowserCustom) << QString();
  QTest::newRow("unknown") << 7 << QString();
  QTest::newRow("negative") << -1 << QString();
}

void TestLaunch::browserExe() {
  QFETCH(int, selection);
  QFETCH(QString, program);
  QCOMPARE(BrowserExe(selection), program);
}

// Describes the launch for each selection: through the desktop, by a command, or refused with an
// error. Desktop rows expect an empty command.
void TestLaunch::browserLaunch_data() {
  QTest::addColumn<int>("selection");
  QTest::addColumn<QString>("custom");
  QTest::addColumn<bool>("desktop");
  QTest::addColumn<QString>("program");
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("error");

  const QString url = QString::fromUtf8(kUrl);
  // The custom command "x" is set but not selected, so it must have no effect.
  QTest::newRow("default") << 0 << "x" << true << QString() << QStringList() << QString();
  QTest::newRow("unknown value is the default")
      << 9 << "" << true << QString() << QStringList() << QString();
  QTest::newRow("Internet Explorer of older settings is the default")
      << 1 << "" << true << QString() << QStringList() << QString();
  QTest::newRow("Firefox") << 2 << "ignored" << false << "firefox" << QStringList{url} << QString();
  // Without %u in the command the address is added as the last argument.
  QTest::newRow("custom, URL appended")
      << 4 << "chromium --headless --dump-dom" << false << "chromium"
      << QStringList{"--headless", "--dump-dom", url} << QString();
  // Quotes group the program path with its blank and are then removed. %u is filled in within its
  // argument, and the address is not appended a second time.
  QTest::newRow("custom, %u placed")
      << 4 << "\"/opt/my browser/run\" --url=%u --new-window" << false << "/opt/my browser/run"
      << QStringList{"--url=" + url, "--new-window"} << QString();
  // Two placeholders give two whole addresses. The %u within the address itself stays, so inserted
  // text is not searched again.
  QTest::newRow("custom, %u twice")
      << 4 << "b %u %u" << false << "b" << QStringList{url, url} << QString();
  // A command of blanks is an error and does not fall back to the desktop browser, hence false in
  // the desktop column.
  QTest::newRow("custom, empty") << 4 << "   " << false << QString() << QStringList()
                                 << "The custom web browser command is empty.";
}

void TestLaunch::browserLaunch() {
  QFETCH(int, selection);
  QFETCH(QString, custom);
  QFETCH(bool, desktop);
  QFETCH(QString, program);
  QFETCH(QStringList, arguments);
  QFETCH(QString, error);
  const TBrowserLaunch launch = BrowserLaunchFor(selection, custom, QString::fromUtf8(kUrl));
  QCOMPARE(launch.error, error);
  QCOMPARE(launch.useDesktop, desktop);
  QCOMPARE(launch.command.program, program);
  QCOMPARE(launch.command.arguments, arguments);
}

// Passes a function in place of the desktop's opener, so no browser appears and the address handed
// over can be examined.
void TestLaunch::openInBrowserDesktop() {
  QList<QUrl> opened;
  QString error;
  QVERIFY(OpenInBrowser(
      QStringLiteral("http://localhost:8086/a b.php"), 0, QString(),
      [&](const QUrl& url) {
        opened.append(url);
        return true;
      },
      &error));
  // The blank in the address arrives as %20, in the form of a valid URL.
  QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("http://localhost:8086/a%20b.php"))});

  // When the opener returns false, the call must fail as well and name the address in its message.
  QVERIFY(!OpenInBrowser(
      QStringLiteral("http://x/"), 0, QString(), [](const QUrl&) { return false; }, &error));
  QVERIFY(error.contains(QLatin1String("http://x/")));
}

// Starts a real process to see what arrives after all splitting and quoting, which comparing
// argument lists alone cannot show.
void TestLaunch::openInBrowserCustomCommandReceivesUrl() {
  const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
  if (php.isEmpty()) QSKIP("php is not installed");
  // A browser stand-in that records each argument on a line of its own.
  const QString recorder = dir_.filePath(QStringLiteral("bin dir/record url.php"));
  const QString record = dir_.filePath(QStringLiteral("received.txt"));
  // The script writes to a temporary name and renames it at the end. The record therefore appears
  // complete, and the wait for its existence cannot catch a half-written file.
  QVERIFY(WriteFile(recorder,
                    "<?php file_put_contents($argv[1] . '.tmp', implode(\"\\n\", "
                    "array_slice($argv, 2))); rename($argv[1] . '.tmp', $argv[1]);"));
  // This form of arg() fills %1 to %3 in one pass and leaves %u, which is not a numbered marker,
  // for OpenInBrowser. The quotes are needed because the folder name holds a blank.
  const QString custom = QStringLiteral("\"%1\" \"%2\" \"%3\" %u").arg(php, recorder, record);
  QString error;
  QVERIFY2(OpenInBrowser(QString::fromUtf8(kUrl), kWebBrowserCustom, custom, nullptr, &error),
           qPrintable(error));
  // The recorder runs on its own, so its file may appear some time after OpenInBrowser has
  // returned.
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 20000);
  // Arguments are joined by line breaks, so an address split at its blanks would show up as
  // several lines.
  QCOMPARE(QString::fromUtf8(ReadFile(record)), QString::fromUtf8(kUrl));
}

// The quoted path with a blank must be taken as one program name, and the message shows it without
// the quotes.
void TestLaunch::openInBrowserMissingProgramReports() {
  QString error;
  QVERIFY(!OpenInBrowser(QStringLiteral("http://x/"), kWebBrowserCustom,
                         QStringLiteral("\"%1\"").arg(dir_.filePath("no browser")), nullptr,
                         &error));
  QCOMPARE(error,
           QStringLiteral("Could not start the web browser %1").arg(dir_.filePath("no browser")));
}

// Gives the delay in milliseconds after which a server listens: 0 means before the waiter exists.
void TestLaunch::portWaiter_data() {
  QTest::addColumn<int>("listenAfterMs");  // -1: nothing ever listens
  QTest::addColumn<bool>("accepting");
  QTest::newRow("listening already") << 0 << true;
  // At first nothing accepts connections, so one attempt is not enough and the waiter has to go on
  // trying until the server is there.
  QTest::newRow("a server that starts late") << 350 << true;
  QTest::newRow("nothing listens") << -1 << false;
}

// Runs the waiter against a local port and expects one finished signal with the right answer.
void TestLaunch::portWaiter() {
  QFETCH(int, listenAfterMs);
  const quint16 port = FreePort();
  QVERIFY(port != 0);
  QTcpServer server;
  // For a delay of 0 the server must listen before the waiter is created, so that its first
  // attempt can succeed.
  if (listenAfterMs == 0) QVERIFY(server.listen(QHostAddress::LocalHost, port));
  TPortWaiter waiter(QHostAddress(QHostAddress::LocalHost), port, 1500);
  // Connected before the event loop runs again, so that a quick result is not missed.
  QSignalSpy finished(&waiter, &TPortWaiter::finished);
  if (listenAfterMs > 0) {
    // The server is the timer's context object, so the call is dropped if the server is destroyed
    // first.
    QTimer::singleShot(listenAfterMs, &server,
                       [&] { server.listen(QHostAddress::LocalHost, port); });
  }
  // The macro processes events while it waits; without that neither the timer nor the waiter could
  // make progress.
  QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
  QTEST(finished.first().first().toBool(), "accepting");
  QVERIFY(!waiter.IsWaiting());
  // Keeps the event loop running a little longer, so that a second signal would arrive and be
  // counted below.
  QTest::qWait(300);
  QCOMPARE(finished.size(), 1);  // once only
}

// Creates a QCoreApplication, so the tests need no display. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLaunch)
#include "tst_launch.moc"
