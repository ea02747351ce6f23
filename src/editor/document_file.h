#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

class TLentText;

#include "base/atomic_file.h"
#include "base/byte_source.h"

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
// format.lineBreak is the first break of the text, LF when it has none. NUL bytes are text
// like any other.
TDecodedDocument DecodeDocument(const QByteArray& bytes);

// The bytes of a file holding `text` in `format` (mark first), line breaks as they are.
// `lossy`, when given, tells whether a character could not be stored: ANSI writes '?' for
// characters outside Windows-1252, and UTF-8 cannot hold an unpaired surrogate.
QByteArray EncodeDocument(const QString& text, const TDocumentFormat& format,
                          bool* lossy = nullptr);

// Reads and decodes the whole file. On failure `document` is left as it was and `error`, when
// given, names the file and the system's reason. Only a regular file is read (TRegularFile).
bool ReadDocumentFile(const QString& path, TDecodedDocument& document, QString* error = nullptr);

// Writes `text` in `format` to a temporary file that then replaces `path`, keeping the old
// file's permissions; a failed or interrupted save leaves the old file as it was. On failure
// `error`, when given, names the file and the system's reason. Whether characters were lost
// is told by EncodeDocument, for a warning before saving.
bool WriteDocumentFile(const QString& path, const QString& text, const TDocumentFormat& format,
                       QString* error = nullptr);

// The same in pieces, for large documents, which are never copied whole.

// Receives a document's text piece by piece while it is decoded.
class TTextSink {
 public:
  virtual ~TTextSink() = default;
  // About `bytes` bytes of UTF-8 text are to come: room for them may be made at once.
  virtual void Reserve(qint64 bytes) = 0;
  // Whole characters, as UTF-8.
  virtual void AppendUtf8(QByteArrayView text) = 0;
  virtual void AppendText(QStringView text) = 0;
  // Drops all that was appended: the text comes again from its start.
  virtual void Clear() = 0;
};

// Decodes the bytes of `source` into `sink` by the rules of DecodeDocument, a bounded piece at a
// time: text that is UTF-8 already passes as it is, other text is converted piece by piece.
// The source is read once, or again from its start when bytes taken for UTF-8 turn out not to
// be (the sink is then cleared), and once more to count the size of ANSI text, which the sink
// is told before the text comes. False when reading fails; `format` is set only on success.
bool DecodeDocumentStream(TByteSource& source, TTextSink& sink, TDocumentFormat& format);

// Text given as UTF-8 (as the editor holds it) as a string. A U+FEFF at its start is text, not
// a byte-order mark to drop.
QString TextOfUtf8(QByteArrayView text);

// Whether the file that `source` reads looks like a binary file rather than text: a NUL among
// its first 8 KB, unless a UTF-16 byte-order mark starts it (UTF-16 text is full of NULs).
// Reads those bytes, then goes back to the start; nullopt when reading fails.
std::optional<bool> LooksBinary(TByteSource& source);

// Whether a file whose first bytes (up to 8 KB) are `head` looks binary, by LooksBinary's rule.
bool LooksBinary(QByteArrayView head);
// Whether `head` starts with a UTF-16 byte-order mark (either byte order).
bool StartsWithUtf16Mark(QByteArrayView head);

// For readers that hold a whole file in memory and decode only the parts they need (Find in
// Files decodes only the lines that may match), by the rules of DecodeDocument, so that they
// see the text the editor would show.

// The format DecodeDocument gives `bytes`, without decoding them; lineBreak is left LF.
TDocumentFormat DocumentFormatOf(QByteArrayView bytes);
// How many bytes the byte-order mark of a file in `format` takes at its start.
qsizetype MarkSize(const TDocumentFormat& format);
// The text of `part`: bytes of a document in `format` after its mark, starting at a character
// (a code unit for UTF-16) and ending at one or at the end of the file.
QString DecodeDocumentPart(QByteArrayView part, const TDocumentFormat& format);

// Writes a text given as UTF-8 and lent by whoever holds it (an editor) to `path` in a format,
// in two steps, so that the caller may decide in between whether to keep a save that lost
// characters: Write() puts every byte into a temporary file next to `path`, Commit() puts that
// in the old file's place (see TAtomicFile: the old file's permissions are kept, a failure
// leaves it as it was). Without Commit() the temporary file is removed and the old file stays.
// One thread at a time; meant for a worker thread, while the lender goes on (TLentText).
class TDocumentFileWriter {
 public:
  // `text` must outlive the writer.
  TDocumentFileWriter(const QString& path, TLentText& text, const TDocumentFormat& format);

  // Encodes and writes the whole text, mark first. False, with ErrorText() set, on failure.
  bool Write();
  // After Write(): whether a character could not be stored (see EncodeDocument's `lossy`).
  bool Lossy() const { return lossy_; }
  // After a successful Write(). False, with ErrorText() set, on failure.
  bool Commit();
  // "Cannot write PATH: reason" for the last failure.
  const QString& ErrorText() const { return file_.ErrorText(); }

 private:
  TAtomicFile file_;
  TLentText& text_;
  TDocumentFormat format_;
  bool lossy_ = false;
};
