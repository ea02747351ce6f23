/*
 * Checks how php -l is turned into problems, in two halves. The table tests hand fixed output text
 * to ParsePhpLintOutput and compare the result as text made by Dump. The others start the real php
 * through TPhpLint on files in a temporary directory, and a QSignalSpy collects what its signals
 * report. The path of php is looked up once in initTestCase and shared through php_, while every
 * test makes its own lint object. Reports arrive through the event loop, so tests attach the spy
 * first, then call Lint, then wait.
 */
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "codeintel/php_lint.h"
#include "codeintel/php_lint_output.h"
#include "support/file_bytes.h"

// QSignalSpy keeps signal arguments as QVariant, and Linted reads the list back out with value(),
// so the type must be known to Qt's metatype system.
Q_DECLARE_METATYPE(QList<TProblem>)

namespace {

// "line severity message" of each problem, one a line.
QString Dump(const QList<TProblem>& problems) {
  // The full form is start, end, severity, message and source, such as "3:1-3:1 error text [php
  // -l]". The path is left out, so tests that care about it compare it separately.
  QStringList lines;
  for (const TProblem& p : problems) {
    // Whatever is not an Error is written as "warning", so a hint or an information would look the
    // same here.
    const char* severity = p.severity == TProblem::TSeverity::Error ? "error" : "warning";
    // The numbers go in first, one by one, and the three strings together in one call. With single
    // calls, a message holding text like "%7" would have it replaced by the next argument.
    lines << QStringLiteral("%1:%2-%3:%4 %5 %6 [%7]")
                 .arg(p.line)
                 .arg(p.column)
                 .arg(p.endLine)
                 .arg(p.endColumn)
                 .arg(QLatin1String(severity), p.message, p.source);
  }
  // No problems give an empty string, which equals the QString() that clean files expect.
  return lines.join(u'\n');
}

// Waits for the one report of a lint.
QList<TProblem> Linted(QSignalSpy& spy, const QString& path) {
  // wait() looks for a further signal, so it is called only when nothing has come yet. A timeout
  // gives one default problem rather than an empty list, because an empty list would pass for a
  // clean file.
  if (spy.isEmpty() && !spy.wait(60000)) return {TProblem{}};
  // The report is taken out of the spy, so a later count() tells only of reports that came in
  // addition.
  const QList<QVariant> report = spy.takeFirst();
  // A report for a different file also gives the default problem, so the comparison fails instead
  // of judging the wrong file.
  if (report.at(0).toString() != path) return {TProblem{}};
  return report.at(1).value<QList<TProblem>>();
}

}  // namespace

