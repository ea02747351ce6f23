#include "editor/document_file.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>

#include "base/atomic_file.h"
#include "base/regular_file.h"
#include "editor/lent_text.h"
#include "editor/utf8_scan.h"
#include "editor/windows1252.h"

namespace {

constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");
constexpr QByteArrayView kUtf16LEMark("\xFF\xFE");
constexpr QByteArrayView kUtf16BEMark("\xFE\xFF");

// Bytes read, decoded or encoded at a time: large enough to be fast, small beside any text
// worth bounding the memory for. Even, so UTF-16 code units are never cut.
constexpr qsizetype kPieceSize = 1 << 20;
// A NUL among this many first bytes makes a file look binary.
constexpr qsizetype kBinaryProbeSize = 8192;

// The UTF-16 encoding whose mark starts `head`, if any.
std::optional<TTextEncoding> Utf16MarkOf(QByteArrayView head) {
  if (head.startsWith(kUtf16LEMark)) return TTextEncoding::Utf16LE;
  if (head.startsWith(kUtf16BEMark)) return TTextEncoding::Utf16BE;
  return std::nullopt;
}

bool StoresUtf8(const TDocumentFormat& format) {
  return format.encoding == TTextEncoding::Utf8 ||
         (format.encoding == TTextEncoding::Ansi && format.utf8NoBom);
}

QByteArrayView MarkOf(const TDocumentFormat& format) {
  switch (format.encoding) {
    case TTextEncoding::Utf8:
      return kUtf8Mark;
    case TTextEncoding::Utf16LE:
      return kUtf16LEMark;
    case TTextEncoding::Utf16BE:
      return kUtf16BEMark;
    case TTextEncoding::Ansi:
      break;
  }
  return {};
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
  return text;
}

QByteArray EncodeUtf16(QStringView text, bool littleEndian) {
  QByteArray bytes(2 * text.size(), Qt::Uninitialized);
  if (littleEndian) {
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
  } else {
    qToBigEndian<char16_t>(text.utf16(), text.size(), bytes.data());
  }
  return bytes;
}

// The bytes of `text` in `format`, without the mark.
QByteArray EncodeText(QStringView text, const TDocumentFormat& format, bool& lost) {
  switch (format.encoding) {
    case TTextEncoding::Ansi:
      if (!format.utf8NoBom) return EncodeWindows1252(text, &lost);
      [[fallthrough]];
    case TTextEncoding::Utf8: {
      QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
      QByteArray bytes = encoder.encode(text);
      lost = lost || encoder.hasError();
      return bytes;
    }
    case TTextEncoding::Utf16LE:
      return EncodeUtf16(text, true);
    case TTextEncoding::Utf16BE:
      break;
  }
  return EncodeUtf16(text, false);
}

// How many bytes at the start of `utf8` make whole characters: all of them when `last`, else
// up to the start of a character cut by the end. Bytes that are no UTF-8 at all are whole.
qsizetype WholeCharacters(QByteArrayView utf8, bool last) {
  const qsizetype size = utf8.size();
  if (last || size == 0) return size;
  qsizetype lead = size - 1;
  while (lead > 0 && size - lead < 4 && (uchar(utf8[lead]) & 0xC0) == 0x80) --lead;
  const int ones = std::countl_one(uchar(utf8[lead]));
  const qsizetype length = ones >= 2 && ones <= 4 ? ones : 1;
  return lead + length > size && lead > 0 ? lead : size;
}

// Encodes the whole characters at the start of `utf8` (all of it when `last`) in `format`,
// without the mark, into `out`; returns how many bytes of `utf8` it took. `lost` is set when a
// character could not be stored.
qsizetype EncodeUtf8Piece(QByteArrayView utf8, bool last, const TDocumentFormat& format,
                          QByteArray& out, bool& lost) {
  if (StoresUtf8(format)) {
    out.resize(utf8.size());
    std::memcpy(out.data(), utf8.data(), size_t(utf8.size()));
    return utf8.size();
  }
  const QByteArrayView whole = utf8.first(WholeCharacters(utf8, last));
  if (format.encoding == TTextEncoding::Ansi) {
    out.resize(whole.size());
    const TWindows1252Piece piece = EncodeUtf8AsWindows1252(whole, out.data());
    if (!piece.invalid) {
      out.resize(piece.written);
      lost = lost || piece.lossy;
      return whole.size();
    }
  }
  // UTF-16, and bytes that are no UTF-8, which become characters as the editor shows them.
  out = EncodeText(TextOfUtf8(whole), format, lost);
  return whole.size();
}

// Finds the first line break of a text that comes in pieces.
class TFirstLineBreak {
 public:
  template <typename Units>
  void Feed(const Units& units) {
    for (const auto unit : units) {
      if (found_) return;
      if (afterCr_) {
        lineBreak_ = unit == u'\n' ? TLineBreak::CrLf : TLineBreak::Cr;
        found_ = true;
      } else if (unit == u'\n') {
        found_ = true;
      } else if (unit == u'\r') {
        afterCr_ = true;
        lineBreak_ = TLineBreak::Cr;
      }
    }
  }
  // LF when the text has no break.
  TLineBreak Result() const { return lineBreak_; }

