/*
 * Runs table-driven Qt tests on the validation behind the options dialog: CheckOptions,
 * IsIntegerText, and the pair ListenAddress and ListenAddressWarning. A row for CheckOptions
 * starts from values that pass, applies a few "box=value" changes, and states the message, page
 * and field of the single failure that must come back. The file, the folder and the absent path
 * that the rows refer to are set up once, before the first row, and reach the rows through
 * placeholders replaced at run time. Several rows fail in two or more boxes at once, so the order
 * of the checks is fixed here as well as their texts.
 */
#include <QTemporaryDir>
#include <QTest>

#include "settings/listen_address.h"
#include "settings/options_checks.h"
#include "support/file_bytes.h"

// Data columns hold their values through Qt's meta-type system; these declarations make both types
// known to it for addColumn and QFETCH.
Q_DECLARE_METATYPE(TOptionsPage)
Q_DECLARE_METATYPE(TOptionsField)

namespace {

// Boxes by the names the rows use, so a row says in words what it changes.
QString* Box(TOptionsValues& v, const QString& name) {
  // Pointers to members tie each name to its string, so one loop serves all the text boxes.
  // webBrowser is not in the table because it is a number; checks() handles it separately.
  const std::pair<const char*, QString TOptionsValues::*> boxes[] = {
      {"phpExe", &TOptionsValues::phpExe},
      {"phpIni", &TOptionsValues::phpIni},
      {"phpManual", &TOptionsValues::phpManual},
      {"xdebugHost", &TOptionsValues::xdebugHost},
      {"xdebugPort", &TOptionsValues::xdebugPort},
      {"apacheExe", &TOptionsValues::apacheExe},
      {"apacheConf", &TOptionsValues::apacheConf},
      {"apachePort", &TOptionsValues::apachePort},
      {"phpExtensions", &TOptionsValues::phpExtensions},
      {"projectExtensions", &TOptionsValues::projectExtensions},
      {"browserCommand", &TOptionsValues::browserCommand},
  };
  for (const auto& [boxName, member] : boxes) {
    // The result points into v, so it may be used only while v lives.
    if (name == QLatin1String(boxName)) return &(v.*member);
  }
  // A misspelt name in a row ends here, and checks() then fails with that name as the description.
  return nullptr;
}

}  // namespace

// Qt Test calls initTestCase() once before the test functions, and runs a function that has a
// _data partner once per row. The temporary folder lives as long as this object, so the paths stay
// good for all the rows.
class TestOptionsChecks : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void checks_data();
  void checks();
  void integerText_data();
  void integerText();
  void listenAddresses_data();
  void listenAddresses();

 private:
  TOptionsValues Valid() const;

  QTemporaryDir dir_;
  QString file_;     // an existing file
  QString missing_;  // a path with nothing at it
};

void TestOptionsChecks::initTestCase() {
  // When a check in initTestCase() fails, Qt Test runs none of the test functions, so no row meets
  // a half-made set of files.
  QVERIFY(dir_.isValid());
  file_ = dir_.filePath(QStringLiteral("exists"));
  QVERIFY(WriteBytes(file_, "x"));
  // Only the path is built. Nothing may be created there, nor at the same path with a 2 at the
  // end, which the rows use as a second absent file.
  missing_ = dir_.filePath(QStringLiteral("missing"));
  // A file name may hold a line break; Settings.ini cannot.
  QVERIFY(WriteBytes(dir_.filePath(QStringLiteral("line\nbreak")), "x"));
}

// Every box holding a value that passes, the files real.
TOptionsValues TestOptionsChecks::Valid() const {
  // browserCommand and webBrowser keep their defaults, so the row "all valid" also needs those
  // defaults to pass.
  TOptionsValues v;
  // One file of a single byte serves all five path boxes, so the baseline passes only while the
  // checks do not look into the contents.
  v.phpExe = v.phpIni = v.phpManual = v.apacheExe = v.apacheConf = file_;
  v.xdebugHost = QStringLiteral("127.0.0.1");
  v.xdebugPort = QStringLiteral("9003");
  v.apachePort = QStringLiteral("8086");
  v.phpExtensions = QStringLiteral(".php");
  v.projectExtensions = QStringLiteral(".php;.js");
  return v;
}

