#pragma once

#include "running/process_runner.h"

// The local web server of web-page runs: Apache in the foreground (`apache2 -f CONF
// -DFOREGROUND`, see PrepareServerConfig), its console output going to the "Messages" pane.
// done() stands for the web server's end notice: the owner then runs its StopWebServer.
//
// Apache runs in a session of its own (setsid in the child), for when it stops it signals
// its whole process group, which would otherwise be the IDE's. Stop() sends SIGTERM to that
// group, waits up to the wait time, then sends SIGKILL; once Apache is gone its group gets a
// SIGKILL too, so no worker is left behind however it ended.
class TApacheServerThread final : public TProcessRunner {
  Q_OBJECT

 public:
  // How long Apache may take to end after SIGTERM before it is killed.
  static constexpr int kWaitTimeMs = 5000;

  explicit TApacheServerThread(TProcessCommand command, QObject* parent = nullptr);
  ~TApacheServerThread() override;

 protected:
  void PrepareProcess(QProcess& process) override;
  void EndChild(QProcess& process) override;
  void AfterChildEnded() override;

 private:
  void SignalGroup(int signal) const;
};
