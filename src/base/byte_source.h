#pragma once

#include <QtGlobal>

// Bytes read in order from the first, in pieces, with the means to start over: what a decoder
// that streams a file needs, whether the bytes come from a file or from memory.
class TByteSource {
 public:
  virtual ~TByteSource() = default;

  // The number of bytes it holds, when known beforehand; -1 otherwise. A hint only: a file may
  // change while it is read, and some (those of /proc) say 0 and still hold bytes.
  virtual qint64 Size() const = 0;
  // Reads up to `size` next bytes into `buffer`, fewer only at the end: the number read, 0 at
  // the end, -1 when reading failed.
  virtual qint64 Read(char* buffer, qint64 size) = 0;
  // Goes back to the first byte; false when that failed.
  virtual bool Rewind() = 0;
};
