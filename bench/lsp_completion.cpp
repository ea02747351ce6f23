// The time of one completion at `$this->` in a 3,000-line file of a 500-file PHP project, asked
// of the real intelephense the build installed: (a) by a bare client, a minimal JSON-RPC
// exchange written here over QProcess that blocks on the pipe, and (b) through TLspClient on an
// event loop, as the editor asks. Prints both medians and their ratio. See README.md.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/path_helpers.h"
#include "lsp/language_server_command.h"
#include "lsp/lsp_client.h"
#include "median.h"
#include "php_project.h"

namespace {

constexpr int kFiles = 500;
constexpr int kBigLines = 3000;
constexpr int kWarmUps = 10;
constexpr int kRuns = 30;
constexpr int kTimeoutMs = 120000;

// The smallest client that can ask intelephense a question: it writes framed JSON and reads
// the answers synchronously, answering the server's own requests with null.
class TBareClient {
 public:
  bool Start(const QStringList& command, const TPhpProject& project, const QString& storage) {
    process_.setProgram(command.first());
    process_.setArguments(command.mid(1));
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start();
    if (!process_.waitForStarted()) return false;
    const QString root = PathToFileUri(project.root);
    const QJsonObject params{
        {"processId", QCoreApplication::applicationPid()},
        {"rootUri", root},
        {"workspaceFolders", QJsonArray{QJsonObject{{"uri", root}, {"name", "project"}}}},
        {"capabilities", QJsonObject()},
        {"initializationOptions",
         QJsonObject{{"storagePath", storage + "/s"}, {"globalStoragePath", storage + "/g"}}}};
    if (Ask("initialize", params).isEmpty()) return false;
    Send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", QJsonObject()}});
    Send({{"jsonrpc", "2.0"},
          {"method", "textDocument/didOpen"},
          {"params",
           QJsonObject{{"textDocument", QJsonObject{{"uri", PathToFileUri(project.bigFile)},
                                                    {"languageId", "php"},
                                                    {"version", 1},
                                                    {"text", project.bigText}}}}}});
    return true;
  }

  // Reads until intelephense says it has indexed the workspace.
  bool WaitForIndex() {
    while (!indexed_)
      if (Read().isEmpty()) return false;
    return true;
  }

  QJsonObject Ask(const QString& method, const QJsonObject& params) {
    const int id = nextId_++;
    Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
    for (;;) {
      const QJsonObject message = Read();
      if (message.isEmpty()) return {};
      if (!message.contains("method") && message.value("id").toInt() == id) return message;
    }
  }

  void End() {
    Send({{"jsonrpc", "2.0"}, {"id", nextId_++}, {"method", "shutdown"}});
    Send({{"jsonrpc", "2.0"}, {"method", "exit"}});
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished();
  }

