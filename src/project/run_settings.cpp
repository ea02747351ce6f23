/*
 * Builds the URLs a run opens by joining strings; nothing is validated or escaped.
 */
#include "project/run_settings.h"

QString StartURL(const TRunSettings& settings) {
  return settings.urlServer + QLatin1Char('/') + settings.urlFile;
}

QString WithXdebugSessionStart(const QString& url) {
  const qsizetype hash = url.indexOf(QLatin1Char('#'));
  const QString beforeFragment = hash < 0 ? url : url.left(hash);
  const QString fragment = hash < 0 ? QString() : url.mid(hash);
  // A "?" after the "#" belongs to the fragment, so only the part before it counts:
  // "a.php?x=1#top" becomes "a.php?x=1&XDEBUG_SESSION_START=QUENDRAL_DBGP#top".
  const QChar joiner =
      beforeFragment.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
  return beforeFragment + joiner + QStringLiteral("XDEBUG_SESSION_START=QUENDRAL_DBGP") + fragment;
}