// php -l's output read into problems (what Debian's php 8.2 prints, both streams), and the
// real php run on real files.
class TestPhpLint : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Done before any test makes a spy, which can store only arguments of registered types.
    qRegisterMetaType<QList<TProblem>>();
    php_ = QStandardPaths::findExecutable(QStringLiteral("php"));
    // A failure in initTestCase makes Qt Test skip all test functions, so without php even the
    // pure parsing rows do not run.
    QVERIFY2(!php_.isEmpty(), "php is not installed");
  }

  void parsesWhatPhpPrints_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("problems");
    // The logged form on standard error, and standard output's summary after it.
    QTest::newRow("parse error, logged")
        << QStringLiteral("/p/bad.php")
        << QStringLiteral(
               "Errors parsing /p/bad.php\n\nPHP Parse error:  syntax error, unexpected "
               "variable \"$a\", expecting \",\" or \";\" in /p/bad.php on line 3\n")
        << QStringLiteral(
               "3:1-3:1 error syntax error, unexpected variable \"$a\", expecting "
               "\",\" or \";\" [php -l]");
    // The displayed form has no "PHP " in front and one blank after the colon instead of two. The
    // summary follows it here, while in the row above it comes first.
    QTest::newRow("parse error, displayed")
        << QStringLiteral("/p/bad.php")
        << QStringLiteral(
               "\nParse error: syntax error, unexpected token \";\" in /p/bad.php on "
               "line 2\nErrors parsing /p/bad.php\n\n")
        << QStringLiteral("2:1-2:1 error syntax error, unexpected token \";\" [php -l]");
    // With both streams joined, the same error is there twice, differing only in prefix and
    // blanks. It must become one problem.
    QTest::newRow("displayed and logged: once")
        << QStringLiteral("/p/bad.php")
        << QStringLiteral(
               "\nParse error: syntax error, unexpected token \";\" in /p/bad.php on "
               "line 2\nErrors parsing /p/bad.php\n\nPHP Parse error:  syntax error, "
               "unexpected token \";\" in /p/bad.php on line 2\n")
        << QStringLiteral("2:1-2:1 error syntax error, unexpected token \";\" [php -l]");
    QTest::newRow("fatal error naming another place in the file")
        << QStringLiteral("/p/f.php")
        << QStringLiteral(
               "Errors parsing /p/f.php\n\nPHP Fatal error:  Cannot redeclare f() "
               "(previously declared in /p/f.php:2) in /p/f.php on line 3\n")
        << QStringLiteral(
               "3:1-3:1 error Cannot redeclare f() (previously declared in /p/f.php:2) [php -l]");
    QTest::newRow("a message naming another line")
        << QStringLiteral("/p/eof.php")
        << QStringLiteral("PHP Parse error:  Unclosed '{' on line 3 in /p/eof.php on line 4\n")
        << QStringLiteral("4:1-4:1 error Unclosed '{' on line 3 [php -l]");
    // The path cannot be found by splitting at blanks; the parser is given it as an argument.
    QTest::newRow("a file name with blanks and accents")
        << QStringLiteral("/tmp/sp ace/é ü.php")
        << QStringLiteral(
               "PHP Parse error:  syntax error, unexpected token \";\" in /tmp/sp "
               "ace/é ü.php on line 2\nErrors parsing /tmp/sp ace/é ü.php\n")
        << QStringLiteral("2:1-2:1 error syntax error, unexpected token \";\" [php -l]");
    // A deprecation becomes a warning although the summary says there are no syntax errors, so
    // that summary must not end the reading early.
    QTest::newRow("a deprecation in a file without errors")
        << QStringLiteral("/p/d.php")
        << QStringLiteral(
               "\nDeprecated: Optional parameter $a declared before required parameter "
               "$b is implicitly treated as a required parameter in /p/d.php on line "
               "2\nNo syntax errors detected in /p/d.php\n")
        << QStringLiteral(
               "2:1-2:1 warning Optional parameter $a declared before required "
               "parameter $b is implicitly treated as a required parameter [php -l]");
    QTest::newRow("clean") << QStringLiteral("/p/good.php")
                           << QStringLiteral("No syntax errors detected in /p/good.php\n")
                           << QString();
    // The parser finds nothing here, as the text names no line. That TPhpLint still reports such a
    // file is checked in aFilePhpCannotReadIsAProblem.
    QTest::newRow("a file php cannot open")
        << QStringLiteral("/p/gone.php")
        << QStringLiteral("Could not open input file: /p/gone.php\n") << QString();
    // The carriage return after the number must neither hide the line number nor end up in the
    // message.
    QTest::newRow("carriage returns") << QStringLiteral("/p/bad.php")
                                      << QStringLiteral(
                                             "PHP Parse error:  syntax error, unexpected end of "
                                             "file in /p/bad.php on line 9\r\n")
                                      << QStringLiteral(
                                             "9:1-9:1 error syntax error, unexpected end of file "
                                             "[php -l]");
  }
  void parsesWhatPhpPrints() {
    QFETCH(QString, path);
    QFETCH(QString, output);
    QFETCH(QString, problems);
    const QList<TProblem> parsed = ParsePhpLintOutput(output, path);
    QCOMPARE(Dump(parsed), problems);
    // Dump does not show the path, so it is compared here for every problem.
    for (const TProblem& problem : parsed) QCOMPARE(problem.path, path);
  }

  // The rows give a file name, its bytes and the expected Dump. A "%1" in the last stands for the
  // full path, known only once the test has its temporary directory.
  void lintsRealFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problems");
    QTest::newRow("syntax error") << QStringLiteral("bad.php")
                                  << QByteArray("<?php\necho \"é\"\n$a = 1;\n")
                                  << QStringLiteral(
                                         "3:1-3:1 error syntax error, unexpected variable \"$a\", "
                                         "expecting \",\" or \";\" [php -l]");
    QTest::newRow("clean") << QStringLiteral("good.php") << QByteArray("<?php\necho 1;\n")
                           << QString();
    // The name has a directory part, which the test must create before it can write the file.
    QTest::newRow("blanks and UTF-8 in the name")
        << QStringLiteral("sp ace/é ü 😀.php") << QByteArray("<?php\n$é = ;\n")
        << QStringLiteral("2:1-2:1 error syntax error, unexpected token \";\" [php -l]");
    QTest::newRow("fatal error") << QStringLiteral("f.php")
                                 << QByteArray("<?php\nfunction f() {}\nfunction f() {}\n")
                                 << QStringLiteral(
                                        "3:1-3:1 error Cannot redeclare f() (previously "
                                        "declared in %1:2) [php -l]");
  }
  void lintsRealFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, problems);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // Makes "sp ace" for the row that needs it; for the others the directory is there already, and
    // mkpath succeeds as well.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(WriteBytes(path, content));
    TPhpLint lint;
    // Both spies are connected before Lint, so no signal can be missed.
    QSignalSpy linted(&lint, &TPhpLint::linted);
    QSignalSpy messages(&lint, &TPhpLint::message);
    lint.Lint(path, php_, QString());
    // Lint returns before the report is out, and from then on the path counts as being linted.
    QVERIFY(lint.IsLinting(path));
    // arg() warns and changes nothing when the text has no place marker, so it is called only for
    // the row that has one.
    const QString expected = problems.contains(QLatin1String("%1")) ? problems.arg(path) : problems;
    QCOMPARE(Dump(Linted(linted, path)), expected);
    // The state must already be cleared when the report has been received, not some time later.
    QVERIFY(!lint.IsLinting(path));
    // Errors found in a file are a normal result and go out through linted; the message signal
    // stays silent for them.
    QCOMPARE(messages.count(), 0);
  }

  // The php.ini given as the third argument turns off display, sends the log to a file and asks
  // for HTML. The lint must still get the error as plain text, once, so its own settings have to
  // win over those of the file.
  void aPhpIniThatHidesErrorsStillHasThemTold() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.php"));
    const QString ini = dir.filePath(QStringLiteral("php.ini"));
    const QString log = dir.filePath(QStringLiteral("errors.log"));
    QVERIFY(WriteBytes(path, "<?php\n$a = ;\n"));
    QVERIFY(WriteBytes(ini, "[PHP]\ndisplay_errors=Off\nlog_errors=On\nerror_log=" + log.toUtf8() +
                                "\nhtml_errors=On\n"));
    TPhpLint lint;
    QSignalSpy linted(&lint, &TPhpLint::linted);
    lint.Lint(path, php_, ini);
    QCOMPARE(Dump(Linted(linted, path)),
             QString("2:1-2:1 error syntax error, unexpected token \";\" [php -l]"));
    // Nothing went to the configured log.
    QVERIFY(!QFile::exists(log));
  }

  // Two lints of one path are started without returning to the event loop between them. Only the
  // second may report, and it sees the corrected text.
  void aNewerLintSupersedesOneRunning() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.php"));
    QVERIFY(WriteBytes(path, "<?php\n$a = ;\n"));
    TPhpLint lint;
    QSignalSpy linted(&lint, &TPhpLint::linted);
    lint.Lint(path, php_, QString());
    // The broken text is replaced before the second start, so an empty Dump shows that the report
    // belongs to the file as it is now.
    QVERIFY(WriteBytes(path, "<?php\n$a = 1;\n"));
    lint.Lint(path, php_, QString());
    // Linted takes this report out of the spy, which is why the count at the end has to be 0 and
    // not 1.
    QCOMPARE(Dump(Linted(linted, path)), QString());
    // The first run was ended and is gone, and it said nothing.
    QTRY_VERIFY_WITH_TIMEOUT(lint.findChildren<QProcess*>().isEmpty(), 60000);
    // Delivers whatever is still queued, so a late report of the ended run would show up in the
    // count below.
    QCoreApplication::processEvents();
    QCOMPARE(linted.count(), 0);
  }

  // A lint of one file must not end that of another, unlike two lints of the same file.
  void filesAreCheckedSideBySide() {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.php"));
    const QString b = dir.filePath(QStringLiteral("b.php"));
    QVERIFY(WriteBytes(a, "<?php\n$a = ;\n"));
    QVERIFY(WriteBytes(b, "<?php\n$b = 1;\n"));
    TPhpLint lint;
    QSignalSpy linted(&lint, &TPhpLint::linted);
    lint.Lint(a, php_, QString());
    lint.Lint(b, php_, QString());
    QTRY_COMPARE_WITH_TIMEOUT(linted.count(), 2, 60000);
    // Either php may finish first, so the results are compared by path and not by order. Two
    // reports for one file would leave the other key out and fail, even though the count was 2.
    QMap<QString, int> counts;
    for (const QList<QVariant>& report : linted) {
      counts[report.at(0).toString()] = report.at(1).value<QList<TProblem>>().size();
    }
    QCOMPARE(counts, (QMap<QString, int>{{a, 1}, {b, 0}}));
  }

  void aFilePhpCannotReadIsAProblem() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone.php"));
    TPhpLint lint;
    QSignalSpy linted(&lint, &TPhpLint::linted);
    lint.Lint(path, php_, QString());
    const QList<TProblem> problems = Linted(linted, path);
    // The default problem that Linted returns on a timeout also makes a list of one; the check of
    // the message tells the two apart.
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().line, 1);
    QVERIFY2(problems.first().message.contains(QLatin1String("Could not open input file")),
             qPrintable(problems.first().message));
  }

  // Each row gives a php that fails to start and a part of the message expected for it. The texts
  // are matched with contains(), so the first one would also match the longer text of the second
  // row.
  void aPhpThatCannotStartIsToldOnce_data() {
    QTest::addColumn<QString>("php");
    QTest::addColumn<QString>("told");
    QTest::newRow("not set") << QString() << QStringLiteral("The path of php is not set");
    QTest::newRow("not a file") << QStringLiteral("/nonexistent/php")
                                << QStringLiteral("The path of php is not set or wrong");
    // A file that is no program: it exists, so only starting it fails.
    QTest::newRow("not a program")
        << QStringLiteral("not-executable") << QStringLiteral("cannot be started");
  }
  // Goes through three phases with one lint object: repeated failures tell once, a run that works
  // resets that, and the next failure tells a second time.
  void aPhpThatCannotStartIsToldOnce() {
    QFETCH(QString, php);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.php"));
    QVERIFY(WriteBytes(path, "<?php\n"));
    // The data function has no temporary directory, so this name is turned into a path here and a
    // plain text file is written there.
    if (php == QLatin1String("not-executable")) {
      php = dir.filePath(php);
      QVERIFY(WriteBytes(php, "just text"));
    }
    TPhpLint lint;
    QSignalSpy linted(&lint, &TPhpLint::linted);
    QSignalSpy messages(&lint, &TPhpLint::message);
    lint.Lint(path, php, QString());
    QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, 60000);
    QVERIFY2(messages.first().at(0).toString().contains(told),
             qPrintable(messages.first().at(0).toString()));
    // Linted twice more with the same broken php; the message count must stay at 1.
    lint.Lint(path, php, QString());
    lint.Lint(path, php, QString());
    // A failed start may become known only through the event loop. Waiting until the path is no
    // longer linted makes sure a second message would have been counted.
    QTRY_VERIFY_WITH_TIMEOUT(!lint.IsLinting(path), 60000);
    QCOMPARE(messages.count(), 1);
    // A php that works again, then fails again, is told of again.
    lint.Lint(path, php_, QString());
    // The reset comes with a run that works, so its report is awaited before php is broken again.
    QVERIFY(linted.wait(60000));
    lint.Lint(path, php, QString());
    QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 2, 60000);
    // The one report is that of the working run. Failed starts send a message and no linted
    // signal, so nobody takes them for a clean file.
    QCOMPARE(linted.count(), 1);
  }

 private:
  // Full path of the real php, set once in initTestCase and only read afterwards.
  QString php_;
};

// Processes and signals need an event loop but no windows, so a QCoreApplication is enough. The
// moc file is included below because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestPhpLint)
#include "tst_php_lint.moc"
