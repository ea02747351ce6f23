/*
 * Checks the debugger engine's breakpoint bookkeeping and its side of the DBGp conversation,
 * command by command. Tests that need a session connect a TDbgpPeer to the listening server,
 * answer the settings and breakpoints, and then play packets back; others hand packets straight to
 * ProcessPacket or use no connection. Signal spies and the engine's getters show the effect.
 * Transaction ids tie the steps together: an answer must carry the id of the command it belongs
 * to, so the order in which commands go out matters throughout. A fresh engine and server are
 * built for every test and data row.
 */
#include <QDir>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <pugixml.hpp>

#include "debugger/dbgp_commands.h"
#include "debugger/debug_server.h"
#include "debugger/ide_debugger.h"
#include "support/dbgp_peer.h"
#include "support/file_bytes.h"

namespace {

// The same script as a local path and as the URI expected on the wire. The blanks matter: they
// must leave the engine as %20 and come back decoded.
const QString kScript = QStringLiteral("/tmp/xdbgprobe/dir with space/test.php");
const QByteArray kScriptUri = "file:///tmp/xdbgprobe/dir%20with%20space/test.php";

}  // namespace

// The engine against a scripted Xdebug on a real socket: the packets are the ones Debian's
// Xdebug sent, the commands are checked as they arrive on the wire.
class TestIdeDebugger : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Where the captured traffic breaks, as a file that exists: only those are shown.
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("dir with space")));
    // This ends in the same "dir with space/test.php" as kScript, so mapping /tmp/xdbgprobe to the
    // temporary folder turns kScript into exactly this path.
    localScript = folder.filePath(QStringLiteral("dir with space/test.php"));
    QVERIFY(WriteBytes(localScript, "<?php\n"));
  }

  // Qt Test calls this before each test function and again for each data row, so breakpoints and
  // transaction ids never carry over from one row to the next.
  void init() {
    // 4096 is the largest packet this engine accepts from a connection. It is kept small so that
    // the oversized packet test needs little data.
    engine = std::make_unique<TIDEDebugger>(nullptr, 4096);
    server = std::make_unique<TDebugServer>(engine.get());
    // Port 0 lets the system choose a free port, which the tests then read from server->Port(). A
    // fixed port could already be in use.
    QVERIFY(server->Listen(QHostAddress::LocalHost, 0));
  }
  void cleanup() {
    // The server was given a raw pointer to the engine, so it has to go first.
    server.reset();
    engine.reset();
  }

  void togglingKeepsOrderAndEvents() {
    QSignalSpy changes(engine.get(), &TIDEDebugger::OnBreakpointChange);
    engine->ToggleBreakpoint(10, kScript);
    // The second toggle on the same line takes the breakpoint away again. Both toggles are
    // reported, hence two signals with the same line and file.
    engine->ToggleBreakpoint(10, kScript);
    QVERIFY(!engine->HasBreakpoints());
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.at(1), (QList<QVariant>{10, kScript}));
    engine->ToggleBreakpoint(0, kScript);
    QCOMPARE(changes.size(), 2);

    for (int line : {20, 5, 12}) engine->ToggleBreakpoint(line, kScript);
    engine->ToggleBreakpoint(7, QStringLiteral("/other.php"));
    // Lines are sorted within one script, not across scripts: 20, 5, 12 become 5, 12, 20, while 7
    // from the script added later stays behind them.
    QCOMPARE(BreakpointLines(*engine), (QList<int>{5, 12, 20, 7}));
    changes.clear();
    engine->ClearAllBreakpoints();
    QCOMPARE(changes.size(), 1);
    // Clearing everything is reported once, with line -1 and an empty file name, instead of once
    // per breakpoint. Listeners have to treat -1 as "all lines". Clearing an empty list reports
    // nothing.
    QCOMPARE(changes.first(), (QList<QVariant>{-1, QString()}));
    engine->ClearAllBreakpoints();
    QCOMPARE(changes.size(), 1);
  }

  void shiftingOutsideASession_data() {
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("inserted");
    QTest::addColumn<QList<int>>("after");
    QTest::newRow("insert") << QList<int>{3, 8} << 5 << 2 << true << QList<int>{3, 10};
    QTest::newRow("insert at the line") << QList<int>{3, 8} << 8 << 1 << true << QList<int>{3, 9};
    QTest::newRow("delete") << QList<int>{3, 6, 9} << 7 << 2 << false << QList<int>{3, 7};
    QTest::newRow("delete all") << QList<int>{1, 2} << 3 << 2 << false << QList<int>{};
  }
  void shiftingOutsideASession() {
    QFETCH(QList<int>, before);
    QFETCH(int, firstLine);
    QFETCH(int, count);
    QFETCH(bool, inserted);
    for (int line : before) engine->ToggleBreakpoint(line, kScript);
    // A breakpoint in another file must not move. The "delete all" row would show it: there, 4
    // would become 2 if the file name were ignored.
    engine->ToggleBreakpoint(4, QStringLiteral("/other.php"));
    engine->ShiftBreakpoints(firstLine, count, inserted, kScript);
    QFETCH(QList<int>, after);
    after << 4;
    QCOMPARE(BreakpointLines(*engine), after);
  }

  void codeLinesAndFlags_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("code");
    QTest::newRow("statement") << "  $a = 1;" << true;
    // The check looks at the text of one line without parsing PHP: a # comment and a lone brace
    // count as code, a // comment does not.
    QTest::newRow("hash comment") << "# note" << true;
    QTest::newRow("brace") << "{" << true;
    QTest::newRow("open tag") << "  <?php \t" << false;
    QTest::newRow("close tag") << "?>" << false;
    QTest::newRow("blank") << " \t " << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("line comment") << "   // x" << false;
  }
  void codeLinesAndFlags() {
    QFETCH(QString, text);
    QFETCH(bool, code);
    QCOMPARE(TIDEDebugger::IsCodeLine(text), code);
    engine->ToggleBreakpoint(3, kScript);
    // The two flags are independent: a breakpoint on a blank line or a tag keeps lfBreakpoint but
    // lacks lfCodeLine. Run to Cursor depends on the text alone, so it is refused there even
    // though a breakpoint is set.
    QCOMPARE(engine->GetLineFlags(3, text, kScript), lfBreakpoint | (code ? lfCodeLine : 0));
    QCOMPARE(engine->GetLineFlags(0, text, kScript), 0);
    QCOMPARE(engine->CanRunToCursor(3, text, kScript), code);
  }

  void commandsWithoutAConnectionUseNoId() {
    engine->Run();
    engine->StepInto();
    engine->StopSession();
    // A command that cannot be sent must not use up a transaction id, or the numbering of the next
    // session would start with a gap.
    QCOMPARE(engine->TransactionCounter(), 0);
    QCOMPARE(engine->State(), dsStopped);
  }

  void sessionStartSendsSettingsThenAllBreakpoints() {
    engine->ToggleBreakpoint(5, kScript);
    engine->ToggleBreakpoint(9, kScript);
    // The limits must be set before the connection, because they go out with the settings: 500, 2
    // and 65536 come back below as max_children, max_depth and max_data.
    engine->SetLimits({500, 2, 65536});
    QSignalSpy running(engine.get(), &TIDEDebugger::OnRunningStateChange);
    TDbgpPeer xdebug;
    QVERIFY(xdebug.Connect(server->Port()));
    xdebug.SendPacket(DbgpFixture("init.xml"));

    // The settings go out in one write; the answer to the last one says all were taken.
    const QList<QByteArray> settings = {
        "feature_set -i 1 -n multiple_sessions -v 1",
        "feature_set -i 2 -n extended_properties -v 1",
        "feature_set -i 3 -n max_children -v 500",
        "feature_set -i 4 -n max_depth -v 2",
        "feature_set -i 5 -n max_data -v 65536",
        "feature_set -i 6 -n breakpoint_include_return_value -v 1",
        "feature_set -i 7 -n resolved_breakpoints -v 1",
        "feature_set -i 8 -n breakpoint_details -v 1",
        "feature_set -i 9 -n notify_ok -v 1",
        "stdout -i 10 -c 1",
        "feature_get -n supports_async -i 11",
    };
    for (const QByteArray& expected : settings) {
      const QByteArray command = xdebug.NextCommand();
      QCOMPARE(command, expected);
      // The last answer is held back on purpose. This freezes the start of the session at the
      // point where the checks below can show that no breakpoint has gone out yet.
      if (command != settings.last()) xdebug.SendPacket(SessionAnswer(command));
    }
    QVERIFY(engine->Debugging());
    QCOMPARE(running.size(), 1);
    QVERIFY(xdebug.Silent());  // no breakpoint before the last answer
    xdebug.SendPacket(SessionAnswer(settings.last()));
    // The breakpoints go out together; the answer to the last one lets the script run.
    const QByteArray first = xdebug.NextCommand();
    QCOMPARE(first, "breakpoint_set -i 12 -t line -f " + kScriptUri + " -n 5");
    const QByteArray second = xdebug.NextCommand();
    QCOMPARE(second, "breakpoint_set -i 13 -t line -f " + kScriptUri + " -n 9");
    QVERIFY(xdebug.Silent());
    xdebug.SendPacket(FixtureAnswer("breakpoint_set.xml", first));
    QVERIFY(xdebug.Silent());
    // A session can exist while the state is still dsStopped: Debugging() is already true, but the
    // script has not been told to run. The state changes with the run command, which waits for the
    // second breakpoint's answer.
    QCOMPARE(engine->State(), dsStopped);
    xdebug.SendPacket(FixtureAnswer("breakpoint_set.xml", second));
    QCOMPARE(xdebug.NextCommand(), QByteArray("run -i 14"));
    QCOMPARE(engine->State(), dsRunning);
    // The engine's own Serial identifies a breakpoint from the moment it is set; Xdebug's id is
    // known only after the answer and is looked up through the Serial.
    QCOMPARE(engine->XdebugId(engine->Breakpoints().first().Serial), QStringLiteral("260350001"));
    // Xdebug answers supports_async with the value 0: pausing cannot work.
    QVERIFY(!engine->SupportsAsync());
    QVERIFY(!engine->CanPause());
    engine->Pause();
    QVERIFY(xdebug.Silent());
  }

  void breakStepAndStop() {
    TDbgpPeer xdebug;
    startSession(xdebug);
    // The counter now holds the id of the run command. The answer to run must use it, and the
    // commands that follow count on from it.
    const int sessionStart = engine->TransactionCounter();
    QSignalSpy moved(engine.get(), &TIDEDebugger::OnCurrentLineChange);
    QSignalSpy breaks(engine.get(), &TIDEDebugger::OnBreak);
    QSignalSpy log(engine.get(), &TIDEDebugger::OnProtocolError);
    xdebug.SendPacket(
        AtFile(WithTransactionId(DbgpFixture("run_break.xml"), engine->TransactionCounter()),
               localScript));
    QTRY_COMPARE(breaks.size(), 1);
    QCOMPARE(engine->State(), dsBreak);
    QCOMPARE(engine->CurrentLine(), 5);
    QCOMPARE(engine->CurrentFile(), localScript);  // the URI decoded
    QCOMPARE(moved.size(), 1);
    QVERIFY(!engine->ReturnValue());
    QVERIFY(xdebug.Silent());  // what a break shows is the inspector's to ask

    // A step runs the script: the state says so until the answer.
    engine->StepOut();
    QCOMPARE(engine->State(), dsRunning);
    // The ignored step takes no id either, which is why step_out has sessionStart + 1 and the
    // later stop has sessionStart + 2.
    engine->StepOver();  // not at a break: nothing is sent
    QByteArray command = xdebug.NextCommand();
    QCOMPARE(command, "step_out -i " + QByteArray::number(sessionStart + 1));
    xdebug.SendPacket(
        AtFile(FixtureAnswer("inspection/step_out_return_value.xml", command), localScript));
    QTRY_COMPARE(breaks.size(), 2);
    QCOMPARE(engine->CurrentLine(), 7);
    QCOMPARE(moved.size(), 2);
    // The value comes with the step_out answer itself, so no further command is needed. It belongs
    // to this break and is gone once the session has ended.
    QVERIFY(engine->ReturnValue());
    QCOMPARE(engine->ReturnValue()->type, QString("array"));
    QCOMPARE(engine->ReturnValue()->Children.size(), 2);
    QCOMPARE(engine->ReturnValue()->Children.at(1).Value(), QString("r"));

    // A stop at a break is answered twice; the late "stopping" must not start a new stop.
    QSignalSpy running(engine.get(), &TIDEDebugger::OnRunningStateChange);
    engine->StopSession();
    command = xdebug.NextCommand();
    QCOMPARE(command, "stop -i " + QByteArray::number(sessionStart + 2));
    QByteArray both;
    // Each DBGp packet is its length in decimal digits, a NUL, the XML and another NUL. Both
    // answers are joined and sent in one write, so the second can already be waiting when the
    // engine handles the first.
    for (const char* fixture : {"stop.xml", "stop_second_response_stopping.xml"}) {
      const QByteArray xml = FixtureAnswer(fixture, command);
      both += QByteArray::number(xml.size()) + '\0' + xml + '\0';
    }
    xdebug.SendRaw(both);
    QVERIFY(xdebug.WaitClosed());
    QCOMPARE(engine->State(), dsStopped);
    QVERIFY(!engine->Debugging());
    QVERIFY(!engine->ReturnValue());
    QCOMPARE(engine->CurrentLine(), -1);
    QCOMPARE(running.size(), 1);
    QVERIFY(xdebug.Silent());  // no second stop
    QCOMPARE(log.size(), 0);
  }

  void filePathsGoThroughThePathMapping_data() {
    QTest::addColumn<bool>("mapped");
    QTest::newRow("mapped") << true;
    QTest::newRow("not mapped") << false;
  }
  void filePathsGoThroughThePathMapping() {
    QFETCH(bool, mapped);
    // The captured traffic ran /tmp/xdbgprobe/dir with space/test.php; here it is below the
    // temporary folder.
    if (mapped) {
      // The pair reads server folder first, local folder second. Outgoing breakpoints are
      // translated from local to server, breaks coming in the other way.
      engine->SetPathMapping(TPathMapping({{QStringLiteral("/tmp/xdbgprobe"), folder.path()}}));
    }
    const QString local = mapped ? localScript : kScript;
    TDbgpPeer xdebug;
    startSession(xdebug);
    // The id of run must be taken before the breakpoint is toggled, since breakpoint_set raises
    // the counter. The break further down answers this older command, after the newer one has been
    // answered.
    const QByteArray run = "run -i " + QByteArray::number(engine->TransactionCounter());
    engine->ToggleBreakpoint(5, local);
    QByteArray command = xdebug.NextCommand();
    QCOMPARE(command, "breakpoint_set -i " + QByteArray::number(CommandTransactionId(command)) +
                          " -t line -f " + kScriptUri + " -n 5");
    xdebug.SendPacket(FixtureAnswer("breakpoint_set.xml", command));
    QSignalSpy moved(engine.get(), &TIDEDebugger::OnCurrentLineChange);
    xdebug.SendPacket(FixtureAnswer("run_break.xml", run));
    QTRY_COMPARE(moved.size(), 1);
    QCOMPARE(engine->CurrentFile(), local);
    QCOMPARE(engine->CurrentLine(), 5);
    // The temporary breakpoint of Run to Cursor too.
    engine->RunToCursor(7, local);
    command = xdebug.NextCommand();
    // The -r 1 makes the breakpoint temporary; its path has to be the server's, exactly as for an
    // ordinary breakpoint.
    QCOMPARE(command, "breakpoint_set -i " + QByteArray::number(CommandTransactionId(command)) +
                          " -t line -f " + kScriptUri + " -n 7 -r 1");
    // Code that eval() ran keeps its dbgp: name, mapping or not.
    QCOMPARE(engine->LocalPath(QStringLiteral("dbgp://1")), QStringLiteral("dbgp://1"));
  }

  void requestsAreAnsweredInTheirSessionOnly() {
    TDbgpPeer xdebug;
    startSession(xdebug);
    QStringList answers;
    // The first function builds the command with the id the engine assigns, the second receives
    // the answer carrying that id. The result is the id, and 0 would mean that nothing was asked.
    const auto ask = [&] {
      return engine->Request([](int id) { return PlainCommand("stack_get", id); },
                             [&](const pugi::xml_node& response) {
                               answers << TxStackGet(response).Frames.first().Where;
                             });
    };
    QByteArray command;
    QVERIFY(ask() != 0);
    command = xdebug.NextCommand();
    QVERIFY(command.startsWith("stack_get -i "));
    // Output and a notify between the command and its answer change nothing.
    xdebug.SendPacket(DbgpFixture("inspection/stream_stdout.xml"));
    xdebug.SendPacket(DbgpFixture("notify_breakpoint_resolved.xml"));
    xdebug.SendPacket(FixtureAnswer("inspection/stack_get.xml", command));
    QTRY_COMPARE(answers, QStringList{"inner"});

    // The session ends before the answer: the handler is dropped with it.
    ask();
    command = xdebug.NextCommand();
    xdebug.socket.disconnectFromHost();
    QTRY_VERIFY(!engine->Debugging());
    // The socket is closed, so the late answer is handed over directly. Its id is that of the
    // dropped request, and the count staying at 1 shows that the handler did not run.
    engine->ProcessPacket(FixtureAnswer("inspection/stack_get.xml", command));
    QCOMPARE(answers.size(), 1);
  }

  void outputCopiedOverDbgpIsPassedOn() {
    TDbgpPeer xdebug;
    QSignalSpy output(engine.get(), &TIDEDebugger::OnStream);
    engine->ProcessPacket(DbgpFixture("inspection/stream_stdout.xml"));
    QCOMPARE(output.size(), 0);  // no session: nobody asked for it
    startSession(xdebug);
    xdebug.SendPacket(DbgpFixture("inspection/stream_stdout.xml"));
    QTRY_COMPARE(output.size(), 1);
    QCOMPARE(output.first().first().toString(), QString("a=1\n"));
  }

  void badPacketsAreLoggedAndIgnored_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("truncated") << QByteArray("<response command=\"run\" status=\"br");
    QTest::newRow("no command") << QByteArray("<response transaction_id=\"1\"/>");
    QTest::newRow("init without idekey") << QByteArray(
        "<init fileuri=\"file:///a\" language=\"PHP\" protocol_version=\"1.0\" appid=\"1\"/>");
  }
  void badPacketsAreLoggedAndIgnored() {
    QFETCH(QByteArray, xml);
    QSignalSpy log(engine.get(), &TIDEDebugger::OnProtocolError);
    // Each row fails for a different reason: XML that breaks off, a response without a command
    // name, an init without its idekey. All must end in a single log entry and leave no session
    // behind.
    engine->ProcessPacket(xml);
    QCOMPARE(log.size(), 1);
    QVERIFY(!log.first().first().toString().isEmpty());
    QVERIFY(!engine->Debugging());
    QCOMPARE(engine->State(), dsStopped);
  }

  void deeplyNestedPropertiesAreRefused() {
    TDbgpPeer xdebug;
    startSession(xdebug);
    int contexts = 0;
    const int id = engine->Request([](int id) { return ContextGetCommand(id, 0, 0); },
                                   [&](const pugi::xml_node& response) {
                                     // The parsing comes before the count, so contexts would rise
                                     // only if the whole answer had been read.
                                     TxContextGet answer(response);
                                     ++contexts;
                                   });
    QSignalSpy log(engine.get(), &TIDEDebugger::OnProtocolError);
    // The answer, given straight to the engine: it is larger than the packets this engine takes
    // from a connection.
    const int depth = 100000;
    // The packet carries the id of the pending request, so it is refused for its 100000 nested
    // properties and not as an answer to nothing.
    engine->ProcessPacket("<response command=\"context_get\" transaction_id=\"" +
                          QByteArray::number(id) + "\" context=\"0\">" +
                          QByteArray("<property>").repeated(depth) +
                          QByteArray("</property>").repeated(depth) + "</response>");
    QCOMPARE(log.size(), 1);
    QVERIFY(log.first().first().toString().contains(QLatin1String("nested")));
    QCOMPARE(contexts, 0);
  }

  void breakpointsAwaitingRemovalDoNotAnswerToggles() {
    TDbgpPeer xdebug;
    for (int line : {6, 7}) engine->ToggleBreakpoint(line, kScript);
    startSession(xdebug);
    // Lines 5 and 6 deleted while the script runs: 6 waits for Xdebug to remove it.
    engine->ShiftBreakpoints(7, 2, false, kScript);
    engine->ToggleBreakpoint(5, kScript);  // the moved one, now on line 5: off
    QVERIFY(!engine->HasBreakpointAt(5, kScript));
    engine->ToggleBreakpoint(6, kScript);  // a new one where the removed one was
    QVERIFY(engine->HasBreakpointAt(6, kScript));
  }

  // A breakpoint removed before Xdebug answered its breakpoint_set is removed with the id that
  // answer brings (not with none, which left it in Xdebug).
  void aBreakpointRemovedBeforeItsAnswerGoesAfterIt() {
    TDbgpPeer xdebug;
    startSession(xdebug);
    engine->ToggleBreakpoint(4, kScript);
    const QByteArray set = xdebug.NextCommand();
    QVERIFY(set.startsWith("breakpoint_set"));
    engine->ToggleBreakpoint(4, kScript);
    QVERIFY(!engine->HasBreakpointAt(4, kScript));
    // Xdebug's id is not known yet, so there is nothing to remove by. The removal has to wait
    // until the breakpoint_set answer brings 260350001.
    QVERIFY(xdebug.Silent());
    xdebug.SendPacket(FixtureAnswer("breakpoint_set.xml", set));
    const QByteArray remove = xdebug.NextCommand();
    QCOMPARE(remove, "breakpoint_remove -i " + QByteArray::number(engine->TransactionCounter()) +
                         " -d 260350001");
    QVERIFY(engine->Breakpoints().isEmpty());
  }

  void ignoredPacketsChangeNothing() {
    QSignalSpy log(engine.get(), &TIDEDebugger::OnProtocolError);
    // An empty packet, and output or a notify without a session, are no protocol errors: they are
    // dropped without a log entry, unlike the malformed packets above.
    engine->ProcessPacket(QByteArray());
    engine->ProcessPacket(DbgpFixture("stream.xml"));
    engine->ProcessPacket(DbgpFixture("notify_breakpoint_resolved.xml"));
    QCOMPARE(log.size(), 0);
    QCOMPARE(engine->State(), dsStopped);
  }

  void oversizedPacketDropsTheConnection() {
    TDbgpPeer xdebug;
    startSession(xdebug);
    QSignalSpy log(engine.get(), &TIDEDebugger::OnProtocolError);
    // The explicit size 5 keeps the NUL after the digits, which a plain string would lose. Only
    // 5000 of the announced 9000 bytes follow, so the engine has to refuse without waiting for the
    // packet to be complete.
    xdebug.SendRaw(QByteArray("9000\0", 5) + QByteArray(5000, 'x'));
    QVERIFY(xdebug.WaitClosed());
    QCOMPARE(log.size(), 1);
    QVERIFY(log.first().first().toString().contains(QLatin1String("4096")));
    QTRY_COMPARE(engine->State(), dsStopped);
  }

 private:
  // Connects and answers the three feature commands of a session's start, supports_async
  // with `async`.
  void answerFeatures(TDbgpPeer& xdebug, const QByteArray& async) {
    QVERIFY(xdebug.Connect(server->Port()));
    xdebug.SendPacket(DbgpFixture("init.xml"));
    for (int i = 0; i < 3; ++i) {
      const QByteArray command = xdebug.NextCommand();
      QByteArray reply = FixtureAnswer(i < 2 ? "sessions/cli-full/feature_set_multiple_sessions.xml"
                                             : "sessions/cli-full/feature_get_supports_async.xml",
                                       command);
      xdebug.SendPacket(reply.replace("<![CDATA[0]]>", "<![CDATA[" + async + "]]>"));
    }
  }

  // Connects and answers the start of a session; leaves the engine running after "run".
  void startSession(TDbgpPeer& xdebug) {
    // On return the last command sent is run, still unanswered, and TransactionCounter() is its
    // id. Tests rely on this to build the first break.
    QVERIFY(xdebug.Connect(server->Port()));
    QVERIFY(!xdebug.AnswerSessionStart().isEmpty());
    QCOMPARE(engine->State(), dsRunning);
  }

  QTemporaryDir folder;
  QString localScript;
  // Members are destroyed in reverse order, so the server, declared after the engine it points to,
  // goes first here as well.
  std::unique_ptr<TIDEDebugger> engine;
  std::unique_ptr<TDebugServer> server;
};

// The sockets and QTRY_ checks need an event loop but no windows, so a QCoreApplication is enough
// and the test runs without a display.
QTEST_GUILESS_MAIN(TestIdeDebugger)
#include "tst_ide_debugger.moc"
