#pragma once

#include <QList>
#include <QString>

// What was open when the program last ended, for the next start to bring back: the documents
// with files (in tab order) and where each was looked at, which one was active, and the
// project. Kept as JSON in "session.json" of the configuration folder.

// One document: its file, the caret (line and column, both from 1, the column in characters)
// and the first line in view (from 1).
struct TSessionDocument {
  QString path;
  int line = 1;
  int column = 1;
  int firstVisibleLine = 1;

  bool operator==(const TSessionDocument&) const = default;
};

struct TSession {
  QList<TSessionDocument> documents;
  int active = -1;  // index into `documents`; -1 when none was active
  QString project;  // the project file; empty when no project was open

  bool operator==(const TSession&) const = default;
};

// The session file in the configuration folder.
QString SessionFilePath();

// The session kept at `path`. A missing or unreadable file, or one that is not a session,
// gives an empty session; entries without a path are left out, numbers below 1 become 1 and
// an active index out of range becomes -1.
TSession ReadSessionFile(const QString& path);

// Replaces the file at `path` with `session`, atomically (an interrupted write leaves the old
// file). False with `error` set when it cannot be written.
bool WriteSessionFile(const QString& path, const TSession& session, QString* error = nullptr);
