#pragma once

#include "running/web_server_runner.h"

// The local web server as Apache in the foreground (`apache2 -f CONF -DFOREGROUND`, see
// PrepareServerConfig). Apache reads Xdebug's settings from the php.ini its configuration
// names, so its environment is the IDE's.
class TApacheServerThread final : public TWebServerRunner {
  Q_OBJECT

 public:
  explicit TApacheServerThread(TProcessCommand command, QObject* parent = nullptr);
};
