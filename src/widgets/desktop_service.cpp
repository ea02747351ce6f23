/*
 * Routes requests to open a URL through one replaceable service, which hands them to Qt by
 * default.
 */
#include "widgets/desktop_service.h"

#include <QDesktopServices>

#include "base/product_site.h"

namespace {

class TSystemDesktop final : public TDesktopService {
 public:
  bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

TSystemDesktop defaultService;
TDesktopService* current = &defaultService;

}  // namespace

TDesktopService& Desktop() { return *current; }

// The caller must keep `service` alive until it is replaced.
void SetDesktopService(TDesktopService* service) { current = service ? service : &defaultService; }

void OpenProductPage(const QString& page) {
  Desktop().OpenUrl(QUrl(QLatin1String(kProductSiteUrl) + page));
}
