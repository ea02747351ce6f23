#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252 as the WHATWG Encoding Standard defines it: 0x00-0x7F and 0xA0-0xFF are
// Latin-1, 0x80-0x9F come from a table, and the five bytes without a character there (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control of the same number. So every byte
// sequence decodes to one character per byte and encodes back to the same bytes.

QString DecodeWindows1252(QByteArrayView bytes);

// The number of bytes that DecodeWindows1252(bytes) takes in UTF-8.
qint64 Windows1252Utf8Size(QByteArrayView bytes);

// A character that Windows-1252 cannot hold (a pair of surrogates counts as one) is written
// as '?'; `lossy`, when given, tells whether that happened at least once.
QByteArray EncodeWindows1252(QStringView text, bool* lossy = nullptr);

// What EncodeUtf8AsWindows1252 did with a piece of UTF-8.
struct TWindows1252Piece {
  qsizetype written = 0;
  // A character could not be stored and was written as '?'.
  bool lossy = false;
  // The piece is not valid UTF-8 (as strict as Qt's decoder); what was written is incomplete.
  bool invalid = false;
};

// EncodeWindows1252 of the text of `utf8`, whole characters of valid UTF-8, straight from the
// bytes without a string between: `out` must have room for utf8.size() bytes (no character
// takes more bytes in Windows-1252 than in UTF-8). A U+FEFF at the start is a character.
TWindows1252Piece EncodeUtf8AsWindows1252(QByteArrayView utf8, char* out);
