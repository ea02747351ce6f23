/*
 * Derives the short version and the product title from the version text built into the program.
 */
#include "base/version_info.h"

#include "base/product_site.h"
#include "base/text_helpers.h"
#include "version.h"

QString ProgramVersionText() { return QStringLiteral(TALVENIX_VERSION_TEXT); }

QString GetShortVersion(const QString& version) {
  const qsizetype dot = LastCharPos(version, QLatin1Char('.'));
  // `dot` counts from 1: for "1.0.4" it is 4, and left(3) keeps "1.0".
  return dot == 0 ? version : version.left(dot - 1);
}

QString ProductTitleWithVersion() {
  return QStringLiteral("%1 ( v%2 )")
      .arg(QLatin1String(kProductName), GetShortVersion(ProgramVersionText()));
}
