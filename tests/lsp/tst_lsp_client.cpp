// The client's protocol work against the scripted server (scripted_lsp_server.cpp), which
// stands in for a real one where a real one cannot be made to misbehave on purpose: framing
// cut anywhere, unanswered and late answers, crashes, a malformed header. What the client sends
// is read back from the server's record of it.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "base/path_helpers.h"
#include "lsp/lsp_client.h"
#include "support/test_environment.h"

namespace {

// The ceiling of every wait below, not a delay: the waits poll and go on as soon as their
// condition holds, so a large value costs time only when a test fails.
constexpr int kTimeoutMs = 60000;

// Names a recorded message so that both kinds can be listed and looked up together. A message
// without a method is an answer to one of the server's own requests: id 1004 becomes "answer
// 1004", which ReceivedOf finds as it finds a method. A missing or non-numeric id counts as 0.
QString Method(const QJsonObject& message) {
  const QString method = message.value(QLatin1String("method")).toString();
  if (!method.isEmpty()) return method;
  return QStringLiteral("answer %1").arg(message.value(QLatin1String("id")).toInt());
}

}  // namespace

// QtTest runs all the slots on one object, so init and cleanup must renew the fields around each
// test. A test builds the client with Make, drives it through its public calls and then checks two
// sides: what the client reports by state, signals and callbacks, and what reached the server,
// read from the record file. The object itself is the context given with most callbacks.
class TstLspClient : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void startsInitializesAndStops();
  void queuesWhatComesBeforeReady();
  void countsInUtf16AndKeepsTheTextForARestart_data();
  void countsInUtf16AndKeepsTheTextForARestart();
  void readsMessagesCutAnywhere_data();
  void readsMessagesCutAnywhere();
  void dropsCancelledSupersededAndOrphanedAnswers();
  void workspaceSymbolsWaitForTheIndex();
  void answersTheServersRequests();
  void restartsABoundedNumberOfTimes_data();
  void restartsABoundedNumberOfTimes();
  void failsWhenTheServerCannotStart_data();
  void failsWhenTheServerCannotStart();
  void destructionEndsTheServer();

 private:
  // A client of the scripted server with `arguments`, in the test's folder, recording there.
  void Make(const QStringList& arguments);
  bool StartAndWait();
  QList<QJsonObject> Received() const;
  QStringList ReceivedMethods() const;
  QList<QJsonObject> ReceivedOf(const QString& method) const;
  QString Document(const QString& name) const { return dir_->filePath(name); }

  // Declared before the client and the spy, so that it would also be destroyed after them: the
  // server records into this folder.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TLspClient> client_;
  std::unique_ptr<QSignalSpy> messages_;
  // One file for the whole test. A restarted server adds to it, so counts such as two "initialize"
  // cover every server the test has had.
  QString record_;
};

void TstLspClient::init() {
  FreshConfigDir();
  dir_ = std::make_unique<QTemporaryDir>();
  // A failure here makes QtTest skip the test itself, so no test runs without its folder.
  QVERIFY(dir_->isValid());
  // CTest gives each test a cache folder of its own; one run by hand must not use the user's.
  if (!qEnvironmentVariableIsSet("XDG_CACHE_HOME"))
    qputenv("XDG_CACHE_HOME", dir_->filePath(QStringLiteral(".cache")).toLocal8Bit());
  record_ = dir_->filePath(QStringLiteral("received.jsonl"));
}

// The order matters: the spy goes before the client it watches, and the folder goes last because
// ending the server still adds messages to the record in it.
void TstLspClient::cleanup() {
  messages_.reset();
  client_.reset();
  dir_.reset();
}

// Only builds the client; no server runs until Start, which lets a test add spies or queue
// requests first. The test's folder is also the workspace root that the client reports to the
// server.
void TstLspClient::Make(const QStringList& arguments) {
  QStringList command{QStringLiteral(SCRIPTED_LSP_SERVER), QStringLiteral("--record"), record_};
  command += arguments;
  client_ = std::make_unique<TLspClient>(command, dir_->path());
  messages_ = std::make_unique<QSignalSpy>(client_.get(), &TLspClient::message);
}

