/*
 * Finds the PHP, Xdebug and Apache on this machine and writes a php.ini and an httpd.conf that use
 * them. DetectPhpSetup gathers the facts in a TPhpSetup, WriteIdeSetup turns these and a
 * TIdeSetupRequest into the two files, and DescribePhpSetup reports on both steps as text. A part
 * that was not found is an empty string, which the later steps test for, so a machine with PHP but
 * no Apache still gets its php.ini. What went wrong is collected as messages in `problems` and
 * `errors` beside the partial result.
 */
#include "settings/php_setup_detect.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "settings/apache_quoting.h"

namespace {

// Debian keeps the server in /usr/sbin, which is not on an ordinary user's PATH.
const QStringList kSbinFolders{QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"),
                               QStringLiteral("/sbin")};

// The extra folders are searched only after the PATH gave nothing, so a program on the PATH wins
// over one in /usr/sbin. Empty when neither has it.
QString FindProgram(const QString& name, const QStringList& extraFolders = {}) {
  QString found = QStandardPaths::findExecutable(name);
  if (found.isEmpty() && !extraFolders.isEmpty()) {
    found = QStandardPaths::findExecutable(name, extraFolders);
  }
  return found;
}

// The order of the candidates is the order of preference. A folder of the same name does not
// count, and the result is empty when none is a file.
QString FirstFile(const QStringList& candidates) {
  for (const QString& candidate : candidates) {
    if (QFileInfo(candidate).isFile()) return QDir::cleanPath(candidate);
  }
  return {};
}

// The module folder of Debian (lib/apache2/modules), Red Hat (lib64/httpd/modules) or a
// build of Apache's own layout (modules/ beside bin/).
QString FindModuleDir(const QString& apacheExe) {
  // Goes up two levels from the program: /usr/sbin/apache2 gives /usr, so the first folder tried
  // is /usr/lib/apache2/modules.
  const QString base = QFileInfo(QFileInfo(apacheExe).absolutePath()).absolutePath();
  for (const QString& relative :
       {QStringLiteral("lib/apache2/modules"), QStringLiteral("lib64/httpd/modules"),
        QStringLiteral("lib/httpd/modules"), QStringLiteral("modules")}) {
    const QString dir = base + u'/' + relative;
    // The folder must hold this module file, not merely exist: a name as general as "modules"
    // could belong to something else.
    if (QFileInfo(dir + QStringLiteral("/mod_authz_core.so")).isFile()) return dir;
  }
  return {};
}

// Prefers the module of the same PHP version as the command line: "8.2" looks for libphp8.2.so.
// Failing that it takes the first by name, so libphp7.4.so comes before libphp8.1.so. Empty when
// the folder holds no PHP module.
QString FindPhpModule(const QString& moduleDir, const QString& phpVersion) {
  if (moduleDir.isEmpty()) return {};
  const QString matching =
      moduleDir + QStringLiteral("/libphp") + phpVersion + QStringLiteral(".so");
  if (!phpVersion.isEmpty() && QFileInfo(matching).isFile()) return matching;
  const QStringList others = QDir(moduleDir).entryList(
      {QStringLiteral("libphp*.so"), QStringLiteral("mod_php*.so")}, QDir::Files, QDir::Name);
  return others.isEmpty() ? QString() : moduleDir + u'/' + others.first();
}

// PHP 8 registers "php_module"; older versions carry their major version in the name.
QString PhpModuleName(const QString& phpModule) {
  const QString name = QFileInfo(phpModule).fileName();
  // Only the first digit of the file name decides: libphp7.4.so gives "php7_module", while
  // libphp8.2.so and a name without digits give an empty string, for which BuildHttpdConf uses
  // "php_module".
  for (const QChar c : name) {
    if (c.isDigit()) return c < u'8' ? QStringLiteral("php%1_module").arg(c) : QString();
  }
  return {};
}

// The size test keeps the root folder "/" from becoming an empty path.
QString WithoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

// Replaces whatever the file held. A write that takes fewer bytes than given counts as a failure.
// `error` must not be null and is set only on failure.
bool WriteFile(const QString& path, const QByteArray& bytes, QString* error) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()) {
    return true;
  }
  *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
  return false;
}

