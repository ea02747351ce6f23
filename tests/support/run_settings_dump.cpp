/*
 * Formats run settings in a fixed field order with flags as true or false, so equal settings give
 * equal strings.
 */
#include "support/run_settings_dump.h"

QString Dump(const TRunSettings& s) {
  return QStringLiteral("mode=%1 server=%2 urlServer=%3 urlFile=%4 remember=%5 all=%6")
      .arg(s.runMode)
      .arg(s.serverType)
      .arg(s.urlServer, s.urlFile)
      .arg(s.remember ? QStringLiteral("true") : QStringLiteral("false"),
           s.allOthers ? QStringLiteral("true") : QStringLiteral("false"));
}