// The wait runs the event loop, without which the client would get neither the server's output nor
// its process signals. False means that Ready was not reached in time.
bool TstLspClient::StartAndWait() {
  client_->Start();
  return QTest::qWaitFor([&] { return client_->State() == TLspClient::TState::Ready; }, kTimeoutMs);
}

// Reads the whole file anew at each call, so it can stand inside the QTRY macros and see what was
// added since the last poll.
QList<QJsonObject> TstLspClient::Received() const {
  QList<QJsonObject> messages;
  QFile file(record_);
  // Before the server's first record there may be no file. An empty list then lets a poll go on
  // instead of failing.
  if (!file.open(QIODevice::ReadOnly)) return messages;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (!line.isEmpty()) messages.append(QJsonDocument::fromJson(line).object());
  return messages;
}

// Keeps the order of the record, which is what the tests of sending order compare.
QStringList TstLspClient::ReceivedMethods() const {
  QStringList methods;
  for (const QJsonObject& message : Received()) methods.append(Method(message));
  return methods;
}

QList<QJsonObject> TstLspClient::ReceivedOf(const QString& method) const {
  QList<QJsonObject> found;
  for (const QJsonObject& message : Received())
    if (Method(message) == method) found.append(message);
  return found;
}

// One full life of a client: the handshake and what it declares, an orderly stop, then a second
// start of the same object.
void TstLspClient::startsInitializesAndStops() {
  Make({});
  // Made before Start, so that the change to Starting is counted too.
  QSignalSpy states(client_.get(), &TLspClient::stateChanged);
  QCOMPARE(client_->State(), TLspClient::TState::NotStarted);
  QVERIFY(StartAndWait());
  QVERIFY(client_->Supports(QStringLiteral("completion")));
  QVERIFY(client_->Supports(QStringLiteral("hover")));
  QVERIFY(!client_->Supports(QStringLiteral("references")));          // the server said false
  QVERIFY(!client_->Supports(QStringLiteral("documentFormatting")));  // it said nothing
  QCOMPARE(client_->CompletionTriggers(), (QStringList{">", "$"}));
  QCOMPARE(client_->SignatureTriggers(), (QStringList{"(", ","}));

  // value(0) gives an empty object when nothing was recorded, so the comparisons below fail with a
  // message where an index would be out of range.
  const QJsonObject params = ReceivedOf(QStringLiteral("initialize")).value(0)["params"].toObject();
  const QString root = PathToFileUri(dir_->path());
  QCOMPARE(params["rootUri"].toString(), root);
  QCOMPARE(params["workspaceFolders"][0]["uri"].toString(), root);
  QCOMPARE(params["processId"].toInteger(), QCoreApplication::applicationPid());
  QCOMPARE(params["clientInfo"]["name"].toString(), QStringLiteral("Talvenix"));
  const QJsonObject textDocument = params["capabilities"]["textDocument"].toObject();
  QVERIFY(textDocument["signatureHelp"]["signatureInformation"]["parameterInformation"]
                      ["labelOffsetSupport"]
                          .toBool());
  QVERIFY(textDocument["documentSymbol"]["hierarchicalDocumentSymbolSupport"].toBool());
  QCOMPARE(textDocument["hover"]["contentFormat"].toArray().size(), 2);
  // Only the presence of these entries is checked; the message names the one that is missing.
  for (const char* feature : {"completion", "definition", "references", "publishDiagnostics",
                              "formatting", "rangeFormatting"})
    QVERIFY2(textDocument.contains(QLatin1String(feature)), feature);
  // The server's index goes below the program's cache folder, which the test points at its own.
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  // The fallback path makes an unset variable fail the check. With an empty fallback startsWith
  // would hold for any path.
  QVERIFY(cache.startsWith(qEnvironmentVariable("XDG_CACHE_HOME", QStringLiteral("/nowhere"))));
  for (const char* option : {"storagePath", "globalStoragePath"}) {
    const QString folder = params["initializationOptions"][QLatin1String(option)].toString();
    // The added slash demands a folder inside the cache: for a cache at /x/app, a sibling /x/app2
    // would otherwise pass.
    QVERIFY2(folder.startsWith(cache + QLatin1Char('/')), qPrintable(folder));
    QVERIFY(QFileInfo(folder).isDir());
  }

  // Read while the server runs, because the check after the stop needs the id of a process that is
  // gone by then.
  const qint64 pid = client_->ServerProcessId();
  QVERIFY(pid > 0);
  client_->Stop();
  // Stop returns before the server has ended; the rest of the shutdown needs the event loop, which
  // the next wait runs.
  QCOMPARE(client_->State(), TLspClient::TState::Stopping);
  QTRY_COMPARE_WITH_TIMEOUT(client_->State(), TLspClient::TState::Stopped, kTimeoutMs);
  // The whole list is compared, so this also shows that nothing else was sent and that shutdown
  // came before exit.
  QCOMPARE(ReceivedMethods(), (QStringList{"initialize", "initialized", "shutdown", "exit"}));
  QCOMPARE(states.size(), 4);  // Starting, Ready, Stopping, Stopped
  QVERIFY(!QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
  // A stop that was asked for is not reported to the user, unlike the crashes tested below.
  QVERIFY(messages_->isEmpty());

  // Started again, it gives the new server the document it kept while stopped.
  const QString path = Document(QStringLiteral("kept.php"));
  client_->OpenDocument(path, QStringLiteral("php"), QStringLiteral("one"));
  // Character 3 is the end of "one", so the kept text becomes "one two". With no server running,
  // the change must go into that text.
  client_->ChangeDocument(path, {{0, 3}, {0, 3}}, QStringLiteral(" two"));
  QVERIFY(StartAndWait());
  QTRY_COMPARE_WITH_TIMEOUT(ReceivedOf(QStringLiteral("textDocument/didOpen")).size(), 1,
                            kTimeoutMs);
  QCOMPARE(ReceivedOf(QStringLiteral("textDocument/didOpen"))
               .at(0)["params"]["textDocument"]["text"]
               .toString(),
           QStringLiteral("one two"));
  // The text in didOpen already holds the change; sending it as well would apply it twice on the
  // server.
  QVERIFY(ReceivedOf(QStringLiteral("textDocument/didChange")).isEmpty());
}

// Calls made before Start and while Starting must reach the server after the handshake, in the
// order they were made.
void TstLspClient::queuesWhatComesBeforeReady() {
  Make({});
  const QString path = Document(QStringLiteral("a.php"));
  client_->OpenDocument(path, QStringLiteral("php"), QStringLiteral("ab"));
  // Before the first start the open and the change are queued as two messages, not folded into one
  // text as after a stop in the test above.
  client_->ChangeDocument(path, {{0, 1}, {0, 1}}, QStringLiteral("X"));
  QString label;
  // The scripted server labels its first item with the position asked for, so "0:2" shows that
  // this very request was answered. The value(0) keeps an empty list from being indexed.
  client_->Completion(path, {0, 2}, this,
                      [&](const TLspCompletionList& list) { label = list.items.value(0).label; });
  client_->Start();
  QCOMPARE(client_->State(), TLspClient::TState::Starting);
  // Called in the Starting state, after the other three, so it has to come last in the record.
  client_->SaveDocument(path);
  QTRY_COMPARE_WITH_TIMEOUT(label, QStringLiteral("0:2"), kTimeoutMs);
  QTRY_COMPARE_WITH_TIMEOUT(
      ReceivedMethods(),
      (QStringList{"initialize", "initialized", "textDocument/didOpen", "textDocument/didChange",
                   "textDocument/completion", "textDocument/didSave"}),
      kTimeoutMs);
  const QJsonObject change =
      ReceivedOf(QStringLiteral("textDocument/didChange")).at(0)["params"].toObject();
  // Opening a document gives it version 1 and each change adds one.
  QCOMPARE(change["textDocument"]["version"].toInt(), 2);
  QCOMPARE(change["textDocument"]["uri"].toString(), PathToFileUri(path));
}

// In UTF-8 the three take 2, 3 and 4 bytes, in UTF-16 1, 1 and 2 units. Counting bytes would fail
// in every row, counting whole characters in the last one.
void TstLspClient::countsInUtf16AndKeepsTheTextForARestart_data() {
  QTest::addColumn<QString>("character");
  QTest::newRow("é, one unit") << QStringLiteral("é");
  QTest::newRow("€, one unit") << QStringLiteral("€");
  QTest::newRow("😀, two units") << QStringLiteral("😀");
}

// Checks the positions twice: as sent in the changes, and as applied to the client's own copy,
// which is seen only when a restarted server is given that copy.
void TstLspClient::countsInUtf16AndKeepsTheTextForARestart() {
  QFETCH(QString, character);
  Make({QStringLiteral("--crash-at"), QStringLiteral("textDocument/hover"),
        QStringLiteral("--once"), Document(QStringLiteral("crashed"))});
  QVERIFY(StartAndWait());
  const QString path = Document(QStringLiteral("a.php"));
  const QString closed = Document(QStringLiteral("closed.php"));
  client_->OpenDocument(path, QStringLiteral("php"),
                        QStringLiteral("a") + character + "b\nz" + character);
  client_->OpenDocument(closed, QStringLiteral("php"), QStringLiteral("gone"));
  // Closed before the crash, so the new server must not hear of it.
  client_->CloseDocument(closed);
  // "b" follows the character: it starts where the character's UTF-16 units end.
  const int b = 1 + int(character.size());
  // Replaces "b" by the character and "c", so the first line ends up as "a", the character twice
  // and "c".
  client_->ChangeDocument(path, {{0, b}, {0, b + 1}}, character + QStringLiteral("c"));
  // The second line is "z" and the character, so its end is at the same number b, and the "!" is
  // appended there.
  client_->ChangeDocument(path, {{1, b}, {1, b}}, QStringLiteral("!"));
  // Both changes must have arrived before the crash is provoked, or the counts further down would
  // depend on timing.
  QTRY_COMPARE_WITH_TIMEOUT(ReceivedOf(QStringLiteral("textDocument/didChange")).size(), 2,
                            kTimeoutMs);
  const QJsonObject first = ReceivedOf(QStringLiteral("textDocument/didChange"))
                                .at(0)["params"]["contentChanges"][0]
                                .toObject();
  QCOMPARE(first["range"]["start"]["character"].toInt(), b);
  QCOMPARE(first["range"]["end"]["character"].toInt(), b + 1);
  QCOMPARE(first["text"].toString(), character + QStringLiteral("c"));

  // The server crashes at the hover: the hover gets nothing, the server is started again and
  // given the open document's text as the changes made it.
  bool answered = false;
  client_->Hover(path, {0, 0}, this, [&](const TLspHover& hover) {
    answered = true;
    // QVERIFY returns from the callback alone, so the flag is set before it.
    QVERIFY(hover.text.isEmpty());
  });
  QTRY_VERIFY_WITH_TIMEOUT(answered, kTimeoutMs);
  QTRY_COMPARE_WITH_TIMEOUT(ReceivedOf(QStringLiteral("initialize")).size(), 2, kTimeoutMs);
  QTRY_COMPARE_WITH_TIMEOUT(client_->State(), TLspClient::TState::Ready, kTimeoutMs);
  // Two opens went to the first server and one to the second, which leaves the closed document
  // out. The last one recorded is therefore the reopening.
  QTRY_COMPARE_WITH_TIMEOUT(ReceivedOf(QStringLiteral("textDocument/didOpen")).size(), 3,
                            kTimeoutMs);
  const QJsonObject reopened = ReceivedOf(QStringLiteral("textDocument/didOpen"))
                                   .constLast()["params"]["textDocument"]
                                   .toObject();
  QCOMPARE(reopened["uri"].toString(), PathToFileUri(path));
  QCOMPARE(reopened["text"].toString(),
           QStringLiteral("a") + character + character + "c\nz" + character + "!");
  // Version 1 at the open plus two changes. The number goes on over the restart and does not begin
  // again at 1.
  QCOMPARE(reopened["version"].toInt(), 3);
  QCOMPARE(messages_->size(), 1);
  QVERIFY2(messages_->at(0).at(0).toString().contains(QLatin1String("(1 of 3)")),
           qPrintable(messages_->at(0).at(0).toString()));
  QVERIFY(client_->IsOpen(path));
  QVERIFY(!client_->IsOpen(closed));
}

void TstLspClient::readsMessagesCutAnywhere_data() {
  QTest::addColumn<QString>("mode");
  QTest::newRow("a byte per write") << QStringLiteral("--split");
  QTest::newRow("several in one write") << QStringLiteral("--coalesce");
}

// The server writes its output either byte by byte or with several messages together; the client
// must get the same answers and diagnostics from both.
void TstLspClient::readsMessagesCutAnywhere() {
  QFETCH(QString, mode);
  Make({mode, QStringLiteral("--diagnose")});
  QSignalSpy published(client_.get(), &TLspClient::diagnosticsPublished);
  QVERIFY(StartAndWait());
  // The space and the characters outside ASCII have to survive the way into a file URI and back,
  // since the published path is compared with this one.
  const QString path = Document(QStringLiteral("é 😀.php"));
  client_->OpenDocument(path, QStringLiteral("php"), QStringLiteral("<?php"));
  QString label;
  client_->Completion(path, {0, 5}, this,
                      [&](const TLspCompletionList& list) { label = list.items.value(0).label; });
  QTRY_COMPARE_WITH_TIMEOUT(label, QStringLiteral("0:5"), kTimeoutMs);
  QTRY_COMPARE_WITH_TIMEOUT(published.size(), 1, kTimeoutMs);
  QCOMPARE(published[0][0].toString(), path);
  const QList<TLspDiagnostic> diagnostics = published[0][1].value<QList<TLspDiagnostic>>();
  QCOMPARE(diagnostics.size(), 1);
  QCOMPARE(diagnostics[0].range, (TLspRange{{0, 1}, {0, 4}}));
  QCOMPARE(diagnostics[0].severity, TLspSeverity::Warning);
  QCOMPARE(diagnostics[0].message, QStringLiteral("scripted diagnostic"));
  QCOMPARE(diagnostics[0].code, QStringLiteral("42"));
  // A framing error would have been reported here, as in the malformed header row of the restart
  // test.
  QVERIFY(messages_->isEmpty());
}

// The completions work in pairs, the second of each releasing both answers: first with second,
// third with orphan, fifth with sixth. Only an answer still wanted may run its callback.
void TstLspClient::dropsCancelledSupersededAndOrphanedAnswers() {
  // The server holds each completion answer until the next completion request, then answers
  // both: every earlier answer comes after the client gave it up.
  Make({QStringLiteral("--late"), QStringLiteral("textDocument/completion")});
  QVERIFY(StartAndWait());
  const QString a = Document(QStringLiteral("a.php"));
  const QString b = Document(QStringLiteral("b.php"));
  QStringList ran;
  const auto note = [&](const QString& name) {
    // The name is captured by value because the callback outlives the call that makes it; the list
    // is shared by reference and shows the order of the answers.
    return [&ran, name](const TLspCompletionList& list) {
      ran.append(name + QLatin1Char('=') + list.items.value(0).label);
    };
  };

  // Superseded: a second completion for the same document.
  const TLspClient::TRequestId first = client_->Completion(a, {0, 1}, this, note("first"));
  client_->Completion(a, {0, 2}, this, note("second"));
  QTRY_COMPARE_WITH_TIMEOUT(ran, QStringList{"second=0:2"}, kTimeoutMs);

  // Cancelled by the caller.
  const TLspClient::TRequestId third = client_->Completion(b, {0, 3}, this, note("third"));
  client_->Cancel(third);
  // Its context gone before the answer.
  auto context = std::make_unique<QObject>();
  client_->Completion(a, {0, 4}, context.get(), note("orphan"));
  // No event loop has run since the request, so its answer cannot have been delivered yet.
  context.reset();
  client_->Completion(b, {0, 5}, this, note("fifth"));
  // A third document, because another completion for b would supersede the fifth.
  client_->Completion(Document(QStringLiteral("c.php")), {0, 6}, this, note("sixth"));
  QTRY_COMPARE_WITH_TIMEOUT(ran, (QStringList{"second=0:2", "fifth=0:5", "sixth=0:6"}), kTimeoutMs);

  QStringList cancelled;
  for (const QJsonObject& message : ReceivedOf(QStringLiteral("$/cancelRequest")))
    cancelled.append(QString::number(message["params"]["id"].toInt()));
  // The ids the client returns are the ones it sends. The orphan is missing here: losing the
  // context drops the answer without telling the server.
  QCOMPARE(cancelled, (QStringList{QString::number(first), QString::number(third)}));
  // Each cancel went out before the request that came after it.
  const QStringList methods = ReceivedMethods();
  // indexOf finds the first of each, so the cancel stands directly behind the first completion and
  // thus ahead of the second.
  QCOMPARE(methods.indexOf(QStringLiteral("$/cancelRequest")),
           methods.indexOf(QStringLiteral("textDocument/completion")) + 1);
  QVERIFY(messages_->isEmpty());
}

// intelephense answers a workspace/symbol asked while it indexes from the unfinished index, and
// keeps that answer for the query: the client holds such requests until the index is done.
void TstLspClient::workspaceSymbolsWaitForTheIndex() {
  Make({QStringLiteral("--indexing")});
  QVERIFY(StartAndWait());
  bool symbols = false;
  client_->WorkspaceSymbols(QStringLiteral("Cart"), this,
                            [&](const QList<TLspSymbol>&) { symbols = true; });
  // Other requests go on meanwhile.
  bool definition = false;
  const QString path = Document(QStringLiteral("a.php"));
  client_->Definition(path, {0, 0}, this, [&](const QList<TLspLocation>&) { definition = true; });
  // The definition was asked after the symbols, so once it is answered a symbol request that had
  // not been held back would already be in the record.
  QTRY_VERIFY_WITH_TIMEOUT(definition, kTimeoutMs);
  QVERIFY(!symbols);
  QVERIFY(ReceivedOf(QStringLiteral("workspace/symbol")).isEmpty());

  client_->OpenDocument(path, QStringLiteral("php"), QStringLiteral("<?php\n"));  // ends it
  QTRY_VERIFY_WITH_TIMEOUT(symbols, kTimeoutMs);
  const QStringList methods = ReceivedMethods();
  QVERIFY(methods.indexOf(QStringLiteral("workspace/symbol")) >
          methods.indexOf(QStringLiteral("textDocument/didOpen")));
}

// The server asks with ids 1000 to 1004, and the client's answers are found in the record by those
// ids.
void TstLspClient::answersTheServersRequests() {
  Make({QStringLiteral("--ask-client")});
  QVERIFY(StartAndWait());
  QTRY_COMPARE_WITH_TIMEOUT(ReceivedOf(QStringLiteral("answer 1004")).size(), 1, kTimeoutMs);
  // Takes the first match without checking that there is one, so use it only for answers known to
  // have arrived.
  const auto answer = [&](int id) -> const QJsonObject {
    return ReceivedOf(QStringLiteral("answer %1").arg(id))[0];
  };
  QCOMPARE(answer(1000)["result"].toArray(), (QJsonArray{QJsonValue::Null, QJsonValue::Null}));
  for (int id : {1001, 1002}) {
    // JSON-RPC requires a result member in a successful answer, even when its value is null.
    QVERIFY(answer(id).contains(QLatin1String("result")));
    QVERIFY(answer(id)["result"].isNull());
  }
  QCOMPARE(answer(1003)["result"][0]["uri"].toString(), PathToFileUri(dir_->path()));
  // JSON-RPC's code for a method that is not known. Such an answer carries an error in place of a
  // result, never both.
  QCOMPARE(answer(1004)["error"]["code"].toInt(), -32601);
  QVERIFY(!answer(1004).contains(QLatin1String("result")));
  // window/showMessage is for the user; an ordinary log line is not.
  QTRY_COMPARE_WITH_TIMEOUT(messages_->size(), 1, kTimeoutMs);
  QVERIFY(messages_->at(0).at(0).toString().contains(QLatin1String("scripted news")));
}

void TstLspClient::restartsABoundedNumberOfTimes_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("why");
  QTest::newRow("crash") << QStringList{"--crash-at", "initialize"} << "exit code 3";
  // Here the handshake gets through each time, yet the restarts still run out: a completed start
  // does not by itself give a fresh count.
  QTest::newRow("crash soon after every start")
      << QStringList{"--crash-at", "initialized"} << "exit code 3";
  // A stream that cannot be read is treated like a crash: it takes up a restart and is reported
  // with its own reason.
  QTest::newRow("malformed header") << QStringList{"--malformed"} << "invalid Content-Length";
}

