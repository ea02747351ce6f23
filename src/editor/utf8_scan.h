#pragma once

#include <QByteArrayView>

// What a run of bytes holds as UTF-8, as strict as Qt's decoder: no overlong forms, no
// encoded surrogates, nothing above U+10FFFF.
struct TUtf8Scan {
  // The length of the longest start made of whole, valid characters.
  qsizetype valid = 0;
  // Whether the bytes after that start can never be UTF-8. When false they are the first
  // bytes of a character cut short at the end of the run, which more bytes may complete.
  bool invalid = false;
  // Whether the valid start holds a character beyond 7-bit ASCII.
  bool nonAscii = false;
};

TUtf8Scan ScanUtf8(QByteArrayView bytes);

// Whether all of `bytes` is valid UTF-8.
inline bool IsUtf8(QByteArrayView bytes) { return ScanUtf8(bytes).valid == bytes.size(); }
