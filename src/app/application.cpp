#include "app/application.h"

#include <fontconfig/fontconfig.h>

#include <QIcon>
#include <exception>

#include "base/product_site.h"
#include "base/version_info.h"
#include "widgets/message_service.h"

TFontConfigurationReading::TFontConfigurationReading() : reading_([] { FcInit(); }) {}

TFontConfigurationReading::~TFontConfigurationReading() { Wait(); }

void TFontConfigurationReading::Wait() {
  if (reading_.joinable()) reading_.join();
}

// The reading starts first, as the first base class; the display connection is what it
// overlaps.
TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  Wait();
  setApplicationName(QStringLiteral("talvenix"));
  setApplicationDisplayName(QLatin1String(kProductName));
  setOrganizationName(QStringLiteral("Brannock"));
  setApplicationVersion(ProgramVersionText());
  setDesktopFileName(QStringLiteral("talvenix"));
  // Outside a desktop that names an icon theme (a bare X server, a window manager without
  // settings) the toolbar would have no pictures at all.
  QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    Messages().ShowMessage(activeWindow(), QString::fromLocal8Bit(error.what()));
  } catch (...) {
    Messages().ShowMessage(activeWindow(), QString());
  }
  return false;
}