 private:
  void Send(const QJsonObject& message) {
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    process_.write("Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
  }

  // The next message, answering the server's requests on the way; empty when the server
  // ends or says nothing for the timeout.
  QJsonObject Read() {
    for (;;) {
      const qsizetype end = buffer_.indexOf("\r\n\r\n");
      if (end >= 0) {
        const qsizetype at = buffer_.indexOf("Content-Length:");
        const qsizetype length = buffer_.mid(at + 15, end - at - 15).trimmed().toLongLong();
        if (buffer_.size() >= end + 4 + length) {
          const QJsonObject message =
              QJsonDocument::fromJson(buffer_.mid(end + 4, length)).object();
          buffer_.remove(0, end + 4 + length);
          if (message.value("method").toString() == "indexingEnded") indexed_ = true;
          if (message.contains("method") && message.contains("id")) {
            const int items = message["params"]["items"].toArray().size();
            // workspace/configuration wants a value per item; the rest take null.
            QJsonValue result;
            if (items > 0) {
              QJsonArray nulls;
              for (int i = 0; i < items; ++i) nulls.append(QJsonValue::Null);
              result = nulls;
            }
            Send({{"jsonrpc", "2.0"}, {"id", message.value("id")}, {"result", result}});
          }
          return message;
        }
      }
      if (!process_.waitForReadyRead(kTimeoutMs)) return {};
      buffer_ += process_.readAllStandardOutput();
    }
  }

  QProcess process_;
  QByteArray buffer_;
  int nextId_ = 1;
  bool indexed_ = false;
};

QJsonObject CompletionParams(const TPhpProject& project) {
  return {{"textDocument", QJsonObject{{"uri", PathToFileUri(project.bigFile)}}},
          {"position", QJsonObject{{"line", project.memberAccess.line},
                                   {"character", project.memberAccess.character}}}};
}

// (a): -1 when the server could not be asked.
double BareMedianMs(const QStringList& command, const TPhpProject& project, const QString& storage,
                    int& items) {
  TBareClient client;
  if (!client.Start(command, project, storage) || !client.WaitForIndex()) return -1;
  for (int i = 0; i < kWarmUps; ++i)
    client.Ask("textDocument/completion", CompletionParams(project));
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    QElapsedTimer timer;
    timer.start();
    const QJsonObject answer = client.Ask("textDocument/completion", CompletionParams(project));
    times.push_back(timer.nsecsElapsed() / 1e6);
    items = int(answer["result"]["items"].toArray().size());
  }
  client.End();
  return Median(times);
}

// Asks for a completion through `client` and waits for it on an event loop: the items, or -1
// when no answer came.
int CompleteThrough(TLspClient& client, const TPhpProject& project) {
  QEventLoop loop;
  int items = -1;
  client.Completion(project.bigFile, project.memberAccess, &loop,
                    [&](const TLspCompletionList& list) {
                      items = int(list.items.size());
                      loop.quit();
                    });
  QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  return items;
}

// (b): -1 when the server could not be asked. TLspClient does not pass on intelephense's own
// indexingEnded, so it waits for the big file's diagnostics, a completion that lists methods
// (the file is read) and a definition of the last class Big names in another file (the index
// has come that far). (A workspace/symbol asked before the index is complete is no test:
// intelephense keeps answering that query with the empty list it gave first.)
double ClientMedianMs(const QStringList& command, const TPhpProject& project, int& items) {
  TLspClient client(command, project.root);
  bool diagnosed = false;
  QObject::connect(&client, &TLspClient::diagnosticsPublished,
                   [&](const QString& path, const QList<TLspDiagnostic>&) {
                     diagnosed = diagnosed || path == project.bigFile;
                   });
  client.Start();
  client.OpenDocument(project.bigFile, QStringLiteral("php"), project.bigText);
  QElapsedTimer waited;
  waited.start();
  while (client.State() != TLspClient::TState::Ready || !diagnosed) {
    if (client.State() == TLspClient::TState::Failed || waited.elapsed() > kTimeoutMs) return -1;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  }
  while (CompleteThrough(client, project) <= 0)
    if (waited.elapsed() > kTimeoutMs) return -1;
  for (bool found = false; !found;) {
    QEventLoop loop;
    client.Definition(
        project.bigFile, project.lastPartner, &loop, [&](const QList<TLspLocation>& locations) {
          found = !locations.isEmpty() && locations.first().path == project.lastPartnerFile;
          loop.quit();
        });
    loop.exec();
    if (waited.elapsed() > kTimeoutMs) return -1;
    // Asked again a little later: a stream of questions would hold the indexing up.
    if (!found) {
      QTimer::singleShot(250, &loop, &QEventLoop::quit);
      loop.exec();
    }
  }
  for (int i = 0; i < kWarmUps; ++i) CompleteThrough(client, project);
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    QElapsedTimer timer;
    timer.start();
    items = CompleteThrough(client, project);
    times.push_back(timer.nsecsElapsed() / 1e6);
  }
  client.Stop();
  while (client.State() != TLspClient::TState::Stopped)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList command = LanguageServerCommand(QString());
  if (command.isEmpty()) {
    std::fprintf(stderr, "intelephense is not installed: ./build.sh build installs it.\n");
    return 1;
  }
  QTemporaryDir dir;
  TPhpProject project;
  if (!dir.isValid() || !WritePhpProject(dir.filePath("project"), kFiles, kBigLines, project)) {
    std::fprintf(stderr, "Cannot write the project.\n");
    return 1;
  }
  // The client keeps the server's index in the program's cache folder: this run's own.
  qputenv("XDG_CACHE_HOME", dir.filePath("cache").toLocal8Bit());

  int bareItems = 0;
  int clientItems = 0;
  const double bare = BareMedianMs(command, project, dir.filePath("bare-storage"), bareItems);
  const double client = ClientMedianMs(command, project, clientItems);
  if (bare < 0 || client < 0) {
    std::fprintf(stderr, "intelephense did not answer (bare %.1f, client %.1f).\n", bare, client);
    return 1;
  }
  std::printf(
      "Completion at $this-> in a %d-line file of a %d-file project, intelephense, "
      "median of %d after %d warm-ups:\n",
      int(project.bigText.count(u'\n')), kFiles + 1, kRuns, kWarmUps);
  std::printf("  bare JSON-RPC client: %8.2f ms (%d items)\n", bare, bareItems);
  std::printf("  TLspClient:           %8.2f ms (%d items)\n", client, clientItems);
  std::printf("  ratio client / bare:  %8.2f\n", client / bare);
  std::printf("  (Big has %d methods; the server lists at most its maximum of items)\n",
              project.bigMethods);
  return 0;
}
