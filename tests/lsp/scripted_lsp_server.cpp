// A language server that follows a script given on its command line, for the client's tests of
// what the real server (tst_lsp_intelephense) cannot be made to do on purpose: write its
// messages a byte at a time or several in one write, leave requests unanswered, crash at a given
// request, write a malformed header, and record everything it is sent.
//
//   --record FILE       append each message received to FILE, one compact JSON per line
//   --split             write every message one byte per write
//   --coalesce          write the answer to initialize together with two notifications, and
//                       each diagnostic together with a log message, in one write
//   --late METHOD       hold the answer to a METHOD request until the next METHOD request
//                       comes, then answer both (so the client sees answers to what it gave up)
//   --crash-at METHOD   exit with status 3, without a word, when a METHOD message comes
//   --once FILE         crash only when FILE does not exist yet (and create it)
//   --malformed         answer initialize with a header whose Content-Length is not a number
//   --ask-client        after initialized, send the client the requests a server may send it
//   --diagnose          publish one diagnostic for each opened document
//   --words             answer completion with the words "$apple", "$apricot" and "$banana"
//   --incomplete        the same, the list said to be incomplete
//   --indexing          say indexingStarted (as intelephense does) in the write that answers
//                       initialize, and indexingEnded when the first document is opened
//
// Requests it knows are answered with small fixed results that tell what was asked (a
// completion's label is the position asked at); any other request gets null.
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct TScript {
  QString record;
  bool split = false;
  bool coalesce = false;
  QString late;
  QString crashAt;
  QString once;
  bool malformed = false;
  bool askClient = false;
  bool diagnose = false;
  bool words = false;
  bool incomplete = false;
  bool indexing = false;
};

TScript script;

QByteArray Frame(const QJsonObject& message) {
  const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
  return "Content-Length: " + QByteArray::number(body.size()) +
         "\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n" + body;
}

void WriteRaw(const QByteArray& bytes) {
  if (!script.split) {
    (void)!write(STDOUT_FILENO, bytes.constData(), bytes.size());
    return;
  }
  for (char c : bytes) (void)!write(STDOUT_FILENO, &c, 1);
}

void Send(const QJsonObject& message) { WriteRaw(Frame(message)); }

QJsonObject Answer(const QJsonValue& id, const QJsonValue& result) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", result}};
}

QJsonObject Notification(const QString& method, const QJsonObject& params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}

void Record(const QByteArray& body) {
  if (script.record.isEmpty()) return;
  QFile file(script.record);
  if (!file.open(QIODevice::Append)) return;
  file.write(QJsonDocument::fromJson(body).toJson(QJsonDocument::Compact) + '\n');
}

