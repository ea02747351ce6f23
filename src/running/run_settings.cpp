/*
 * Joins server and file part with one slash, leaving placeholders unexpanded.
 */
#include "running/run_settings.h"

QString StartURL(const TRunSettings& settings) {
  return settings.urlServer + QLatin1Char('/') + settings.urlFile;
}
