#pragma once

#include <optional>

#include "running/php_cli_runner.h"
#include "running/web_server_runner.h"

// The local web server as PHP's built-in server (`php -S 127.0.0.1:PORT -t ROOT`, see
// PhpServerCommand), with kPhpServerWorkers processes serving requests side by side; its
// request log goes to the "Messages" pane.
//
// With `debug` set the server gets Xdebug's variables for that listener (see
// XdebugEnvironment, TXdebugStart::OnTrigger): a request connects only when it asks for a
// session, as a page does on Apache, so pages run without debugging on the same server stay
// undebugged.
class TPhpServerThread final : public TWebServerRunner {
  Q_OBJECT

 public:
  // Requests served at once (PHP_CLI_SERVER_WORKERS).
  static constexpr int kPhpServerWorkers = 4;

  TPhpServerThread(TProcessCommand command, std::optional<TXdebugClient> debug,
                   QObject* parent = nullptr);

  const std::optional<TXdebugClient>& Debug() const { return debug_; }

 protected:
  void PrepareProcess(QProcess& process) override;

 private:
  std::optional<TXdebugClient> debug_;
};
