#include "editor/utf8_scan.h"

#include <QtGlobal>
#include <cstring>

TUtf8Scan ScanUtf8(QByteArrayView bytes) {
  const auto* text = reinterpret_cast<const uchar*>(bytes.data());
  const qsizetype size = bytes.size();
  TUtf8Scan scan;
  qsizetype i = 0;
  while (i < size) {
    // Runs of ASCII, most of a PHP file, go eight bytes at a time.
    if (i + 8 <= size) {
      quint64 block;
      std::memcpy(&block, text + i, 8);
      if ((block & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const uchar c = text[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra = 0;
    uchar low = 0x80, high = 0xBF;  // the range of the byte after the lead byte
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      scan.invalid = true;
      break;
    }
    int k = 1;
    for (; k <= extra && i + k < size; ++k) {
      const uchar next = text[i + k];
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
        scan.invalid = true;
        break;
      }
    }
    if (scan.invalid || k <= extra) break;  // invalid, or cut short by the end of the run
    scan.nonAscii = true;
    i += extra + 1;
  }
  scan.valid = i;
  return scan;
}
