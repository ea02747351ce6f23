#include "editor/document_file.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <utility>

#include "app/atomic_file.h"
#include "editor/windows1252.h"

namespace {

constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");
constexpr QByteArrayView kUtf16LEMark("\xFF\xFE");
constexpr QByteArrayView kUtf16BEMark("\xFE\xFF");

// Strict decoding: the lax test lets through forms that a decoder replaces, and a replaced
// byte would be written back as something else. Stateless: a sequence cut short at the end is
// an error too. A U+FEFF right after the mark is text, not a second mark to drop.
bool DecodeUtf8(QByteArrayView bytes, QString& text) {
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                     QStringConverter::Flag::ConvertInitialBom);
  QString decoded = decoder.decode(bytes);
  if (decoder.hasError()) return false;
  text = std::move(decoded);
  return true;
}

QByteArray EncodeUtf8(const QString& text, bool& lost) {
  QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QByteArray bytes = encoder.encode(text);
  lost = encoder.hasError();
  return bytes;
}

// Code units are copied as they are, so unpaired surrogates survive a round trip.
QString DecodeUtf16(QByteArrayView bytes, bool littleEndian) {
  const qsizetype units = bytes.size() / 2;
  QString text(units, Qt::Uninitialized);
  if (littleEndian) {
    qFromLittleEndian<char16_t>(bytes.data(), units, text.data());
  } else {
    qFromBigEndian<char16_t>(bytes.data(), units, text.data());
  }
  if (bytes.size() % 2 != 0) text += QChar::ReplacementCharacter;
  return text;
}

QByteArray EncodeUtf16(const QString& text, QByteArrayView mark, bool littleEndian) {
  QByteArray bytes(mark.size() + 2 * text.size(), Qt::Uninitialized);
  std::copy(mark.begin(), mark.end(), bytes.begin());
  if (littleEndian) {
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data() + mark.size());
  } else {
    qToBigEndian<char16_t>(text.utf16(), text.size(), bytes.data() + mark.size());
  }
  return bytes;
}

TLineBreak FirstLineBreak(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n') return TLineBreak::Lf;
    if (text[i] == u'\r') {
      return i + 1 < text.size() && text[i + 1] == u'\n' ? TLineBreak::CrLf : TLineBreak::Cr;
    }
  }
  return TLineBreak::Lf;
}

}  // namespace

QStringList EncodingNames() {
  return {QStringLiteral("ANSI"), QStringLiteral("UTF8"), QStringLiteral("UTF8 (without BOM)"),
          QStringLiteral("Unicode")};
}

int EncodingIndex(const TDocumentFormat& format) {
  switch (format.encoding) {
    case TTextEncoding::Ansi:
      return format.utf8NoBom ? 2 : 0;
    case TTextEncoding::Utf8:
      return 1;
    case TTextEncoding::Utf16LE:
      return 3;
    case TTextEncoding::Utf16BE:
      break;  // no entry of its own
  }
  return 0;
}

void ApplyEncodingIndex(int index, TDocumentFormat& format) {
  switch (index) {
    case 0:
    case 2:
      format.encoding = TTextEncoding::Ansi;
      format.utf8NoBom = index == 2;
      break;
    case 1:
      format.encoding = TTextEncoding::Utf8;
      format.utf8NoBom = false;
      break;
    case 3:
      format.encoding = TTextEncoding::Utf16LE;
      format.utf8NoBom = false;
      break;
  }
}

bool PassesUtf8Test(const QByteArray& bytes) {
  int pending = 0;
  bool allPlain = true;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    const bool continuation = (byte & 0xC0) == 0x80;
    if (byte >= 0x80) allPlain = false;
    if (pending > 0) {
      if (!continuation) return false;
      --pending;
    } else if (continuation) {
      return false;
    } else if (byte >= 0x80) {
      pending = std::countl_one(byte) - 1;
    }
  }
  return pending == 0 && !allPlain;
}

TDecodedDocument DecodeDocument(const QByteArray& bytes) {
  TDecodedDocument document;
  TDocumentFormat& format = document.format;
  format.utf8NoBom = false;
  if (bytes.startsWith(kUtf8Mark) && DecodeUtf8(QByteArrayView(bytes).sliced(3), document.text)) {
    format.encoding = TTextEncoding::Utf8;
  } else if (bytes.startsWith(kUtf16LEMark)) {
    format.encoding = TTextEncoding::Utf16LE;
    document.text = DecodeUtf16(QByteArrayView(bytes).sliced(2), true);
  } else if (bytes.startsWith(kUtf16BEMark)) {
    format.encoding = TTextEncoding::Utf16BE;
    document.text = DecodeUtf16(QByteArrayView(bytes).sliced(2), false);
  } else if (PassesUtf8Test(bytes) && DecodeUtf8(bytes, document.text)) {
    format.utf8NoBom = true;
  } else {
    document.text = DecodeWindows1252(bytes);
  }
  format.lineBreak = FirstLineBreak(document.text);
  return document;
}

QByteArray EncodeDocument(const QString& text, const TDocumentFormat& format, bool* lossy) {
  bool lost = false;
  QByteArray bytes;
  switch (format.encoding) {
    case TTextEncoding::Ansi:
      bytes = format.utf8NoBom ? EncodeUtf8(text, lost) : EncodeWindows1252(text, &lost);
      break;
    case TTextEncoding::Utf8:
      bytes = kUtf8Mark.toByteArray() + EncodeUtf8(text, lost);
      break;
    case TTextEncoding::Utf16LE:
      bytes = EncodeUtf16(text, kUtf16LEMark, true);
      break;
    case TTextEncoding::Utf16BE:
      bytes = EncodeUtf16(text, kUtf16BEMark, false);
      break;
  }
  if (lossy) *lossy = lost;
  return bytes;
}

bool ReadDocumentFile(const QString& path, TDecodedDocument& document, QString* error) {
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    // readAll stops at a failed read and keeps what came before: never take that part.
    if (file.error() == QFileDevice::NoError) {
      document = DecodeDocument(bytes);
      return true;
    }
  }
  if (error) *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
  return false;
}

bool WriteDocumentFile(const QString& path, const QString& text, const TDocumentFormat& format,
                       QString* error) {
  return WriteFileAtomically(path, EncodeDocument(text, format), error);
}
