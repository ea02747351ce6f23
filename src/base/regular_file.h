#pragma once

#include <QByteArray>
#include <QString>

#include "base/byte_source.h"

// A file opened for reading only when it is a regular file. Opening a FIFO blocks until a
// writer comes, reading a device may never end, and opening some devices acts on them, so the
// kind is checked twice: on the path before anything is opened, and on the opened descriptor,
// which is opened without waiting (O_NONBLOCK), so that a path swapped for a FIFO in between
// cannot block either. Each instance belongs to one thread at a time.
class TRegularFile final : public TByteSource {
 public:
  TRegularFile() = default;
  ~TRegularFile() override;
  TRegularFile(const TRegularFile&) = delete;
  TRegularFile& operator=(const TRegularFile&) = delete;

  // Opens `path`, following symbolic links. False, with ErrorText() set, when it is anything but
  // a regular file (a folder, FIFO, socket or device: the text says which) or cannot be opened.
  bool Open(const QString& path);
  // The same for a path in the file system's own encoding (QFile::encodeName).
  bool OpenNative(const QByteArray& path);

  // The size when it was opened.
  qint64 Size() const override { return size_; }
  // Reads until `size` bytes are in or the file ends. -1 (ErrorText() set) when a read fails.
  qint64 Read(char* buffer, qint64 size) override;
  bool Rewind() override;
  // Reads from the current place to the end into `bytes`. False (ErrorText() set) when a read
  // fails; `bytes` then holds what came before.
  bool ReadAll(QByteArray& bytes);
  // "Cannot read PATH: reason" for the last failure.
  const QString& ErrorText() const { return error_; }

 private:
  void fail(const QString& reason);

  int fd_ = -1;
  qint64 size_ = -1;
  QByteArray path_;
  QString error_;
};
