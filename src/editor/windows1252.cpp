/*
 * Converts between bytes and UTF-16 text through one table for the bytes 0x80-0x9F; other bytes
 * map to the character of the same number. Decoding and the UTF-8 size share CharOfByte, so they
 * agree on what a byte means, and encoding searches the same table backwards.
 */
#include "editor/windows1252.h"

namespace {

// Characters of the bytes 0x80-0x9F.
constexpr char16_t kHighRow[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t CharOfByte(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHighRow[byte - 0x80] : byte;
}

// The byte that stands for `unit`, or -1 when there is none.
int ByteOfChar(char16_t unit) {
  // 0x80-0x9F must go through the table: U+0081 is found there, while U+0080 is not and gives -1.
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return unit;
  for (int i = 0; i < 32; ++i) {
    if (kHighRow[i] == unit) return 0x80 + i;
  }
  return -1;
}

}  // namespace

QString DecodeWindows1252(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char byte : bytes) *out++ = QChar(CharOfByte(static_cast<unsigned char>(byte)));
  return text;
}

qint64 Windows1252Utf8Size(QByteArrayView bytes) {
  qint64 size = 0;
  for (const char byte : bytes) {
    const char16_t unit = CharOfByte(static_cast<unsigned char>(byte));
    // No character here lies above U+FFFF, so three bytes are the most: byte 0x80 becomes U+20AC
    // and takes 3, byte 0xE9 takes 2.
    size += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
  }
  return size;
}

QByteArray EncodeWindows1252(QStringView text, bool* lossy) {
  QByteArray bytes;
  bytes.reserve(text.size());
  bool lost = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int byte = ByteOfChar(text[i].unicode());
    if (byte >= 0) {
      bytes += static_cast<char>(byte);
      continue;
    }
    lost = true;
    bytes += '?';
    // One character outside the basic plane gets one '?', not two.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
  }
  if (lossy) *lossy = lost;
  return bytes;
}
