#include "debugger/dbgp_commands.h"

#include "app/path_helpers.h"

QByteArray FeatureSetCommand(int id, const QString& feature, const QString& value) {
  return QStringLiteral("feature_set -i %1 -n %2 -v %3").arg(id).arg(feature, value).toUtf8();
}

QByteArray FeatureGetCommand(int id, const QString& feature) {
  return QStringLiteral("feature_get -n %1 -i %2").arg(feature).arg(id).toUtf8();
}

QByteArray BreakpointSetCommand(int id, const QString& path, int line, bool temporary) {
  QByteArray command = QStringLiteral("breakpoint_set -i %1 -t line -f %2 -n %3")
                           .arg(id)
                           .arg(PathToFileUri(path))
                           .arg(line)
                           .toUtf8();
  if (temporary) command += " -r 1";
  return command;
}

QByteArray BreakpointRemoveCommand(int id, const QString& breakpointId) {
  return QStringLiteral("breakpoint_remove -i %1 -d %2").arg(id).arg(breakpointId).toUtf8();
}

QByteArray PlainCommand(const char* name, int id) {
  return QByteArray(name) + " -i " + QByteArray::number(id);
}
