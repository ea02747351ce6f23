/*
 * Reads and writes the Xdebug section of a php.ini and asks a PHP interpreter which Xdebug it has.
 * Reading prefers the Xdebug 3 key over its Xdebug 2 counterpart, while writing picks one of the
 * two key sets by the major version passed in. Probing parses the output of a small PHP script.
 * The parts share no state: a caller turns the probed version text into a major number and hands
 * that to the write.
 */
#include "settings/xdebug_ini.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include "base/profile_file.h"
#include "settings/app_settings.h"

namespace {

const QLatin1String kKeyZendExtension("zend_extension");
const QLatin1String kKeyZendExtensionTs("zend_extension_ts");
const QLatin1String kKeyMode("xdebug.mode");
const QLatin1String kKeyStartWithRequest("xdebug.start_with_request");
const QLatin1String kKeyRemoteMode("xdebug.remote_mode");
const QLatin1String kKeyRemoteEnable("xdebug.remote_enable");
const QLatin1String kKeyRemoteHandler("xdebug.remote_handler");

constexpr int kProbeTimeoutMs = 15000;

// ValueExists decides, not the text: an Xdebug 3 key that is present wins even when its value
// reads as empty.
QString ReadFirst(const TProfileFile& ini, QLatin1String newKey, QLatin1String oldKey) {
  const QLatin1String key = ini.ValueExists(kPhpIniSectionXdebug, newKey) ? newKey : oldKey;
  return ini.ReadString(kPhpIniSectionXdebug, key, QString());
}

// `ok` means only that the process ended without crashing. The exit code is not looked at, so
// callers must judge the output themselves.
struct TRunResult {
  bool ok = false;
  QString error;
  QByteArray output;
};

TRunResult RunPhp(const QString& phpExe, const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // A php.ini with start_with_request=yes would otherwise try to reach a debugger first.
  environment.insert(QStringLiteral("XDEBUG_MODE"), QStringLiteral("off"));
  // Settings inherited through this variable would override those of the php.ini being probed.
  environment.remove(QStringLiteral("XDEBUG_CONFIG"));
  process.setProcessEnvironment(environment);
  // With the null device as input, a php that reads stdin gets end of file at once instead of
  // waiting.
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(phpExe, arguments);
  TRunResult result;
  if (!process.waitForStarted(kProbeTimeoutMs)) {
    result.error = QStringLiteral("%1 could not be started: %2").arg(phpExe, process.errorString());
    return result;
  }
  // The limit counts anew here, apart from the time the start took.
  if (!process.waitForFinished(kProbeTimeoutMs)) {
    process.kill();
    // Waits for the killed process to end, so that QProcess is not destroyed while it still runs.
    process.waitForFinished();
    result.error = QStringLiteral("%1 did not answer in time").arg(phpExe);
    return result;
  }
  result.ok = process.exitStatus() == QProcess::NormalExit;
  if (!result.ok) result.error = QStringLiteral("%1 crashed").arg(phpExe);
  result.output = process.readAllStandardOutput();
  return result;
}

}  // namespace

TXdebugIniValues ReadXdebugIni(const QString& phpIniPath) {
  const TProfileFile ini(phpIniPath);
  TXdebugIniValues values;
  values.extension = ReadFirst(ini, kKeyZendExtension, kKeyZendExtensionTs);
  values.host = ReadFirst(ini, kPhpIniKeyClientHost, kPhpIniKeyRemoteHost);
  values.port = ReadFirst(ini, kPhpIniKeyClientPort, kPhpIniKeyRemotePort);
  return values;
}

