/*
 * Derives a private Apache configuration from the user's own one and builds the command that
 * starts the server on it. PrepareServerConfig checks the inputs, splits the source into lines,
 * lets RewriteConfig change the Listen lines and find the old document root, then has ReplaceRoot
 * swap that root throughout the joined text. The source file is only read; the result goes to the
 * path given by ServerConfigPath. The last two functions turn the default server placeholder in a
 * URL into the host and port that this configuration listens on.
 */
#include "running/server_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include "base/config_dir.h"
#include "settings/apache_quoting.h"

namespace {

// Must match the text that the run dialog offers for the default server, otherwise the URL keeps
// its placeholder.
constexpr QLatin1String kDefServerPlaceholder("<defServer:defPort>");
// A DocumentRoot path is read from at most this many characters after its opening quote.
constexpr qsizetype kMaxRootLength = 1000;

// Removes one slash at most and leaves "/" alone, so the file system root does not become an empty
// path.
QString WithoutTrailingSlash(QString path) {
  if (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

// Expects trimmed, lower-case text. The character after the name must be white space or the end of
// the line, so "listenbacklog 511" is not taken for "listen".
bool StartsDirective(const QString& lowerTrimmed, QLatin1String directive) {
  if (!lowerTrimmed.startsWith(directive)) return false;
  return lowerTrimmed.size() == directive.size() || lowerTrimmed.at(directive.size()).isSpace();
}

// The address part of a Listen argument ("127.0.0.1" of "127.0.0.1:80", "[::1]" of
// "[::1]:80"); empty for a bare port.
QString ListenHost(const QString& argument) {
  // Brackets are handled first because the address itself has colons: for "[::1]" without a port,
  // cutting at the last colon would give "[:".
  if (argument.startsWith(QLatin1Char('['))) {
    const qsizetype close = argument.indexOf(QLatin1Char(']'));
    return close < 0 ? QString() : argument.left(close + 1);
  }
  const qsizetype colon = argument.lastIndexOf(QLatin1Char(':'));
  return colon < 0 ? QString() : argument.left(colon);
}

// The line rewritten to listen on `port`, or commented out when it repeats an address.
QString RewriteListen(const QString& line, int port, QSet<QString>* addresses) {
  const QString trimmed = line.trimmed();
  // Skips the six letters of "Listen" and keeps the first word after it, so "Listen 443 https"
  // yields "443".
  const QString argument = trimmed.mid(6).trimmed().section(QLatin1Char(' '), 0, 0);
  const QString host = ListenHost(argument);
  const QString address =
      host.isEmpty() ? QString::number(port) : host + QLatin1Char(':') + QString::number(port);
  const QString indent = line.left(line.indexOf(trimmed));
  // Lines are split at '\n', so a file with Windows line ends leaves a '\r' that trimmed()
  // removed; it is put back here.
  const QString lineEnd = line.endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString();
  // With port 8086, "Listen 80" becomes "Listen 8086", and a following "Listen 443" maps to the
  // same address and becomes "# Listen 443".
  if (addresses->contains(address)) return indent + QStringLiteral("# ") + trimmed + lineEnd;
  addresses->insert(address);
  return indent + QStringLiteral("Listen ") + address + lineEnd;
}

// The quoted path of a DocumentRoot line; false with `error` set when a quote is missing.
bool QuotedRoot(const QString& line, const QString& confPath, QString* root, QString* error) {
  const qsizetype open = line.indexOf(QLatin1Char('"'));
  if (open < 0) {
    *error =
        QStringLiteral("DocumentRoot in %1 has no quotes. Please put the document root in quotes.")
            .arg(confPath);
    return false;
  }
  // The length limit also bounds the search, so a closing quote further away is reported as
  // missing.
  const QString rest = line.mid(open + 1, kMaxRootLength);
  const qsizetype close = rest.indexOf(QLatin1Char('"'));
  if (close < 0) {
    *error = QStringLiteral(
                 "DocumentRoot in %1 has no closing quote. Please put the document root in "
                 "quotes.")
                 .arg(confPath);
    return false;
  }
  *root = rest.left(close).trimmed();
  return true;
}

// True at the end of the text or before a quote, slash, '>' or white space. The '>' covers an
// unquoted section head such as <Directory /var/www>.
bool EndsPath(const QString& text, qsizetype at) {
  if (at >= text.size()) return true;
  const QChar c = text.at(at);
  return c == QLatin1Char('"') || c == QLatin1Char('/') || c == QLatin1Char('>') || c.isSpace();
}

// Looks at the character before the match, so "/var/www" inside "/srv/var/www" is left alone.
bool StartsPath(const QString& text, qsizetype at) {
  if (at == 0) return true;
  const QChar c = text.at(at - 1);
  return c == QLatin1Char('"') || c.isSpace();
}

// Every occurrence of `from` that stands as a whole path, or as the folder part of a longer
// one, becomes `to`; "/var/www" inside "/var/www-data" stays.
QString ReplaceRoot(const QString& text, const QString& from, const QString& to) {
  QString result;
  result.reserve(text.size());
  qsizetype done = 0;
  // `done` marks the end of the text already copied, and skipped matches are copied along with the
  // next piece. `from` must not be empty, since an empty string is found at every position;
  // PrepareServerConfig refuses an empty root beforehand.
  for (qsizetype at = text.indexOf(from); at >= 0; at = text.indexOf(from, at + 1)) {
    if (at < done || !StartsPath(text, at) || !EndsPath(text, at + from.size())) continue;
    result += QStringView(text).mid(done, at - done);
    result += to;
    done = at + from.size();
  }
  result += QStringView(text).mid(done);
  return result;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves an
// earlier configuration as it was.
bool SaveText(const QString& path, const QString& text, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
    *error = QStringLiteral("Could not write %1: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

// Applies the Listen and DocumentRoot rules to the lines of the configuration at `confPath`.
bool RewriteConfig(QStringList& lines, const QString& confPath, int port, QString* oldRoot,
                   QString* error) {
  QSet<QString> addresses;
  for (QString& line : lines) {
    // The lower-case copy is for recognising directives only; the rewriting works on the original
    // line, so paths keep their case.
    const QString key = line.trimmed().toLower();
    if (key.isEmpty() || key.startsWith(QLatin1Char('#'))) continue;
    if (StartsDirective(key, QLatin1String("listen"))) {
      line = RewriteListen(line, port, &addresses);
    } else if (key.startsWith(QLatin1String("documentroot"))) {
      // Only reads the path. Each further DocumentRoot line overwrites oldRoot, which is how the
      // last one wins, and the replacement waits until all lines have been seen.
      if (!QuotedRoot(line, confPath, oldRoot, error)) return false;
    }
  }
  return true;
}

}  // namespace

QString ServerConfigName(const QString& projectName) {
  return projectName.isEmpty() ? QStringLiteral("default") : projectName;
}

QString ServerConfigPath(const QString& name) {
  QString fileName = name;
  fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
  return GetConfigDir() + QStringLiteral("Conf/") + fileName + QStringLiteral(".conf");
}

// The check is needed because ReplaceRoot puts the path into the configuration text as it is,
// without escaping.
QString DocumentRootProblem(const QString& documentRoot) {
  const QString problem = ApacheQuotingProblem(documentRoot);
  if (problem.isEmpty()) return QString();
  return QStringLiteral(
             "The web server cannot serve the folder \"%1\": its path holds %2, which an Apache "
             "configuration cannot hold. Please rename the folder.")
      .arg(documentRoot, problem);
}

// `error` and `command` must not be null. The command is filled in only after the file is saved,
// so on failure it keeps its former content.
bool PrepareServerConfig(const TServerSetup& setup, const QString& name,
                         const QString& documentRoot, TProcessCommand* command, QString* error) {
  if (setup.apacheExe.isEmpty() || !QFileInfo(setup.apacheExe).isFile()) {
    *error = QString::fromLatin1(kApacheExeIncorrect);
    return false;
  }
  QFile conf(setup.apacheConf);
  if (setup.apacheConf.isEmpty() || !QFileInfo(setup.apacheConf).isFile() ||
      !conf.open(QIODevice::ReadOnly)) {
    *error = QString::fromLatin1(kApacheConfIncorrect);
    return false;
  }
  // Both roots lose their trailing slash, so the slash that follows in a longer path is kept once:
  // with "/var/www/" and "/srv/x/", "/var/www/cgi" becomes "/srv/x/cgi".
  const QString newRoot = WithoutTrailingSlash(QDir::fromNativeSeparators(documentRoot));
  if (const QString problem = DocumentRootProblem(newRoot); !problem.isEmpty()) {
    *error = problem;
    return false;
  }
  QStringList lines = QString::fromUtf8(conf.readAll()).split(QLatin1Char('\n'));
  QString oldRoot;
  if (!RewriteConfig(lines, setup.apacheConf, setup.apachePort, &oldRoot, error)) return false;
  oldRoot = WithoutTrailingSlash(oldRoot);
  // Empty when no DocumentRoot line was found, and also when its quotes hold nothing.
  if (oldRoot.isEmpty()) {
    *error = QStringLiteral("Could not find 'DocumentRoot' setting in ") + setup.apacheConf;
    return false;
  }
  const QString path = ServerConfigPath(name);
  // The result is not checked here, because a folder that could not be created makes SaveText fail
  // with a message.
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (!SaveText(path, ReplaceRoot(lines.join(QLatin1Char('\n')), oldRoot, newRoot), error)) {
    return false;
  }
  command->program = setup.apacheExe;
  // FOREGROUND stops Apache from detaching, so the started process remains the server and can be
  // signalled and awaited.
  command->arguments = {QStringLiteral("-f"), path, QStringLiteral("-DFOREGROUND")};
  command->workingDirectory = QFileInfo(setup.apacheExe).absolutePath();
  return true;
}

QString DefaultServerHost(int apachePort) {
  // Port 80 is the default for http, so the URL does not need to name it.
  if (apachePort == 80) return QStringLiteral("localhost");
  return QStringLiteral("localhost:") + QString::number(apachePort);
}

QString ExpandDefaultServer(QString url, int apachePort) {
  return url.replace(kDefServerPlaceholder, DefaultServerHost(apachePort));
}
