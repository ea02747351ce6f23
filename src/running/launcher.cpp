#include "running/launcher.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTime>
#include <QUrl>
#include <utility>

#include "running/apache_runner.h"
#include "running/browser_command.h"
#include "running/php_launch.h"
#include "running/php_server_runner.h"
#include "running/server_config.h"
#include "settings/app_settings.h"
#include "widgets/desktop_service.h"
#include "widgets/message_service.h"
#include "widgets/pane_appender.h"

namespace {
// Apache with mod_php, and PHP's built-in server, listen well within this on any machine that
// can run them.
constexpr int kServerStartWaitMs = 10000;

// When a server started or stopped, as the Messages pane says it.
QString ClockTime() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

// A new line in the pane, unless the text there ends a line already.
void StartLine(QTextCursor& cursor) {
  if (!cursor.block().text().isEmpty()) cursor.insertText(QStringLiteral("\n"));
}
}  // namespace

TLauncher::TLauncher(QTabWidget* pcinfo, TOutputView* mmcli, QPlainTextEdit* mmmsg, QWidget* window)
    : QObject(window),
      pcinfo_(pcinfo),
      cliOutput_(new TPaneAppender(mmcli, this)),
      mmmsg_(mmmsg),
      window_(window) {}

TLauncher::~TLauncher() {
  // The window that listens is half gone by now.
  blockSignals(true);
  StopPhpRun();
  StopWebServer();
}

void TLauncher::appendMessage(const QString& text, bool firstOfRun) {
  // Appended where the text ends, not as a new paragraph: the output keeps its own breaks
  // however the reads fell.
  QTextCursor cursor(mmmsg_->document());
  cursor.movePosition(QTextCursor::End);
  // A line someone else wrote since (a message) is not continued.
  if (firstOfRun || cursor.position() != writtenEnd_) StartLine(cursor);
  cursor.insertText(text);
  writtenEnd_ = cursor.position();
  mmmsg_->verticalScrollBar()->setValue(mmmsg_->verticalScrollBar()->maximum());
}

void TLauncher::RunPhpScript(const QString& file, const std::optional<TXdebugClient>& debug) {
  StopPhpRun();
  TProcessCommand command;
  QString error;
  if (!PhpScriptCommand(appSettings.phpCli, appSettings.phpIni, file, &command, &error)) {
    Messages().ShowMessage(window_, error);
    return;
  }
  pcinfo_->setCurrentWidget(pcinfo_->findChild<QWidget*>(QStringLiteral("tsphpcli")));
  cliOutput_->Clear();
  auto* runner = new TPHPCLIThread(command, debug, this);
  php_ = runner;
  connect(runner, &TProcessRunner::output, this, [this](const QString& text, bool first) {
    // The first piece starts the pane afresh.
    if (first) cliOutput_->Clear();
    cliOutput_->Append(text);
  });
  // The end arrives from inside the runner: it is freed afterwards, from the event loop, and
  // only if no newer run has taken its place meanwhile.
  connect(
      runner, &TProcessRunner::done, this,
      [this, runner] {
        if (php_ == runner) StopPhpRun();
      },
      Qt::QueuedConnection);
  runner->Start();
  emit runningChanged();
}

bool TLauncher::StartWebServer(const QString& name, const QString& documentRoot) {
  if (qobject_cast<TApacheServerThread*>(server_)) return true;
  TProcessCommand command;
  QString error;
  const TServerSetup setup{appSettings.apacheExe, appSettings.apacheConf, appSettings.apachePort};
  if (!PrepareServerConfig(setup, name, documentRoot, &command, &error)) {
    if (error == QLatin1String(kApacheExeIncorrect)) mmmsg_->appendPlainText(error);
    Messages().ShowMessage(window_, error);
    return false;
  }
  StopWebServer();
  StartServer(new TApacheServerThread(command, this), QStringLiteral("Apache"),
              QStringLiteral("http://%1/").arg(DefaultServerHost(appSettings.apachePort)),
              documentRoot, quint16(appSettings.apachePort));
  return true;
}