void TestOptionsChecks::checks_data() {
  // "box=value" pairs applied to valid values; %missing, %file and %dir stand for paths.
  QTest::addColumn<QStringList>("changes");
  QTest::addColumn<QString>("message");  // empty: every check passes
  QTest::addColumn<TOptionsPage>("page");
  QTest::addColumn<TOptionsField>("field");
  using P = TOptionsPage;
  using F = TOptionsField;
  // Expected messages carry the placeholder too, because the name of the temporary folder differs
  // from run to run.
  const QString missing = QStringLiteral("%missing");

  // A row needs a value in every column, so passing rows fill page and field with P::Php and
  // F::PhpExe; checks() returns before it would compare them.
  QTest::newRow("all valid") << QStringList() << QString() << P::Php << F::PhpExe;
  QTest::newRow("empty paths pass")
      << QStringList{"phpExe=", "phpIni=", "phpManual=", "apacheExe=", "apacheConf="} << QString()
      << P::Php << F::PhpExe;
  QTest::newRow("php path of blanks passes")
      << QStringList{"phpExe=   "} << QString() << P::Php << F::PhpExe;
  QTest::newRow("port with blanks around passes")
      << QStringList{"xdebugPort= 9000 ", "apachePort= 80"} << QString() << P::Php << F::PhpExe;

  // The numbers in the row names follow the order of the checks. The "order:" rows further down
  // pin that order link by link, from php to the project extensions.
  QTest::newRow("1 php missing") << QStringList{"phpExe=%missing"}
                                 << "Please specify the file path of php." << P::Php << F::PhpExe;
  // The folder does exist, so this row passes only if the check asks for a file and not just for
  // something at the path.
  QTest::newRow("1 php is a folder")
      << QStringList{"phpExe=%dir"} << "Please specify the file path of php." << P::Php
      << F::PhpExe;
  QTest::newRow("2 php.ini missing")
      << QStringList{"phpIni=%missing"} << "Please specify the file path of php.ini." << P::Php
      << F::PhpIni;
  QTest::newRow("3 manual missing") << QStringList{"phpManual=%missing"}
                                    << missing + " does not exist." << P::Php << F::PhpManual;
  QTest::newRow("4 host empty") << QStringList{"xdebugHost="}
                                << "Please specify the debug server address." << P::Xdebug
                                << F::XdebugHost;
  QTest::newRow("4 host blanks") << QStringList{"xdebugHost=  "}
                                 << "Please specify the debug server address." << P::Xdebug
                                 << F::XdebugHost;
  QTest::newRow("5 port blank") << QStringList{"xdebugPort= "}
                                << "Please specify the debug server port." << P::Xdebug
                                << F::XdebugPort;
  QTest::newRow("6 port not a number")
      << QStringList{"xdebugPort=90a"} << "Please specify a valid number for the port." << P::Xdebug
      << F::XdebugPort;
  QTest::newRow("7 apache missing") << QStringList{"apacheExe=%missing"}
                                    << missing + " does not exist." << P::Apache << F::ApacheExe;
  QTest::newRow("8 apache conf missing")
      << QStringList{"apacheConf=%missing"} << missing + " does not exist." << P::Apache
      << F::ApacheConf;
  // The Apache port has one message for both empty and non-numeric text, whereas an empty debug
  // port has a message of its own.
  QTest::newRow("9 apache port empty")
      << QStringList{"apachePort="}
      << "Please specify a valid number for the Apache debugging port." << P::Apache
      << F::ApachePort;
  QTest::newRow("9 apache port not a number")
      << QStringList{"apachePort=80x"}
      << "Please specify a valid number for the Apache debugging port." << P::Apache
      << F::ApachePort;
  QTest::newRow("10 php extensions blank")
      << QStringList{"phpExtensions= "} << "The extensions for the PHP debugger cannot be empty."
      << P::FileExtensions << F::PhpExtensions;
  QTest::newRow("11 project extensions blank")
      << QStringList{"projectExtensions="} << "The extensions for the project tree cannot be empty."
      << P::FileExtensions << F::ProjectExtensions;
  QTest::newRow("custom browser without command")
      << QStringList{"webBrowser=4", "browserCommand= "}
      << "Please specify the command of the web browser." << P::WebBrowser << F::BrowserCommand;
  QTest::newRow("custom browser with command")
      << QStringList{"webBrowser=4", "browserCommand=chromium --headless"} << QString() << P::Php
      << F::PhpExe;

  // The common tail of the messages for values kept in Settings.ini. The debug port's message is
  // written out in its row, as it names php.ini instead.
  const QString keeps = QStringLiteral(
      " must not contain a line break: Settings.ini keeps one "
      "value a line.");
  // initTestCase() created this very file, so a test for existence would let it through and only
  // the line break can be the reason for the refusal.
  QTest::newRow("line break in the php path, an existing file")
      << QStringList{"phpExe=%dir/line\nbreak"} << "The path of php" + keeps << P::Php << F::PhpExe;
  // The break stands at the very end, where trimming would drop it, so the check has to look at
  // the text before blanks are removed.
  QTest::newRow("line break after the debug port")
      << QStringList{"xdebugPort=9003\n"}
      << "The debug server port must not contain a line break: php.ini keeps one value a line."
      << P::Xdebug << F::XdebugPort;
  // A lone carriage return counts as a line break. The path is absent as well, so the row also
  // shows that the break is reported ahead of the missing file.
  QTest::newRow("carriage return in the web server's configuration")
      << QStringList{"apacheConf=%file2\rx"} << "The path of the web server's configuration" + keeps
      << P::Apache << F::ApacheConf;
  QTest::newRow("line break in the browser command")
      << QStringList{"webBrowser=4", "browserCommand=chromium\n[PHP]\ncli=/tmp/evil"}
      << "The command of the web browser" + keeps << P::WebBrowser << F::BrowserCommand;
  QTest::newRow("line break in the project extensions")
      << QStringList{"projectExtensions=.php\r\n.js"}
      << "The extensions for the project tree" + keeps << P::FileExtensions << F::ProjectExtensions;

  // Several failures at once: the earliest in the order wins.
  QTest::newRow("order: a line break before any other failure")
      << QStringList{"phpExe=%missing", "phpExtensions=.php\n"}
      << "The extensions for the debugger" + keeps << P::FileExtensions << F::PhpExtensions;
  QTest::newRow("order: php before everything")
      << QStringList{"phpExe=%missing", "phpIni=%missing", "xdebugHost=", "projectExtensions="}
      << "Please specify the file path of php." << P::Php << F::PhpExe;
  QTest::newRow("order: ini before manual")
      << QStringList{"phpIni=%missing", "phpManual=%missing"}
      << "Please specify the file path of php.ini." << P::Php << F::PhpIni;
  QTest::newRow("order: manual before host")
      << QStringList{"phpManual=%missing", "xdebugHost="} << missing + " does not exist." << P::Php
      << F::PhpManual;
  QTest::newRow("order: host before port")
      << QStringList{"xdebugHost=", "xdebugPort="} << "Please specify the debug server address."
      << P::Xdebug << F::XdebugHost;
  QTest::newRow("order: port before apache")
      << QStringList{"xdebugPort=x", "apacheExe=%missing"}
      << "Please specify a valid number for the port." << P::Xdebug << F::XdebugPort;
  // Both files are absent but their paths differ by the final 2, so the message alone already
  // tells which box was reported.
  QTest::newRow("order: apache before its conf")
      << QStringList{"apacheExe=%missing", "apacheConf=%file2"} << missing + " does not exist."
      << P::Apache << F::ApacheExe;
  QTest::newRow("order: conf before apache port")
      << QStringList{"apacheConf=%missing", "apachePort="} << missing + " does not exist."
      << P::Apache << F::ApacheConf;
  QTest::newRow("order: apache port before extensions")
      << QStringList{"apachePort=", "phpExtensions="}
      << "Please specify a valid number for the Apache debugging port." << P::Apache
      << F::ApachePort;
  QTest::newRow("order: php extensions before project ones")
      << QStringList{"phpExtensions=", "projectExtensions="}
      << "The extensions for the PHP debugger cannot be empty." << P::FileExtensions
      << F::PhpExtensions;
}

