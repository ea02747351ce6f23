#include "running/php_cli_runner.h"

namespace {
// SIGKILL cannot be refused; this only bounds a child stuck in the kernel.
constexpr int kKillWaitMs = 5000;
}  // namespace

QProcessEnvironment XdebugEnvironment(QProcessEnvironment base, const TXdebugClient& client,
                                      TXdebugStart start) {
  // XDEBUG_MODE overrides a php.ini that sets another mode (Debian ships "develop"), and the
  // host and port here win over php.ini's, so the child finds this listener whatever the ini.
  base.insert(QStringLiteral("XDEBUG_MODE"), QStringLiteral("debug"));
  const QString ideKey = start == TXdebugStart::EveryRun
                             ? QStringLiteral("idekey=%1 ").arg(QLatin1String(kXdebugIdeKey))
                             : QString();
  base.insert(
      QStringLiteral("XDEBUG_CONFIG"),
      QStringLiteral("%1client_host=%2 client_port=%3").arg(ideKey, client.host).arg(client.port));
  return base;
}

TPHPCLIThread::TPHPCLIThread(TProcessCommand command, std::optional<TXdebugClient> debug,
                             QObject* parent)
    : TProcessRunner(std::move(command), kKillWaitMs, parent), debug_(std::move(debug)) {}

TPHPCLIThread::~TPHPCLIThread() { Stop(); }

void TPHPCLIThread::PrepareProcess(QProcess& process) {
  if (debug_) {
    process.setProcessEnvironment(
        XdebugEnvironment(QProcessEnvironment::systemEnvironment(), *debug_));
  }
}

void TPHPCLIThread::EndChild(QProcess& process) {
  process.kill();
  AwaitEnd(process, kKillWaitMs);
}