TXdebugProbe ProbeXdebug(const QString& phpExe, const QString& extensionPath) {
  TXdebugProbe probe;
  // phpversion() gives false for an extension that is not loaded, which echoes as an empty line,
  // so the answer keeps its five lines and their positions.
  const TRunResult run = RunPhp(
      phpExe, {QStringLiteral("-r"),
               QStringLiteral("echo phpversion('xdebug'), \"\\n\", extension_loaded('xdebug') ? 1 "
                              ": 0, \"\\n\", php_ini_loaded_file(), \"\\n\", "
                              "ini_get('extension_dir'), \"\\n\", PHP_MAJOR_VERSION, '.', "
                              "PHP_MINOR_VERSION, \"\\n\";")});
  if (!run.ok) {
    probe.error = run.error;
    return probe;
  }
  // Warnings of a broken php.ini may come first on stdout; the answer is the last five lines.
  QStringList lines = QString::fromUtf8(run.output).split(QLatin1Char('\n'));
  // The script ends with a line break, so split() yields an empty sixth piece. Left in, it would
  // shift the last five by one and put the loaded flag where the version belongs.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.size() < 5) {
    probe.error = QStringLiteral("%1 gave no usable answer").arg(phpExe);
    return probe;
  }
  // With two warning lines ahead there are 7 lines, and mid(2) starts at the version.
  lines = lines.mid(lines.size() - 5);
  probe.ran = true;
  probe.version = lines.at(0).trimmed();
  probe.loaded = lines.at(1).trimmed() == QLatin1String("1");
  probe.loadedIni = lines.at(2).trimmed();
  probe.extensionDir = lines.at(3).trimmed();
  probe.phpVersion = lines.at(4).trimmed();
  // `loaded` stays false after this second run: it tells what the default configuration does, not
  // whether the file can be loaded.
  if (!probe.loaded && !extensionPath.trimmed().isEmpty()) {
    // -n keeps conf.d away, so the file is loaded alone and its own version answers.
    const TRunResult own =
        RunPhp(phpExe, {QStringLiteral("-n"), QStringLiteral("-d"),
                        QStringLiteral("zend_extension=") + extensionPath.trimmed(),
                        QStringLiteral("-r"), QStringLiteral("echo phpversion('xdebug');")});
    // Only the last line counts, as startup warnings may precede it. If the run fails, the version
    // from the first run stays and no error is set.
    if (own.ok) probe.version = QString::fromUtf8(own.output).trimmed().split(u'\n').last();
  }
  return probe;
}

// The digits must be followed by a dot: "3.2.0" gives 3, but a bare "3" gives 0.
int XdebugMajorVersion(const QString& version) {
  static const QRegularExpression kVersion(QStringLiteral("^\\s*(\\d+)\\."));
  const QRegularExpressionMatch match = kVersion.match(version);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString XdebugIniProblem(const TXdebugIniWrite& values) {
  // The pairs refer to the caller's strings without copying them; the first one refused decides
  // the message.
  const std::pair<const QString&, const char*> boxes[] = {
      {values.extension, "The path of the xDebug extension file"},
      {values.host, "The debug server host"},
      {values.port, "The debug server port"},
  };
  for (const auto& [text, what] : boxes) {
    if (!TProfileFile::CanHold(text)) {
      return TProfileFile::LineBreakRefusal(QLatin1String(what), QStringLiteral("php.ini"));
    }
  }
  return QString();
}

bool WriteXdebugIni(const QString& phpIniPath, const TXdebugIniWrite& values, QString* error) {
  if (const QString problem = XdebugIniProblem(values); !problem.isEmpty()) {
    if (error) *error = problem;
    return false;
  }
  if (!QFileInfo(phpIniPath).isFile()) {
    if (error) *error = QStringLiteral("The file %1 does not exist.").arg(phpIniPath);
    return false;
  }
  TProfileFile ini(phpIniPath);
  const QString section = kPhpIniSectionXdebug;
  bool portOk = false;
  // Base 10 accepts " 9003 " once trimmed but refuses "0x232B".
  const int port = values.port.trimmed().toInt(&portOk, 10);
  // Saves the keys set so far and returns false either way. A failed save reports its own reason
  // in place of the conversion message.
  const auto stopAtPort = [&]() {
    QString reason;
    if (!ini.Save(&reason)) {
      if (error) *error = reason;
      return false;
    }
    if (error) *error = QStringLiteral("'%1' is not a valid integer value").arg(values.port);
    return false;
  };

  // Any major version but 2, including the 0 of an unreadable version, gets the Xdebug 3 keys.
  if (values.majorVersion == 2) {
    ini.WriteString(section, kKeyZendExtensionTs, values.extension);
    ini.WriteString(section, kPhpIniKeyRemoteHost, values.host);
    // Tested only after the extension and host are set, so those two are still saved when the port
    // is bad.
    if (!portOk) return stopAtPort();
    ini.WriteInteger(section, kPhpIniKeyRemotePort, port);
    ini.WriteString(section, kKeyRemoteMode, QStringLiteral("req"));
    ini.WriteInteger(section, kKeyRemoteEnable, 1);
    ini.WriteString(section, kKeyRemoteHandler, QStringLiteral("dbgp"));
  } else {
    if (values.writeExtension && !values.extension.trimmed().isEmpty()) {
      ini.WriteString(section, kKeyZendExtension, values.extension);
    }
    ini.WriteString(section, kKeyMode, QStringLiteral("debug"));
    ini.WriteString(section, kPhpIniKeyClientHost, values.host);
    if (!portOk) return stopAtPort();
    ini.WriteInteger(section, kPhpIniKeyClientPort, port);
    // Only a run that asks for it (the IDE's trigger) connects, so plain runs stay fast.
    ini.WriteString(section, kKeyStartWithRequest, QStringLiteral("trigger"));
  }
  return ini.Save(error);
}
