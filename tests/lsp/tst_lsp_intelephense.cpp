// The client against the real intelephense that ./build.sh installs into the build, on a small
// project of two files written into a temporary folder.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "lsp/language_server_command.h"
#include "lsp/lsp_client.h"
#include "support/test_environment.h"

namespace {

// Bounds one wait, not a whole test: a test that waits twice can take two of these before it
// fails.
constexpr int kTimeoutMs = 60000;

const char kGreeter[] = R"(<?php
class Greeter
{
    public function greet(string $name): string
    {
        return "Hello " . $name;
    }

    public function farewell(): string
    {
        return "Bye";
    }
}

function add_numbers(int $first, int $second): int
{
    return $first + $second;
}
)";

const char kUse[] = R"(<?php
$greeter = new Greeter();
$greeter->greet("x");
$sum = add_numbers(1, 2);
)";

// Asks with `ask` until the answer satisfies `good` (a server that is still indexing may
// answer with less at first) or the time is up; the last answer either way.
template <typename T>
T AskUntil(const std::function<void(QObject*, std::function<void(const T&)>)>& ask,
           const std::function<bool(const T&)>& good) {
  // Stays default-constructed if no answer comes, so callers check the result again after the loop
  // instead of taking a return for success.
  T last;
  // One deadline covers all the rounds: each wait gets just the time the earlier ones left.
  const QDeadlineTimer deadline(kTimeoutMs);
  while (!deadline.hasExpired()) {
    QObject context;  // an answer after the time is up goes nowhere
    bool answered = false;
    // Writes to locals of this round by reference, which is why the context object must not
    // outlive the round.
    ask(&context, [&](const T& value) {
      last = value;
      answered = true;
    });
    // Runs the event loop so that the answer can arrive. An unsuitable answer leads straight to
    // the next question, without a pause; running out of time ends the loop.
    if (!QTest::qWaitFor([&] { return answered; }, int(deadline.remainingTime()))) break;
    if (good(last)) break;
  }
  return last;
}

QStringList Labels(const TLspCompletionList& list) {
  QStringList labels;
  for (const TLspCompletionItem& item : list.items) labels.append(item.label);
  return labels;
}

// Compares the path as an exact string and the zero-based start line, and ignores the column.
// Expected paths must therefore be spelled the way project_.filePath() gives them.
bool Has(const QList<TLspLocation>& locations, const QString& path, int line) {
  return std::any_of(locations.cbegin(), locations.cend(), [&](const TLspLocation& location) {
    return location.path == path && location.range.start.line == line;
  });
}

}  // namespace

// Runs one language server for the whole class: initTestCase writes the project and starts the
// client, the tests put their questions through it, and cleanupTestCase ends it. A typical test
// writes and opens a document, repeats a question through AskUntil until the index has caught up,
// checks the last answer and closes the document again. Because client and folder are shared, a
// document left open or a changed Greeter.php would reach the tests that follow. The lookup of the
// server command needs no running client.
class TstLspIntelephense : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void completesTheMethodsOfAClassOfAnotherFile();
  void findsDefinitionAndReferencesAcrossFiles();
  void reportsAnUndefinedFunction();
  void helpsWithTheSignatureOfAUserFunction();
  void positionsAfterEmojiLandRight();
  void findsWorkspaceAndDocumentSymbols();
  void hoversAndFormats();
  void looksUpTheServerCommand_data();
  void looksUpTheServerCommand();

 private:
  QString Write(const QString& name, const QByteArray& text);
  QString Open(const QString& name, const QByteArray& text);

  // Declared before client_, so it is destroyed after it: the folder is still there while the
  // client shuts down.
  QTemporaryDir project_;
  std::unique_ptr<TLspClient> client_;
};

// Replaces a file of the same name. An empty result means failure, and a write that stored fewer
// bytes than given counts as one.
QString TstLspIntelephense::Write(const QString& name, const QByteArray& text) {
  const QString path = project_.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return QString();
  return path;
}

// Puts the same text on disk and into the client, so both agree when the server first sees the
// document. The caller closes it with CloseDocument; Greeter.php is opened by two tests, each of
// which closes it.
QString TstLspIntelephense::Open(const QString& name, const QByteArray& text) {
  const QString path = Write(name, text);
  client_->OpenDocument(path, QStringLiteral("php"), QString::fromUtf8(text));
  return path;
}

