#pragma once

#include <QString>

#include "running/process_runner.h"

inline constexpr const char* kApacheExeIncorrect =
    "The path of the Apache web server is not set or wrong. Please set it in Options > Settings.";
inline constexpr const char* kApacheConfIncorrect =
    "The path of the Apache configuration file is not set or wrong. Please set it in Options > "
    "Settings.";

// The configured web server, as the settings give it.
struct TServerSetup {
  QString apacheExe;   // e.g. /usr/sbin/apache2
  QString apacheConf;  // the configuration copied from; holds a quoted DocumentRoot
  int apachePort = 8086;
};

// The name of the generated configuration: the project's name, "default" without a project.
QString ServerConfigName(const QString& projectName);

// Where PrepareServerConfig writes the configuration called `name`:
// GetConfigDir() + "Conf/" + name + ".conf" ('/' in the name becomes '_').
QString ServerConfigPath(const QString& name);

// Empty when Apache can serve `documentRoot`; else the message that refuses it, naming what
// in the path Apache would read otherwise (see ApacheQuotingProblem).
QString DocumentRootProblem(const QString& documentRoot);

// Writes the configuration called `name` from the one at setup.apacheConf and gives the
// command that starts Apache on it in the foreground (`EXE -f CONF -DFOREGROUND`, working
// directory the server program's folder). In the copy:
//  - every Listen line (not ListenBacklog, not a comment) listens on setup.apachePort,
//    keeping its address ("Listen 127.0.0.1:80" gives "Listen 127.0.0.1:PORT"); a later Listen
//    line that would repeat an address is commented out, since Apache refuses to start on
//    a repeated one;
//  - the last DocumentRoot's quoted path, wherever it stands as a whole path or as the start
//    of a path below it (its <Directory> sections, for instance), becomes `documentRoot`
//    (one trailing '/' removed). "/var/www" does not touch "/var/www-data".
// False with `error` set to the message to show when the program or the configuration is
// missing, the document root is refused (DocumentRootProblem), the DocumentRoot line lacks
// its quotes or is missing, or the copy cannot be written. When the program is missing
// (kApacheExeIncorrect) the caller also adds the text to the "Messages" pane.
bool PrepareServerConfig(const TServerSetup& setup, const QString& name,
                         const QString& documentRoot, TProcessCommand* command, QString* error);

// "localhost" for port 80, else "localhost:" and the port.
QString DefaultServerHost(int apachePort);

// `url` with every "<defServer:defPort>" replaced by DefaultServerHost(apachePort).
QString ExpandDefaultServer(QString url, int apachePort);