 private:
  TLineBreak lineBreak_ = TLineBreak::Lf;
  bool found_ = false;
  bool afterCr_ = false;
};

// The decoder's way to the sink, watching for the first line break on the way.
class TDecodedText {
 public:
  explicit TDecodedText(TTextSink& sink) : sink_(sink) {}
  void Reserve(qint64 bytes) {
    if (bytes > 0) sink_.Reserve(bytes);
  }
  void AppendUtf8(QByteArrayView text) {
    if (text.isEmpty()) return;
    lineBreak_.Feed(text);
    sink_.AppendUtf8(text);
  }
  void AppendText(QStringView text) {
    if (text.isEmpty()) return;
    lineBreak_.Feed(text);
    sink_.AppendText(text);
  }
  void Clear() {
    lineBreak_ = {};
    sink_.Clear();
  }
  TLineBreak LineBreak() const { return lineBreak_.Result(); }

 private:
  TTextSink& sink_;
  TFirstLineBreak lineBreak_;
};

// Reads a source into one buffer, piece by piece; the bytes of a piece the decoder could not
// use yet (a character cut by the piece's end) are kept in front of the next piece.
class TPieceReader {
 public:
  explicit TPieceReader(TByteSource& source)
      : source_(source), buffer_(kPieceSize, Qt::Uninitialized) {}

  // The next piece, after the last `keep` bytes of the current one. False when reading failed.
  bool Next(qsizetype keep) {
    std::memmove(buffer_.data(), buffer_.constData() + size_ - keep, size_t(keep));
    const qint64 got = source_.Read(buffer_.data() + keep, kPieceSize - keep);
    if (got < 0) return false;
    size_ = keep + got;
    atEnd_ = got < kPieceSize - keep;
    return true;
  }
  QByteArrayView Piece() const { return QByteArrayView(buffer_.constData(), size_); }
  // Whether the source holds nothing after the current piece.
  bool AtEnd() const { return atEnd_; }