// If a check fails here, Qt Test skips the test functions but still calls cleanupTestCase.
void TstLspIntelephense::initTestCase() {
  FreshConfigDir();
  QVERIFY(project_.isValid());
  // CTest gives each test a cache folder of its own; one run by hand must not use the user's.
  if (!qEnvironmentVariableIsSet("XDG_CACHE_HOME"))
    qputenv("XDG_CACHE_HOME", project_.filePath(QStringLiteral(".cache")).toLocal8Bit());
  // Both files are on disk before the server starts. Later tests count on this when they ask about
  // Greeter without opening its file.
  QVERIFY(!Write(QStringLiteral("Greeter.php"), kGreeter).isEmpty());
  QVERIFY(!Write(QStringLiteral("use.php"), kUse).isEmpty());
  // An empty setting selects the installed server, the case that the "nothing configured" row
  // covers below.
  const QStringList command = LanguageServerCommand(QString());
  QVERIFY2(
      !command.isEmpty(),
      "intelephense is not installed: ./build.sh build installs it into build/language-server");
  client_ = std::make_unique<TLspClient>(command, project_.path());
  // Connected before Start() so that an early message is not missed; the first one becomes the
  // failure text if the client does not get ready.
  QSignalSpy messages(client_.get(), &TLspClient::message);
  client_->Start();
  // Waits for the end of Starting instead of for Ready, so a start that fails is reported at once
  // and not after the full timeout.
  QTRY_VERIFY_WITH_TIMEOUT(client_->State() != TLspClient::TState::Starting, kTimeoutMs);
  QVERIFY2(client_->State() == TLspClient::TState::Ready,
           qPrintable(messages.isEmpty() ? QString() : messages.first().first().toString()));
  QVERIFY(client_->Supports(QStringLiteral("completion")));
  QVERIFY(client_->Supports(QStringLiteral("definition")));
  // The last character of "->", after which an editor should ask for the members of an object.
  QVERIFY(client_->CompletionTriggers().contains(QStringLiteral(">")));
}

void TstLspIntelephense::cleanupTestCase() {
  // There is no client when initTestCase failed before creating it.
  if (!client_) return;
  // Read before the reset, since afterwards there is no client left to ask for the id.
  const qint64 pid = client_->ServerProcessId();
  QVERIFY(pid > 0);
  client_.reset();
  // Gone and reaped: no process, not even a zombie, keeps the id.
  QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/%1").arg(pid)), kTimeoutMs);
}

void TstLspIntelephense::completesTheMethodsOfAClassOfAnotherFile() {
  const QString path = Open(QStringLiteral("complete.php"), "<?php\n$g = new Greeter();\n\n");
  client_->ChangeDocument(path, {{2, 0}, {2, 0}}, QStringLiteral("$g->"));
  const TLspCompletionList list = AskUntil<TLspCompletionList>(
      [&](QObject* context, std::function<void(const TLspCompletionList&)> done) {
        client_->Completion(path, {2, 4}, context, done);
      },
      [](const TLspCompletionList& list) {
        return Labels(list).contains(QStringLiteral("greet"));
      });
  QVERIFY2(Labels(list).contains(QStringLiteral("greet")), qPrintable(Labels(list).join(' ')));
  QVERIFY(Labels(list).contains(QStringLiteral("farewell")));
  // Other members may be offered as well; an item labelled greet has to be a method, not a plain
  // word or a function.
  for (const TLspCompletionItem& item : list.items) {
    if (item.label != QLatin1String("greet")) continue;
    QCOMPARE(item.kind, TLspCompletionKind::Method);
  }
  client_->CloseDocument(path);
}

void TstLspIntelephense::findsDefinitionAndReferencesAcrossFiles() {
  // An editor asks about the documents it shows: both are open.
  const QString greeter = Open(QStringLiteral("Greeter.php"), kGreeter);
  const QString use = Open(QStringLiteral("use.php"), kUse);
  const auto ask = [&](QObject* context, std::function<void(const QList<TLspLocation>&)> done) {
    // Column 11 lies inside "greet": "$greeter" takes columns 0 to 7, "->" 8 and 9, and the name
    // starts at 10.
    client_->Definition(use, {2, 11}, context, done);
  };
  const QList<TLspLocation> definition = AskUntil<QList<TLspLocation>>(
      ask, [&](const QList<TLspLocation>& found) { return Has(found, greeter, 3); });
  QVERIFY(Has(definition, greeter, 3));

  const QList<TLspLocation> references = AskUntil<QList<TLspLocation>>(
      [&](QObject* context, std::function<void(const QList<TLspLocation>&)> done) {
        // Asks from the declaration this time: four spaces, "public " and "function " put the name
        // at column 20, so 22 is inside it.
        client_->References(greeter, {3, 22}, context, done);
      },
      [&](const QList<TLspLocation>& found) { return Has(found, use, 2); });
  QVERIFY(Has(references, use, 2));
  QVERIFY(Has(references, greeter, 3));  // the declaration itself
  client_->CloseDocument(use);
  client_->CloseDocument(greeter);
}

