#pragma once

#include <QUrl>

// The desktop's "open this" (a web page, a folder, a document), behind an interface so tests
// see what would be opened instead of starting a browser or a file manager.
class TDesktopService {
 public:
  virtual ~TDesktopService() = default;

  // Asks the desktop to open `url` with its preferred program; false when it cannot.
  virtual bool OpenUrl(const QUrl& url) = 0;
};

// The service in use. Never null.
TDesktopService& Desktop();

// Replaces the service in use (not owned); nullptr restores the default.
void SetDesktopService(TDesktopService* service);
