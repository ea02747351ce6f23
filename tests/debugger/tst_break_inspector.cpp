/*
 * Runs real php scripts under Xdebug and checks what the inspector shows at a break. For each test
 * init() builds an engine, an inspector on it and a server on a free local port; php then connects
 * to that server, and the engine's breakpoints stop it. Answers arrive through the event loop, so
 * helpers create a signal spy, give a command and wait for `inspected` before values are read.
 * Checks made without a wait cover what happens directly in the call. cleanup() ends php and takes
 * the objects down in reverse.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "debugger/break_inspector.h"
#include "debugger/debug_server.h"
#include "debugger/ide_debugger.h"
#include "running/php_cli_runner.h"
#include "support/http_get.h"
#include "support/test_environment.h"

namespace {

// Generous: php with Xdebug starts slowly on a loaded machine, and a wait ends as soon as it holds.
constexpr int kWait = 30000;

// Line numbers matter: the tests break at line 3, three calls deep.
const char kScript[] =
    "<?php\n"                          // 1
    "function inner($x) {\n"           // 2
    "    $y = $x * 2;\n"               // 3
    "    return [$y, \"r\"];\n"        // 4
    "}\n"                              // 5
    "function middle($m) {\n"          // 6
    "    $r = inner($m + 1);\n"        // 7
    "    return $r;\n"                 // 8
    "}\n"                              // 9
    "const LIMIT = 10;\n"              // 10
    "$a = 1;\n"                        // 11
    "$s = str_repeat(\"x\", 3000);\n"  // 12
    "$res = middle(5);\n"              // 13
    "echo \"a=$a\\n\";\n";             // 14

// The break is inside a function, where superglobals are not among the locals.
const char kPage[] =
    "<?php\n"
    "function show() {\n"
    "    $q = $_GET['q'] ?? '';\n"  // 3
    "    return \"q=$q\";\n"
    "}\n"
    "echo show();\n";

// The pointer leads into the given list and is good only while that list is unchanged. It is null
// when no property has the name.
const TxProperty* Find(const QList<TxProperty>& properties, const QString& name) {
  for (const TxProperty& property : properties) {
    if (property.Name() == name) return &property;
  }
  return nullptr;
}

}  // namespace

// The inspector against Debian's php with Xdebug on 127.0.0.1: what a break shows and what the
// user asks about it.
class TestBreakInspector : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    php = QStandardPaths::findExecutable(QStringLiteral("php"));
    // A skip here, before the first test, skips the whole class, since each break needs a real
    // php.
    if (php.isEmpty()) QSKIP("php is not installed");
    QVERIFY(folder.isValid());
    script = folder.filePath(QStringLiteral("inspect.php"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is closed when `file` goes out of scope, so php later reads the complete script.
    file.write(kScript);
  }

  void init() {
    engine = std::make_unique<TIDEDebugger>();
    // The first limit is how many children come at once, the last the length at which values are
    // cut; the tests on pages and long strings rely on 128 and 2048.
    engine->SetLimits({128, 1, 2048});
    inspector = std::make_unique<TBreakInspector>(engine.get());
    server = std::make_unique<TDebugServer>(engine.get());
    // Port 0 lets the system choose a free port. debugEnvironment() passes the chosen one to php,
    // so listening must come before php starts.
    QVERIFY(server->Listen(QHostAddress::LocalHost, 0));
  }

  // The inspector and the server hold plain pointers to the engine, so they go before it.
  void cleanup() {
    // Many tests end with php still held at a break, where it would never finish by itself. Tests
    // that start no php leave this null.
    if (process) {
      process->kill();
      process->waitForFinished();
    }
    process.reset();
    server.reset();
    inspector.reset();
    engine.reset();
  }

  void accessPaths_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("path");
    // A path only names a place: a variable or static member, then properties and fixed keys.
    // Whatever calls, computes or assigns is an expression instead.
    QTest::newRow("variable") << "$a" << true;
    QTest::newRow("this property") << "$this->items" << true;
    QTest::newRow("index") << "$this->items[2]" << true;
    QTest::newRow("quoted key") << "$_GET['q']" << true;
    QTest::newRow("double-quoted key") << "$a[\"k\"][-1]" << true;
    QTest::newRow("escaped quote") << "$a['it\\'s']" << true;
    QTest::newRow("UTF-8 name") << "$grüße" << true;
    QTest::newRow("static") << "\\App\\Config::$cache" << true;
    QTest::newRow("call") << "count($a)" << false;
    QTest::newRow("arithmetic") << "$a + 1" << false;
    QTest::newRow("assignment") << "$a = 1" << false;
    // The key depends on another variable, so it is not a fixed one even though it is quoted.
    QTest::newRow("interpolation") << "$a[\"$b\"]" << false;
    QTest::newRow("method") << "$o->m()" << false;
    QTest::newRow("variable variable") << "$$a" << false;
    QTest::newRow("empty") << "" << false;
  }
  void accessPaths() {
    QFETCH(QString, expression);
    QFETCH(bool, path);
    QCOMPARE(TBreakInspector::IsAccessPath(expression), path);
  }

  void framesAndTheirScopes() {
    startAtBreak();
    QCOMPARE(inspector->Frames().size(), 3);
    // Level 0 is the innermost call, and the line of an outer frame is the one where its call is
    // still running.
    const QStringList expected = {"inner@3", "middle@7", "{main}@13"};
    for (int level = 0; level < 3; ++level) {
      const TStackFrame& frame = inspector->Frames().at(level);
      QCOMPARE(QStringLiteral("%1@%2").arg(frame.where).arg(frame.line), expected[level]);
      QCOMPARE(frame.level, level);
      QCOMPARE(frame.fileName, script);
    }
    // This order gives the scope numbers used with variable(): 0 for locals, 1 for superglobals, 2
    // for constants.
    QCOMPARE(scopeNames(), QStringList({"Locals", "Superglobals", "User defined constants"}));
    QCOMPARE(variable(0, "$x")->Value(), QString("6"));
    QCOMPARE(variable(0, "$y")->type, QString("uninitialized"));
    QVERIFY(variable(1, "$_SERVER"));
    QCOMPARE(variable(2, "LIMIT")->Value(), QString("10"));

    // Each frame shows its own variables; a step comes back to the top frame.
    QSignalSpy selected(inspector.get(), &TBreakInspector::frameSelected);
    selectFrame(1);
    QCOMPARE(variable(0, "$m")->Value(), QString("5"));
    QVERIFY(!variable(0, "$x"));
    selectFrame(2);
    QCOMPARE(variable(0, "$a")->Value(), QString("1"));
    QCOMPARE(selected.size(), 2);
    // A level out of range is ignored, so the selection stays at 2 and there is no inspection to
    // wait for.
    inspector->SelectFrame(7);  // no such frame
    QCOMPARE(inspector->SelectedFrame(), 2);

    // Starts from frame 2 on purpose, so that the return to frame 0 is a visible change and is
    // signalled.
    step([this] { engine->StepOver(); });
    QCOMPARE(inspector->SelectedFrame(), 0);
    QCOMPARE(selected.last().first().toInt(), 0);
    QCOMPARE(inspector->Frames().first().line, 4);
    QCOMPARE(variable(0, "$y")->Value(), QString("12"));
  }

  void longStringsAreCutAndFetchedWhole() {
    startAtBreak();
    // $s belongs to the main script, which is two calls below the break.
    selectFrame(2);
    const TxProperty* s = variable(0, "$s");
    // The size is that of the whole string, even though the value was cut; the difference shows
    // that there is more to fetch.
    QCOMPARE(s->size, 3000);
    QCOMPARE(s->Value().size(), 2048);  // max_data
    QString whole;
    // The answer comes later, so `whole` has to outlive the wait below.
    inspector->FetchWholeValue(s->FullName(), 0, [&](const QString& value) { whole = value; });
    QTRY_COMPARE_WITH_TIMEOUT(whole.size(), 3000, kWait);
  }

  void evaluations_data() {
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("shown");  // the value, or the error text
    QTest::newRow("local") << 0 << "$x" << true << "6";
    QTest::newRow("of another frame") << 2 << "$a" << true << "1";
    QTest::newRow("expression") << 0 << "$x * 10 + 1" << true << "61";
    // PHP turns the escape into a real NUL. The length is given because the text would otherwise
    // end there: 2 bytes for "é", 1 for NUL and 3 for "€" make 6.
    QTest::newRow("UTF-8 and NUL")
        << 0 << "\"é\\0\" . \"€\"" << true << QString::fromUtf8("é\0€", 6);
    // An undefined variable is reported as an error, not shown as a null value.
    QTest::newRow("undefined") << 0 << "$nope" << false << "$nope is not defined here.";
    QTest::newRow("syntax error") << 0 << "$x +" << false
                                  << "Parse error: syntax error, unexpected token \";\"";
    QTest::newRow("exception") << 0 << "intdiv(1, 0)" << false
                               << "The expression failed: it threw an exception or an error.";
  }
  void evaluations() {
    QFETCH(int, frame);
    QFETCH(QString, expression);
    QFETCH(bool, ok);
    QFETCH(QString, shown);
    startAtBreak();
    // Frame 0 is selected at a break anyway, so only other frames need the switch and its wait.
    if (frame != 0) selectFrame(frame);
    std::optional<TEvaluation> result;
    inspector->Evaluate(expression, [&](const TEvaluation& evaluation) { result = evaluation; });
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), kWait);
    QCOMPARE(result->ok, ok);
    QCOMPARE(ok ? result->value.Value() : result->error, shown);
    QCOMPARE(result->expression, expression);
  }

  void watchExpressionsFollowTheSelectedFrame() {
    // Set before php runs, so the first break must already evaluate them. In inner() there is no
    // $a, and $x is 6, which makes the division by zero throw.
    inspector->SetWatchExpressions({"$a", "intdiv($x, 0)", "$nope"});
    startAtBreak();
    QCOMPARE(watchTexts(), QStringList({"$a is not defined here.",
                                        "The expression failed: it threw an exception or an error.",
                                        "$nope is not defined here."}));
    selectFrame(2);
    // eval runs in the top frame whatever frame is selected (Xdebug 3.2 has no depth for it).
    QCOMPARE(watchTexts().first(), QString("1"));

    QSignalSpy changed(inspector.get(), &TBreakInspector::watchesChanged);
    QSignalSpy stored(inspector.get(), &TBreakInspector::watchExpressionsChanged);
    inspector->AddWatchExpression("str_repeat('x', 2)");
    // The indices follow the list as it changes: after the addition it has four entries, index 2
    // is "$nope", and removing index 1 then takes out the division.
    inspector->EditWatchExpression(2, "LIMIT * 2");
    inspector->RemoveWatchExpression(1);
    // Each change to the list is signalled within its call, so this needs no wait; the values do,
    // as php has to compute them.
    QCOMPARE(stored.size(), 3);
    QCOMPARE(inspector->WatchExpressions(), QStringList({"$a", "LIMIT * 2", "str_repeat('x', 2)"}));
    QTRY_COMPARE_WITH_TIMEOUT(watchTexts(), QStringList({"1", "20", "xx"}), kWait);
    // A lower bound, because answers that arrive later may signal as well.
    QVERIFY(changed.size() >= 3);
  }

  void settingAValueChangesWhatTheScriptDoes() {
    startAtBreak();
    selectFrame(2);
    // An empty text means success, so the start value has to be something else to tell "no answer
    // yet" apart.
    QString error = "unanswered";
    QSignalSpy inspected(inspector.get(), &TBreakInspector::inspected);
    inspector->SetValue("$a", 0, "40 + 2", [&](const QString& reason) { error = reason; });
    QTRY_COMPARE_WITH_TIMEOUT(error, QString(), kWait);
    // A successful change leads to a new inspection, and only after it do the scopes hold the new
    // value.
    QTRY_VERIFY_WITH_TIMEOUT(!inspected.isEmpty(), kWait);
    QCOMPARE(variable(0, "$a")->Value(), QString("42"));

    error = "unanswered";
    inspector->SetValue("$a", 0, "4 +", [&](const QString& reason) { error = reason; });
    QTRY_VERIFY_WITH_TIMEOUT(error != "unanswered", kWait);
    QCOMPARE(error, QString("$a could not be set to 4 +; is the value a valid PHP expression?"));

    QSignalSpy output(engine.get(), &TIDEDebugger::OnStream);
    engine->Run();
    // This wait keeps the event loop running, which the debug connection needs while the script
    // finishes. QProcess's own blocking wait would not serve it.
    QTRY_COMPARE_WITH_TIMEOUT(process->state(), QProcess::NotRunning, kWait);
    // The script prints $a itself, so 42 proves that the running program was changed and not just
    // the display.
    QCOMPARE(process->readAllStandardOutput(), QByteArray("a=42\n"));
    // The same output, copied over DBGp.
    QTRY_COMPARE_WITH_TIMEOUT(output.size(), 1, kWait);
    QCOMPARE(output.first().first().toString(), QString("a=42\n"));
  }

  void stepOutShowsTheReturnValue() {
    startAtBreak();
    // Leaves inner() for middle(), so the value handed back is [12, "r"]: two children, the first
    // being 6 * 2.
    step([this] { engine->StepOut(); });
    QVERIFY(inspector->ReturnValue());
    QCOMPARE(inspector->ReturnValue()->numchildren, 2);
    QCOMPARE(inspector->ReturnValue()->Children.at(0).Value(), QString("12"));
    // Shown on its own, not among the locals.
    for (const TxProperty& local : inspector->Scopes().first().variables) {
      QVERIFY(!local.facet.contains("return_value"));
    }
    // A return value belongs to the one break right after the call; the next step clears it.
    step([this] { engine->StepOver(); });
    QVERIFY(!inspector->ReturnValue());
  }

  void theNextBreaksQuestionsGoWithTheStep() {
    startAtBreak();
    inspector->SetWatchExpressions({"$x + 1"});
    QTRY_COMPARE_WITH_TIMEOUT(watchTexts(), QStringList{"7"}, kWait);
    // No event is processed between this and the comparison, so it counts what is sent together
    // with the step: 1 + 1 + 3 scopes + 1 watch = 6.
    const int before = engine->TransactionCounter();
    QSignalSpy inspected(inspector.get(), &TBreakInspector::inspected);
    engine->StepOver();
    // step_over, then stack_get, one context_get per scope and the watch, before the break.
    QCOMPARE(engine->TransactionCounter(), before + 1 + 1 + int(scopeNames().size()) + 1);
    QTRY_VERIFY_WITH_TIMEOUT(!inspected.isEmpty(), kWait);
    QCOMPARE(engine->CurrentLine(), 4);
    QCOMPARE(inspector->Frames().first().line, 4);
    QCOMPARE(variable(0, "$y")->Value(), QString("12"));
    QCOMPARE(watchTexts(), QStringList{"7"});
  }

  void aWatchAddedWhileTheScriptRunsIsEvaluatedAtTheNextBreak() {
    startAtBreak();
    QSignalSpy inspected(inspector.get(), &TBreakInspector::inspected);
    engine->StepOver();
    inspector->AddWatchExpression("$y");  // before the break arrives
    QTRY_VERIFY_WITH_TIMEOUT(!inspected.isEmpty(), kWait);
    QCOMPARE(engine->CurrentLine(), 4);
    QCOMPARE(watchTexts(), QStringList{"12"});
  }

  void staleValuesAndTheEnd() {
    startAtBreak();
    inspector->SetWatchExpressions({"$x + 1"});
    QTRY_COMPARE_WITH_TIMEOUT(watchTexts(), QStringList{"7"}, kWait);
    QSignalSpy stale(inspector.get(), &TBreakInspector::valuesStale);
    QSignalSpy cleared(inspector.get(), &TBreakInspector::cleared);
    QSignalSpy inspected(inspector.get(), &TBreakInspector::inspected);
    std::optional<TEvaluation> late;
    // Evaluate and Run follow each other without the event loop, so the answer cannot be read in
    // between.
    inspector->Evaluate("$x", [&](const TEvaluation& evaluation) { late = evaluation; });
    engine->Run();  // before the answer: it belongs to a break that is gone
    // Values are marked stale within Run(), while `cleared` comes only once the session has ended.
    QCOMPARE(stale.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(cleared.size(), 1, kWait);
    // The callback of an outdated question is dropped, not called with an error.
    QVERIFY(!late);
    // The questions sent with the run found no break: the script ended as it would have.
    QVERIFY(inspected.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(process->state(), QProcess::NotRunning, kWait);
    QCOMPARE(process->readAllStandardOutput(), QByteArray("a=1\n"));
    QCOMPARE(process->exitCode(), 0);
    QVERIFY(inspector->Frames().isEmpty());
    QVERIFY(inspector->Scopes().isEmpty());
    std::optional<TEvaluation> outside;
    inspector->Evaluate("$x", [&](const TEvaluation& evaluation) { outside = evaluation; });
    // Outside a break the callback runs within the call, so the result can be read without a wait.
    QCOMPARE(outside->error, QString("The program is not at a break."));
  }

  void pagesOfChildren() {
    QFile more(folder.filePath(QStringLiteral("pages.php")));
    QVERIFY(more.open(QIODevice::WriteOnly));
    more.write("<?php\n$big = range(1, 300);\n$done = 1;\n");
    more.close();
    engine->ToggleBreakpoint(3, more.fileName());
    startPhp(more.fileName());
    QSignalSpy inspected(inspector.get(), &TBreakInspector::inspected);
    QTRY_VERIFY_WITH_TIMEOUT(!inspected.isEmpty(), kWait);
    const TxProperty* big = variable(0, "$big");
    QCOMPARE(big->numchildren, 300);
    QCOMPARE(big->Children.size(), 128);  // the first page; the rest come by page
    QList<TxProperty> page;
    inspector->FetchChildren("$big", 0, 2,
                             [&](const QList<TxProperty>& children) { page = children; });
    // Pages count from 0 and hold 128 children. Page 2 skips 256, which leaves 44, starting with
    // the value 257.
    QTRY_COMPARE_WITH_TIMEOUT(page.size(), 300 - 2 * 128, kWait);
    QCOMPARE(page.first().Value(), QString("257"));
    // A variable that is gone answers with an error: nothing arrives.
    bool answered = false;
    inspector->FetchChildren("$gone", 0, 0, [&](const QList<TxProperty>&) { answered = true; });
    QTRY_VERIFY_WITH_TIMEOUT(inspected.size() == 1, kWait);
    // A missing answer cannot be waited for directly. The refresh is sent after the request, so
    // once it is done the request for "$gone" has had its turn too.
    inspector->Refresh();
    QTRY_COMPARE_WITH_TIMEOUT(inspected.size(), 2, kWait);
    QVERIFY(!answered);
  }

  void aPageRequestShowsItsQuery() {
    QDir(folder.path()).mkdir(QStringLiteral("site"));
    QFile page(folder.filePath(QStringLiteral("site/page.php")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(kPage);
    page.close();
    // The break is on the line that reads the query, inside show(), so $_GET has to be found in
    // another scope.
    engine->ToggleBreakpoint(3, page.fileName());
    inspector->SetWatchExpressions({"$_GET['q']"});
    // PHP's own web server, debugging the request that asks for it.
    const quint16 port = FreePort();
    process = std::make_unique<QProcess>();
    process->setProcessEnvironment(debugEnvironment());
    process->start(php, {QStringLiteral("-S"), QStringLiteral("127.0.0.1:%1").arg(port),
                         QStringLiteral("-t"), folder.filePath(QStringLiteral("site"))});
    QVERIFY(process->waitForStarted());
    // A started process need not be listening yet, and a request sent too early would be refused.
    QTRY_VERIFY_WITH_TIMEOUT(Accepting(port), kWait);
    QSignalSpy inspected(inspector.get(), &TBreakInspector::inspected);
    // XDEBUG_SESSION_START makes Xdebug debug this request. The socket must stay open during the
    // break, since the page is answered only after the run goes on.
    const std::unique_ptr<QTcpSocket> request =
        SendGet(port, "/page.php?q=gr%C3%BC%C3%9Fe&XDEBUG_SESSION_START=QUENDRAL_DBGP");
    QVERIFY(request);
    QTRY_VERIFY_WITH_TIMEOUT(!inspected.isEmpty(), kWait);
    const TxProperty* get = variable(1, "$_GET");
    QVERIFY(get);
    // "gr%C3%BC%C3%9Fe" is "grüße" in UTF-8; it must be decoded by php and pass through the
    // debugger unharmed.
    QCOMPARE(Find(get->Children, "q")->Value(), QString("grüße"));
    QCOMPARE(watchTexts(), QStringList{"grüße"});
    engine->Run();
    // The page is finished only after the break is released, so the answer is read after debugging
    // has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!engine->Debugging(), kWait);
    const QByteArray answer = ReadAnswer(*request);
    QVERIFY2(answer.endsWith("q=grüße"), answer.constData());
  }

 private:
  // What the IDE gives a debug run: Xdebug connects to this test's server.
  QProcessEnvironment debugEnvironment() const {
    return XdebugEnvironment(QProcessEnvironment::systemEnvironment(),
                             {QStringLiteral("127.0.0.1"), server->Port()});
  }

  void startPhp(const QString& file) {
    process = std::make_unique<QProcess>();
    process->setProcessEnvironment(debugEnvironment());
    process->start(php, {file});
    QVERIFY(process->waitForStarted());
  }

  // Starts the script and waits until its break at line 3 is inspected.
  void startAtBreak() {
    // The breakpoint is set before php starts, so it is there when php connects and the short
    // script cannot run past it.
    engine->ToggleBreakpoint(3, script);
    QSignalSpy inspected(inspector.get(), &TBreakInspector::inspected);
    startPhp(script);
    QTRY_VERIFY_WITH_TIMEOUT(!inspected.isEmpty(), kWait);
    QCOMPARE(engine->CurrentLine(), 3);
  }

  void selectFrame(int level) {
    // The spy comes before the request, so a signal sent during the call is counted as well.
    QSignalSpy inspected(inspector.get(), &TBreakInspector::inspected);
    inspector->SelectFrame(level);
    // The selection changes at once, while the variables of that frame arrive with `inspected`.
    QCOMPARE(inspector->SelectedFrame(), level);
    QTRY_VERIFY_WITH_TIMEOUT(!inspected.isEmpty(), kWait);
  }

  template <typename Command>
  void step(Command command) {
    // A new spy for each step counts only the inspection this step causes, not that of the break
    // before.
    QSignalSpy inspected(inspector.get(), &TBreakInspector::inspected);
    command();
    QTRY_VERIFY_WITH_TIMEOUT(!inspected.isEmpty(), kWait);
  }

  QStringList scopeNames() const {
    QStringList names;
    for (const TScope& scope : inspector->Scopes()) names << scope.name;
    return names;
  }

  const TxProperty* variable(int scope, const QString& name) const {
    // The scope must exist, while an unknown name gives null. A new inspection may replace the
    // variables, so tests look them up again after each step.
    return Find(inspector->Scopes().at(scope).variables, name);
  }

  QStringList watchTexts() const {
    QStringList texts;
    for (const TEvaluation& watch : inspector->Watches()) {
      // The error text stands in for the value, so one list can check good and failed watches in
      // their order.
      texts << (watch.ok ? watch.value.Value() : watch.error);
    }
    return texts;
  }

  QString php;
  QTemporaryDir folder;
  QString script;
  // Declared so that destruction in reverse order matches cleanup(): php first, then the server
  // and the inspector, the engine last.
  std::unique_ptr<TIDEDebugger> engine;
  std::unique_ptr<TBreakInspector> inspector;
  std::unique_ptr<TDebugServer> server;
  std::unique_ptr<QProcess> process;
};

// No GUI is needed, but the core application this creates supplies the event loop for the sockets
// and processes.
QTEST_GUILESS_MAIN(TestBreakInspector)
#include "tst_break_inspector.moc"