void TstLspIntelephense::reportsAnUndefinedFunction() {
  // The server sends diagnostics unasked, so the spy has to listen before the document is opened.
  QSignalSpy published(client_.get(), &TLspClient::diagnosticsPublished);
  const QString path = Open(QStringLiteral("bad.php"), "<?php\nno_such_function_here(1);\n");
  const auto reported = [&] {
    for (const QList<QVariant>& arguments : published) {
      if (arguments.at(0).toString() != path) continue;
      for (const TLspDiagnostic& diagnostic : arguments.at(1).value<QList<TLspDiagnostic>>())
        if (diagnostic.message.contains(QLatin1String("no_such_function_here")) &&
            diagnostic.range.start.line == 1)
          return true;
    }
    return false;
  };
  QTRY_VERIFY_WITH_TIMEOUT(reported(), kTimeoutMs);
  client_->CloseDocument(path);
}

void TstLspIntelephense::helpsWithTheSignatureOfAUserFunction() {
  const QString call = QStringLiteral("$x = add_numbers(1, 2);");
  const QString path = Open(QStringLiteral("call.php"), "<?php\n" + call.toUtf8() + "\n");
  // Gives 20, the place just before the "2" and after the comma, so the cursor is in the second
  // argument.
  const int second = int(call.indexOf(QLatin1String("2)")));
  const TLspSignatureHelp help = AskUntil<TLspSignatureHelp>(
      [&](QObject* context, std::function<void(const TLspSignatureHelp&)> done) {
        client_->SignatureHelp(path, {1, second}, context, done);
      },
      [](const TLspSignatureHelp& help) { return !help.signatures.isEmpty(); });
  QVERIFY(!help.signatures.isEmpty());
  // at() needs a valid index; the check above has ruled out an empty list.
  const TLspSignature& signature = help.signatures.at(help.activeSignature);
  QVERIFY2(signature.label.contains(QLatin1String("$second")), qPrintable(signature.label));
  QCOMPARE(help.activeParameter, 1);
  QCOMPARE(signature.parameters.size(), 2);
  // The pair holds start and end offsets into the label, with the end exclusive, hence the length
  // end - start.
  const auto [start, end] = signature.parameters.at(1);
  QVERIFY(signature.label.mid(start, end - start).contains(QLatin1String("$second")));
  client_->CloseDocument(path);
}

void TstLspIntelephense::positionsAfterEmojiLandRight() {
  // Two astral characters are four UTF-16 units but two code points: a position counted the
  // wrong way would fall before "->".
  const QString line = QStringLiteral("$faces = \"😀😀\"; $g->");
  const QString path =
      Open(QStringLiteral("emoji.php"), "<?php\n$g = new Greeter();\n" + line.toUtf8() + "\n");
  // QString counts UTF-16 units, so this is 21. Counted in code points it would be 19, which is
  // the place before "->".
  const int column = int(line.size());
  const TLspCompletionList list = AskUntil<TLspCompletionList>(
      [&](QObject* context, std::function<void(const TLspCompletionList&)> done) {
        client_->Completion(path, {2, column}, context, done);
      },
      [](const TLspCompletionList& list) {
        return Labels(list).contains(QStringLiteral("greet"));
      });
  QVERIFY2(Labels(list).contains(QStringLiteral("greet")), qPrintable(Labels(list).join(' ')));
  // Checks the way back as well: the end of a returned edit must come out at the same column that
  // was asked for.
  for (const TLspCompletionItem& item : list.items)
    if (item.textEdit) QCOMPARE(item.textEdit->range.end, (TLspPosition{2, column}));

  // And a definition asked at "greet" after an emoji finds the method.
  const QString call = QStringLiteral("$face = \"😀\"; $g->greet(\"y\");");
  client_->ChangeDocument(path, {{2, 0}, {2, column}}, call);
  const int greet = int(call.indexOf(QLatin1String("greet")));
  const QString greeter = project_.filePath(QStringLiteral("Greeter.php"));
  const QList<TLspLocation> definition = AskUntil<QList<TLspLocation>>(
      [&](QObject* context, std::function<void(const QList<TLspLocation>&)> done) {
        client_->Definition(path, {2, greet}, context, done);
      },
      [&](const QList<TLspLocation>& found) { return Has(found, greeter, 3); });
  QVERIFY(Has(definition, greeter, 3));
  client_->CloseDocument(path);
}

