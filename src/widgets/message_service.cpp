/*
 * Keeps one pointer to the service in use, which starts at the default that opens QMessageBox
 * windows. Messages() dereferences it unchecked, which holds because SetMessageService turns null
 * into the default.
 */
#include "widgets/message_service.h"

#include <QApplication>

namespace {

class TMessageBoxes final : public TMessageService {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override {
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
  }

  QMessageBox::StandardButton Ask(QWidget* parent, const QString& text,
                                  QMessageBox::StandardButtons buttons) override {
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), text, buttons);
  }
};

TMessageBoxes defaultService;
TMessageService* current = &defaultService;

}  // namespace

void TMessageService::Beep() { QApplication::beep(); }

TMessageService& Messages() { return *current; }

// Only the address is kept, so a service must be replaced before it is destroyed.
void SetMessageService(TMessageService* service) { current = service ? service : &defaultService; }