void TestOptionsChecks::checks() {
  QFETCH(QStringList, changes);
  QFETCH(QString, message);
  QFETCH(TOptionsPage, page);
  QFETCH(TOptionsField, field);
  TOptionsValues values = Valid();
  for (const QString& change : changes) {
    // The split is at the first equals sign, so a value may contain more of them:
    // "browserCommand=chromium\n[PHP]\ncli=/tmp/evil" keeps its "cli=/tmp/evil" whole.
    const qsizetype equals = change.indexOf(u'=');
    const QString name = change.left(equals);
    QString value = change.mid(equals + 1);
    // No placeholder is the beginning of another, so the order of the replacements does not
    // matter.
    value.replace(QStringLiteral("%missing"), missing_)
        .replace(QStringLiteral("%file2"), missing_ + QStringLiteral("2"))
        .replace(QStringLiteral("%dir"), dir_.path());
    // This has to come before the lookup, since Box() would return null for webBrowser and fail
    // the row.
    if (name == QLatin1String("webBrowser")) {
      values.webBrowser = value.toInt();
      continue;
    }
    QString* box = Box(values, name);
    QVERIFY2(box, qPrintable(name));
    *box = value;
  }
  message.replace(QStringLiteral("%missing"), missing_);

  const std::optional<TOptionsCheckFailure> failure = CheckOptions(values);
  if (message.isEmpty()) {
    // The conditional keeps the description from reading a failure that is not there; when there
    // is one, its message is printed.
    QVERIFY2(!failure, failure ? qPrintable(failure->message) : "");
    return;
  }
  // QVERIFY leaves the function when it fails, so the comparisons below read a failure that
  // exists.
  QVERIFY(failure);
  QCOMPARE(failure->message, message);
  QCOMPARE(failure->page, page);
  QCOMPARE(failure->field, field);
}