void TstLspIntelephense::findsWorkspaceAndDocumentSymbols() {
  const QString greeter = project_.filePath(QStringLiteral("Greeter.php"));
  // Asked while Greeter.php is closed, so the answer has to come from the server's index of the
  // project folder.
  const QList<TLspSymbol> found = AskUntil<QList<TLspSymbol>>(
      [&](QObject* context, std::function<void(const QList<TLspSymbol>&)> done) {
        client_->WorkspaceSymbols(QStringLiteral("Greeter"), context, done);
      },
      [](const QList<TLspSymbol>& symbols) { return !symbols.isEmpty(); });
  QVERIFY(!found.isEmpty());
  QCOMPARE(found[0].name, QStringLiteral("Greeter"));
  QCOMPARE(found[0].kind, TLspSymbolKind::Class);
  QCOMPARE(found[0].location.path, greeter);

  // The returned path is not needed, as it equals `greeter`.
  Open(QStringLiteral("Greeter.php"), kGreeter);
  const QList<TLspSymbol> symbols = AskUntil<QList<TLspSymbol>>(
      [&](QObject* context, std::function<void(const QList<TLspSymbol>&)> done) {
        // Waits for at least four symbols: the class, its two methods and add_numbers.
        client_->DocumentSymbols(greeter, context, done);
      },
      [](const QList<TLspSymbol>& symbols) { return symbols.size() >= 4; });
  QStringList names;
  // Writes the depth as leading ">" signs: the class at depth 0 gives "Greeter", its method at
  // depth 1 gives ">greet". Nesting and order can then be compared as plain strings.
  for (const TLspSymbol& symbol : symbols) names.append(QString(symbol.depth, u'>') + symbol.name);
  QCOMPARE(names.value(0), QStringLiteral("Greeter"));
  QCOMPARE(names.value(1), QStringLiteral(">greet"));  // in document order, nested
  QVERIFY2(names.contains(QStringLiteral(">farewell")), qPrintable(names.join(' ')));
  QVERIFY2(names.contains(QStringLiteral("add_numbers")), qPrintable(names.join(' ')));
  client_->CloseDocument(greeter);
}

void TstLspIntelephense::hoversAndFormats() {
  const QString path =
      Open(QStringLiteral("hover.php"), "<?php\n$g = new Greeter();\n$g->greet('a');\n");
  const TLspHover hover = AskUntil<TLspHover>(
      [&](QObject* context, std::function<void(const TLspHover&)> done) {
        // Column 6 is inside "greet", which follows "$g->" and covers columns 4 to 8.
        client_->Hover(path, {2, 6}, context, done);
      },
      [](const TLspHover& hover) { return hover.text.contains(QLatin1String("greet")); });
  // Plain text: the signature as written, without the markdown around it.
  QVERIFY2(hover.text.contains(QLatin1String("public function greet(string $name): string")),
           qPrintable(hover.text));
  QVERIFY2(!hover.text.contains(QLatin1String("```")), qPrintable(hover.text));
  client_->CloseDocument(path);

  const QString messy = Open(QStringLiteral("messy.php"), "<?php\nfunction  f( $a ){return $a;}\n");
  bool answered = false;
  QList<TLspTextEdit> edits;
  // Asked once, without AskUntil, so the first answer must already hold edits. They are not
  // applied; the test checks that there are some for the badly spaced function.
  client_->Formatting(messy, 4, true, this, [&](const QList<TLspTextEdit>& given) {
    edits = given;
    answered = true;
  });
  QTRY_VERIFY_WITH_TIMEOUT(answered, kTimeoutMs);
  QVERIFY(!edits.isEmpty());
  client_->CloseDocument(messy);
}

void TstLspIntelephense::looksUpTheServerCommand_data() {
  // The column names and types must match the QFETCH lines of the test below.
  QTest::addColumn<QString>("configured");
  QTest::addColumn<QStringList>("command");
  QTest::newRow("another server") << "phpactor language-server"
                                  << QStringList{"phpactor", "language-server"};
  // Quotes keep the spaces inside a part and are themselves removed, so three arguments come out
  // and not five.
  QTest::newRow("quoted parts") << "\"/opt/my server/bin/ls\" --stdio \"a b\""
                                << QStringList{"/opt/my server/bin/ls", "--stdio", "a b"};
  // Nothing configured: the intelephense this build installed.
  QTest::newRow("nothing configured")
      << "  "
      << QStringList{TALVENIX_LANGUAGE_SERVER_DIR "/node_modules/intelephense/lib/intelephense.js",
                     "--stdio"};
}

void TstLspIntelephense::looksUpTheServerCommand() {
  QFETCH(QString, configured);
  QFETCH(QStringList, command);
  QCOMPARE(LanguageServerCommand(configured), command);
}

// Runs without a GUI, but with the application object that the event loop behind the waits needs.
QTEST_GUILESS_MAIN(TstLspIntelephense)
#include "tst_lsp_intelephense.moc"
