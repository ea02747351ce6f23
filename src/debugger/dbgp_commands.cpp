#include "debugger/dbgp_commands.h"

#include "base/path_helpers.h"

QByteArray FeatureSetCommand(int id, const QString& feature, const QString& value) {
  return QStringLiteral("feature_set -i %1 -n %2 -v %3").arg(id).arg(feature, value).toUtf8();
}

QByteArray FeatureGetCommand(int id, const QString& feature) {
  return QStringLiteral("feature_get -n %1 -i %2").arg(feature).arg(id).toUtf8();
}

QByteArray BreakpointSetCommand(int id, const QString& path, int line, bool temporary) {
  // One arg() call: a percent-encoded byte such as %2B must not be taken for a placeholder.
  QByteArray command = QStringLiteral("breakpoint_set -i %1 -t line -f %2 -n %3")
                           .arg(QString::number(id), PathToFileUri(path), QString::number(line))
                           .toUtf8();
  if (temporary) command += " -r 1";
  return command;
}

QByteArray BreakpointRemoveCommand(int id, const QString& breakpointId) {
  return QStringLiteral("breakpoint_remove -i %1 -d %2").arg(id).arg(breakpointId).toUtf8();
}

QByteArray PropertyGetCommand(int id, const QString& fullname, int page) {
  QString quoted = fullname;
  quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
      .replace(QLatin1Char('"'), QLatin1String("\\\""));
  return QStringLiteral("property_get -i %1 -n \"%2\" -p %3")
      .arg(QString::number(id), quoted, QString::number(page))
      .toUtf8();
}

QByteArray PlainCommand(const char* name, int id) {
  return QByteArray(name) + " -i " + QByteArray::number(id);
}
