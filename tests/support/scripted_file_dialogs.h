#pragma once

#include <QList>
#include <QStringList>
#include <optional>

#include "widgets/file_dialogs.h"

// Answers the program's file dialogs in tests: records what each dialog was offered and
// answers from queues (cancel when a queue is empty). Installs itself while it lives.
class TScriptedFileDialogs final : public TFileDialogs {
 public:
  TScriptedFileDialogs();
  ~TScriptedFileDialogs() override;

  QString OpenFileName(QWidget* parent) override;
  std::optional<TSaveChoice> SaveFileName(QWidget* parent, const QString& suggested,
                                          const QStringList& encodings, int encodingIndex) override;
  QString ExistingDirectory(QWidget* parent, const QString& title,
                            const QString& startFolder) override;
  QString OpenFileWithFilter(QWidget* parent, const QString& defaultSuffix,
                             const QStringList& filters, const QString& initialPath) override;

  // What one save dialog was shown with.
  struct TSaveOffer {
    QString suggested;
    QStringList encodings;
    int encodingIndex = 0;
  };

  QStringList openAnswers;                        // taken from the front; "" cancels
  QList<std::optional<TSaveChoice>> saveAnswers;  // taken from the front; nullopt cancels
  QStringList directoryAnswers;                   // taken from the front; "" cancels
  QStringList directoryStarts;                    // the start folder of each folder picker
  int openCount = 0;
  // What each filtered open dialog was shown with: default suffix, then the filters.
  QList<QStringList> filterOffers;
  QList<TSaveOffer> saveOffers;
};
