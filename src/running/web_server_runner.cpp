#include "running/web_server_runner.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {
constexpr int kKillWaitMs = 5000;
}  // namespace

TWebServerRunner::TWebServerRunner(TProcessCommand command, QObject* parent)
    : TProcessRunner(std::move(command), kWaitTimeMs, parent) {}

TWebServerRunner::~TWebServerRunner() { Stop(); }

void TWebServerRunner::PrepareProcess(QProcess& process) {
  // Runs in the child between fork and exec, where only async-signal-safe calls are allowed.
  process.setChildProcessModifier([] { ::setsid(); });
}

void TWebServerRunner::EndChild(QProcess& process) {
  SignalGroup(SIGTERM);
  if (AwaitEnd(process, WaitTime())) return;
  SignalGroup(SIGKILL);
  AwaitEnd(process, kKillWaitMs);
}

void TWebServerRunner::AfterChildEnded() {
  // Workers that outlived their parent (it was killed, or crashed) still hold the port.
  const qint64 pid = ProcessId();
  if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
}

void TWebServerRunner::SignalGroup(int signal) const {
  const qint64 pid = ProcessId();
  if (pid <= 0) return;
  // Right after start the child may not have called setsid yet, so its group does not exist;
  // it is still our unreaped child then, so its own pid is safe to signal.
  if (::kill(-pid_t(pid), signal) != 0 && errno == ESRCH) ::kill(pid_t(pid), signal);
}