 private:
  TByteSource& source_;
  QByteArray buffer_;
  qsizetype size_ = 0;
  bool atEnd_ = false;
};

enum class TPass { Done, Failed, NotUtf8 };

// UTF-8 text goes to the sink as it is, once it is known to be valid. `skip`: the mark's bytes.
TPass PassUtf8(TPieceReader& reader, qint64 size, qsizetype skip, TDecodedText& text,
               bool& nonAscii) {
  bool reserved = false;
  for (;;) {
    const QByteArrayView bytes = reader.Piece().sliced(skip);
    const TUtf8Scan scan = ScanUtf8(bytes);
    if (scan.invalid) return TPass::NotUtf8;
    nonAscii = nonAscii || scan.nonAscii;
    // Not before the first piece is known to be UTF-8: an empty editor does not give back room
    // made ahead when the text starts over as ANSI, and more room would then copy it.
    if (!reserved && scan.valid > 0) {
      text.Reserve(size - skip);
      reserved = true;
    }
    skip = 0;
    text.AppendUtf8(bytes.first(scan.valid));
    const qsizetype rest = bytes.size() - scan.valid;
    // A sequence cut short by the end of the file is no UTF-8.
    if (reader.AtEnd()) return rest == 0 ? TPass::Done : TPass::NotUtf8;
    if (!reader.Next(rest)) return TPass::Failed;
  }
}

TPass PassUtf16(TPieceReader& reader, const TDocumentFormat& format, TDecodedText& text) {
  qsizetype skip = 2;  // the mark
  for (;;) {
    const QByteArrayView bytes = reader.Piece().sliced(skip);
    skip = 0;
    if (reader.AtEnd()) {
      text.AppendText(DecodeDocumentPart(bytes, format));
      return TPass::Done;
    }
    qsizetype units = bytes.size() / 2;
    const QString decoded =
        DecodeUtf16(bytes.first(2 * units), format.encoding == TTextEncoding::Utf16LE);
    // A pair of surrogates cut by the piece's end stays together for the sink.
    if (units > 0 && decoded.back().isHighSurrogate()) --units;
    text.AppendText(QStringView(decoded).first(units));
    if (!reader.Next(bytes.size() - 2 * units)) return TPass::Failed;
  }
}

// Sets `format` for text without a UTF-16 mark, as the one rule of every decoding: bytes that
// are not strictly UTF-8 are ANSI (a UTF-8 mark then counts as text); a UTF-8 mark makes UTF-8;
// strictly valid UTF-8 without one is UTF-8 without mark when it holds more than 7-bit ASCII,
// since 7-bit text is ANSI with the same bytes.
void SetUtf8Format(TDocumentFormat& format, bool strictUtf8, bool marked, bool nonAscii) {
  format.encoding = strictUtf8 && marked ? TTextEncoding::Utf8 : TTextEncoding::Ansi;
  format.utf8NoBom = strictUtf8 && !marked && nonAscii;
}

TPass PassAnsi(TByteSource& source, TDecodedText& text) {
  qint64 utf8Size = 0;
  for (int pass = 0; pass < 2; ++pass) {
    if (!source.Rewind()) return TPass::Failed;
    TPieceReader reader(source);
    do {
      if (!reader.Next(0)) return TPass::Failed;
      if (pass == 0) {
        utf8Size += Windows1252Utf8Size(reader.Piece());
      } else {
        text.AppendText(DecodeWindows1252(reader.Piece()));
      }
    } while (!reader.AtEnd());
    if (pass == 0) text.Reserve(utf8Size);
  }
  return TPass::Done;
}

// Collects the whole text in a string.
class TStringSink final : public TTextSink {
 public:
  void Reserve(qint64) override {}
  void AppendUtf8(QByteArrayView bytes) override { text += TextOfUtf8(bytes); }
  void AppendText(QStringView piece) override { text += piece; }
  void Clear() override { text.clear(); }

  QString text;
};

// Bytes in memory as a source.
class TMemorySource final : public TByteSource {
 public:
  explicit TMemorySource(QByteArrayView bytes) : bytes_(bytes) {}
  qint64 Size() const override { return bytes_.size(); }
  qint64 Read(char* buffer, qint64 size) override {
    const qint64 count = std::min(size, qint64(bytes_.size() - position_));
    std::memcpy(buffer, bytes_.data() + position_, size_t(count));
    position_ += count;
    return count;
  }
  bool Rewind() override {
    position_ = 0;
    return true;
  }

 private:
  QByteArrayView bytes_;
  qsizetype position_ = 0;
};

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
  TMemorySource source(bytes);
  TStringSink sink;
  TDecodedDocument document;
  DecodeDocumentStream(source, sink, document.format);  // memory never fails to read
  document.text = std::move(sink.text);
  return document;
}

QByteArray EncodeDocument(const QString& text, const TDocumentFormat& format, bool* lossy) {
  bool lost = false;
  const QByteArray bytes = MarkOf(format).toByteArray() + EncodeText(text, format, lost);
  if (lossy) *lossy = lost;
  return bytes;
}

bool ReadDocumentFile(const QString& path, TDecodedDocument& document, QString* error) {
  TRegularFile file;
  TStringSink sink;
  TDocumentFormat format;
  if (file.Open(path) && DecodeDocumentStream(file, sink, format)) {
    document = {std::move(sink.text), format};
    return true;
  }
  if (error) *error = file.ErrorText();
  return false;
}