void TstLspClient::restartsABoundedNumberOfTimes() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, why);
  Make(arguments);
  QSignalSpy states(client_.get(), &TLspClient::stateChanged);
  const QString path = Document(QStringLiteral("a.php"));
  bool answered = false;
  // Asked before Start, with a callback that must run even though no server ever answers it.
  client_->Completion(path, {0, 0}, this, [&](const TLspCompletionList& list) {
    answered = true;
    QVERIFY(list.items.isEmpty());
  });
  client_->Start();
  QTRY_COMPARE_WITH_TIMEOUT(client_->State(), TLspClient::TState::Failed, kTimeoutMs);
  // The first start and then each restart send one "initialize".
  QCOMPARE(ReceivedOf(QStringLiteral("initialize")).size(), TLspClient::kMaxRestarts + 1);
  // The request waited through the restarts and got nothing when there was no server left.
  QVERIFY(answered);
  // One message for each restart and a last one for giving up.
  QCOMPARE(messages_->size(), TLspClient::kMaxRestarts + 1);
  for (int i = 0; i < TLspClient::kMaxRestarts; ++i) {
    const QString line = messages_->at(i).at(0).toString();
    // Counts from 1, so the first message has "(1 of 3)". The 3 is written out, here and in the
    // crash test above, and has to follow the client's limit.
    QVERIFY2(line.contains(QStringLiteral("(%1 of 3)").arg(i + 1)), qPrintable(line));
    QVERIFY2(line.contains(why), qPrintable(line));
  }
  QVERIFY(messages_->last().at(0).toString().contains(QLatin1String("not started again")));
  QVERIFY(!states.isEmpty());

  // Failed for good: a request gets the empty value, later, and nothing is started.
  bool late = false;
  client_->Definition(path, {0, 0}, this,
                      [&](const QList<TLspLocation>& found) { late = found.isEmpty(); });
  // The callback must not run inside the call itself, so a caller can finish its own work before
  // the answer comes.
  QVERIFY(!late);
  QTRY_VERIFY_WITH_TIMEOUT(late, kTimeoutMs);
  QCOMPARE(client_->ServerProcessId(), 0);
}

