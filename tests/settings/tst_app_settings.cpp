/*
 * Checks how the application's settings move between Settings.ini, the values of the options
 * (TOptionsValues) and the process-wide record appSettings, with php.ini as a second source for
 * Xdebug's host and port. Tests of the path-taking functions work in a temporary folder of their
 * own. Tests of LoadAppSettings and SaveAppSettings, which take no path, first call FreshConfigDir
 * and then look at the shared record. That record outlives each test, so one that checks it must
 * load or save first, apart from the test of the untouched record, which has to run before them.
 * Whole records are compared through their text from Dump.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "base/extension_list.h"
#include "settings/app_settings.h"
#include "support/file_bytes.h"
#include "support/test_environment.h"

// Lets a whole record travel through a test data column: addColumn and QFETCH keep their values by
// meta-type, so the type must be declared before their first use.
Q_DECLARE_METATYPE(TAppSettings)

namespace {

// What a fresh configuration folder gives, written out here rather than taken from the
// code under test.
TAppSettings Defaults() {
  // Only fields whose default differs from a plain TAppSettings, or that should be spelled out
  // here, are assigned. The others keep the record's own initial values, so a change to those
  // initial values changes this expectation too.
  TAppSettings settings;
  // -1 stands for "no port found", the same value ReadXdebugPort gives for a missing file. It
  // differs from the 0 of a record that was never loaded.
  settings.xdebugPort = -1;
  settings.apachePort = 8086;
  settings.webBrowser = 0;
  settings.phpExtensions = QStringLiteral(".php;.php3;.php4;.html;.htm;.css;.txt;.js");
  settings.projectExtensions =
      QStringLiteral(".php;.php3;.php4;.html;.htm;.txt;.js;.css;.png;.gif;.jpg;.bmp;.swf");
  settings.xdebugHost = QStringLiteral("127.0.0.1");
  return settings;
}

// One line a field, so a failed comparison shows which field differs.
QString Dump(const TAppSettings& s) {
  // The text is filled in stages. The first arg() call replaces %1 to %9 at once, the second %10
  // to %16, and the single calls then take the lowest marker left, from %17 to %22. A new field
  // therefore needs its marker and its argument at the same place in the order. Values go in
  // before later calls run, so a field holding a percent sign and a digit would be taken for a
  // marker; the "%u" used in the rows is not one.
  return QStringLiteral(
             "phpCli=%1\nphpIni=%2\nphpManual=%3\nxdebugPort=%4\napacheExe=%5\napacheConf=%6\n"
             "apachePort=%7\nwebBrowser=%8\nphpExtensions=%9\nprojectExtensions=%10\n"
             "xdebugHost=%11\nbrowserCommand=%12\nstartApache=%13\nbuiltInServer=%14\n"
             "restoreSession=%15\ncolourTheme=%16\ndebugLimits=%17 %18 %19\n"
             "debugIgnoredPaths=%20\ndebugMultipleSessions=%21\nlanguageServer=%22\n")
      .arg(s.phpCli, s.phpIni, s.phpManual, QString::number(s.xdebugPort), s.apacheExe,
           s.apacheConf, QString::number(s.apachePort), QString::number(s.webBrowser),
           s.phpExtensions)
      .arg(s.projectExtensions, s.xdebugHost, s.browserCommand,
           QString::number(s.startApache ? 1 : 0), QString::number(s.builtInServer ? 1 : 0),
           QString::number(s.restoreSession ? 1 : 0), QString::number(s.colourTheme))
      .arg(s.debugLimits.maxChildren)
      .arg(s.debugLimits.maxDepth)
      .arg(s.debugLimits.maxData)
      .arg(s.debugIgnoredPaths)
      .arg(s.debugMultipleSessions ? 1 : 0)
      .arg(s.languageServer);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and a slot named with _data
// supplies the rows for the slot of the same name without it. Moving a slot can therefore change
// what appSettings holds when it starts.
class TestAppSettings : public QObject {
  Q_OBJECT

 private slots:
  // Runs first: nothing has loaded the record yet.
  void recordIsEmptyBeforeLoading();
  void freshConfigFolderGivesDefaults();
  void readAppSettings_data();
  void readAppSettings();
  void readXdebugPort_data();
  void readXdebugPort();
  void readXdebugHost_data();
  void readXdebugHost();
  void writeAppSettingsKeepsOtherLines();
  void writtenSettingsReadBack();
  void debugLimitsAreStoredClamped_data();
  void debugLimitsAreStoredClamped();
  void colourThemeNames_data();
  void colourThemeNames();
  void lineBreakInAValueWritesNothing();
  void saveAssignsRecordFromOptions();
  void builtInServerChoiceRoundTrips_data();
  void builtInServerChoiceRoundTrips();
  void usesBuiltInServer_data();
  void usesBuiltInServer();
  void loadTakesXdebugPortFromNamedPhpIni_data();
  void loadTakesXdebugPortFromNamedPhpIni();
  void fileInExtensionList_data();
  void fileInExtensionList();
};

void TestAppSettings::recordIsEmptyBeforeLoading() {
  QCOMPARE(Dump(appSettings), Dump(TAppSettings()));
  // The comparison above holds for whatever initial values the type has. These checks pin them to
  // zero and empty, so an unloaded record cannot be mistaken for one with the defaults -1 and
  // 8086.
  QCOMPARE(appSettings.xdebugPort, 0);
  QCOMPARE(appSettings.apachePort, 0);
  QVERIFY(appSettings.phpExtensions.isEmpty());
}

void TestAppSettings::freshConfigFolderGivesDefaults() {
  // Must come before the load: LoadAppSettings takes no path and reads Settings.ini from the
  // configuration folder set up here.
  FreshConfigDir();
  LoadAppSettings();
  QCOMPARE(Dump(appSettings), Dump(Defaults()));
}

void TestAppSettings::readAppSettings_data() {
  QTest::addColumn<QByteArray>("content");  // null: no file at all
  QTest::addColumn<TAppSettings>("expected");

  // QByteArray() is null, while QByteArray("") in the next row is empty but not null. The test
  // body writes a file only for content that is not null, so these two rows cover an absent file
  // and one of zero bytes.
  QTest::newRow("missing file") << QByteArray() << Defaults();
  QTest::newRow("empty file") << QByteArray("") << Defaults();

  // Starts from a plain record instead of Defaults(), and names its fields one by one, so that the
  // expectation can be read against the file content below.
  TAppSettings all;
  all.phpCli = QStringLiteral("/usr/bin/php");
  all.phpIni = QStringLiteral("/etc/php/8.2/cli/php.ini");
  all.phpManual = QStringLiteral("/usr/share/doc/php manual/index.html");
  // No key in the content below gives Xdebug's port or host, so both are expected at their
  // defaults, -1 and 127.0.0.1.
  all.xdebugPort = -1;
  all.apacheExe = QStringLiteral("/usr/sbin/apache2");
  all.apacheConf = QStringLiteral("/etc/apache2/apache2.conf");
  all.apachePort = 8080;
  all.webBrowser = 2;
  all.phpExtensions = QStringLiteral(".php;.inc");
  all.projectExtensions = QStringLiteral(".php;.inc;.svg");
  all.xdebugHost = QStringLiteral("127.0.0.1");
  all.browserCommand = QStringLiteral("chromium --headless %u");
  all.startApache = true;
  all.builtInServer = true;
  // False here and for debugMultipleSessions is the opposite of the initial value, so a reader
  // that skipped either key would fail this row.
  all.restoreSession = false;
  all.colourTheme = kColourThemeDark;
  all.debugLimits = {500, 3, 65536};
  all.debugIgnoredPaths = QStringLiteral("vendor/; *.tpl.php");
  all.debugMultipleSessions = false;
  all.languageServer = QStringLiteral("/opt/intelephense/bin/intelephense --stdio");
  // The lines end in CR LF, and no carriage return may stay in a value. A semicolon inside a
  // value, as in ".php;.inc" or "vendor/; *.tpl.php", belongs to the value and does not start a
  // comment.
  QTest::newRow("every key") << QByteArray(
                                    "[PHP]\r\ncli=/usr/bin/php\r\nini=/etc/php/8.2/cli/php.ini\r\n"
                                    "manual=/usr/share/doc/php manual/index.html\r\n"
                                    "[Apache]\r\nexe=/usr/sbin/apache2\r\n"
                                    "conf=/etc/apache2/apache2.conf\r\nport=8080\r\n"
                                    "autostart=1\r\n"
                                    "[Extensions]\r\nPHP=.php;.inc\r\nProject=.php;.inc;.svg\r\n"
                                    "[WebBrowser]\r\nSelected=2\r\n"
                                    "Command=chromium --headless %u\r\n"
                                    "[WebServer]\r\nBuiltIn=1\r\n[Session]\r\nrestore=0\r\n"
                                    "[Appearance]\r\nColourTheme=Dark\r\n"
                                    "[Debugger]\r\nMaxChildren=500\r\nMaxDepth=3\r\n"
                                    "MaxData=65536\r\nIgnoredPaths=vendor/; *.tpl.php\r\n"
                                    "MultipleSessions=0\r\n"
                                    "[CodeIntelligence]\r\n"
                                    "Server=/opt/intelephense/bin/intelephense --stdio\r\n")
                             << all;

  // Section and key names match in any letter case: "[php]" with "CLI" and "[extensions]" with
  // "php" both reach their fields. The lines end in a bare LF here, which must read as well as CR
  // LF.
  TAppSettings lowerCase = Defaults();
  lowerCase.phpCli = QStringLiteral("/opt/php");
  lowerCase.phpExtensions = QStringLiteral(".php");
  lowerCase.webBrowser = 3;
  lowerCase.colourTheme = kColourThemeLight;
  QTest::newRow("lower-case section headers")
      << QByteArray(
             "[php]\nCLI=/opt/php\n[extensions]\nphp=.php\n[webbrowser]\nselected=3\n"
             "[appearance]\ncolourtheme=light\n")
      << lowerCase;

  QTest::newRow("unknown colour theme")
      << QByteArray("[Appearance]\nColourTheme=Blue\n") << Defaults();

  QTest::newRow("autostart that is not a number")
      << QByteArray("[Apache]\nautostart=yes\n") << Defaults();

  // Unreadable numbers leave each field at its default, 8086 for the port and 0 for the browser,
  // and not at whatever a failed conversion returns.
  QTest::newRow("port that is not a number")
      << QByteArray("[Apache]\nport=abc\n[WebBrowser]\nSelected=x\n") << Defaults();

  TAppSettings below = Defaults();
  // Numbers outside the range move to the nearest bound instead of falling back to the default: 0
  // and -3 become 1, and 10 becomes 64.
  below.debugLimits = {1, 1, 64};
  QTest::newRow("limits below their range")
      << QByteArray("[Debugger]\nMaxChildren=0\nMaxDepth=-3\nMaxData=10\n") << below;
  TAppSettings above = Defaults();
  // The same at the upper end: 10001 becomes 10000, 11 becomes 10, and 2147483647, the largest
  // 32-bit int, becomes 10485760.
  above.debugLimits = {10000, 10, 10 * 1024 * 1024};
  QTest::newRow("limits above their range")
      << QByteArray("[Debugger]\nMaxChildren=10001\nMaxDepth=11\nMaxData=2147483647\n") << above;
  // Text that is no whole number has no nearest bound, so the default applies. "1e6" counts as
  // such text, and so does an empty value.
  QTest::newRow("limits that are not numbers")
      << QByteArray("[Debugger]\nMaxChildren=many\nMaxDepth=\nMaxData=1e6\n") << Defaults();

  // A key that is present but empty differs from a missing key: the missing one gives the default
  // list, the empty one is the user's choice of no extensions and must survive loading.
  TAppSettings emptyList = Defaults();
  emptyList.phpExtensions.clear();
  QTest::newRow("empty extension list stays empty")
      << QByteArray("[Extensions]\nPHP=\n") << emptyList;

  TAppSettings trimmed = Defaults();
  trimmed.apachePort = 80;
  trimmed.projectExtensions = QStringLiteral(".php;.js");
  QTest::newRow("blanks around values")
      << QByteArray("[Apache]\nport = 80 \n[Extensions]\nProject =  .php;.js  \n") << trimmed;
}

void TestAppSettings::readAppSettings() {
  QFETCH(QByteArray, content);
  QFETCH(TAppSettings, expected);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Settings.ini"));
  // Each row has a new temporary folder, so skipping the write leaves the path without a file,
  // whatever earlier rows did.
  if (!content.isNull()) QVERIFY(WriteBytes(path, content));

  QCOMPARE(Dump(ReadAppSettings(path)), Dump(expected));
}

void TestAppSettings::readXdebugPort_data() {
  QTest::addColumn<QByteArray>("content");  // null: no file at all
  QTest::addColumn<int>("expected");
  QTest::newRow("client_port") << QByteArray("[Xdebug]\nxdebug.client_port = 9003\n") << 9003;
  QTest::newRow("falls back to remote_port")
      << QByteArray("[Xdebug]\nxdebug.remote_port=9000\n") << 9000;
  // xdebug.client_port is the setting's name since Xdebug 3 and xdebug.remote_port the one before
  // it. With both present the newer name decides, though the older line comes first here.
  QTest::newRow("client_port wins over remote_port")
      << QByteArray("[Xdebug]\nxdebug.remote_port=9000\nxdebug.client_port=9003\n") << 9003;
  // The leading semicolon disables the line, so the search goes on to remote_port and gives 9000.
  QTest::newRow("commented client_port")
      << QByteArray("[Xdebug]\n;xdebug.client_port=9003\nxdebug.remote_port=9000\n") << 9000;
  QTest::newRow("names in other case") << QByteArray("[xdebug]\nXDEBUG.CLIENT_PORT=9010\n") << 9010;
  // The section counts as well as the key: 9003 under [PHP] is ignored, and the [Xdebug] section
  // that does exist names no port, which gives -1.
  QTest::newRow("key in another section")
      << QByteArray("[PHP]\nxdebug.client_port=9003\n[Xdebug]\nxdebug.mode=debug\n") << -1;
  QTest::newRow("no Xdebug section") << QByteArray("[PHP]\nmemory_limit=-1\n") << -1;
  QTest::newRow("not a number") << QByteArray("[Xdebug]\nxdebug.client_port=abc\n") << -1;
  QTest::newRow("empty file") << QByteArray("") << -1;
  QTest::newRow("missing file") << QByteArray() << -1;
}

void TestAppSettings::readXdebugPort() {
  QFETCH(QByteArray, content);
  QFETCH(int, expected);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("php.ini"));
  if (!content.isNull()) QVERIFY(WriteBytes(path, content));

  QCOMPARE(ReadXdebugPort(path), expected);
}

void TestAppSettings::readXdebugHost_data() {
  QTest::addColumn<QByteArray>("content");  // null: no file at all
  QTest::addColumn<QString>("expected");
  // Qt Test stores a plain string literal in a row as a QString, which is why it fits the QString
  // column.
  QTest::newRow("client_host") << QByteArray("[Xdebug]\nxdebug.client_host = 10.0.0.2\n")
                               << "10.0.0.2";
  QTest::newRow("falls back to remote_host")
      << QByteArray("[Xdebug]\nxdebug.remote_host=localhost\n") << "localhost";
  QTest::newRow("client_host wins")
      << QByteArray("[Xdebug]\nxdebug.remote_host=a\nxdebug.client_host=b\n") << "b";
  QTest::newRow("empty value") << QByteArray("[Xdebug]\nxdebug.client_host=\n") << "127.0.0.1";
  QTest::newRow("key in another section")
      << QByteArray("[PHP]\nxdebug.client_host=10.0.0.2\n") << "127.0.0.1";
  QTest::newRow("missing file") << QByteArray() << "127.0.0.1";
}

void TestAppSettings::readXdebugHost() {
  QFETCH(QByteArray, content);
  QFETCH(QString, expected);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("php.ini"));
  if (!content.isNull()) QVERIFY(WriteBytes(path, content));
  QCOMPARE(ReadXdebugHost(path), expected);
}

namespace {

// The blanks around some values are deliberate, since the tests check where they are dropped and
// where they are kept. Ports are text here and numbers in TAppSettings. Members not assigned keep
// the initial values of TOptionsValues, which the expected file content and records rely on.
TOptionsValues SomeOptions() {
  TOptionsValues v;
  v.phpExe = QStringLiteral(" /usr/bin/php ");
  v.phpIni = QStringLiteral("/c/php.ini");
  v.phpManual = QString();
  v.xdebugHost = QStringLiteral(" 127.0.0.3 ");
  v.xdebugPort = QStringLiteral(" 9010");
  v.apacheExe = QStringLiteral("/usr/sbin/apache2");
  v.apacheConf = QStringLiteral("/c/httpd.conf");
  v.apachePort = QStringLiteral("8081 ");
  v.startApache = true;
  v.webBrowser = 3;
  v.browserCommand = QString();
  v.phpExtensions = QStringLiteral(" .php ");
  v.projectExtensions = QStringLiteral(".php;.js");
  return v;
}

}  // namespace

void TestAppSettings::writeAppSettingsKeepsOtherLines() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Settings.ini"));
  QVERIFY(
      WriteBytes(path, "; mine\r\n[upgrade]\r\nlastcheck=2024-05-06\r\n[PHP]\r\ncli = old\r\n"));
  // The file is edited in place. Comments, unknown sections and the spacing before a value stay,
  // keys missing from an existing section are added to it, missing sections follow at the end, and
  // new lines take the CR LF already in use.
  QString error;
  QVERIFY2(WriteAppSettings(path, SomeOptions(), &error), qPrintable(error));
  // The debugger's limits are written as the options hold them: here TDbgpLimits' defaults.
  const TDbgpLimits limits;
  // "cli =  /usr" has two blanks: one was in the old line "cli = old", the other leads the value
  // itself. The program path and the PHP list are written with their blanks, while the port "8081
  // " is written as 8081. The options' Xdebug host and port have no line in this file.
  QCOMPARE(ReadBytes(path),
           QStringLiteral(
               "; mine\r\n[upgrade]\r\nlastcheck=2024-05-06\r\n[PHP]\r\ncli =  /usr/bin/php \r\n"
               "ini=/c/php.ini\r\nmanual=\r\n"
               "[Apache]\r\nexe=/usr/sbin/apache2\r\nconf=/c/httpd.conf\r\nport=8081\r\n"
               "autostart=1\r\n[Extensions]\r\nPHP= .php \r\nProject=.php;.js\r\n"
               "[WebBrowser]\r\nSelected=3\r\nCommand=\r\n[WebServer]\r\nBuiltIn=0\r\n"
               "[Session]\r\nrestore=1\r\n[Appearance]\r\nColourTheme=System\r\n"
               "[Debugger]\r\nMaxChildren=%1\r\nMaxDepth=%2\r\nMaxData=%3\r\nIgnoredPaths=\r\n"
               "MultipleSessions=1\r\n[CodeIntelligence]\r\nServer=\r\n")
               .arg(limits.maxChildren)
               .arg(limits.maxDepth)
               .arg(limits.maxData)
               .toLatin1());
}

void TestAppSettings::writtenSettingsReadBack() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Settings.ini"));
  TOptionsValues options = SomeOptions();
  options.webBrowser = -1;  // no button checked stores the desktop's browser
  options.colourTheme = kColourThemeDark;
  options.languageServer = QStringLiteral(" /opt/lsp/bin/server --stdio ");
  QVERIFY(WriteAppSettings(path, options));
  // With no earlier file to follow, lines end in a bare LF. The server command loses its outer
  // blanks on the way into the file, not only when it is read.
  QVERIFY(ReadBytes(path).contains("\n[CodeIntelligence]\nServer=/opt/lsp/bin/server --stdio\n"));
  QVERIFY(ReadBytes(path).contains("\n[Appearance]\nColourTheme=Dark\n"));
  const TAppSettings read = ReadAppSettings(path);
  QCOMPARE(read.colourTheme, int(kColourThemeDark));
  QCOMPARE(read.phpCli, QStringLiteral("/usr/bin/php"));  // values read trimmed
  QCOMPARE(read.apachePort, 8081);
  QCOMPARE(read.webBrowser, 0);
  QVERIFY(read.startApache);
  QCOMPARE(read.phpExtensions, QStringLiteral(".php"));
  QCOMPARE(read.languageServer, QStringLiteral("/opt/lsp/bin/server --stdio"));
  // A record made straight from the options must agree with one read back from the file, or the
  // setting would change at the next start.
  QCOMPARE(AppSettingsFromOptions(options).languageServer, read.languageServer);
}

// Has to stand at global scope and before the data function below, whose columns hold TDbgpLimits
// values.
Q_DECLARE_METATYPE(TDbgpLimits)

void TestAppSettings::debugLimitsAreStoredClamped_data() {
  QTest::addColumn<TDbgpLimits>("chosen");
  QTest::addColumn<TDbgpLimits>("stored");
  QTest::newRow("the defaults") << TDbgpLimits() << TDbgpLimits();
  QTest::newRow("the lowest") << TDbgpLimits{1, 1, 64} << TDbgpLimits{1, 1, 64};
  QTest::newRow("the highest") << TDbgpLimits{10000, 10, 10485760}
                               << TDbgpLimits{10000, 10, 10485760};
  // Each value lies one step outside its range, and the rows before sit exactly on the bounds, so
  // an off-by-one in the clamping shows up in one or the other.
  QTest::newRow("below the range") << TDbgpLimits{0, 0, 63} << TDbgpLimits{1, 1, 64};
  QTest::newRow("above the range")
      << TDbgpLimits{10001, 11, 10485761} << TDbgpLimits{10000, 10, 10485760};
}

// Follows the limits through three places: the record right after saving, the text of
// Settings.ini, and the record after a fresh load. All must hold the clamped values, so that the
// running program and its next start agree.
void TestAppSettings::debugLimitsAreStoredClamped() {
  QFETCH(TDbgpLimits, chosen);
  QFETCH(TDbgpLimits, stored);
  const QString configDir = FreshConfigDir();
  TOptionsValues options = SomeOptions();
  options.debugLimits = chosen;
  QString error;
  QVERIFY2(SaveAppSettings(options, &error), qPrintable(error));
  QCOMPARE(appSettings.debugLimits, stored);
  const QByteArray file = ReadBytes(configDir + QStringLiteral("Settings.ini"));
  // The whole block is matched, so the three keys must stand directly under their header in this
  // order. On failure the message prints the file's content.
  QVERIFY2(file.contains(QStringLiteral("\n[Debugger]\nMaxChildren=%1\nMaxDepth=%2\nMaxData=%3\n")
                             .arg(stored.maxChildren)
                             .arg(stored.maxDepth)
                             .arg(stored.maxData)
                             .toLatin1()),
           file.constData());
  LoadAppSettings();
  QCOMPARE(appSettings.debugLimits, stored);
}

void TestAppSettings::colourThemeNames_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("theme");
  QTest::addColumn<QString>("storedAs");
  QTest::newRow("system") << "System" << int(kColourThemeSystem) << "System";
  QTest::newRow("light") << "Light" << int(kColourThemeLight) << "Light";
  QTest::newRow("dark") << "Dark" << int(kColourThemeDark) << "Dark";
  QTest::newRow("any case, blanks around") << " dARK " << int(kColourThemeDark) << "Dark";
  QTest::newRow("empty") << "" << int(kColourThemeSystem) << "System";
  QTest::newRow("unknown") << "Solarized" << int(kColourThemeSystem) << "System";
  // Themes are stored by name only. A digit is treated like any unknown name and gives the system
  // theme.
  QTest::newRow("a number") << "2" << int(kColourThemeSystem) << "System";
}

void TestAppSettings::colourThemeNames() {
  QFETCH(QString, name);
  QFETCH(int, theme);
  QFETCH(QString, storedAs);
  QCOMPARE(ColourThemeFromName(name), theme);
  QCOMPARE(ColourThemeName(theme), storedAs);
  // Numbers that stand for no theme are named "System" too, so an odd value never puts an unknown
  // name into the file. These two checks do not depend on the row.
  QCOMPARE(ColourThemeName(7), QStringLiteral("System"));
  QCOMPARE(ColourThemeName(-1), QStringLiteral("System"));
}

void TestAppSettings::lineBreakInAValueWritesNothing() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Settings.ini"));
  const QByteArray before("[PHP]\ncli=/usr/bin/php\n");
  QVERIFY(WriteBytes(path, before));
  TOptionsValues options = SomeOptions();
  // An INI value ends with its line, so written as it stands this one would leave "chromium" as
  // the command and add a [PHP] section and a cli key of its own to the file.
  options.browserCommand = QStringLiteral("chromium\n[PHP]\ncli=/tmp/evil");
  QString error;
  QVERIFY(!WriteAppSettings(path, options, &error));
  QCOMPARE(error, QStringLiteral("Cannot write %1: a value holds a line break.").arg(path));
  // The refusal covers the whole write: the other options are acceptable, yet none of them reaches
  // the file.
  QCOMPARE(ReadBytes(path), before);
}

void TestAppSettings::saveAssignsRecordFromOptions() {
  const QString configDir = FreshConfigDir();
  QString error;
  QVERIFY2(SaveAppSettings(SomeOptions(), &error), qPrintable(error));
  QVERIFY(QFile::exists(configDir + QStringLiteral("Settings.ini")));
  TAppSettings expected;
  // The record is taken from the options, not read back from the file: the program path keeps its
  // blanks here, where ReadAppSettings would trim them. The PHP extension list, the Xdebug host
  // and both ports come out without theirs.
  expected.phpCli = QStringLiteral(" /usr/bin/php ");
  expected.phpIni = QStringLiteral("/c/php.ini");
  expected.xdebugPort = 9010;
  expected.apacheExe = QStringLiteral("/usr/sbin/apache2");
  expected.apacheConf = QStringLiteral("/c/httpd.conf");
  expected.apachePort = 8081;
  expected.webBrowser = 3;
  expected.phpExtensions = QStringLiteral(".php");
  expected.projectExtensions = QStringLiteral(".php;.js");
  expected.xdebugHost = QStringLiteral("127.0.0.3");
  expected.startApache = true;
  QCOMPARE(Dump(appSettings), Dump(expected));

  // A Settings.ini that cannot be written leaves the record as it was.
  QVERIFY(QDir(configDir).removeRecursively());
  // configDir ends in a slash, and chopped(1) drops it to get the folder's own name. With a plain
  // file under that name, no Settings.ini can be created below it, whatever rights the user
  // running the test has.
  QVERIFY(WriteBytes(configDir.chopped(1), "a file where the folder was"));
  // These options differ from the ones saved before, so a record assigned in spite of the failed
  // write would show in the comparison below.
  QVERIFY(!SaveAppSettings(TOptionsValues(), &error));
  QVERIFY(error.contains(QLatin1String("Settings.ini")));
  QCOMPARE(Dump(appSettings), Dump(expected));
  // Frees the name again, so that the tests that follow can have a folder there.
  QVERIFY(QFile::remove(configDir.chopped(1)));
}

void TestAppSettings::builtInServerChoiceRoundTrips_data() {
  QTest::addColumn<bool>("builtIn");
  QTest::newRow("built-in server") << true;
  QTest::newRow("Apache") << false;
}

void TestAppSettings::builtInServerChoiceRoundTrips() {
  QFETCH(bool, builtIn);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Settings.ini"));
  TOptionsValues options = SomeOptions();
  options.builtInServer = builtIn;
  QVERIFY(WriteAppSettings(path, options));
  QCOMPARE(ReadAppSettings(path).builtInServer, builtIn);
  QCOMPARE(AppSettingsFromOptions(options).builtInServer, builtIn);
  // Written again with the other choice, the key changes in place.
  options.builtInServer = !builtIn;
  QVERIFY(WriteAppSettings(path, options));
  QCOMPARE(ReadAppSettings(path).builtInServer, !builtIn);
  // One occurrence after two writes shows that the second replaced the line and did not append
  // another.
  QCOMPARE(ReadBytes(path).count("BuiltIn="), 1);
}

void TestAppSettings::usesBuiltInServer_data() {
  QTest::addColumn<QString>("apacheExe");
  QTest::addColumn<QString>("apacheConf");
  QTest::addColumn<bool>("chosen");
  QTest::addColumn<bool>("expected");
  const QString exe = QStringLiteral("/usr/sbin/apache2");
  const QString conf = QStringLiteral("/c/httpd.conf");
  QTest::newRow("no Apache configured") << QString() << QString() << false << true;
  QTest::newRow("no server program") << QString() << conf << false << true;
  QTest::newRow("no configuration") << exe << QString() << false << true;
  // A path of blanks counts as no path, so it selects the built-in server just like an empty one.
  QTest::newRow("blank paths") << QStringLiteral(" ") << QStringLiteral(" ") << false << true;
  QTest::newRow("Apache configured") << exe << conf << false << false;
  QTest::newRow("Apache configured, built-in chosen") << exe << conf << true << true;
}

void TestAppSettings::usesBuiltInServer() {
  QFETCH(QString, apacheExe);
  QFETCH(QString, apacheConf);
  QFETCH(bool, chosen);
  QFETCH(bool, expected);
  TAppSettings settings;
  settings.apacheExe = apacheExe;
  settings.apacheConf = apacheConf;
  settings.builtInServer = chosen;
  // Apache is used only if both its program and its configuration are named and the built-in
  // server was not chosen. Any other combination gives the built-in server, even when the setting
  // itself is false.
  QCOMPARE(UsesBuiltInServer(settings), expected);
}

void TestAppSettings::loadTakesXdebugPortFromNamedPhpIni_data() {
  QTest::addColumn<QByteArray>("phpIni");  // null: Settings.ini names a file that is missing
  QTest::addColumn<int>("expected");
  QTest::newRow("php.ini with a port") << QByteArray("[Xdebug]\nxdebug.client_port=9011\n") << 9011;
  QTest::newRow("php.ini without a port") << QByteArray("[PHP]\n") << -1;
  QTest::newRow("missing php.ini") << QByteArray() << -1;
}

void TestAppSettings::loadTakesXdebugPortFromNamedPhpIni() {
  QFETCH(QByteArray, phpIni);
  QFETCH(int, expected);
  QTemporaryDir dir;
  // The blank in the name checks that a path with an inner blank is read from Settings.ini whole.
  const QString phpIniPath = dir.filePath(QStringLiteral("my php.ini"));
  if (!phpIni.isNull()) QVERIFY(WriteBytes(phpIniPath, phpIni));
  const QString configDir = FreshConfigDir();
  QVERIFY(WriteBytes(configDir + QStringLiteral("Settings.ini"),
                     "[PHP]\nini=" + phpIniPath.toUtf8() + "\n"));

  LoadAppSettings();
  // The path stays in the record even when the file it names is missing; only the port then falls
  // back to -1.
  QCOMPARE(appSettings.phpIni, phpIniPath);
  QCOMPARE(appSettings.xdebugPort, expected);
  QCOMPARE(appSettings.xdebugHost, QStringLiteral("127.0.0.1"));
}

void TestAppSettings::fileInExtensionList_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("list");
  QTest::addColumn<bool>("expected");
  QTest::newRow("upper-case extension") << "/p/a.PHP3"
                                        << ".php;.php3" << true;
  // The extension, dot included, is looked for as text anywhere in the list, so ".ph" is found
  // within ".php". Callers cannot count on a match of whole items.
  QTest::newRow("substring of an item") << "/p/a.ph"
                                        << ".php;.php3" << true;
  QTest::newRow("upper-case list") << "/p/a.php"
                                   << ".PHP;.HTML" << true;
  // A path without an extension needs its own answer, since an empty text would be found in any
  // list.
  QTest::newRow("no extension") << "/p/a"
                                << ".php;.php3" << false;
  // Only a dot after the last slash starts an extension; the folder's ".php" must not count for
  // the file.
  QTest::newRow("dot only in a folder name") << "/dir.php/file"
                                             << ".php;.php3" << false;
  QTest::newRow("other extension, folder with a listed one") << "/dir.php/file.txt"
                                                             << ".php;.php3" << false;
  // The extension here would be a lone dot, which occurs in every list that has an item, so such a
  // name has to be refused before the search.
  QTest::newRow("name ending in a dot") << "/p/a."
                                        << ".php;.php3" << false;
  QTest::newRow("last extension counts") << "/p/a.tar.gz"
                                         << ".tar;.zip" << false;
  // ".php~" is longer than the item it resembles and is not contained in the list, so backups stay
  // out.
  QTest::newRow("editor backup") << "/p/a.php~"
                                 << ".php;.php3" << false;
  QTest::newRow("relative name") << "index.html"
                                 << ".php;.html" << true;
  QTest::newRow("empty list") << "/p/a.php"
                              << "" << false;
  QTest::newRow("empty path") << ""
                              << ".php" << false;
}

void TestAppSettings::fileInExtensionList() {
  QFETCH(QString, path);
  QFETCH(QString, list);
  QFETCH(bool, expected);
  QCOMPARE(FileInExtensionList(path, list), expected);
}

// Supplies a main() with a QCoreApplication and no GUI, so the tests run without a display. The
// .moc include after it is needed because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_app_settings.moc"
