#include <sys/stat.h>

#include <QDir>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "debugger/break_inspector.h"
#include "debugger/debug_server.h"
#include "debugger/ide_debugger.h"
#include "support/dbgp_peer.h"
#include "support/file_bytes.h"

namespace {

// A run answered with a break at `file`, as an untrusted peer may send it.
QByteArray BreakAt(const QByteArray& command, int transactionId, const QString& file) {
  return BreakAnswer("run -i " + QByteArray::number(transactionId), file, 3)
      .replace("command=\"run\"", "command=\"" + command + '"');
}

QStringList Lines(const QSignalSpy& spy) {
  QStringList lines;
  for (const QList<QVariant>& arguments : spy) lines << arguments.first().toString();
  return lines;
}

}  // namespace

// What a local process on the debug port can do, from a test client on 127.0.0.1 against the
// real debug server: answers nobody asked for, break locations that are no files, floods of
// bad packets, and connections that stream while a session runs.
class TestUntrustedPeer : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(folder.isValid());
    script = folder.filePath(QStringLiteral("page.php"));
    QVERIFY(WriteBytes(script, "<?php\n$a = 1;\n$b = 2;\n"));
    fifo = folder.filePath(QStringLiteral("fifo.php"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(localSocket.listen(folder.filePath(QStringLiteral("socket.php"))));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder.php")));
  }

  void init() {
    engine = std::make_unique<TIDEDebugger>(nullptr, 4096);
    // The inspector asks its questions at every break, as in the IDE.
    inspector = std::make_unique<TBreakInspector>(engine.get());
    server = std::make_unique<TDebugServer>(engine.get());
    QVERIFY(server->Listen(QHostAddress::LocalHost, 0));
  }
  void cleanup() {
    server.reset();
    inspector.reset();
    engine.reset();
  }

  void unrequestedResponsesAreDropped_data() {
    QTest::addColumn<QByteArray>("packet");
    // After the session's start: ids 1 to 11 are answered, 12 is the waiting "run".
    QTest::newRow("id never sent") << BreakAt("run", 99, "/dev/zero");
    QTest::newRow("id of the run, other command") << BreakAt("step_into", 12, fifo);
    QTest::newRow("id already answered") << BreakAt("run", 3, "/dev/zero");
    QTest::newRow("answer given again")
        << FixtureAnswer("sessions/cli-full/feature_get_supports_async.xml",
                         "feature_get -n supports_async -i 11")
               .replace("<![CDATA[0]]>", "<![CDATA[1]]>");
    QTest::newRow("no id") << BreakAt("run", 12, fifo).replace("transaction_id=\"12\"", "");
    QTest::newRow("status") << QByteArray(
        "<response command=\"status\" transaction_id=\"12\" "
        "status=\"break\" reason=\"ok\"/>");
  }
  void unrequestedResponsesAreDropped() {
    QFETCH(QByteArray, packet);
    TDbgpPeer xdebug;
    startSession(xdebug);
    QSignalSpy moved(engine.get(), &TIDEDebugger::OnCurrentLineChange);
    QSignalSpy log(engine.get(), &TIDEDebugger::OnProtocolError);
    xdebug.SendPacket(packet);
    QTRY_COMPARE(log.size(), 1);
    QVERIFY2(log.first().first().toString().contains("answers no waiting command"),
             qPrintable(log.first().first().toString()));
    QCOMPARE(engine->State(), dsRunning);
    QCOMPARE(moved.size(), 0);
    QVERIFY(!engine->SupportsAsync());
    // A notify and a stream are no answers: they are taken as ever, without a word.
    xdebug.SendPacket(DbgpFixture("notify_breakpoint_resolved.xml"));
    xdebug.SendPacket(DbgpFixture("stream.xml"));
    QVERIFY(xdebug.Silent());

    // The answer that is waiting still counts.
    xdebug.SendPacket(BreakAnswer("run -i 12", script, 3));
    QCOMPARE(xdebug.NextCommand(), QByteArray("stack_get -i 13"));
    QCOMPARE(engine->State(), dsBreak);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(engine->CurrentFile(), script);
    QCOMPARE(log.size(), 1);
  }

  void breakLocationMustBeARegularFile_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("why");  // empty when it is shown
    const QString special = "is not a regular file (a device, FIFO or socket)";
    QTest::newRow("regular file") << script << "";
    QTest::newRow("device") << "/dev/zero" << special;
    QTest::newRow("FIFO") << fifo << special;
    QTest::newRow("socket") << localSocket.fullServerName() << special;
    QTest::newRow("folder") << folder.filePath("folder.php") << "is a folder";
    // Not on this machine: its source is asked from the debugger (see TEditorDebuggerSet).
    QTest::newRow("missing") << folder.filePath("gone.php") << "";
    QTest::newRow("not a path") << "gone.php"
                                << "does not exist";
  }
  void breakLocationMustBeARegularFile() {
    QFETCH(QString, location);
    QFETCH(QString, why);
    TDbgpPeer xdebug;
    startSession(xdebug);
    QSignalSpy moved(engine.get(), &TIDEDebugger::OnCurrentLineChange);
    QSignalSpy log(engine.get(), &TIDEDebugger::OnProtocolError);
    xdebug.SendPacket(BreakAnswer("run -i 12", location, 3));
    // The script waits at the break either way, and what it shows is asked for.
    QCOMPARE(xdebug.NextCommand(), QByteArray("stack_get -i 13"));
    QCOMPARE(engine->State(), dsBreak);
    if (why.isEmpty()) {
      QCOMPARE(moved.size(), 1);
      QCOMPARE(log.size(), 0);
    } else {
      QCOMPARE(moved.size(), 0);
      QCOMPARE(
          Lines(log),
          QStringList{
              QStringLiteral("The break location %1 %2; it is not shown.").arg(location, why)});
    }
    // The session goes on.
    xdebug.SendPacket(FixtureAnswer("inspection/stack_get.xml", "stack_get -i 13"));
    xdebug.AnswerBreakQuestions(script, "context_get.xml");
    engine->StepOver();
    const QByteArray step = xdebug.NextCommand();
    QVERIFY(step.startsWith("step_over -i "));
    // The questions about the next break go out with the step.
    QVERIFY(xdebug.NextCommand().startsWith("stack_get -i "));
    xdebug.SendPacket(BreakAt("step_over", CommandTransactionId(step), script)
                          .replace("lineno=\"3\"", "lineno=\"2\""));
    QTRY_COMPARE(engine->CurrentLine(), 2);
    QCOMPARE(moved.size(), why.isEmpty() ? 2 : 1);

    // The same place reached by a request in the background is not shown when it is chosen.
    TDbgpPeer second;
    QVERIFY(second.Connect(server->Port()));
    QCOMPARE(second.AnswerSessionStart(), QByteArray("run -i 12"));
    second.SendPacket(BreakAnswer("run -i 12", location, 3));
    QTRY_VERIFY(engine->Sessions().size() == 2 && engine->Sessions().last().State == dsBreak);
    moved.clear();
    engine->SelectSession(2);
    QCOMPARE(engine->CurrentLine(), 3);
    QCOMPARE(moved.size(), why.isEmpty() ? 1 : 0);
  }

  void aFloodOfBadPacketsIsCounted_data() {
    QTest::addColumn<bool>("alike");
    QTest::newRow("the same packet") << true;
    QTest::newRow("all different") << false;
  }
  void aFloodOfBadPacketsIsCounted() {
    QFETCH(bool, alike);
    TDbgpPeer xdebug;
    startSession(xdebug);
    QSignalSpy log(engine.get(), &TIDEDebugger::OnProtocolError);
    constexpr int kPackets = 1000;
    QByteArray stream;
    for (int i = 0; i < kPackets; ++i) {
      const QByteArray xml = BreakAt("run", alike ? 99 : 100 + i, "/dev/zero");
      stream += QByteArray::number(xml.size()) + '\0' + xml + '\0';
    }
    xdebug.SendRaw(stream);
    // A response nobody asked for, with a name that is too long to read and holds a line
    // break of its own, is cut to one line.
    xdebug.SendPacket("<response command=\"forged&#10;" + QByteArray(3000, 'x') +
                      "\" transaction_id=\"12\"/>");
    xdebug.SendPacket(BreakAnswer("run -i 12", script, 3));
    QCOMPARE(xdebug.NextCommand(), QByteArray("stack_get -i 13"));

    const int shown = alike ? 2 : TBoundedLog::kDefaultMaxLines;
    QCOMPARE(log.size(), shown);
    for (const QString& line : Lines(log)) {
      QVERIFY(line.size() <= TBoundedLog::kMaxLineLength + 1);
      QVERIFY(!line.contains('\n'));
    }
    xdebug.socket.disconnectFromHost();
    QTRY_COMPARE(engine->State(), dsStopped);
    QCOMPARE(log.size(), shown + 1);
    QCOMPARE(log.last().first().toString(),
             QStringLiteral("%1 more DBGp errors of that connection were not shown.")
                 .arg(kPackets + 1 - shown));
  }

  void aSecondInitDuringASessionIsDropped() {
    TDbgpPeer xdebug;
    startSession(xdebug);
    QSignalSpy running(engine.get(), &TIDEDebugger::OnRunningStateChange);
    QSignalSpy log(engine.get(), &TIDEDebugger::OnProtocolError);
    for (int i = 0; i < 3; ++i) xdebug.SendPacket(DbgpFixture("init.xml"));
    QTRY_COMPARE(log.size(), 1);
    QCOMPARE(log.first().first().toString(),
             QString("A DBGp init packet arrived during a session; it was dropped."));
    QVERIFY(xdebug.Silent());  // the start is not sent again
    QCOMPARE(running.size(), 0);
    QCOMPARE(engine->State(), dsRunning);
    xdebug.SendPacket(BreakAnswer("run -i 12", script, 3));
    QCOMPARE(xdebug.NextCommand(), QByteArray("stack_get -i 13"));
  }

  void aWaitingConnectionIsNotReadWhileASessionRuns() {
    server->SetMultipleSessions(false);
    TDbgpPeer first;
    startSession(first);
    TDbgpPeer flood;
    QVERIFY(flood.Connect(server->Port()));
    QTRY_COMPARE(server->WaitingConnections(), 1);
    // Far more than the kernel buffers of both ends hold: the flood cannot all be written
    // unless the IDE reads it.
    const QByteArray megabyte(1024 * 1024, 'x');
    for (int i = 0; i < 64; ++i) flood.socket.write(megabyte);
    QTRY_VERIFY(server->WaitingBytes() >= TDebugServer::kWaitingReadBufferSize);
    for (int round = 0; round < 20; ++round) {
      flood.socket.flush();
      QTest::qWait(10);
      QVERIFY2(server->WaitingBytes() <= TDebugServer::kWaitingReadBufferSize,
               qPrintable(QString::number(server->WaitingBytes())));
    }
    QVERIFY(flood.socket.bytesToWrite() > 0);
    QVERIFY(first.Silent());  // the session was not disturbed
    QCOMPARE(engine->State(), dsRunning);
  }

  void waitingConnectionsAreCappedAndServedInTurn() {
    server->SetMultipleSessions(false);
    TDbgpPeer first;
    startSession(first);
    QSignalSpy messages(server.get(), &TDebugServer::message);
    // One that floods and one that is Xdebug, waiting; then more than may wait.
    TDbgpPeer flood;
    QVERIFY(flood.Connect(server->Port()));
    flood.socket.write(QByteArray(8 * 1024 * 1024, 'x'));
    TDbgpPeer second;
    QVERIFY(second.Connect(server->Port()));
    second.SendPacket(DbgpFixture("init.xml"));
    QTRY_COMPARE(server->WaitingConnections(), 2);
    std::vector<std::unique_ptr<TDbgpPeer>> crowd;
    for (int i = 0; i < TDebugServer::kMaxWaitingConnections + 3; ++i) {
      crowd.push_back(std::make_unique<TDbgpPeer>());
      QVERIFY(crowd.back()->Connect(server->Port()));
    }
    QTRY_COMPARE(server->WaitingConnections(), TDebugServer::kMaxWaitingConnections);
    // The flood and Xdebug wait before them: the last five are refused and closed.
    for (int i = TDebugServer::kMaxWaitingConnections - 2; i < int(crowd.size()); ++i) {
      QVERIFY(crowd.at(i)->WaitClosed());
    }
    QCOMPARE(Lines(messages),
             QStringList{QStringLiteral("A debug connection was refused: %1 connections are open "
                                        "already.")
                             .arg(TDebugServer::kMaxWaitingConnections + 1)});
    crowd.clear();  // they give up

    // When the session ends the flood is served: its packet is too large and it is dropped.
    // Then the waiting Xdebug gets its session, with ids of its own.
    QSignalSpy log(engine.get(), &TIDEDebugger::OnProtocolError);
    first.socket.disconnectFromHost();
    QVERIFY(flood.WaitClosed());
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.last().first().toString(), QString("4 more debug connections were refused."));
    QCOMPARE(second.NextCommand(), QByteArray("feature_set -i 1 -n multiple_sessions -v 1"));
    QCOMPARE(server->WaitingConnections(), 0);
    QVERIFY(Lines(log).join('\n').contains("larger than 4096 bytes"));
  }

  void severalSessionsAreBoundedOneByOne() {
    // Several sessions at once (the default): each connection is served, and bounded, at once.
    TDbgpPeer first;
    startSession(first);
    QSignalSpy messages(server.get(), &TDebugServer::message);
    QSignalSpy log(engine.get(), &TIDEDebugger::OnProtocolError);
    TDbgpPeer flood;
    QVERIFY(flood.Connect(server->Port()));
    flood.socket.write(QByteArray(8 * 1024 * 1024, 'x'));
    QVERIFY(flood.WaitClosed());
    QVERIFY(Lines(log).join('\n').contains("larger than 4096 bytes"));

    std::vector<std::unique_ptr<TDbgpPeer>> crowd;
    for (int i = 0; i < TDebugServer::kMaxWaitingConnections + 3; ++i) {
      crowd.push_back(std::make_unique<TDbgpPeer>());
      QVERIFY(crowd.back()->Connect(server->Port()));
    }
    // Besides the first, eight are served; the last three are refused and closed.
    for (int i = TDebugServer::kMaxWaitingConnections; i < int(crowd.size()); ++i) {
      QVERIFY(crowd.at(i)->WaitClosed());
    }
    QCOMPARE(Lines(messages), QStringList{QStringLiteral("A debug connection was refused: %1 "
                                                         "connections are open already.")
                                              .arg(TDebugServer::kMaxWaitingConnections + 1)});
    QCOMPARE(server->WaitingConnections(), 0);
    // A served one starts its own session with ids of its own; the first one stays selected.
    QCOMPARE(crowd.front()->AnswerSessionStart(), QByteArray("run -i 12"));
    QTRY_COMPARE(engine->Sessions().size(), 2);
    QVERIFY(engine->Sessions().first().Selected);
    QVERIFY(first.Silent());
  }

 private:
  // Connects and answers the start of a session; leaves the engine running after "run -i 12".
  void startSession(TDbgpPeer& xdebug) {
    QVERIFY(xdebug.Connect(server->Port()));
    QCOMPARE(xdebug.AnswerSessionStart(), QByteArray("run -i 12"));
    QCOMPARE(engine->State(), dsRunning);
  }

  QTemporaryDir folder;
  QString script;
  QString fifo;
  QLocalServer localSocket;
  std::unique_ptr<TIDEDebugger> engine;
  std::unique_ptr<TBreakInspector> inspector;
  std::unique_ptr<TDebugServer> server;
};

QTEST_GUILESS_MAIN(TestUntrustedPeer)
#include "tst_untrusted_peer.moc"
