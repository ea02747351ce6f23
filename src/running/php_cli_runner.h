#pragma once

#include <QProcessEnvironment>
#include <optional>

#include "running/process_runner.h"

// Where the debug listener waits for Xdebug: the host and port a debug child connects back to.
struct TXdebugClient {
  QString host;
  quint16 port = 0;

  bool operator==(const TXdebugClient&) const = default;
};

// The IDE key that debug runs announce to Xdebug.
inline constexpr const char* kXdebugIdeKey = "QUENDRAL_DBGP";

// When a child with Xdebug's variables connects to the listener.
enum class TXdebugStart {
  EveryRun,   // at once: a script run for debugging
  OnTrigger,  // only for requests that ask for it (XDEBUG_SESSION_START, the session cookie)
};

// `base` with what makes Xdebug 3 connect from a stock php.ini: XDEBUG_MODE=debug and
// XDEBUG_CONFIG="idekey=QUENDRAL_DBGP client_host=HOST client_port=PORT". With
// TXdebugStart::OnTrigger the IDE key is left out, since Xdebug takes it as a trigger for every
// request of a web server; the key then comes from the request's trigger.
QProcessEnvironment XdebugEnvironment(QProcessEnvironment base, const TXdebugClient& client,
                                      TXdebugStart start = TXdebugStart::EveryRun);

// One run of the PHP command-line interpreter on a script; its output goes to the
// "PHP CLI Output" pane. done() stands for the end notice of a PHP run: the owner then runs
// its StopPhpRun. A new run stops the previous runner first, so one PHP child runs at a time.
//
// With `debug` set, only the child's environment gets the Xdebug variables (see
// XdebugEnvironment); the IDE's own environment never changes, so later runs without
// debugging are not debugged. Stop() kills the child (SIGKILL, as terminating a process
// does) and waits until it is gone.
class TPHPCLIThread final : public TProcessRunner {
  Q_OBJECT

 public:
  TPHPCLIThread(TProcessCommand command, std::optional<TXdebugClient> debug,
                QObject* parent = nullptr);
  ~TPHPCLIThread() override;

  bool DebugMode() const { return debug_.has_value(); }

 protected:
  void PrepareProcess(QProcess& process) override;
  void EndChild(QProcess& process) override;

 private:
  std::optional<TXdebugClient> debug_;
};
