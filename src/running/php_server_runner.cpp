/*
 * Adds Xdebug's variables, when a listener was given, to the set-up the base class does for a web
 * server process.
 */
#include "running/php_server_runner.h"

TPhpServerThread::TPhpServerThread(TProcessCommand command, std::optional<TXdebugClient> debug,
                                   QObject* parent)
    : TWebServerRunner(std::move(command), parent), debug_(std::move(debug)) {}

void TPhpServerThread::PrepareProcess(QProcess& process) {
  TWebServerRunner::PrepareProcess(process);
  if (debug_) {
    // This call replaces the child's whole environment, hence the system's as its base.
    process.setProcessEnvironment(XdebugEnvironment(QProcessEnvironment::systemEnvironment(),
                                                    *debug_, TXdebugStart::OnTrigger));
  }
}