// One message body from stdin; empty at its end.
QByteArray ReadMessage() {
  long length = -1;
  std::string line;
  for (;;) {
    const int c = std::getchar();
    if (c == EOF) return {};
    if (c != '\n') {
      line += char(c);
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;
    if (line.rfind("Content-Length:", 0) == 0) length = std::strtol(line.c_str() + 15, nullptr, 10);
    line.clear();
  }
  if (length < 0) return {};
  QByteArray body(length, Qt::Uninitialized);
  if (std::fread(body.data(), 1, length, stdin) != size_t(length)) return {};
  return body;
}

QJsonObject Capabilities() {
  return {{"textDocumentSync", 2},
          {"completionProvider", QJsonObject{{"triggerCharacters", QJsonArray{">", "$"}}}},
          {"hoverProvider", true},
          {"signatureHelpProvider", QJsonObject{{"triggerCharacters", QJsonArray{"("}},
                                                {"retriggerCharacters", QJsonArray{","}}}},
          {"definitionProvider", true},
          {"referencesProvider", false}};
}

QJsonValue ResultOf(const QString& method, const QJsonObject& params) {
  if (method == "textDocument/completion" && (script.words || script.incomplete)) {
    QJsonArray items;
    for (const char* word : {"$apple", "$apricot", "$banana"})
      items.append(QJsonObject{{"label", word}});
    return QJsonObject{{"isIncomplete", script.incomplete}, {"items", items}};
  }
  if (method == "textDocument/completion") {
    const QJsonObject position = params.value("position").toObject();
    const QString label = QStringLiteral("%1:%2")
                              .arg(position.value("line").toInt())
                              .arg(position.value("character").toInt());
    return QJsonObject{{"isIncomplete", false},
                       {"items", QJsonArray{QJsonObject{{"label", label}}}}};
  }
  if (method == "textDocument/hover") return QJsonObject{{"contents", "scripted hover"}};
  return QJsonValue::Null;
}

void AskClient() {
  int id = 1000;
  Send({{"jsonrpc", "2.0"},
        {"id", id++},
        {"method", "workspace/configuration"},
        {"params", QJsonObject{{"items", QJsonArray{QJsonObject{{"section", "a"}},
                                                    QJsonObject{{"section", "b"}}}}}}});
  Send({{"jsonrpc", "2.0"},
        {"id", id++},
        {"method", "window/workDoneProgress/create"},
        {"params", QJsonObject{{"token", "t"}}}});
  Send({{"jsonrpc", "2.0"},
        {"id", id++},
        {"method", "client/registerCapability"},
        {"params", QJsonObject{{"registrations", QJsonArray()}}}});
  Send({{"jsonrpc", "2.0"}, {"id", id++}, {"method", "workspace/workspaceFolders"}});
  Send({{"jsonrpc", "2.0"}, {"id", id++}, {"method", "custom/unknownThing"}});
  Send(Notification("window/logMessage", {{"type", 3}, {"message", "an ordinary log line"}}));
  Send(Notification("window/showMessage", {{"type", 2}, {"message", "scripted news"}}));
}

bool ShouldCrash(const QString& method) {
  if (script.crashAt.isEmpty() || method != script.crashAt) return false;
  if (script.once.isEmpty()) return true;
  QFile marker(script.once);
  if (marker.exists()) return false;
  return marker.open(QIODevice::WriteOnly);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    const QString next = i + 1 < arguments.size() ? arguments[i + 1] : QString();
    if (a == "--record")
      script.record = next, ++i;
    else if (a == "--split")
      script.split = true;
    else if (a == "--coalesce")
      script.coalesce = true;
    else if (a == "--late")
      script.late = next, ++i;
    else if (a == "--crash-at")
      script.crashAt = next, ++i;
    else if (a == "--once")
      script.once = next, ++i;
    else if (a == "--malformed")
      script.malformed = true;
    else if (a == "--ask-client")
      script.askClient = true;
    else if (a == "--diagnose")
      script.diagnose = true;
    else if (a == "--words")
      script.words = true;
    else if (a == "--incomplete")
      script.incomplete = true;
    else if (a == "--indexing")
      script.indexing = true;
  }

  QJsonObject held;  // the request whose answer --late holds back
  for (;;) {
    const QByteArray body = ReadMessage();
    if (body.isEmpty()) return 1;  // the client went away without exit
    Record(body);
    const QJsonObject message = QJsonDocument::fromJson(body).object();
    const QString method = message.value("method").toString();
    const QJsonValue id = message.value("id");
    const QJsonObject params = message.value("params").toObject();
    if (ShouldCrash(method)) _exit(3);
    if (method == "exit") return 0;
    if (method == "initialize") {
      if (script.malformed) {
        WriteRaw("Content-Length: twelve\r\n\r\n{}");
        continue;
      }
      const QJsonObject answer =
          Answer(id, QJsonObject{{"capabilities", Capabilities()},
                                 {"serverInfo", QJsonObject{{"name", "scripted"}}}});
      if (script.coalesce)
        WriteRaw(Frame(Notification("window/logMessage", {{"type", 3}, {"message", "starting"}})) +
                 Frame(Notification("$/progress", {{"token", 1}})) + Frame(answer));
      else if (script.indexing)
        WriteRaw(Frame(Notification("indexingStarted", {})) + Frame(answer));
      else
        Send(answer);
      continue;
    }
    if (method == "initialized") {
      if (script.askClient) AskClient();
      continue;
    }
    if (method == "textDocument/didOpen" && script.indexing) {
      Send(Notification("indexingEnded", {}));
      script.indexing = false;
    }
    if (method == "textDocument/didOpen" && script.diagnose) {
      const QJsonObject document = params.value("textDocument").toObject();
      const QJsonObject diagnostic{
          {"range", QJsonObject{{"start", QJsonObject{{"line", 0}, {"character", 1}}},
                                {"end", QJsonObject{{"line", 0}, {"character", 4}}}}},
          {"severity", 2},
          {"message", "scripted diagnostic"},
          {"source", "scripted"},
          {"code", 42}};
      const QByteArray publish = Frame(
          Notification("textDocument/publishDiagnostics",
                       {{"uri", document.value("uri")}, {"diagnostics", QJsonArray{diagnostic}}}));
      if (script.coalesce)
        WriteRaw(publish +
                 Frame(Notification("window/logMessage", {{"type", 4}, {"message", "published"}})));
      else
        WriteRaw(publish);
      continue;
    }
    if (id.isUndefined() || method.isEmpty()) continue;  // a notification, or an answer to us
    if (method == script.late) {
      if (held.isEmpty()) {
        held = message;
        continue;
      }
      Send(Answer(held.value("id"), ResultOf(method, held.value("params").toObject())));
      held = QJsonObject();
    }
    Send(Answer(id, ResultOf(method, params)));
  }
}
