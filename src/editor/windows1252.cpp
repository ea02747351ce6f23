#include "editor/windows1252.h"

#include <cstdint>
#include <cstring>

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

TWindows1252Piece EncodeUtf8AsWindows1252(QByteArrayView utf8, char* out) {
  TWindows1252Piece piece;
  const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
  const qsizetype size = utf8.size();
  qsizetype at = 0;
  char* const start = out;
  while (at < size) {
    // Source code is mostly ASCII: eight bytes at a time while none has its high bit set.
    std::uint64_t word;
    while (at + 8 <= size &&
           (std::memcpy(&word, in + at, 8), (word & 0x8080808080808080ULL) == 0)) {
      std::memcpy(out, &word, 8);
      out += 8;
      at += 8;
    }
    if (at == size) break;
    const unsigned char lead = in[at];
    if (lead < 0x80) {
      *out++ = char(lead);
      ++at;
      continue;
    }
    // The length and the smallest code point of the sequence: the limits keep out overlong
    // forms, surrogates and code points above U+10FFFF, as Qt's decoder does.
    int length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07, least = 0x10000;
    } else {
      piece.invalid = true;
      break;
    }
    if (at + length > size) {
      piece.invalid = true;
      break;
    }
    for (int i = 1; i < length; ++i) {
      const unsigned char next = in[at + i];
      if ((next & 0xC0) != 0x80) piece.invalid = true;
      code = (code << 6) | (next & 0x3F);
    }
    if (piece.invalid || code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      piece.invalid = true;
      break;
    }
    at += length;
    const int byte = code <= 0xFFFF ? ByteOfChar(char16_t(code)) : -1;
    if (byte < 0) piece.lossy = true;
    *out++ = byte < 0 ? '?' : char(byte);
  }
  piece.written = out - start;
  return piece;
}
