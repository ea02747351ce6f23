/*
 * Each override notes what its dialog was offered, then takes the next queued answer. The two open
 * dialogs share one answer queue, so a test must queue their answers in the order the dialogs will
 * appear.
 */
#include "support/scripted_file_dialogs.h"

TScriptedFileDialogs::TScriptedFileDialogs() { SetFileDialogs(this); }

// Clears the installed dialogs without restoring an earlier object, so instances must not overlap.
TScriptedFileDialogs::~TScriptedFileDialogs() { SetFileDialogs(nullptr); }

QString TScriptedFileDialogs::OpenFileName(QWidget*) {
  ++openCount;
  return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
}

QString TScriptedFileDialogs::OpenFileWithFilter(QWidget*, const QString& defaultSuffix,
                                                 const QStringList& filters, const QString&) {
  // Suffix "php" with filters {"A", "B"} is recorded as {"php", "A", "B"}.
  filterOffers << (QStringList{defaultSuffix} + filters);
  return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
}

std::optional<TFileDialogs::TSaveChoice> TScriptedFileDialogs::SaveFileName(
    QWidget*, const QString& suggested, const QStringList& encodings, int encodingIndex) {
  saveOffers << TSaveOffer{suggested, encodings, encodingIndex};
  if (saveAnswers.isEmpty()) return std::nullopt;
  return saveAnswers.takeFirst();
}

QString TScriptedFileDialogs::ExistingDirectory(QWidget*, const QString&,
                                                const QString& startFolder) {
  directoryStarts << startFolder;
  return directoryAnswers.isEmpty() ? QString() : directoryAnswers.takeFirst();
}
