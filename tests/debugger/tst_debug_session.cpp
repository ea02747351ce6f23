#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "debugger/break_inspector.h"
#include "debugger/debug_server.h"
#include "debugger/ide_debugger.h"
#include "running/php_launch.h"
#include "running/php_server_runner.h"
#include "support/debugged_script.h"
#include "support/http_get.h"
#include "support/test_environment.h"

namespace {

// Generous: php with Xdebug starts slowly on a loaded machine, and a wait ends as soon as it holds.
constexpr int kWait = 30000;

// Line numbers matter: the test steps through them.
const char kScript[] =
    "<?php\n"                      // 1
    "function helper($p, $k) {\n"  // 2
    "    $r = $p->x * $k;\n"       // 3
    "    return $r;\n"             // 4
    "}\n"                          // 5
    "class Point { public $x; public $y; function __construct($x, $y) { $this->x = $x; $this->y = "
    "$y; } }\n"
    "$utf = \"Grüße €\";\n"                                                               // 7
    "$nul = \"A\\0B\";\n"                                                                 // 8
    "$arr = ['nested' => ['level2' => [1, 2, 3]], \"nul\\0key\" => 1, 'utf' => $utf];\n"  // 9
    "$obj = new Point(3, 4.5);\n"                                                         // 10
    "$sum = helper($obj, 2);\n"                                                           // 11
    "echo $sum, \"\\n\";\n"                                                               // 12
    "$after = 1;\n"                                                                       // 13
    "$done = 2;\n"                                                                        // 14
    "$more = 3;\n"                                                                        // 15
    "$last = 4;\n";                                                                       // 16

const TxProperty* find(const QList<TxProperty>& properties, const QString& name) {
  for (const TxProperty& property : properties) {
    if (property.Name() == name) return &property;
  }
  return nullptr;
}

}  // namespace

