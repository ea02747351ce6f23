#include "running/php_server_runner.h"

TPhpServerThread::TPhpServerThread(TProcessCommand command, std::optional<TXdebugClient> debug,
                                   QObject* parent)
    : TWebServerRunner(std::move(command), parent), debug_(std::move(debug)) {}

void TPhpServerThread::PrepareProcess(QProcess& process) {
  TWebServerRunner::PrepareProcess(process);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // One process would serve one request at a time: a page waiting at a break would hold up
  // every other request, its own images and scripts too. The workers share the process group
  // the runner stops.
  environment.insert(QStringLiteral("PHP_CLI_SERVER_WORKERS"), QString::number(kPhpServerWorkers));
  if (debug_) environment = XdebugEnvironment(environment, *debug_, TXdebugStart::OnTrigger);
  process.setProcessEnvironment(environment);
}