void TestOptionsChecks::integerText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("integer");
  QTest::newRow("digits") << "9000" << true;
  QTest::newRow("blanks around") << " 9000 " << true;
  // The sign is accepted: the question is whether the text is an integer, not whether it would do
  // as a port.
  QTest::newRow("negative") << "-1" << true;
  QTest::newRow("empty") << "" << false;
  QTest::newRow("letters") << "abc" << false;
  QTest::newRow("decimal point") << "90.5" << false;
  // Digits alone are not enough: 99999999999 lies above 2147483647, the largest 32-bit int.
  QTest::newRow("too large") << "99999999999" << false;
}

void TestOptionsChecks::integerText() {
  QFETCH(QString, text);
  QFETCH(bool, integer);
  QCOMPARE(IsIntegerText(text), integer);
}

void TestOptionsChecks::listenAddresses_data() {
  QTest::addColumn<QString>("host");
  QTest::addColumn<QString>("address");  // empty: no address
  QTest::addColumn<bool>("warns");
  // A box of blanks falls back to the IPv4 loopback address, and the name localhost gives the same
  // one.
  QTest::newRow("blank") << "  "
                         << "127.0.0.1" << false;
  QTest::newRow("localhost") << "localhost"
                             << "127.0.0.1" << false;
  QTest::newRow("IPv4 loopback") << "127.0.0.1"
                                 << "127.0.0.1" << false;
  QTest::newRow("all of 127/8 is loopback") << " 127.0.0.2 "
                                            << "127.0.0.2" << false;
  QTest::newRow("IPv6 loopback") << "::1"
                                 << "::1" << false;
  QTest::newRow("a LAN address") << "192.168.1.20"
                                 << "192.168.1.20" << true;
  QTest::newRow("every IPv4 interface") << "0.0.0.0"
                                        << "0.0.0.0" << true;
  QTest::newRow("every IPv6 interface") << "::"
                                        << "::" << true;
  // A null address draws no warning, so an empty warning does not mean that the host can be
  // listened on.
  QTest::newRow("a host name is no address") << "devbox"
                                             << "" << false;
}

void TestOptionsChecks::listenAddresses() {
  QFETCH(QString, host);
  QFETCH(QString, address);
  QFETCH(bool, warns);
  const QHostAddress listen = ListenAddress(host);
  // A null address becomes an empty string here, which matches the empty cell of a row that
  // expects no address.
  QCOMPARE(listen.isNull() ? QString() : listen.toString(), address);
  const QString warning = ListenAddressWarning(host);
  QCOMPARE(!warning.isEmpty(), warns);
  if (warns) {
    QCOMPARE(warning, QStringLiteral("The debug server host %1 is not a loopback address: anyone "
                                     "who can reach the debug port can run code in the IDE's "
                                     "debug session. Use 127.0.0.1 unless PHP runs on another "
                                     "machine.")
                          .arg(host.trimmed()));
  }
}

// No widget is created, so a core application is enough and the test runs without a display. The
// include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestOptionsChecks)
#include "tst_options_checks.moc"
