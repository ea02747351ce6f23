/*
 * Opens URLs through one global service pointer, which starts at Qt's own desktop services and
 * returns there when null is set.
 */
#include "app/desktop_service.h"

#include <QDesktopServices>

namespace {

class TSystemDesktop final : public TDesktopService {
 public:
  bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

TSystemDesktop defaultService;
TDesktopService* current = &defaultService;

}  // namespace

TDesktopService& Desktop() { return *current; }

void SetDesktopService(TDesktopService* service) {
  current = service ? service : &defaultService;
}