bool TLauncher::StartBuiltInServer(const QString& documentRoot,
                                   const std::optional<TXdebugClient>& debug) {
  if (const auto* running = qobject_cast<TPhpServerThread*>(server_)) {
    if (serverRoot_ == documentRoot && (!debug || running->Debug() == debug)) return true;
  }
  const quint16 port = FreeLocalPort();
  TProcessCommand command;
  QString error;
  if (!PhpServerCommand(appSettings.phpCli, appSettings.phpIni, port, documentRoot, &command,
                        &error)) {
    Messages().ShowMessage(window_, error);
    return false;
  }
  StopWebServer();
  StartServer(new TPhpServerThread(command, debug, this), QStringLiteral("PHP's built-in server"),
              QStringLiteral("http://127.0.0.1:%1/").arg(port), documentRoot, port);
  return true;
}

void TLauncher::StartServer(TWebServerRunner* server, const QString& name, const QString& url,
                            const QString& documentRoot, quint16 port) {
  pcinfo_->setCurrentWidget(pcinfo_->findChild<QWidget*>(QStringLiteral("stmessage")));
  server_ = server;
  serverName_ = name;
  serverUrl_ = url;
  serverRoot_ = documentRoot;
  connect(server, &TProcessRunner::output, this,
          [this](const QString& text, bool first) { appendMessage(text, first); });
  // The end arrives from inside the runner: it is handled from the event loop, and only if no
  // newer server has taken its place meanwhile.
  connect(
      server, &TProcessRunner::done, this, [this, server] { ServerEnded(server); },
      Qt::QueuedConnection);
  Log(QStringLiteral("Web server started at %1: %2, %3, document root %4")
          .arg(ClockTime(), name, url, documentRoot));
  server->Start();
  serverStarting_ =
      new TPortWaiter(QHostAddress(QHostAddress::LocalHost), port, kServerStartWaitMs, this);
  connect(serverStarting_, &TPortWaiter::finished, this, &TLauncher::openWaitingUrls);
  emit runningChanged();
}

void TLauncher::ServerEnded(TWebServerRunner* server) {
  if (server_ != server) return;
  Log(QStringLiteral("Web server ended at %1 (exit code %2): %3, %4")
          .arg(ClockTime())
          .arg(server->ExitCode())
          .arg(serverName_, serverUrl_));
  openWaitingUrls();  // the browser shows what became of the page
  StopWebServer();
}

void TLauncher::OpenInBrowser(const QString& url) {
  if (serverStarting_ && serverStarting_->IsWaiting()) {
    waitingUrls_ << url;
    return;
  }
  openNow(url);
}

void TLauncher::openWaitingUrls() {
  if (serverStarting_) serverStarting_->deleteLater();
  serverStarting_.clear();
  // Whether or not the server came up: the browser then tells what it finds.
  for (const QString& url : std::exchange(waitingUrls_, {})) openNow(url);
}

void TLauncher::Log(const QString& line) { appendMessage(line, true); }

void TLauncher::openNow(const QString& url) {
  QString error;
  if (!::OpenInBrowser(
          url, appSettings.webBrowser, appSettings.browserCommand,
          [](const QUrl& address) { return Desktop().OpenUrl(address); }, &error)) {
    Messages().ShowMessage(window_, error);
  }
}

void TLauncher::StopPhpRun() {
  if (!php_) return;
  php_->Stop();
  php_->deleteLater();
  php_.clear();
  emit runningChanged();
}

void TLauncher::StopWebServer() {
  // Stopped on purpose: pages that waited for it are no longer wanted.
  waitingUrls_.clear();
  if (serverStarting_) serverStarting_->deleteLater();
  serverStarting_.clear();
  if (!server_) return;
  const bool wasRunning = server_->IsRunning();
  server_->Stop();
  server_->deleteLater();
  server_.clear();
  if (wasRunning) {
    Log(QStringLiteral("Web server stopped at %1: %2, %3")
            .arg(ClockTime(), serverName_, serverUrl_));
  }
  emit runningChanged();
}
