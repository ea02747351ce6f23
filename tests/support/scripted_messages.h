#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include "widgets/desktop_service.h"
#include "widgets/message_service.h"

// Answers the program's message boxes in tests: records every text shown and answers
// questions from a queue (No when the queue is empty). Installs itself while it lives.
class TScriptedMessages final : public TMessageService {
 public:
  TScriptedMessages();
  ~TScriptedMessages() override;

  void ShowMessage(QWidget* parent, const QString& text) override;
  QMessageBox::StandardButton Ask(QWidget* parent, const QString& text,
                                  QMessageBox::StandardButtons buttons) override;
  void Beep() override { ++beeps; }

  QStringList shown;                           // every text, messages and questions alike
  QList<QMessageBox::StandardButton> answers;  // taken from the front by Ask
  int beeps = 0;
};

// Records the addresses the program asks the desktop to open. Installs itself while it lives.
class TRecordingDesktop final : public TDesktopService {
 public:
  TRecordingDesktop();
  ~TRecordingDesktop() override;

  bool OpenUrl(const QUrl& url) override;

  QList<QUrl> opened;
};
