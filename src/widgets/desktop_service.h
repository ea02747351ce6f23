#pragma once

#include <QString>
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

// Opens a page of the product site (an empty `page` is its home page) through Desktop(). A page
// the desktop cannot open fails silently: there is nothing the user could do about it.
void OpenProductPage(const QString& page);

// Replaces the service in use (not owned); nullptr restores the default.
void SetDesktopService(TDesktopService* service);