// The second column is the text that the message to the user must contain.
void TstLspClient::failsWhenTheServerCannotStart_data() {
  QTest::addColumn<QStringList>("command");
  QTest::addColumn<QString>("said");
  QTest::newRow("no such program")
      << QStringList{"/nonexistent/lsp-server", "--stdio"} << "/nonexistent/lsp-server";
  QTest::newRow("no command") << QStringList{} << "No language server is configured";
}

void TstLspClient::failsWhenTheServerCannotStart() {
  QFETCH(QStringList, command);
  QFETCH(QString, said);
  // Built without Make, which would put the scripted server in front of the command; so the test
  // needs a spy of its own.
  client_ = std::make_unique<TLspClient>(command, dir_->path());
  QSignalSpy messages(client_.get(), &TLspClient::message);
  client_->Start();
  QTRY_COMPARE_WITH_TIMEOUT(client_->State(), TLspClient::TState::Failed, kTimeoutMs);
  // A single message means that a server that could not be started is not tried again, unlike one
  // that crashed.
  QCOMPARE(messages.size(), 1);
  QVERIFY2(messages[0][0].toString().contains(said), qPrintable(messages[0][0].toString()));
}

// Destroys a running client without calling Stop first.
void TstLspClient::destructionEndsTheServer() {
  Make({});
  QVERIFY(StartAndWait());
  const qint64 pid = client_->ServerProcessId();
  QVERIFY(pid > 0);
  // The folder stays until cleanup, so the record can still be read after the client is gone.
  client_.reset();
  // Ended and reaped: no process, not even a zombie, holds the id.
  QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/%1").arg(pid)), kTimeoutMs);
  // The same farewell as after Stop: destruction does not just kill the process.
  QCOMPARE(ReceivedMethods(), (QStringList{"initialize", "initialized", "shutdown", "exit"}));
}

// A main without a GUI application, which needs no display but still has the event loop that the
// waits depend on.
QTEST_GUILESS_MAIN(TstLspClient)
#include "tst_lsp_client.moc"
