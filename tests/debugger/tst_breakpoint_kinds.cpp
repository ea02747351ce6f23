/*
 * Runs one small PHP script under a real Xdebug and checks how the debugger engine handles each
 * kind of breakpoint. A test sets its breakpoints on the engine of a fresh session, attaches its
 * handlers or spies, and only then starts php, which connects back to the session's server port.
 * At a break the script waits until Run() is called, so a handler or the test body has to send it
 * on before the end can be awaited. The script's path and php's path are found once and shared by
 * the tests. The last test needs no script: it checks how a log message is split into text and
 * expressions.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "debugger/log_point_writer.h"
#include "support/breakpoint_records.h"
#include "support/file_bytes.h"
#include "support/php_debug_session.h"

namespace {

// Line numbers matter: the rows below name them.
const char kScript[] =
    "<?php\n"                                                                  // 1
    "function twice($x) {\n"                                                   // 2
    "    return $x * 2;\n"                                                     // 3
    "}\n"                                                                      // 4
    "$name = \"Grüße\";\n"                                                     // 5
    "$total = 0;\n"                                                            // 6
    "for ($i = 0; $i < 5; $i++) {\n"                                           // 7
    "    $total += twice($i);\n"                                               // 8
    "}\n"                                                                      // 9
    "echo $undefined;\n"                                                       // 10
    "try { throw new RuntimeException(\"boom\"); } catch (Exception $e) {}\n"  // 11
    "echo \"total=$total\\n\";\n";                                             // 12

// On `line` of the script, which stops() fills in.
TBreakPoint ScriptLine(int line, const QString& condition = {}) {
  // The file name stays empty because this free function cannot reach the test object's script_.
  TBreakPoint breakpoint = LineBreakpoint(QString(), line);
  breakpoint.Condition = condition;
  return breakpoint;
}

TBreakPoint HitBreakpoint(int line, const char* hitCondition, int hitValue) {
  TBreakPoint breakpoint = ScriptLine(line);
  breakpoint.HitCondition = QString::fromLatin1(hitCondition);
  breakpoint.HitValue = hitValue;
  return breakpoint;
}

// Notes the line of every break in `stopped` and lets the script run on from it.
void RecordStops(TPhpDebugSession& session, QList<int>& stopped) {
  // The line is read before Run(), while the script still stands at it. Both arguments are
  // captured by reference, so the list has to live as long as breaks can arrive.
  QObject::connect(&session.engine, &TIDEDebugger::OnBreak, &session.engine, [&session, &stopped] {
    stopped.append(session.engine.CurrentLine());
    session.engine.Run();
  });
}

}  // namespace

// QTest's data columns pass their values through the metatype system, so addColumn and QFETCH can
// carry the record.
Q_DECLARE_METATYPE(TBreakPoint)

// Every kind of breakpoint against Debian's php with Xdebug 3.2 on 127.0.0.1: where the script
// stops, and where it does not.
class TestBreakpointKinds : public QObject {
  Q_OBJECT

 private slots:
  // A QSKIP here skips the whole class, so a machine without php and Xdebug reports a skip and not
  // a failure.
  void initTestCase() {
    QString why;
    php_ = TDebuggedScript::PhpWithXdebug(&why);
    if (php_.isEmpty()) QSKIP(qPrintable(why));
    QVERIFY(folder_.isValid());
    script_ = folder_.filePath(QStringLiteral("kinds.php"));
    QVERIFY(WriteBytes(script_, kScript));
  }

  void stops_data() {
    QTest::addColumn<TBreakPoint>("breakpoint");
    QTest::addColumn<QList<int>>("stops");  // the lines, in order
    QTest::addColumn<int>("hits");          // the hit count Xdebug reports at the end
    QTest::newRow("line") << ScriptLine(8) << QList<int>{8, 8, 8, 8, 8} << 5;
    // The condition holds on one pass of five, and the expected count is 1: passes where the
    // condition is false are not counted as hits.
    QTest::newRow("condition on a UTF-8 string")
        << ScriptLine(8, "$name === \"Grüße\" && $i === 3") << QList<int>{8} << 1;
    QTest::newRow("condition never true")
        << ScriptLine(8, "$name === 'Gruesse'") << QList<int>{} << 0;
    // Stops on passes 3, 4 and 5. The count still reaches 5, because a hit condition decides about
    // stopping and not about counting.
    QTest::newRow("hit count >= 3") << HitBreakpoint(8, ">=", 3) << QList<int>{8, 8, 8} << 5;
    QTest::newRow("hit count == 2") << HitBreakpoint(8, "==", 2) << QList<int>{8} << 5;
    // Passes 2 and 4 are the multiples of 2 among the five, hence two stops.
    QTest::newRow("every 2nd hit") << HitBreakpoint(8, "%", 2) << QList<int>{8, 8} << 5;
    QTest::newRow("hit count never reached") << HitBreakpoint(8, ">=", 9) << QList<int>{} << 5;
    TBreakPoint disabled = ScriptLine(8);
    disabled.Enabled = false;
    QTest::newRow("disabled") << disabled << QList<int>{} << 0;
    QTest::newRow("a warning") << NamedBreakpoint(TBreakpointKind::Exception, "Warning")
                               << QList<int>{10} << 1;
    // The exception is caught on the line that throws it, and the break is still expected: it
    // comes at the throw, handled or not.
    QTest::newRow("an exception class")
        << NamedBreakpoint(TBreakpointKind::Exception, "RuntimeException") << QList<int>{11} << 1;
    // RuntimeException derives from Exception, so naming the base class matches. LogicException in
    // the next row is a sibling and does not.
    QTest::newRow("a base class") << NamedBreakpoint(TBreakpointKind::Exception, "Exception")
                                  << QList<int>{11} << 1;
    QTest::newRow("an unrelated class")
        << NamedBreakpoint(TBreakpointKind::Exception, "LogicException") << QList<int>{} << 0;
    TBreakPoint secondCall = NamedBreakpoint(TBreakpointKind::Call, "twice");
    secondCall.HitCondition = QStringLiteral("==");
    secondCall.HitValue = 2;
    QTest::newRow("the second call of a function") << secondCall << QList<int>{3} << 5;
    QTest::newRow("every return from a function")
        << NamedBreakpoint(TBreakpointKind::Return, "twice") << QList<int>{8, 8, 8, 8, 8} << 5;
  }
  void stops() {
    QFETCH(TBreakPoint, breakpoint);
    QFETCH(QList<int>, stops);
    QFETCH(int, hits);
    TPhpDebugSession session;
    // Only line breakpoints belong to a file; the other kinds in the table are found by the name
    // of an exception or function.
    if (breakpoint.Kind == TBreakpointKind::Line) breakpoint.FileName = script_;
    const int serial = session.engine.AddBreakpoint(breakpoint);
    QVERIFY(serial > 0);
    QList<int> stopped;
    RecordStops(session, stopped);
    QVERIFY(session.script.Start(php_, script_, session.server.Port()));
    QVERIFY(session.WaitForEnd());
    QVERIFY(session.script.EndedNormally());
    QCOMPARE(stopped, stops);
    // The count is read after the script has ended, so the engine has to keep the last one it
    // received.
    QCOMPARE(session.engine.FindBreakpoint(serial)->HitCount, hits);
    QVERIFY(session.engine.FindBreakpoint(serial)->Problem.isEmpty());
    // 2 * (0 + 1 + 2 + 3 + 4) = 20. Seeing it at the end of the output shows that the script ran
    // through, whatever the breakpoint did.
    QVERIFY(session.script.ReadOutput().endsWith("total=20\n"));
  }

  void theBreakNamesTheExceptionAndItsMessage() {
    TPhpDebugSession session;
    session.engine.AddBreakpoint(NamedBreakpoint(TBreakpointKind::Exception, "Exception"));
    QStringList seen;
    QObject::connect(&session.engine, &TIDEDebugger::OnBreak, &session.engine, [&] {
      // Both texts belong to the current break, so they are taken before Run(); once the session
      // has ended the name is empty again.
      seen.append(session.engine.BreakException() + ": " + session.engine.BreakExceptionMessage());
      session.engine.Run();
    });
    QVERIFY(session.script.Start(php_, script_, session.server.Port()));
    QVERIFY(session.WaitForEnd());
    QCOMPARE(seen, QStringList{"RuntimeException: boom"});
    QVERIFY(session.engine.BreakException().isEmpty());
  }

  // Xdebug moves a breakpoint on a line without code to the next line that has some; the
  // breakpoint follows, verified.
  void aClosingBraceResolvesToTheNextLine() {
    TPhpDebugSession session;
    const int serial = session.engine.AddBreakpoint(fileBreakpoint(9));
    QSignalSpy edited(&session.engine, &TIDEDebugger::OnBreakpointsEdited);
    QList<int> stopped;
    bool verifiedAtBreak = false;
    QObject::connect(&session.engine, &TIDEDebugger::OnBreak, &session.engine, [&] {
      stopped.append(session.engine.CurrentLine());
      // Sampled during the break, because the flag is cleared when the session ends.
      verifiedAtBreak = session.engine.FindBreakpoint(serial)->Verified;
      session.engine.Run();
    });
    QVERIFY(session.script.Start(php_, script_, session.server.Port()));
    QVERIFY(session.WaitForEnd());
    QCOMPARE(stopped, QList<int>{10});
    QVERIFY(verifiedAtBreak);
    QCOMPARE(session.engine.FindBreakpoint(serial)->Line, 10);
    QVERIFY(!edited.isEmpty());
    QVERIFY(session.engine.BreakpointAt(10, script_));
    QVERIFY(!session.engine.BreakpointAt(9, script_));
    QVERIFY(!session.engine.FindBreakpoint(serial)->Verified);  // the session is over
  }

  // Moved onto a line that has a breakpoint already, it joins that one: the margin shows one
  // and the list holds one.
  void aResolvedBreakpointJoinsOneAlreadyThere() {
    TPhpDebugSession session;
    const int kept = session.engine.AddBreakpoint(fileBreakpoint(10));
    session.engine.AddBreakpoint(fileBreakpoint(9));
    QList<int> stopped;
    RecordStops(session, stopped);
    QVERIFY(session.script.Start(php_, script_, session.server.Port()));
    QVERIFY(session.WaitForEnd());
    QCOMPARE(stopped, QList<int>{10});
    QCOMPARE(session.engine.Breakpoints().size(), 1);
    QCOMPARE(session.engine.Breakpoints().first().Serial, kept);
  }

  void anInvalidConditionIsReported() {
    TPhpDebugSession session;
    const int serial = session.engine.AddBreakpoint(fileBreakpoint(8, "$i == ("));
    QSignalSpy problems(&session.engine, &TIDEDebugger::OnBreakpointProblem);
    QSignalSpy breaks(&session.engine, &TIDEDebugger::OnBreak);
    QVERIFY(session.script.Start(php_, script_, session.server.Port()));
    QVERIFY(session.WaitForEnd());
    QCOMPARE(breaks.size(), 0);
    QCOMPARE(problems.size(), 1);
    const QString message = problems.first().first().toString();
    QVERIFY2(message.startsWith("The breakpoint at line 8 of " + script_ +
                                ": Its condition is no "
                                "valid PHP"),
             qPrintable(message));
    QVERIFY2(message.contains("syntax error"), qPrintable(message));
    QVERIFY(session.engine.FindBreakpoint(serial)->Problem.contains("syntax error"));
  }

  // A log point writes its message with the values of its parts and the script does not stop.
  // The questions about the next break, sent with the run from the break before, are answered
  // at the log point: the break after it still shows its own place.
  void aLogPointWritesAndRunsOn() {
    TPhpDebugSession session;
    TLogPointWriter writer(&session.engine);
    TBreakPoint logPoint = fileBreakpoint(8);
    logPoint.LogMessage = QStringLiteral("i={$i} {{total}}={$total} name={$name} {nope()}");
    // With >= 4 the log point acts on passes 4 and 5 only, where $i is 3 and 4.
    logPoint.HitCondition = QStringLiteral(">=");
    logPoint.HitValue = 4;
    session.engine.AddBreakpoint(fileBreakpoint(6));
    session.engine.AddBreakpoint(logPoint);
    session.engine.AddBreakpoint(fileBreakpoint(12));
    QSignalSpy messages(&writer, &TLogPointWriter::messageWritten);
    QSignalSpy breaks(&session.engine, &TIDEDebugger::OnBreak);
    // Waiting for inspected rather than OnBreak makes sure the frames and variables of the break
    // have arrived before they are checked.
    QSignalSpy inspected(&session.inspector, &TBreakInspector::inspected);
    QVERIFY(session.script.Start(php_, script_, session.server.Port()));
    QVERIFY(QTest::qWaitFor([&] { return !inspected.isEmpty(); }, kDebuggedPhpWait));
    QCOMPARE(session.engine.CurrentLine(), 6);
    session.engine.Run();
    QVERIFY(QTest::qWaitFor([&] { return inspected.size() == 2; }, kDebuggedPhpWait));
    QCOMPARE(breaks.size(), 2);
    QCOMPARE(session.engine.CurrentLine(), 12);
    QStringList written;
    for (const QList<QVariant>& message : messages) written.append(message.first().toString());
    QCOMPARE(written, (QStringList{"i=3 {total}=6 name=Grüße {nope(): error evaluating code}",
                                   "i=4 {total}=12 name=Grüße {nope(): error evaluating code}"}));
    QCOMPARE(session.inspector.Frames().first().line, 12);
    const QList<TxProperty>& locals = session.inspector.Scopes().first().variables;
    const auto total = std::find_if(locals.begin(), locals.end(),
                                    [](const TxProperty& p) { return p.Name() == "$total"; });
    QVERIFY(total != locals.end());
    QCOMPARE(total->Value(), QString("20"));
    session.engine.Run();
    QVERIFY(session.WaitForEnd());
  }

  // A request for a script on the ignore list runs to its end without stopping at its
  // breakpoint; the next request is debugged as before.
  void aRequestOnTheIgnoreListRunsOn() {
    TPhpDebugSession session;
    QVERIFY(QDir(folder_.path()).mkpath(QStringLiteral("vendor/acme")));
    const QString ignored = folder_.filePath(QStringLiteral("vendor/acme/kinds.php"));
    // The copy has the same content, so only its path under vendor/ sets the two requests apart.
    QVERIFY(QFile::copy(script_, ignored));
    session.engine.SetIgnoreRule(
        [](const QString& path) { return path.contains(QLatin1String("/vendor/")); });
    session.engine.ToggleBreakpoint(6, ignored);
    session.engine.ToggleBreakpoint(6, script_);
    QSignalSpy skipped(&session.engine, &TIDEDebugger::OnSessionSkipped);
    QSignalSpy breaks(&session.engine, &TIDEDebugger::OnBreak);
    QVERIFY(session.script.Start(php_, ignored, session.server.Port()));
    QVERIFY(session.WaitForEnd());
    QVERIFY(session.script.ReadOutput().endsWith("total=20\n"));
    QCOMPARE(skipped.size(), 1);
    QCOMPARE(skipped.first().first().toString(), ignored);
    QCOMPARE(breaks.size(), 0);
    QVERIFY(!session.engine.Debugging());

    // A second php process connects to the same server and engine, which shows that skipping a
    // request leaves them ready for the next.
    TDebuggedScript next;
    QVERIFY(next.Start(php_, script_, session.server.Port()));
    QVERIFY(QTest::qWaitFor([&] { return breaks.size() == 1; }, kDebuggedPhpWait));
    QCOMPARE(session.engine.CurrentLine(), 6);
    session.engine.Run();
    QVERIFY(QTest::qWaitFor([&] { return next.Ended(); }, kDebuggedPhpWait));
    // Still the one from the first request: the second was not skipped.
    QCOMPARE(skipped.size(), 1);
  }

  void logMessageParts_data() {
    QTest::addColumn<QString>("message");
    // The parts are joined with | so that the row also shows where the text is cut.
    QTest::addColumn<QString>("parts");  // expressions in <>
    QTest::newRow("plain") << "just text"
                           << "just text";
    QTest::newRow("expressions") << "a={$a} b={$b['k']}"
                                 << "a=|<$a>| b=|<$b['k']>";
    // An escaped brace does not start a new part: "{literal} " stays one piece of text up to the
    // expression.
    QTest::newRow("doubled braces") << "{{literal}} {$x}"
                                    << "{literal} |<$x>";
    // A brace that is never closed is kept as plain text, while the empty pair in the next row
    // still counts as an expression.
    QTest::newRow("unclosed") << "a { b"
                              << "a { b";
    QTest::newRow("empty expression") << "{}"
                                      << "<>";
  }
  void logMessageParts() {
    QFETCH(QString, message);
    QFETCH(QString, parts);
    QStringList shown;
    for (const TLogPart& part : SplitLogMessage(message)) {
      shown.append(part.isExpression ? "<" + part.text + ">" : part.text);
    }
    QCOMPARE(shown.join('|'), parts);
  }

 private:
  // Unlike ScriptLine(), this sets the file at once, so it is usable only after initTestCase() has
  // filled script_.
  TBreakPoint fileBreakpoint(int line, const QString& condition = {}) const {
    TBreakPoint breakpoint = LineBreakpoint(script_, line);
    breakpoint.Condition = condition;
    return breakpoint;
  }

  QString php_;
  // Deletes the directory, with the script and the vendor copy in it, when the test object is
  // destroyed.
  QTemporaryDir folder_;
  QString script_;
};

// Runs with a QCoreApplication: the tests need an event loop for sockets and signals, but no
// display.
QTEST_GUILESS_MAIN(TestBreakpointKinds)
#include "tst_breakpoint_kinds.moc"