bool WriteDocumentFile(const QString& path, const QString& text, const TDocumentFormat& format,
                       QString* error) {
  return WriteFileAtomically(path, EncodeDocument(text, format), error);
}

bool DecodeDocumentStream(TByteSource& source, TTextSink& sink, TDocumentFormat& format) {
  TPieceReader reader(source);
  if (!reader.Next(0)) return false;
  const QByteArrayView head = reader.Piece();
  TDecodedText text(sink);
  TDocumentFormat found;
  found.utf8NoBom = false;
  TPass pass = TPass::Done;
  if (const std::optional<TTextEncoding> utf16 = Utf16MarkOf(head)) {
    found.encoding = *utf16;
    // Each code unit takes one to three bytes in UTF-8; most text is ASCII.
    text.Reserve(source.Size() / 2);
    pass = PassUtf16(reader, found, text);
  } else {
    const bool marked = head.startsWith(kUtf8Mark);
    bool nonAscii = false;
    pass = PassUtf8(reader, source.Size(), marked ? kUtf8Mark.size() : 0, text, nonAscii);
    const bool strictUtf8 = pass != TPass::NotUtf8;
    if (!strictUtf8) {
      text.Clear();
      pass = PassAnsi(source, text);
    }
    SetUtf8Format(found, strictUtf8, marked, nonAscii);
  }
  if (pass == TPass::Failed) return false;
  found.lineBreak = text.LineBreak();
  format = found;
  return true;
}

QString TextOfUtf8(QByteArrayView text) {
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                     QStringConverter::Flag::ConvertInitialBom);
  return decoder.decode(text);
}

std::optional<bool> LooksBinary(TByteSource& source) {
  QByteArray head(kBinaryProbeSize, Qt::Uninitialized);
  const qint64 size = source.Read(head.data(), head.size());
  if (size < 0 || !source.Rewind()) return std::nullopt;
  return LooksBinary(QByteArrayView(head).first(size));
}

bool LooksBinary(QByteArrayView head) {
  head = head.first(std::min(head.size(), kBinaryProbeSize));
  return !Utf16MarkOf(head) && head.contains('\0');
}

bool StartsWithUtf16Mark(QByteArrayView head) { return Utf16MarkOf(head).has_value(); }

TDocumentFormat DocumentFormatOf(QByteArrayView bytes) {
  TDocumentFormat format;
  format.utf8NoBom = false;
  if (const std::optional<TTextEncoding> utf16 = Utf16MarkOf(bytes)) {
    format.encoding = *utf16;
    return format;
  }
  const bool marked = bytes.startsWith(kUtf8Mark);
  const QByteArrayView text = bytes.sliced(marked ? kUtf8Mark.size() : 0);
  const TUtf8Scan scan = ScanUtf8(text);
  SetUtf8Format(format, scan.valid == text.size(), marked, scan.nonAscii);
  return format;
}

qsizetype MarkSize(const TDocumentFormat& format) { return MarkOf(format).size(); }

QString DecodeDocumentPart(QByteArrayView part, const TDocumentFormat& format) {
  if (StoresUtf8(format)) return TextOfUtf8(part);
  if (format.encoding == TTextEncoding::Ansi) return DecodeWindows1252(part);
  QString text = DecodeUtf16(part, format.encoding == TTextEncoding::Utf16LE);
  if (part.size() % 2 != 0) text += QChar(QChar::ReplacementCharacter);
  return text;
}

TDocumentFileWriter::TDocumentFileWriter(const QString& path, TLentText& text,
                                         const TDocumentFormat& format)
    : file_(path), text_(text), format_(format) {}

bool TDocumentFileWriter::Write() {
  if (!file_.Open() || !file_.Write(MarkOf(format_))) return false;
  QByteArray out;
  out.reserve(kPieceSize);
  while (!text_.AtEnd()) {
    // Encoded (or copied) under the text's lock, written without it: an edit waits for one
    // piece at most, never for the disk.
    text_.Take(kPieceSize, [&](QByteArrayView piece) {
      return EncodeUtf8Piece(piece, piece.size() < kPieceSize, format_, out, lossy_);
    });
    if (!file_.Write(out)) return false;
  }
  return true;
}

bool TDocumentFileWriter::Commit() { return file_.Commit(); }
