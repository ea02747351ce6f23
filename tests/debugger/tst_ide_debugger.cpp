#include <QDir>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "debugger/debug_server.h"
#include "debugger/ide_debugger.h"
#include "support/dbgp_peer.h"
#include "support/file_bytes.h"

namespace {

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
    localScript = folder.filePath(QStringLiteral("dir with space/test.php"));
    QVERIFY(WriteBytes(localScript, "<?php\n"));
  }

  void init() {
    engine = std::make_unique<TIDEDebugger>(nullptr, 4096);
    server = std::make_unique<TDebugServer>(engine.get());
    QVERIFY(server->Listen(QHostAddress::LocalHost, 0));
  }
  void cleanup() {
    server.reset();
    engine.reset();
  }

  void togglingKeepsOrderAndEvents() {
    QSignalSpy changes(engine.get(), &TIDEDebugger::OnBreakpointChange);
    engine->ToggleBreakpoint(10, kScript);
    engine->ToggleBreakpoint(10, kScript);
    QVERIFY(!engine->HasBreakpoints());
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.at(1), (QList<QVariant>{10, kScript}));
    engine->ToggleBreakpoint(0, kScript);
    QCOMPARE(changes.size(), 2);

    for (int line : {20, 5, 12}) engine->ToggleBreakpoint(line, kScript);
    engine->ToggleBreakpoint(7, QStringLiteral("/other.php"));
    QCOMPARE(BreakpointLines(*engine), (QList<int>{5, 12, 20, 7}));
    changes.clear();
    engine->ClearAllBreakpoints();
    QCOMPARE(changes.size(), 1);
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
    QCOMPARE(engine->GetLineFlags(3, text, kScript), lfBreakpoint | (code ? lfCodeLine : 0));
    QCOMPARE(engine->GetLineFlags(0, text, kScript), 0);
    QCOMPARE(engine->CanRunToCursor(3, text, kScript), code);
  }

  void commandsWithoutAConnectionUseNoId() {
    engine->Run();
    engine->StepInto();
    engine->StopSession();
    QCOMPARE(engine->TransactionCounter(), 0);
    QCOMPARE(engine->State(), dsStopped);
  }

  void sessionStartsInOrderOneCommandAtATime() {
    engine->ToggleBreakpoint(5, kScript);
    engine->ToggleBreakpoint(9, kScript);
    QSignalSpy running(engine.get(), &TIDEDebugger::OnRunningStateChange);
    TDbgpPeer xdebug;
    QVERIFY(xdebug.Connect(server->Port()));
    xdebug.SendPacket(DbgpFixture("init.xml"));

    QByteArray command = xdebug.NextCommand();
    QCOMPARE(command, QByteArray("feature_set -i 1 -n multiple_sessions -v 1"));
    QVERIFY(engine->Debugging());
    QCOMPARE(running.size(), 1);
    QVERIFY(xdebug.Silent());  // nothing more before the answer
    xdebug.SendPacket(
        FixtureAnswer("sessions/cli-full/feature_set_multiple_sessions.xml", command));
    command = xdebug.NextCommand();
    QCOMPARE(command, QByteArray("feature_set -i 2 -n extended_properties -v 1"));
    xdebug.SendPacket(
        FixtureAnswer("sessions/cli-full/feature_set_multiple_sessions.xml", command));
    command = xdebug.NextCommand();
    QCOMPARE(command, QByteArray("feature_get -n supports_async -i 3"));
    xdebug.SendPacket(FixtureAnswer("sessions/cli-full/feature_get_supports_async.xml", command));
    command = xdebug.NextCommand();
    QCOMPARE(command, "breakpoint_set -i 4 -t line -f " + kScriptUri + " -n 5");
    xdebug.SendPacket(FixtureAnswer("breakpoint_set.xml", command));
    command = xdebug.NextCommand();
    QCOMPARE(command, "breakpoint_set -i 5 -t line -f " + kScriptUri + " -n 9");
    QCOMPARE(engine->State(), dsStopped);
    xdebug.SendPacket(FixtureAnswer("breakpoint_set.xml", command));
    QCOMPARE(xdebug.NextCommand(), QByteArray("run -i 6"));
    QCOMPARE(engine->State(), dsRunning);
    QCOMPARE(engine->Breakpoints().first().BreakpointId, QStringLiteral("260350001"));
    // Xdebug answers supports_async with the value 0: pausing cannot work.
    QVERIFY(!engine->SupportsAsync());
    QVERIFY(!engine->CanPause());
    engine->Pause();
    QVERIFY(xdebug.Silent());
  }

  void breakStepAndStop() {
    TDbgpPeer xdebug;
    startSession(xdebug);
    QSignalSpy moved(engine.get(), &TIDEDebugger::OnCurrentLineChange);
    QSignalSpy context(engine.get(), &TIDEDebugger::OnContext);
    QSignalSpy log(engine.get(), &TIDEDebugger::OnProtocolError);
    xdebug.SendPacket(
        AtFile(WithTransactionId(DbgpFixture("run_break.xml"), engine->TransactionCounter()),
               localScript));
    QByteArray command = xdebug.NextCommand();
    QCOMPARE(command, QByteArray("context_get -i 5"));
    QCOMPARE(engine->State(), dsBreak);
    QCOMPARE(engine->CurrentLine(), 5);
    QCOMPARE(engine->CurrentFile(), localScript);  // the URI decoded
    QCOMPARE(moved.size(), 1);
    xdebug.SendPacket(FixtureAnswer("context_get.xml", command));
    QTRY_COMPARE(context.size(), 1);
    const auto properties = context.first().first().value<QList<TxProperty>>();
    QVERIFY(!properties.isEmpty());

    engine->StepOver();
    command = xdebug.NextCommand();
    QCOMPARE(command, QByteArray("step_over -i 6"));
    xdebug.SendPacket(AtFile(FixtureAnswer("step_over.xml", command), localScript));
    QCOMPARE(xdebug.NextCommand(), QByteArray("context_get -i 7"));
    QCOMPARE(engine->CurrentLine(), 23);
    QCOMPARE(moved.size(), 2);

    // A stop at a break is answered twice; the late "stopping" must not start a new stop.
    QSignalSpy running(engine.get(), &TIDEDebugger::OnRunningStateChange);
    engine->StopSession();
    command = xdebug.NextCommand();
    QCOMPARE(command, QByteArray("stop -i 8"));
    QByteArray both;
    for (const char* fixture : {"stop.xml", "stop_second_response_stopping.xml"}) {
      const QByteArray xml = FixtureAnswer(fixture, command);
      both += QByteArray::number(xml.size()) + '\0' + xml + '\0';
    }
    xdebug.SendRaw(both);
    QVERIFY(xdebug.WaitClosed());
    QCOMPARE(engine->State(), dsStopped);
    QVERIFY(!engine->Debugging());
    QCOMPARE(engine->CurrentLine(), -1);
    QCOMPARE(running.size(), 1);
    QCOMPARE(engine->TransactionCounter(), 8);
    QCOMPARE(log.size(), 0);
  }

  void pagesOfChildrenAreFetchedAtABreakOnly() {
    TDbgpPeer xdebug;
    startSession(xdebug);
    engine->FetchPropertyPage("$arr", 1);  // running: nothing to ask
    QVERIFY(xdebug.Silent());
    xdebug.SendPacket(
        WithTransactionId(DbgpFixture("run_break.xml"), engine->TransactionCounter()));
    xdebug.SendPacket(FixtureAnswer("context_get.xml", xdebug.NextCommand()));

    QSignalSpy pages(engine.get(), &TIDEDebugger::OnPropertyPage);
    engine->FetchPropertyPage("$arr", 1);
    QByteArray command = xdebug.NextCommand();
    QCOMPARE(command, QByteArray("property_get -i 6 -n \"$arr\" -p 1"));
    xdebug.SendPacket(FixtureAnswer("property_get_page1.xml", command));
    QTRY_COMPARE(pages.size(), 1);
    QCOMPARE(pages.first().at(0).toString(), QString("$arr"));
    const auto children = pages.first().at(1).value<QList<TxProperty>>();
    QCOMPARE(children.size(), 17);
    QCOMPARE(children.first().fullname, QString("$arr[\"k28\"]"));

    // A variable that is gone by now answers with an error: nothing arrives.
    engine->FetchPropertyPage("$gone", 0);
    command = xdebug.NextCommand();
    xdebug.SendPacket(FixtureAnswer("error_response.xml", command));
    QVERIFY(xdebug.Silent());
    QCOMPARE(pages.size(), 1);
  }

  void scriptEndIsAnsweredWithStop() {
    TDbgpPeer xdebug;
    startSession(xdebug);
    xdebug.SendPacket(WithTransactionId(DbgpFixture("run_to_end_stopping.xml"), 4));
    const QByteArray command = xdebug.NextCommand();
    QCOMPARE(command, QByteArray("stop -i 5"));
    QCOMPARE(engine->State(), dsStopping);
    xdebug.SendPacket(FixtureAnswer("stop.xml", command));
    QVERIFY(xdebug.WaitClosed());
    QCOMPARE(engine->State(), dsStopped);
  }

  void lostConnectionEndsTheSession() {
    TDbgpPeer xdebug;
    startSession(xdebug);
    QCOMPARE(engine->State(), dsRunning);
    QSignalSpy running(engine.get(), &TIDEDebugger::OnRunningStateChange);
    xdebug.socket.disconnectFromHost();
    QTRY_COMPARE(engine->State(), dsStopped);
    QVERIFY(!engine->Debugging());
    QCOMPARE(running.size(), 1);
    QVERIFY(engine->CanRun());
  }

  void secondConnectionWaitsForTheFirst() {
    TDbgpPeer first;
    startSession(first);
    TDbgpPeer second;
    QVERIFY(second.Connect(server->Port()));
    second.SendPacket(DbgpFixture("init.xml"));
    QTRY_COMPARE(server->WaitingConnections(), 1);
    QVERIFY(second.Silent());
    first.socket.disconnectFromHost();
    // The waiting script's session starts, its ids continuing the first session's.
    QCOMPARE(second.NextCommand(), QByteArray("feature_set -i 5 -n multiple_sessions -v 1"));
    QCOMPARE(server->WaitingConnections(), 0);
  }

  void movedAndDeletedBreakpointsGoOutOneByOne() {
    for (int line : {3, 6, 9}) engine->ToggleBreakpoint(line, kScript);
    TDbgpPeer xdebug;
    startSession(xdebug);  // answers every breakpoint_set with the same id
    // Lines 5 and 6 deleted: 6 is gone, 9 moves to 7. Xdebug cannot move a breakpoint, so
    // the moved one is removed and set again; each command waits for the previous answer.
    engine->ShiftBreakpoints(7, 2, false, kScript);
    QCOMPARE(BreakpointLines(*engine), (QList<int>{3, 6, 7}));
    QVERIFY(!engine->HasBreakpointAt(6, kScript));
    QByteArray command = xdebug.NextCommand();
    QCOMPARE(command, QByteArray("breakpoint_remove -i 8 -d 260350001"));
    QVERIFY(xdebug.Silent());
    xdebug.SendPacket(FixtureAnswer("sessions/cli-full/breakpoint_remove.xml", command));
    command = xdebug.NextCommand();
    QCOMPARE(command, "breakpoint_set -i 9 -t line -f " + kScriptUri + " -n 7");
    xdebug.SendPacket(FixtureAnswer("breakpoint_set.xml", command));
    command = xdebug.NextCommand();
    QCOMPARE(command, QByteArray("breakpoint_remove -i 10 -d 260350001"));
    xdebug.SendPacket(FixtureAnswer("sessions/cli-full/breakpoint_remove.xml", command));
    QVERIFY(xdebug.Silent());
    QCOMPARE(BreakpointLines(*engine), (QList<int>{3, 7}));
  }

  void toggledDuringASessionIsSent() {
    TDbgpPeer xdebug;
    startSession(xdebug);
    QSignalSpy changes(engine.get(), &TIDEDebugger::OnBreakpointChange);
    engine->ToggleBreakpoint(12, kScript);
    const QByteArray command = xdebug.NextCommand();
    QCOMPARE(command, "breakpoint_set -i 5 -t line -f " + kScriptUri + " -n 12");
    xdebug.SendPacket(FixtureAnswer("breakpoint_set.xml", command));
    QTRY_COMPARE(engine->Breakpoints().first().BreakpointId, QStringLiteral("260350001"));
    QCOMPARE(changes.size(), 2);  // added, then confirmed
    engine->ToggleBreakpoint(12, kScript);
    QCOMPARE(xdebug.NextCommand(), QByteArray("breakpoint_remove -i 6 -d 260350001"));
  }

  void runToCursorFromABreakSetsATemporaryBreakpoint() {
    TDbgpPeer xdebug;
    startSession(xdebug);
    xdebug.SendPacket(WithTransactionId(DbgpFixture("run_break.xml"), 4));
    QCOMPARE(xdebug.NextCommand(), QByteArray("context_get -i 5"));
    QVERIFY(engine->CanRunToCursor(10, QStringLiteral("$sum = 1;"), kScript));
    engine->RunToCursor(10, kScript);
    const QByteArray command = xdebug.NextCommand();
    QCOMPARE(command, "breakpoint_set -i 6 -t line -f " + kScriptUri + " -n 10 -r 1");
    QCOMPARE(engine->State(), dsBreak);
    xdebug.SendPacket(FixtureAnswer("breakpoint_set.xml", command));
    QCOMPARE(xdebug.NextCommand(), QByteArray("run -i 7"));
    QCOMPARE(engine->State(), dsRunning);
    QVERIFY(!engine->HasBreakpoints());  // the temporary one is Xdebug's alone
  }

  void runToCursorBeforeASessionWaitsForItsStart() {
    engine->RunToCursor(10, kScript);
    TDbgpPeer xdebug;
    answerFeatures(xdebug, "0");
    const QByteArray command = xdebug.NextCommand();
    QCOMPARE(command, "breakpoint_set -i 4 -t line -f " + kScriptUri + " -n 10 -r 1");
    xdebug.SendPacket(FixtureAnswer("breakpoint_set.xml", command));
    QCOMPARE(xdebug.NextCommand(), QByteArray("run -i 5"));
  }

  void pauseNeedsAnAsyncEngine() {
    TDbgpPeer xdebug;
    answerFeatures(xdebug, "1");
    QCOMPARE(xdebug.NextCommand(), QByteArray("run -i 4"));
    QVERIFY(engine->CanPause());
    engine->Pause();
    QCOMPARE(xdebug.NextCommand(), QByteArray("break -i 5"));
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
    engine->ProcessPacket(xml);
    QCOMPARE(log.size(), 1);
    QVERIFY(!log.first().first().toString().isEmpty());
    QVERIFY(!engine->Debugging());
    QCOMPARE(engine->State(), dsStopped);
  }

  void deeplyNestedPropertiesAreRefused() {
    TDbgpPeer xdebug;
    startSession(xdebug);
    xdebug.SendPacket(AtFile(WithTransactionId(DbgpFixture("run_break.xml"), 4), localScript));
    QCOMPARE(xdebug.NextCommand(), QByteArray("context_get -i 5"));
    QSignalSpy log(engine.get(), &TIDEDebugger::OnProtocolError);
    QSignalSpy context(engine.get(), &TIDEDebugger::OnContext);
    // The answer to that context_get, given straight to the engine: it is larger than the
    // packets this engine takes from a connection.
    const int depth = 100000;
    engine->ProcessPacket("<response command=\"context_get\" transaction_id=\"5\" context=\"0\">" +
                          QByteArray("<property>").repeated(depth) +
                          QByteArray("</property>").repeated(depth) + "</response>");
    QCOMPARE(log.size(), 1);
    QVERIFY(log.first().first().toString().contains(QLatin1String("nested")));
    QCOMPARE(context.size(), 0);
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

  void ignoredPacketsChangeNothing() {
    QSignalSpy log(engine.get(), &TIDEDebugger::OnProtocolError);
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
    QVERIFY(xdebug.Connect(server->Port()));
    QVERIFY(!xdebug.AnswerSessionStart().isEmpty());
    QCOMPARE(engine->State(), dsRunning);
  }

  QTemporaryDir folder;
  QString localScript;
  std::unique_ptr<TIDEDebugger> engine;
  std::unique_ptr<TDebugServer> server;
};

QTEST_GUILESS_MAIN(TestIdeDebugger)
#include "tst_ide_debugger.moc"
