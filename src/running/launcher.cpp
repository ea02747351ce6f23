#include "running/launcher.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QUrl>
#include <utility>

#include "running/apache_runner.h"
#include "running/browser_command.h"
#include "running/php_launch.h"
#include "running/server_config.h"
#include "settings/app_settings.h"
#include "widgets/desktop_service.h"
#include "widgets/message_service.h"

namespace {
// Apache with mod_php is listening well within this on any machine that can run it.
constexpr int kServerStartWaitMs = 10000;
}  // namespace

TLauncher::TLauncher(QTabWidget* pcinfo, QPlainTextEdit* mmcli, QPlainTextEdit* mmmsg,
                     QWidget* window)
    : QObject(window), pcinfo_(pcinfo), mmcli_(mmcli), mmmsg_(mmmsg), window_(window) {}

TLauncher::~TLauncher() {
  StopPhpRun();
  StopWebServer();
}

void TLauncher::append(QPlainTextEdit* pane, const QString& text, bool firstOfRun,
                       bool clearFirst) {
  if (firstOfRun && clearFirst) pane->clear();
  // Appended where the text ends, not as a new paragraph: the output keeps its own breaks
  // however the reads fell.
  QTextCursor cursor(pane->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
  pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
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
  mmcli_->clear();
  auto* runner = new TPHPCLIThread(command, debug, this);
  php_ = runner;
  connect(runner, &TProcessRunner::output, this,
          [this](const QString& text, bool first) { append(mmcli_, text, first, true); });
  // The end arrives from inside the runner: it is freed afterwards, from the event loop, and
  // only if no newer run has taken its place meanwhile.
  connect(
      runner, &TProcessRunner::done, this,
      [this, runner] {
        if (php_ == runner) StopPhpRun();
      },
      Qt::QueuedConnection);
  runner->Start();
}

bool TLauncher::StartWebServer(const QString& name, const QString& documentRoot) {
  if (apache_) return true;
  TProcessCommand command;
  QString error;
  const TServerSetup setup{appSettings.apacheExe, appSettings.apacheConf, appSettings.apachePort};
  if (!PrepareServerConfig(setup, name, documentRoot, &command, &error)) {
    if (error == QLatin1String(kApacheExeIncorrect)) mmmsg_->appendPlainText(error);
    Messages().ShowMessage(window_, error);
    return false;
  }
  pcinfo_->setCurrentWidget(pcinfo_->findChild<QWidget*>(QStringLiteral("stmessage")));
  auto* server = new TApacheServerThread(command, this);
  apache_ = server;
  connect(server, &TProcessRunner::output, this,
          [this](const QString& text, bool first) { append(mmmsg_, text, first, false); });
  connect(
      server, &TProcessRunner::done, this,
      [this, server] {
        if (apache_ != server) return;
        openWaitingUrls();  // the browser shows what became of the page
        StopWebServer();
      },
      Qt::QueuedConnection);
  server->Start();
  serverStarting_ = new TPortWaiter(QHostAddress(QHostAddress::LocalHost),
                                    quint16(appSettings.apachePort), kServerStartWaitMs, this);
  connect(serverStarting_, &TPortWaiter::finished, this, &TLauncher::openWaitingUrls);
  return true;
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
}

void TLauncher::StopWebServer() {
  // Stopped on purpose: pages that waited for it are no longer wanted.
  waitingUrls_.clear();
  if (serverStarting_) serverStarting_->deleteLater();
  serverStarting_.clear();
  if (!apache_) return;
  apache_->Stop();
  apache_->deleteLater();
  apache_.clear();
}
