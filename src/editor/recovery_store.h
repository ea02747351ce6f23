#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// Copies of documents with unsaved changes, written when the program is ended without anyone
// to ask (SIGTERM at logout) and offered back at the next start. They live in the folder
// "Recovery" of the configuration folder, with an index of which document each copy belongs to.

struct TRecoveryEntry {
  QString copyPath;      // the kept text, UTF-8
  QString originalPath;  // the document's file; empty for a document never saved
};

// Keeps `text` (UTF-8, as the editor holds it) of the document `originalPath` (empty when it
// has no file). False with `error` set when the copy cannot be written.
bool SaveRecoveryCopy(const QString& originalPath, QByteArrayView text, QString* error = nullptr);

// The kept copies, in the order they were written; copies whose file is gone are left out.
QList<TRecoveryEntry> RecoveryCopies();

// Removes every kept copy and the index.
void DiscardRecoveryCopies();
