#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Every message box and question of the program goes through this one interface, so tests
// answer them without a person. The program installs nothing: the default shows real
// QMessageBox windows.
class TMessageService {
 public:
  virtual ~TMessageService() = default;

  // A notice with an OK button.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;

  // A question with the given buttons; returns the button chosen (Cancel or No when the box
  // is closed without a choice, whichever of them was offered; NoButton when the program is
  // ended while the box is open, or was asked to end before it opened).
  virtual QMessageBox::StandardButton Ask(QWidget* parent, const QString& text,
                                          QMessageBox::StandardButtons buttons) = 0;

  // The system's short sound for "nothing found" and the like.
  virtual void Beep();
};

// The service in use. Never null.
TMessageService& Messages();

// Replaces the service in use (not owned); nullptr restores the default.
void SetMessageService(TMessageService* service);
