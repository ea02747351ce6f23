#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// Replaces a file with new bytes through a temporary file in the same folder that is renamed
// over the old one only once every byte is on disk: a full disk, a crash or a write error
// leaves the old file as it was. The old file's permissions are kept and a symbolic link is
// written through to its target. Errors carry the system's reason ("No space left on device").
// Bytes may be written in any number of pieces, so a large file needs no copy of its own in
// memory. One thread at a time.
class TAtomicFile {
 public:
  explicit TAtomicFile(const QString& path);
  // Without Commit() the temporary file is removed and the old file stays.
  ~TAtomicFile() = default;
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // Creates the temporary file. False, with ErrorText() set, on failure.
  bool Open();
  // Appends `bytes`; false, with ErrorText() set, when not every byte could be written.
  bool Write(QByteArrayView bytes);
  // Puts the bytes written in the file's place; false, with ErrorText() set, on failure, and
  // the old file is kept. Only after Open() and successful writes.
  bool Commit();

  // "Cannot write PATH: reason" for the last failure.
  const QString& ErrorText() const { return error_; }

 private:
  void fail(const QString& reason);

  QSaveFile file_;
  QString error_;
};

// Replaces the file at `path` with exactly `bytes` (see TAtomicFile). On failure returns false
// and, when given, sets `error` to "Cannot write PATH: reason".
bool WriteFileAtomically(const QString& path, QByteArrayView bytes, QString* error = nullptr);
