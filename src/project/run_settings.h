#pragma once

#include <QString>

// How one file is run. A new record means "not configured yet".
struct TRunSettings {
  int runMode = -1;        // -1 not configured, 0 PHP script, 1 web page
  int serverType = 0;      // 0 the default (local) web server, 1 an external one
  QString urlServer;       // first part of the start URL, e.g. "http://<defServer:defPort>"
  QString urlFile;         // part of the start URL after the "/"
  bool remember = true;    // store this configuration for the file
  bool allOthers = false;  // every other file of the project uses this configuration
};

// The start URL: the server part, "/", the file part.
QString StartURL(const TRunSettings& settings);

// `url` with the query that starts an Xdebug session for the IDE key "QUENDRAL_DBGP": joined
// with "&" when the URL holds a query already, and placed before a "#fragment".
QString WithXdebugSessionStart(const QString& url);