// A real debug session: Debian's php with Xdebug connects to the engine on 127.0.0.1.
class TestDebugSession : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    php = QStandardPaths::findExecutable(QStringLiteral("php"));
    // Without php the whole class is skipped, but a php that lacks Xdebug fails the check below.
    if (php.isEmpty()) QSKIP("php is not installed");
    QString why;
    QVERIFY2(TDebuggedScript::PhpWithXdebug(&why) == php, qPrintable(why));

    QVERIFY(folder.isValid());
    // The space makes the path differ from its URI form, so comparing CurrentFile() with `script`
    // also covers the decoding.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("dir with space")));
    script = folder.filePath(QStringLiteral("dir with space/test.php"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kScript);
  }

  void init() {
    engine = std::make_unique<TIDEDebugger>();
    server = std::make_unique<TDebugServer>(engine.get());
    // Port 0 lets the system choose a free port, which startPhp() reads back from the server.
    QVERIFY(server->Listen(QHostAddress::LocalHost, 0));
    inspector = std::make_unique<TBreakInspector>(engine.get());
    connect(inspector.get(), &TBreakInspector::inspected, this, [this] {
      context = inspector->Scopes().first().variables;
      ++contexts;
    });
  }

  // The server and the inspector were given a bare pointer to the engine, so the engine goes last.
  void cleanup() {
    scripts.clear();
    server.reset();
    inspector.reset();
    engine.reset();
  }

  void breaksStepsAndShowsVariables() {
    engine->ToggleBreakpoint(11, script);
    startPhp();
    waitForBreakAt(11);
    QCOMPARE(engine->CurrentFile(), script);
    QVERIFY(!engine->XdebugId(engine->Breakpoints().first().Serial).isEmpty());

    QCOMPARE(find(context, "$utf")->Value(), QStringLiteral("Grüße €"));
    QCOMPARE(find(context, "$nul")->Value(), QString::fromUtf8("A\0B", 3));
    const TxProperty* arr = find(context, "$arr");
    QVERIFY(arr && arr->children);
    QCOMPARE(arr->numchildren, 3);
    const TxProperty* nested = find(arr->Children, "nested");
    QVERIFY(nested && nested->children);
    QCOMPARE(nested->numchildren, 1);
    const TxProperty* nulKey = find(arr->Children, QString::fromUtf8("nul\0key", 7));
    QVERIFY2(nulKey, "the key holding a NUL byte arrives whole");
    QCOMPARE(nulKey->Value(), QStringLiteral("1"));
    const TxProperty* obj = find(context, "$obj");
    QCOMPARE(obj->classname, QStringLiteral("Point"));
    QCOMPARE(find(obj->Children, "x")->Value(), QStringLiteral("3"));
    QCOMPARE(find(obj->Children, "y")->Value(), QStringLiteral("4.5"));

    engine->StepInto();
    waitForBreakAt(3);
    QCOMPARE(find(context, "$k")->Value(), QStringLiteral("2"));
    engine->StepOver();
    waitForBreakAt(4);
    QCOMPARE(find(context, "$r")->Value(), QStringLiteral("6"));
    // The step out stops where the function returns, at the call, with what it returned.
    engine->StepOut();
    waitForBreakAt(11);
    QVERIFY(inspector->ReturnValue());
    QCOMPARE(inspector->ReturnValue()->Value(), QStringLiteral("6"));
    engine->StepOver();
    waitForBreakAt(12);

    // With Xdebug, which cannot interrupt a running script, Pause sends nothing.
    const int sent = engine->TransactionCounter();
    QVERIFY(!engine->SupportsAsync());
    engine->Pause();
    QCOMPARE(engine->TransactionCounter(), sent);

    stop();
  }

  void breakpointChangesDuringTheSessionReachXdebug() {
    engine->ToggleBreakpoint(11, script);
    startPhp();
    waitForBreakAt(11);

    engine->ToggleBreakpoint(13, script);
    const int serial = engine->Breakpoints().last().Serial;
    QTRY_VERIFY_WITH_TIMEOUT(!engine->XdebugId(serial).isEmpty(), kWait);
    const QString firstId = engine->XdebugId(serial);
    // A line inserted above it in the editor: the breakpoint now means line 14 of the script
    // as it runs, so the run must stop there and not at 13.
    engine->ShiftBreakpoints(13, 1, true, script);
    QTRY_VERIFY_WITH_TIMEOUT(
        !engine->XdebugId(serial).isEmpty() && engine->XdebugId(serial) != firstId, kWait);
    QCOMPARE(engine->Breakpoints().last().Line, 14);
    engine->Run();
    waitForBreakAt(14);

    QVERIFY(engine->CanRunToCursor(16, QStringLiteral("$last = 4;"), script));
    engine->RunToCursor(16, script);
    waitForBreakAt(16);
    stop();
  }

  void oneAtATimeASecondScriptWaits() {
    server->SetMultipleSessions(false);
    engine->ToggleBreakpoint(13, script);
    startPhp();
    waitForBreakAt(13);
    startPhp();
    QTRY_COMPARE_WITH_TIMEOUT(server->WaitingConnections(), 1, kWait);
    QCOMPARE(engine->Sessions().size(), 1);

    // The second session may reach its break while the first one's end is awaited.
    const int contextsOfFirst = contexts;
    engine->StopSession();
    waitForBreakAt(13, contextsOfFirst);
    QCOMPARE(server->WaitingConnections(), 0);
    QCOMPARE(engine->Sessions().size(), 1);
    QCOMPARE(engine->Sessions().first().Number, 2);
    stop();
  }

  void twoScriptsAreDebuggedAtOnce() {
    engine->ToggleBreakpoint(13, script);
    QSignalSpy sessionsChanged(engine.get(), &TIDEDebugger::OnSessionsChange);
    startPhp();
    waitForBreakAt(13);
    // The second one runs to its own break while the first waits at its own.
    startPhp();
    QTRY_VERIFY_WITH_TIMEOUT(
        engine->Sessions().size() == 2 && engine->Sessions().last().State == dsBreak, kWait);
    const TSessionInfo second = engine->Sessions().last();
    QCOMPARE(second.Number, 2);
    QCOMPARE(second.Script, script);
    QCOMPARE(second.Line, 13);
    QVERIFY(!second.Selected);
    QVERIFY(engine->Sessions().first().Selected);
    QVERIFY(sessionsChanged.size() >= 2);

    // Selected, it shows its break: its variables are asked anew.
    const int contextsOfFirst = contexts;
    engine->SelectSession(2);
    QVERIFY(engine->Sessions().last().Selected);
    waitForBreakAt(13, contextsOfFirst);
    QCOMPARE(find(context, "$sum")->Value(), QStringLiteral("6"));
    engine->StepOver();
    waitForBreakAt(14);
    QCOMPARE(engine->Sessions().first().State, dsBreak);  // the first one did not move

    // A breakpoint set now reaches both.
    engine->ToggleBreakpoint(16, script);
    engine->Run();
    waitForBreakAt(16);
    QCOMPARE(engine->Sessions().size(), 2);

    // When the second one ends, the first one is shown again, still at its break.
    const int contextsOfSecond = contexts;
    engine->StopSession();
    QTRY_VERIFY_WITH_TIMEOUT(engine->Sessions().size() == 1, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(scripts.back()->Ended(), kWait);
    QVERIFY(scripts.back()->EndedNormally());
    QCOMPARE(engine->Sessions().first().Number, 1);
    waitForBreakAt(13, contextsOfSecond);
    QVERIFY(engine->Debugging());
    engine->Run();
    waitForBreakAt(16);
    stop();
  }

  void twoPageRequestsAreDebuggedAtOnce() {
    // PHP's built-in web server, as a page run starts it: two requests for the page, both
    // asking for a debug session, are both held at their breaks at the same time.
    const quint16 port = FreePort();
    TProcessCommand command;
    QString error;
    QVERIFY2(PhpServerCommand(php, QString(), port, QFileInfo(script).path(), &command, &error),
             qPrintable(error));
    TPhpServerThread web(command, TXdebugClient{QStringLiteral("127.0.0.1"), server->Port()});
    web.Start();
    QTRY_VERIFY_WITH_TIMEOUT(Accepting(port), kWait);
    engine->ToggleBreakpoint(13, script);
    const QByteArray page = "/test.php?XDEBUG_SESSION_START=QUENDRAL_DBGP";
    const std::unique_ptr<QTcpSocket> first = SendGet(port, page);
    QVERIFY(first);
    // The second asks once the first is held by its worker: a worker that is still free takes
    // it (one that takes both before it blocks would make them queue, as in any server with a
    // fixed number of workers).
    QTRY_VERIFY_WITH_TIMEOUT(
        engine->Sessions().size() == 1 && engine->Sessions().first().State == dsBreak, kWait);
    const std::unique_ptr<QTcpSocket> second = SendGet(port, page);
    QVERIFY(second);
    QTRY_VERIFY_WITH_TIMEOUT(engine->Sessions().size() == 2 &&
                                 engine->Sessions().first().State == dsBreak &&
                                 engine->Sessions().last().State == dsBreak,
                             kWait);
    for (const TSessionInfo& session : engine->Sessions()) {
      QCOMPARE(session.Script, script);
      QCOMPARE(session.Line, 13);
    }
    // Each runs on to its end when told; both pages are answered in full.
    engine->Run();
    QTRY_VERIFY_WITH_TIMEOUT(engine->Sessions().size() == 1, kWait);
    engine->Run();
    QTRY_VERIFY_WITH_TIMEOUT(!engine->Debugging(), kWait);
    QVERIFY(ReadAnswer(*first).endsWith("\r\n\r\n6\n"));
    QVERIFY(ReadAnswer(*second).endsWith("\r\n\r\n6\n"));
    web.Stop();
  }

 private:
  void startPhp() {
    scripts.push_back(std::make_unique<TDebuggedScript>());
    QVERIFY(scripts.back()->Start(php, script, server->Port()));
  }

  // Waits for a break at `line` whose context arrives after `contextsSeen` contexts (by
  // default: after the call).
  void waitForBreakAt(int line, int contextsSeen = -1) {
    // With 4 contexts seen so far, the default waits for a fifth. A caller passes an earlier count
    // when the awaited context may already have arrived.
    const int before = contextsSeen < 0 ? contexts : contextsSeen;
    // State and line alone could still describe the previous break, or one whose variables are yet
    // to come. The counter ensures that `context` belongs to this stop.
    QTRY_VERIFY_WITH_TIMEOUT(
        engine->IsInBreak() && engine->CurrentLine() == line && contexts > before, kWait);
  }

  // Ends the running session and waits for the engine to settle. Of the scripts, just the first
  // one started is checked for a normal end.
  void stop() {
    engine->StopSession();
    QTRY_COMPARE_WITH_TIMEOUT(engine->State(), dsStopped, kWait);
    QVERIFY(!engine->Debugging());
    const TDebuggedScript& first = *scripts.front();
    QTRY_VERIFY_WITH_TIMEOUT(first.Ended(), kWait);
    QVERIFY(first.EndedNormally());
  }

  QString php;
  QTemporaryDir folder;
  QString script;
  std::unique_ptr<TIDEDebugger> engine;
  std::unique_ptr<TBreakInspector> inspector;
  std::unique_ptr<TDebugServer> server;
  QList<TxProperty> context;
  // Never reset between tests, so only differences between two readings mean anything.
  int contexts = 0;
  std::vector<std::unique_ptr<TDebuggedScript>> scripts;
};

// No window is needed, but the application object is, since sockets and signals depend on its
// event loop.
QTEST_GUILESS_MAIN(TestDebugSession)
#include "tst_debug_session.moc"
