/*
 * Both classes install themselves on construction and clear the service on destruction, restoring
 * no earlier object, so two of one class must not overlap.
 */
#include "support/scripted_messages.h"

TScriptedMessages::TScriptedMessages() { SetMessageService(this); }

TScriptedMessages::~TScriptedMessages() { SetMessageService(nullptr); }

void TScriptedMessages::ShowMessage(QWidget*, const QString& text) { shown << text; }

QMessageBox::StandardButton TScriptedMessages::Ask(QWidget*, const QString& text,
                                                   QMessageBox::StandardButtons) {
  // Recorded before answering, so questions and messages stay in the order shown.
  shown << text;
  return answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
}

TRecordingDesktop::TRecordingDesktop() { SetDesktopService(this); }

TRecordingDesktop::~TRecordingDesktop() { SetDesktopService(nullptr); }

bool TRecordingDesktop::OpenUrl(const QUrl& url) {
  opened << url;
  return true;
}
