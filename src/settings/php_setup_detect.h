#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "settings/xdebug_ini.h"

// A working set-up on first start: find the installed PHP, Xdebug and Apache, then write a
// php.ini and an httpd.conf of the IDE's own into the configuration folder. The system's
// files stay untouched: the system php.ini serves every PHP program on the machine, and
// Debian's apache2.conf cannot run on its own (no DocumentRoot, variables only apache2ctl
// sets), so the IDE owns a self-contained pair.

// What is installed.
struct TPhpSetup {
  QString phpExe;           // php on the PATH; empty when there is none
  TXdebugProbe probe;       // what that php says about itself and Xdebug
  QString xdebugExtension;  // the Xdebug extension file in PHP's extension folder, if any
  QString phpManual;        // an installed HTML manual, if any
  QString apacheExe;        // apache2 or httpd, on the PATH or in the usual sbin folders
  QString apacheModuleDir;  // the folder of Apache's loadable modules
  QString phpModule;        // mod_php in that folder, matching php's version when possible
  QStringList problems;     // what was not found, in words for the user
};

// Looks everything up; runs php (argument lists, no shell) and reads folders, writes nothing.
TPhpSetup DetectPhpSetup();

// What the IDE's own httpd.conf holds.
struct THttpdConfParams {
  QString serverRoot;    // the configuration folder: run/ and logs/ below it
  QString documentRoot;  // a placeholder the web-server start replaces by the project's
  int port = 8086;
  QString moduleDir;
  QString phpModule;       // full path; empty serves PHP files as text
  QString phpIniDir;       // the folder of the php.ini that mod_php reads
  bool runAsRoot = false;  // Apache refuses to serve as root without User and Group
};

// The configuration text; empty with `error` set when a folder's path cannot stand in Apache's
// quotes (see ApacheQuotingProblem).
QByteArray BuildHttpdConf(const THttpdConfParams& params, QString* error = nullptr);

// What the IDE's own files need besides what was detected.
struct TIdeSetupRequest {
  QString configDir;  // with a trailing '/'
  QString xdebugHost;
  int xdebugPort = 9003;
  int apachePort = 8086;
};

// The files written.
struct TIdeSetup {
  QString phpIni;     // empty when no php was found or writing failed
  QString httpdConf;  // empty when no Apache (or no module folder) was found or writing failed
  QString documentRoot;
  QStringList errors;
};

// Writes `configDir`/php.ini and `configDir`/httpd.conf. php.ini starts as a copy of the php.ini
// that php loads (an existing one of ours is kept, with the user's changes) and gets the Xdebug
// keys of the installed version; zend_extension only when Xdebug is not loaded already.
// httpd.conf is generated anew, with PHPIniDir naming that php.ini's folder, User and Group
// only when the IDE runs as root. Creates run/, logs/ and htdocs/ for it.
TIdeSetup WriteIdeSetup(const TPhpSetup& found, const TIdeSetupRequest& request);

// A few lines for the user: what was found, what was written, what is missing.
QString DescribePhpSetup(const TPhpSetup& found, const TIdeSetup& written);
