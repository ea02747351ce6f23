#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How a document's text is stored on disk: the encoding, its byte-order mark and the line
// break. Widget-free, so the editor and the tests share it.

// "ANSI" is Windows-1252 (see windows1252.h), whose every byte round-trips.
enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

enum class TLineBreak { CrLf, Lf, Cr };

// A fresh document saves as UTF-8 without a mark, with LF line breaks.
struct TDocumentFormat {
  TTextEncoding encoding = TTextEncoding::Ansi;
  // Only read with Ansi: the text is then written as UTF-8 without a byte-order mark.
  bool utf8NoBom = true;
  // Used for the lines the user adds; the text itself keeps the breaks it was read with.
  TLineBreak lineBreak = TLineBreak::Lf;

  bool operator==(const TDocumentFormat&) const = default;
};

// The entries of the save dialog's encoding list, in index order.
QStringList EncodingNames();

// The list entry that shows `format`: 0 "ANSI", 1 "UTF8", 2 "UTF8 (without BOM)",
// 3 "Unicode". UTF-16 big-endian has no entry of its own and shows 0.
int EncodingIndex(const TDocumentFormat& format);

// Sets the encoding and mark of the list entry `index` (see EncodingIndex); the line break
// is kept. An index outside the list changes nothing.
void ApplyEncodingIndex(int index, TDocumentFormat& format);

// Whether a file without byte-order mark counts as UTF-8: every byte of the form 10xxxxxx
// continues a sequence opened by a lead byte (whose leading one bits, minus one, count the
// bytes that follow), no sequence is cut short, and at least one byte is not 7-bit. The test
// is lax on purpose: overlong forms, encoded surrogates and five- or six-byte sequences pass.
bool PassesUtf8Test(const QByteArray& bytes);

struct TDecodedDocument {
  QString text;
  TDocumentFormat format;
};

// Decodes a file's bytes. A mark (EF BB BF, FF FE, FE FF) chooses UTF-8, UTF-16 LE or
// UTF-16 BE and is left out of the text; without one, bytes that pass PassesUtf8Test are UTF-8
// without mark (utf8NoBom true), anything else is ANSI (utf8NoBom false).
// Guarantees EncodeDocument(text, format) == bytes, with two exceptions made so that nothing
// is lost silently:
//  - bytes taken as UTF-8 (by mark or by the test) that are not strictly valid UTF-8 are read
//    as ANSI instead, mark included, so every byte comes back on save;
//  - an odd last byte of a UTF-16 file, half a code unit, becomes U+FFFD (so the user sees it)
//    and is written back as that character.
// Unpaired surrogates of a UTF-16 file are kept as they are. Line breaks are not converted;
// format.lineBreak is the first break of the text, LF when it has none.
TDecodedDocument DecodeDocument(const QByteArray& bytes);

// The bytes of a file holding `text` in `format` (mark first), line breaks as they are.
// `lossy`, when given, tells whether a character could not be stored: ANSI writes '?' for
// characters outside Windows-1252, and UTF-8 cannot hold an unpaired surrogate.
QByteArray EncodeDocument(const QString& text, const TDocumentFormat& format,
                          bool* lossy = nullptr);

// Reads and decodes the whole file. On failure `document` is left as it was and `error`, when
// given, names the file and the system's reason.
bool ReadDocumentFile(const QString& path, TDecodedDocument& document, QString* error = nullptr);

// Writes `text` in `format` to a temporary file that then replaces `path`, keeping the old
// file's permissions; a failed or interrupted save leaves the old file as it was. On failure
// `error`, when given, names the file and the system's reason. Whether characters were lost
// is told by EncodeDocument, for a warning before saving.
bool WriteDocumentFile(const QString& path, const QString& text, const TDocumentFormat& format,
                       QString* error = nullptr);
