#include "debugger/dbgp_text.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence that starts at `bytes` (with `available` bytes
// left) and its code point in `code`; 0 when the bytes there do not start one. Overlong forms,
// surrogates and values past U+10FFFF are not well-formed: each of their bytes is read as
// Latin-1 by the caller, so no byte is lost.
int WellFormedSequence(const unsigned char* bytes, qsizetype available, char32_t& code) {
  const unsigned char lead = bytes[0];
  int length = 0;
  char32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  if (available < length) return 0;
  code = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (!IsContinuation(bytes[i])) return 0;
    code = (code << 6) | (bytes[i] & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

QString DbgpText(const char* bytes, qsizetype size) {
  // Nearly every text is well-formed, and Qt decodes that much faster than the loop below.
  if (QByteArrayView(bytes, size).isValidUtf8()) return QString::fromUtf8(bytes, size);
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  QString text;
  text.reserve(size);
  qsizetype i = 0;
  while (i < size) {
    char32_t code = 0;
    const int length = in[i] < 0x80 ? 0 : WellFormedSequence(in + i, size - i, code);
    if (length == 0) {
      text += QChar(char16_t(in[i]));  // ASCII, or a stray byte read as Latin-1
      ++i;
    } else if (QChar::requiresSurrogates(code)) {
      text += QChar(QChar::highSurrogate(code));
      text += QChar(QChar::lowSurrogate(code));
      i += length;
    } else {
      text += QChar(char16_t(code));
      i += length;
    }
  }
  return text;
}
