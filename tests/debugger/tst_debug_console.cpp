#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "debugger/break_inspector.h"
#include "debugger/debug_console.h"
#include "debugger/ide_debugger.h"
#include "debugger/property_tree.h"
#include "support/file_bytes.h"
#include "support/php_debug_session.h"

namespace {

// Line numbers matter: the tests name them.
const char kScript[] =
    "<?php\n"                        // 1
    "$utf = \"Grüße\";\n"            // 2
    "$list = [1, [2, 3]];\n"         // 3
    "echo \"before\\n\";\n"          // 4
    "echo \"partial\";\n"            // 5
    "$x = 1;\n"                      // 6  the break
    "echo \" line\\nafter\\n\";\n";  // 7

}  // namespace

// The Debug Console: its history, and with the real php and Xdebug, expressions evaluated at a
// break and the script's output as it arrives.
class TestDebugConsole : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before all tests. A lacking php is not a failure here: php_ stays empty, the reason
  // lands in whyNoPhp_, and the tests that need php skip themselves with it.
  void initTestCase() {
    php_ = TDebuggedScript::PhpWithXdebug(&whyNoPhp_);
    QVERIFY(folder_.isValid());
    script_ = folder_.filePath(QStringLiteral("console.php"));
    QVERIFY(WriteBytes(script_, kScript));
  }

  void init() {
    session_ = std::make_unique<TPhpDebugSession>();
    // The console keeps working with the inspector inside session_, so the session has to be
    // created first.
    console_ = std::make_unique<TDebugConsole>(&session_->inspector);
    connect(&session_->engine, &TIDEDebugger::OnStream, console_.get(),
            &TDebugConsole::AppendOutput);
    console_->resize(700, 400);
    console_->show();
    // enter() gives the input line the focus and sends it keys, so the window has to be on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(console_.get()));
  }

  void cleanup() {
    // The reverse of init(): the console goes while the inspector it was given still exists.
    console_.reset();
    session_.reset();
  }

  void namesOfItsParts() {
    QCOMPARE(console_->objectName(), QString("DebugConsole"));
    QCOMPARE(console_->edconsole->objectName(), QString("edconsole"));
  }

  // No script is started, so this runs without php: the line is echoed and the refusal follows as
  // an error row.
  void outsideABreakNothingIsEvaluated() {
    enter("$utf");
    QCOMPARE(console_->Dump(),
             "  > $utf\n"
             "  The program is not at a break. [error]\n");
    // The input is emptied although nothing was evaluated.
    QVERIFY(console_->edconsole->text().isEmpty());
  }

  // Output is shown once a frame; what the IDE writes meanwhile still comes after it, and
  // lines cut anywhere come together.
  void outputAndMessagesKeepTheirOrder() {
    // "be" and "fore\npart" make the row "before" and an unfinished "part", which the note closes.
    // "ial\n\nend" and "s here\n" then give "ial", an empty row and "ends here".
    console_->AppendOutput(QStringLiteral("be"));
    console_->AppendOutput(QStringLiteral("fore\npart"));
    console_->AppendLogMessage(QStringLiteral("note"));
    console_->AppendOutput(QStringLiteral("ial\n\nend"));
    console_->AppendOutput(QStringLiteral("s here\n"));
    QTRY_COMPARE(console_->Dump(), "  before\n  part\n  note\n  ial\n  \n  ends here\n");
    console_->AppendOutput(QStringLiteral("next"));
    enter("1");
    // Compared without waiting: entering a line has to put out the pending "next" at once, ahead
    // of the echo.
    QCOMPARE(console_->Dump(),
             "  before\n  part\n  note\n  ial\n  \n  ends here\n  next\n"
             "  > 1\n"
             "  The program is not at a break. [error]\n");
  }

  void historyWalksWithUpAndDown() {
    enter("1");
    enter("2");
    enter("2");  // the same line again is kept once
    QCOMPARE(console_->History(), (QStringList{"1", "2"}));
    QLineEdit* line = console_->edconsole;
    // A draft that is typed but not entered; walking down past the newest entry has to bring it
    // back.
    QTest::keyClicks(line, "dr");
    const auto press = [line](Qt::Key key) {
      QTest::keyClick(line, key);
      return line->text();
    };
    QCOMPARE(press(Qt::Key_Up), QString("2"));
    QCOMPARE(press(Qt::Key_Up), QString("1"));
    // Up at the oldest entry stays there, as Down does at the draft below.
    QCOMPARE(press(Qt::Key_Up), QString("1"));
    QCOMPARE(press(Qt::Key_Down), QString("2"));
    QCOMPARE(press(Qt::Key_Down), QString("dr"));
    QCOMPARE(press(Qt::Key_Down), QString("dr"));
  }

  void evaluatesAtTheBreak() {
    if (php_.isEmpty()) QSKIP(qPrintable(whyNoPhp_));
    QVERIFY(session_->RunToBreak(php_, script_, 6));
    const QString output = "  before\n  partial\n";
    // Waited for before anything is entered, so that the script's output stands above the echoed
    // expressions.
    QTRY_COMPARE_WITH_TIMEOUT(console_->Dump(), output, kDebuggedPhpWait);

    // PHP receives a backslash and a zero in double quotes and makes a NUL byte of them, which the
    // row shows as \0. The last field, the full name, is empty because a computed value has none,
    // unlike $list below.
    enter("$utf . \"\\0\" . 'x'");
    QTRY_COMPARE_WITH_TIMEOUT(console_->Dump(),
                              output +
                                  "  > $utf . \"\\0\" . 'x'\n"
                                  "  $utf . \"\\0\" . 'x'|string|\"Grüße\\0x\"||||\n",
                              kDebuggedPhpWait);

    // Incomplete PHP. Only the echo and an error row are checked, not the wording; evaluating
    // $list afterwards shows that the break outlives the error.
    enter("1 +");
    QTRY_VERIFY_WITH_TIMEOUT(console_->Dump().endsWith(" [error]\n"), kDebuggedPhpWait);
    QVERIFY2(console_->Dump().contains("  > 1 +\n  "), qPrintable(console_->Dump()));

    // An array opens as in the watches.
    enter("$list");
    QTRY_VERIFY_WITH_TIMEOUT(console_->Dump().endsWith("+ $list|array|array(2)||||$list\n"),
                             kDebuggedPhpWait);
    TPropertyTree& tree = console_->Tree();
    // The newest root is the row just added for $list. Its children may have to be fetched, hence
    // the wait below.
    tree.SetExpanded(tree.Model()->Roots().back().get(), true);
    QTRY_VERIFY_WITH_TIMEOUT(console_->Dump().endsWith("- $list|array|array(2)||||$list\n"
                                                       "    0|int|1||||$list[0]\n"
                                                       "  + 1|array|array(2)||||$list[1]\n"),
                             kDebuggedPhpWait);
  }

  void showsTheScriptsOutputAsItArrives() {
    if (php_.isEmpty()) QSKIP(qPrintable(whyNoPhp_));
    QVERIFY(session_->RunToBreak(php_, script_, 6));
    QTRY_COMPARE_WITH_TIMEOUT(console_->Dump(),
                              "  before\n"
                              "  partial\n",
                              kDebuggedPhpWait);
    session_->engine.Run();
    QTRY_COMPARE_WITH_TIMEOUT(console_->Dump(),
                              "  before\n"
                              "  partial line\n"
                              "  after\n",
                              kDebuggedPhpWait);
  }

  // A message of the IDE's own (a log point's) is not glued to a line the script left
  // unfinished, and the rest of that line comes below it.
  void aMessageIsALineOfItsOwn() {
    if (php_.isEmpty()) QSKIP(qPrintable(whyNoPhp_));
    QVERIFY(session_->RunToBreak(php_, script_, 6));
    QTRY_COMPARE_WITH_TIMEOUT(console_->Dump(), "  before\n  partial\n", kDebuggedPhpWait);
    // Sent at the break, after "partial" and before the rest of that line. The line break in it
    // makes two rows; " line" later shows three spaces, two from Dump() and one from the script.
    console_->AppendLogMessage(QStringLiteral("x is 1\nand more"));
    session_->engine.Run();
    QTRY_COMPARE_WITH_TIMEOUT(console_->Dump(),
                              "  before\n"
                              "  partial\n"
                              "  x is 1\n"
                              "  and more\n"
                              "   line\n"
                              "  after\n",
                              kDebuggedPhpWait);
  }

  void theNextScriptsOutputStartsALineOfItsOwn() {
    if (php_.isEmpty()) QSKIP(qPrintable(whyNoPhp_));
    QVERIFY(session_->RunToBreak(php_, script_, 6));
    QTRY_COMPARE_WITH_TIMEOUT(console_->Dump(), "  before\n  partial\n", kDebuggedPhpWait);
    session_->engine.StopSession();
    // The first session has to be over before the second script connects to the same server.
    QVERIFY(session_->WaitForEnd());
    // Created after the first session, so it counts only the second script's break.
    QSignalSpy inspected(&session_->inspector, &TBreakInspector::inspected);
    QVERIFY(session_->script.Start(php_, script_, session_->server.Port()));
    QTRY_VERIFY_WITH_TIMEOUT(!inspected.isEmpty(), kDebuggedPhpWait);
    QTRY_COMPARE_WITH_TIMEOUT(console_->Dump(), "  before\n  partial\n  before\n  partial\n",
                              kDebuggedPhpWait);
  }

 private:
  // Types the line with key events and submits it with Return, as a user would.
  void enter(const QString& line) {
    console_->edconsole->setFocus();
    QTest::keyClicks(console_->edconsole, line);
    QTest::keyClick(console_->edconsole, Qt::Key_Return);
  }

  QString php_;
  QString whyNoPhp_;
  QTemporaryDir folder_;
  QString script_;
  std::unique_ptr<TPhpDebugSession> session_;
  // Declared after session_, so it is also destroyed before it if cleanup() did not run.
  std::unique_ptr<TDebugConsole> console_;
};

QTEST_MAIN(TestDebugConsole)
#include "tst_debug_console.moc"