// Returns the path of the php.ini, or an empty string after adding a message to `errors`.
// `configDir` must end in a slash, because the file name is appended directly.
QString WriteIdePhpIni(const TPhpSetup& found, const TIdeSetupRequest& request,
                       QStringList* errors) {
  const QString path = request.configDir + QStringLiteral("php.ini");
  // An existing php.ini is kept, with the user's changes in it, and only gets the Xdebug settings
  // below. A new one starts as a copy of the file PHP loads, or empty when there is none.
  if (!QFileInfo(path).isFile()) {
    const QString source = found.probe.loadedIni;
    QString error;
    if (!source.isEmpty() && QFileInfo(source).isFile()) {
      if (!QFile::copy(source, path)) {
        errors->append(QStringLiteral("Cannot copy %1 to %2").arg(source, path));
        return {};
      }
      // The copy keeps the system file's read-only mode; ours must stay editable.
      QFile(path).setPermissions(QFile(path).permissions() | QFileDevice::WriteOwner);
    } else if (!WriteFile(path, QByteArray(), &error)) {
      errors->append(error);
      return {};
    }
  }
  TXdebugIniWrite xdebug;
  xdebug.extension = found.xdebugExtension;
  xdebug.host = request.xdebugHost;
  xdebug.port = QString::number(request.xdebugPort);
  const int major = XdebugMajorVersion(found.probe.version);
  // A major version of 0 is treated as 3, so the settings are still written when no version is
  // known.
  xdebug.majorVersion = major == 0 ? 3 : major;
  // The extension line is wanted only when the probe did not find Xdebug loaded already; loading
  // it twice makes PHP complain.
  xdebug.writeExtension = !found.probe.loaded;
  QString error;
  if (!WriteXdebugIni(path, xdebug, &error)) {
    errors->append(error);
    return {};
  }
  return path;
}

}  // namespace

// The steps build on each other: the first probe gives the extension folder in which xdebug.so is
// sought, and the PHP version later selects the Apache module. An early return leaves the
// remaining Apache fields empty.
TPhpSetup DetectPhpSetup() {
  TPhpSetup found;
  found.phpExe = FindProgram(QStringLiteral("php"));
  if (found.phpExe.isEmpty()) {
    found.problems << QStringLiteral("No php was found on the PATH (Debian: apt install php-cli).");
  } else {
    found.probe = ProbeXdebug(found.phpExe);
    if (!found.probe.ran) found.problems << found.probe.error;
    if (!found.probe.extensionDir.isEmpty()) {
      found.xdebugExtension = FirstFile({found.probe.extensionDir + QStringLiteral("/xdebug.so")});
    }
    // Needs `ran`: when the probe failed, its own error is already listed, and nothing is known
    // about Xdebug.
    if (found.probe.ran && !found.probe.loaded && found.xdebugExtension.isEmpty()) {
      found.problems << QStringLiteral(
          "Xdebug is not installed: debugging needs it (Debian: apt install php-xdebug).");
    } else if (!found.probe.loaded && !found.xdebugExtension.isEmpty()) {
      // Xdebug is there but not loaded, so PHP is probed again with the extension file given. This
      // result replaces the first one as a whole, including the PHP version used below.
      found.probe = ProbeXdebug(found.phpExe, found.xdebugExtension);
    }
  }
  found.phpManual = FirstFile({QStringLiteral("/usr/share/doc/php-doc/html/index.html"),
                               QStringLiteral("/usr/share/php-doc/html/index.html"),
                               QStringLiteral("/usr/share/doc/php/manual/index.html")});

  found.apacheExe = FindProgram(QStringLiteral("apache2"), kSbinFolders);
  if (found.apacheExe.isEmpty())
    found.apacheExe = FindProgram(QStringLiteral("httpd"), kSbinFolders);
  if (found.apacheExe.isEmpty()) {
    found.problems << QStringLiteral(
        "No Apache web server was found (Debian: apt install apache2 libapache2-mod-php).");
    return found;
  }
  found.apacheModuleDir = FindModuleDir(found.apacheExe);
  if (found.apacheModuleDir.isEmpty()) {
    found.problems << QStringLiteral("The module folder of %1 was not found.").arg(found.apacheExe);
    return found;
  }
  found.phpModule = FindPhpModule(found.apacheModuleDir, found.probe.phpVersion);
  if (found.phpModule.isEmpty()) {
    found.problems << QStringLiteral(
        "Apache has no PHP module: web pages are not run (Debian: apt install "
        "libapache2-mod-php).");
  }
  return found;
}

