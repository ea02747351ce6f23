#include "app/application.h"

#include <QIcon>
#include <exception>

#include "base/product_site.h"
#include "base/version_info.h"
#include "widgets/message_service.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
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
