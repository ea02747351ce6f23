#pragma once

#include "running/process_runner.h"

// A local web server of web-page runs, running in the foreground with its console output going
// to the "Messages" pane. done() stands for the web server's end notice: the owner then runs
// its StopWebServer. Base of TApacheServerThread and TPhpServerThread, which differ in the
// command and the child's environment.
//
// The server runs in a session of its own (setsid in the child): Apache signals its whole
// process group when it stops, which would otherwise be the IDE's, and a server that forks
// workers leaves none behind. Stop() sends SIGTERM to that group, waits up to the wait time,
// then sends SIGKILL; once the server is gone its group gets a SIGKILL too, so no worker is
// left behind however it ended.
class TWebServerRunner : public TProcessRunner {
  Q_OBJECT

 public:
  // How long a server may take to end after SIGTERM before it is killed.
  static constexpr int kWaitTimeMs = 5000;

  ~TWebServerRunner() override;

 protected:
  explicit TWebServerRunner(TProcessCommand command, QObject* parent);

  // Puts the child into a session of its own; a derived runner that adjusts the process too
  // calls this first.
  void PrepareProcess(QProcess& process) override;
  void EndChild(QProcess& process) override;
  void AfterChildEnded() override;

 private:
  void SignalGroup(int signal) const;
};