// Returns the whole configuration as UTF-8, or an empty array when a path cannot be quoted.
// Success is never empty because fixed lines are always present, so callers can test for that.
// `error` may be null.
QByteArray BuildHttpdConf(const THttpdConfParams& p, QString* error) {
  const QString root = WithoutTrailingSlash(p.serverRoot);
  const QString docRoot = WithoutTrailingSlash(p.documentRoot);
  const QString iniDir = WithoutTrailingSlash(p.phpIniDir);
  // The paths are put between double quotes below, so each is checked before any line is built.
  for (const QString& path : {root, docRoot, iniDir, p.moduleDir, p.phpModule}) {
    if (const QString problem = ApacheQuotingProblem(path); !problem.isEmpty()) {
      if (error) {
        *error = QStringLiteral(
                     "The folder %1 cannot be used in the web server's configuration: it holds "
                     "%2.")
                     .arg(path, problem);
      }
      return {};
    }
  }
  QStringList lines{
      QStringLiteral("# Written by Talvenix for PHP. Starting a web page replaces the Listen"),
      QStringLiteral("# port and the DocumentRoot folder below by the project's."),
      QStringLiteral("ServerRoot \"%1\"").arg(root),
      QStringLiteral("ServerName 127.0.0.1"),
      QStringLiteral("Listen 127.0.0.1:%1").arg(p.port),
      QStringLiteral("PidFile \"%1/run/httpd.pid\"").arg(root),
      QStringLiteral("DefaultRuntimeDir \"%1/run\"").arg(root),
      QStringLiteral("ErrorLog \"%1/logs/error.log\"").arg(root),
  };
  // The directives below depend on these: Require on authz_core, DirectoryIndex on dir,
  // TypesConfig on mime. Prefork gives each request its own process, which a PHP module built
  // without thread safety needs.
  for (const char* module : {"mpm_prefork", "authz_core", "dir", "mime"}) {
    const QString file = QStringLiteral("%1/mod_%2.so").arg(p.moduleDir, QLatin1String(module));
    // A module compiled into the server has no file and must not be loaded again.
    if (QFileInfo(file).isFile()) {
      lines << QStringLiteral("LoadModule %1_module \"%2\"").arg(QLatin1String(module), file);
    }
  }
  QString phpModuleName = PhpModuleName(p.phpModule);
  if (phpModuleName.isEmpty()) phpModuleName = QStringLiteral("php_module");
  if (!p.phpModule.isEmpty()) {
    lines << QStringLiteral("LoadModule %1 \"%2\"").arg(phpModuleName, p.phpModule);
  }
  if (QFileInfo(QStringLiteral("/etc/mime.types")).isFile()) {
    lines << QStringLiteral("TypesConfig /etc/mime.types");
  }
  lines << QStringLiteral("DocumentRoot \"%1\"").arg(docRoot)
        << QStringLiteral("<Directory \"%1\">").arg(docRoot)
        << QStringLiteral("    Require all granted")
        << QStringLiteral("    DirectoryIndex index.php index.html")
        << QStringLiteral("</Directory>");
  // PHPIniDir is defined by the PHP module itself; without the module Apache would reject it and
  // not start.
  if (!p.phpModule.isEmpty()) {
    lines << QStringLiteral("<FilesMatch \"\\.php$\">")
          << QStringLiteral("    SetHandler application/x-httpd-php")
          << QStringLiteral("</FilesMatch>") << QStringLiteral("PHPIniDir \"%1\"").arg(iniDir);
  }
  // Apache can switch to another user only when started as root, so the lines are left out
  // otherwise.
  if (p.runAsRoot) lines << QStringLiteral("User www-data") << QStringLiteral("Group www-data");
  // Under prefork a process serves one request at a time, so at most four run at once.
  lines << QStringLiteral("StartServers 1") << QStringLiteral("MinSpareServers 1")
        << QStringLiteral("MaxSpareServers 2") << QStringLiteral("MaxRequestWorkers 4")
        << QStringLiteral("GracefulShutdownTimeout 3");
  return (lines.join(u'\n') + u'\n').toUtf8();
}

// The two files are independent: a failed php.ini is noted in `errors` and httpd.conf is still
// attempted. Unlike php.ini, httpd.conf is rewritten on every call, so changes made to it by hand
// are lost.
TIdeSetup WriteIdeSetup(const TPhpSetup& found, const TIdeSetupRequest& request) {
  TIdeSetup written;
  if (!found.phpExe.isEmpty()) written.phpIni = WriteIdePhpIni(found, request, &written.errors);
  if (found.apacheExe.isEmpty() || found.apacheModuleDir.isEmpty()) return written;

  const QDir config(request.configDir);
  // Apache does not create these itself: the configuration puts its pid file in run, its error log
  // in logs and its pages in htdocs.
  for (const char* folder : {"run", "logs", "htdocs"}) config.mkpath(QLatin1String(folder));
  THttpdConfParams params;
  params.serverRoot = request.configDir;
  params.documentRoot = config.filePath(QStringLiteral("htdocs"));
  params.port = request.apachePort;
  params.moduleDir = found.apacheModuleDir;
  params.phpModule = found.phpModule;
  // mod_php looks for a file named php.ini in this folder; without ours it runs on defaults.
  params.phpIniDir =
      written.phpIni.isEmpty() ? request.configDir : QFileInfo(written.phpIni).absolutePath();
  params.runAsRoot = geteuid() == 0;
  QString error;
  const QByteArray text = BuildHttpdConf(params, &error);
  const QString path = request.configDir + QStringLiteral("httpd.conf");
  // Either step may fail, and both put their message in `error`. The empty text is tested first,
  // so a refused path leaves an existing httpd.conf untouched.
  if (text.isEmpty() || !WriteFile(path, text, &error)) {
    written.errors << error;
    return written;
  }
  // Set only once the file is written, so a non-empty `httpdConf` means this call produced it.
  written.httpdConf = path;
  written.documentRoot = params.documentRoot;
  return written;
}

// One line for each thing found or written, leaving out what is empty; the problems and errors
// come last.
QString DescribePhpSetup(const TPhpSetup& found, const TIdeSetup& written) {
  QStringList lines;
  if (!found.phpExe.isEmpty()) {
    lines << QStringLiteral("PHP: %1 (%2)").arg(found.phpExe, found.probe.phpVersion);
    if (!found.probe.loadedIni.isEmpty()) {
      lines << QStringLiteral("php.ini it loads: %1").arg(found.probe.loadedIni);
    }
  }
  if (!found.probe.version.isEmpty()) {
    lines << QStringLiteral("Xdebug %1%2")
                 .arg(found.probe.version, found.probe.loaded
                                               ? QStringLiteral(", loaded by the PHP configuration")
                                               : QString());
  }
  if (!found.apacheExe.isEmpty()) lines << QStringLiteral("Apache: %1").arg(found.apacheExe);
  if (!found.phpModule.isEmpty()) lines << QStringLiteral("PHP module: %1").arg(found.phpModule);
  if (!written.phpIni.isEmpty()) lines << QStringLiteral("Written: %1").arg(written.phpIni);
  if (!written.httpdConf.isEmpty()) lines << QStringLiteral("Written: %1").arg(written.httpdConf);
  lines << found.problems << written.errors;
  return lines.join(u'\n');
}
