/*
 * Checks that editor documents survive reading, decoding, encoding and saving, and that refused
 * reads and failed saves leave the old state alone. The central path writes given bytes to a
 * temporary folder, reads them back as text plus format, and expects the same bytes when that pair
 * is encoded or saved again. Around it stand checks of the encoding list, of decoding and writing
 * in pieces, and of files that are no ordinary text. Tests with rows come in pairs: the _data slot
 * fills a table and its namesake fetches the columns by name, so names and types must agree on
 * both sides. Tests share nothing that changes, only constant buffers and helpers, and those that
 * write do so in a folder of their own.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

#include "base/regular_file.h"
#include "base/sys_error.h"
#include "editor/document_file.h"
#include "editor/lent_text.h"
#include "editor/utf8_scan.h"
#include "editor/windows1252.h"
#include "support/fifo_watch.h"
#include "support/file_bytes.h"
#include "support/small_disk.h"

namespace {

// Two digits make one byte and the length comes from the digits, so NUL bytes are kept: "610062"
// gives the three bytes 61 00 62.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// Not QString::fromUtf16, which drops a leading U+FEFF as a byte-order mark.
QString Text(const char16_t* text) { return QStringView(text).toString(); }

// Builds text unit by unit for what Text cannot take: Text measures its literal up to the first
// NUL, and a literal cannot spell an unpaired surrogate. Units({u'a', 0, u'b'}) has three units,
// where Text would stop after the first.
QString Units(std::initializer_list<char16_t> units) {
  QString text;
  for (const char16_t unit : units) text += QChar(unit);
  return text;
}

// The flag utf8NoBom carries meaning together with Ansi: that pair is UTF-8 without a mark. With
// Utf8 or Utf16BE the encoding list ignores it, as the rows of encodingIndex_data show.
TDocumentFormat Format(TTextEncoding encoding, bool utf8NoBom,
                       TLineBreak lineBreak = TLineBreak::Lf) {
  return {encoding, utf8NoBom, lineBreak};
}

// What Windows-1252 holds at 0x80-0x9F, the five bytes without a character included.
const char16_t kHighRow[] =
    u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D"
    u"\u017D\u008F\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A"
    u"\u0153\u009D\u017E\u0178";

// The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would not
// end.
QByteArray EveryHighByte() {
  QByteArray bytes;
  for (int byte = 0x80; byte <= 0xFF; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

// Matches EveryHighByte position by position: 32 units from the table for 0x80-0x9F, then 96 units
// for 0xA0-0xFF, whose code points equal their bytes, 128 in all.
QString EveryHighByteText() {
  QString text = Text(kHighRow);
  for (char16_t unit = 0xA0; unit <= 0xFF; ++unit) text += QChar(unit);
  return text;
}

// The bare error text for `path`; a readable error says more than this.
QString ErrorPrefix(const char* verb, const QString& path) {
  // Both places are filled by one arg() call, so a "%1" or "%2" inside the path is not taken for a
  // place to fill, as it could be with two chained calls.
  return QStringLiteral("Cannot %1 %2: ").arg(QLatin1String(verb), path);
}

// Readers that decode a file in memory part by part (Find in Files) must see the text the
// editor shows: the same format, and the same text whether decoded whole or line by line.
void CompareDecodingInParts(const QByteArray& bytes, const TDecodedDocument& document) {
  // The line break is taken over from the document before comparing, so this comparison covers the
  // encoding and the flag but not the line break DocumentFormatOf reports.
  TDocumentFormat format = DocumentFormatOf(bytes);
  format.lineBreak = document.format.lineBreak;
  QCOMPARE(format, document.format);
  // The mark belongs to the file and not to the text, so it is cut off first. Where the mark's
  // bytes count as text, as in ef bb bf 80 read as Windows-1252, MarkSize has to be 0 or the first
  // three characters would be missing.
  const QByteArray text = bytes.sliced(MarkSize(format));
  QCOMPARE(DecodeDocumentPart(text, format), document.text);
  // In UTF-16 LE a line feed is 0a 00; a split at 0a would leave the 00 at the start of the next
  // line and shift each byte pair after it.
  if (format.encoding == TTextEncoding::Utf16LE || format.encoding == TTextEncoding::Utf16BE) {
    return;  // its lines do not end in a byte '\n'
  }
  // Splitting at 0a cannot cut a UTF-8 character, whose lead and continuation bytes are all 0x80
  // or above. Each line is decoded with the format found for the whole text, because a single line
  // might look like another encoding.
  QStringList lines;
  for (const QByteArray& line : text.split('\n')) lines << DecodeDocumentPart(line, format);
  QCOMPARE(lines.join(QLatin1Char('\n')), document.text);
}

// Writes `text`, given as UTF-8 as the editor holds it, the way a save does; `lossy`, when
// given, tells whether a character could not be stored.
bool WriteUtf8(const QString& path, QByteArrayView text, const TDocumentFormat& format,
               QString* error, bool* lossy = nullptr) {
  // The lent text is declared before the writer, so it is destroyed after it. On failure the error
  // text is stored without a null check, so `error` must point to a string.
  TLentText lent(text);
  TDocumentFileWriter writer(path, lent, format);
  // Commit runs only after Write has succeeded; a failure of either counts as a failed save, and
  // ErrorText then tells the reason.
  const bool written = writer.Write() && writer.Commit();
  if (lossy) *lossy = writer.Lossy();
  if (!written) *error = writer.ErrorText();
  return written;
}

}  // namespace

// QCOMPARE calls this to print a format when a comparison fails, for example as {Ansi, utf8NoBom,
// Lf}. The tables are indexed by the enum values, so their order must follow the enumerators. Qt
// Test frees the result with delete[], which is why it comes from qstrdup.
char* toString(const TDocumentFormat& format) {
  static const char* const kEncodings[] = {"Ansi", "Utf8", "Utf16LE", "Utf16BE"};
  static const char* const kBreaks[] = {"CrLf", "Lf", "Cr"};
  return qstrdup(QByteArrayLiteral("{") + kEncodings[int(format.encoding)] +
                 (format.utf8NoBom ? ", utf8NoBom, " : ", ") + kBreaks[int(format.lineBreak)] +
                 "}");
}

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot ending in _data is no test itself: it runs before its namesake, which is then called once
// for each row. Renaming one of a pair without the other leaves the test without its rows.
class TestDocumentFile : public QObject {
  Q_OBJECT

 private slots:
  void fileRoundTripsByteForByte_data();
  void fileRoundTripsByteForByte();
  void oddUtf16ByteBecomesReplacementCharacter_data();
  void oddUtf16ByteBecomesReplacementCharacter();
  void utf8Test_data();
  void utf8Test();
  void encodingNamesInListOrder();
  void encodingIndex_data();
  void encodingIndex();
  void applyEncodingIndex_data();
  void applyEncodingIndex();
  void bigEndianFileBecomesAnsiWithPreselectedIndex();
  void newDocumentSavesAsUtf8WithoutMark();
  void encode_data();
  void encode();
  void readFailureLeavesDocumentAlone_data();
  void readFailureLeavesDocumentAlone();
  void writeFailureLeavesOldFileAlone_data();
  void writeFailureLeavesOldFileAlone();
  void writeKeepsPermissions_data();
  void writeKeepsPermissions();
  void writeThroughSymbolicLinkKeepsTheLink();
  void onlyRegularFilesAreRead_data();
  void onlyRegularFilesAreRead();
  void streamedTextKeepsCharactersWhole_data();
  void streamedTextKeepsCharactersWhole();
  void binaryLook_data();
  void binaryLook();
  void utf8TextIsWrittenAsItIsOrConverted_data();
  void utf8TextIsWrittenAsItIsOrConverted();
  void fullDiskTellsTheReason_data();
  void fullDiskTellsTheReason();
};

// Each row holds a file's bytes, the text and format that reading must give, and the list index
// that goes with the format. Only bytes that can be restored exactly belong here, since the test
// saves the text again and compares.
void TestDocumentFile::fileRoundTripsByteForByte_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");
  QTest::addColumn<TDocumentFormat>("format");
  QTest::addColumn<int>("index");

  // Lf is also what a text without any line break gets, the empty file included, so the default
  // serves those rows too.
  const auto ansi = [](TLineBreak lineBreak = TLineBreak::Lf) {
    return Format(TTextEncoding::Ansi, false, lineBreak);
  };
  const TDocumentFormat utf8NoMark = Format(TTextEncoding::Ansi, true);
  const TDocumentFormat utf8 = Format(TTextEncoding::Utf8, false);

  QTest::newRow("empty file") << QByteArray() << QString() << ansi() << 0;
  QTest::newRow("7-bit only") << QByteArray("<?php\necho 1;\n")
                              << QStringLiteral("<?php\necho 1;\n") << ansi() << 0;
  // A NUL neither ends the text nor changes the format.
  QTest::newRow("7-bit with NUL") << Hex("610062") << Units({u'a', 0, u'b'}) << ansi() << 0;
  // The 80 that follows the line break is a continuation byte without a lead byte, so the file
  // cannot be UTF-8 and is read as Windows-1252.
  QTest::newRow("windows-1252 every high byte")
      << "x\r\n" + EveryHighByte() << "x\r\n" + EveryHighByteText() << ansi(TLineBreak::CrLf) << 0;
  // These bytes become the control characters of the same number instead of a replacement
  // character, which lets the save find the original bytes again.
  QTest::newRow("windows-1252 bytes without character")
      << Hex("818d8f909d") << Units({0x81, 0x8D, 0x8F, 0x90, 0x9D}) << ansi() << 0;
  QTest::newRow("lone continuation byte")
      << QByteArray("na\xA9ve") << Text(u"na\u00A9ve") << ansi() << 0;
  // E9 announces a sequence of three bytes, but a space (20) follows, which is no continuation
  // byte (80-BF). One such place makes the whole file Windows-1252.
  QTest::newRow("lead byte before 7-bit byte")
      << QByteArray("caf\xE9 ok") << Text(u"caf\u00E9 ok") << ansi() << 0;
  QTest::newRow("sequence cut short at end")
      << QByteArray("caf\xC3") << Text(u"caf\u00C3") << ansi() << 0;
  // C0 announces two bytes and AF is a continuation byte, so the pattern is complete and
  // PassesUtf8Test accepts it. It would encode U+002F, which must take one byte, so decoding
  // refuses it and falls back to Windows-1252.
  QTest::newRow("overlong form passes the test but is no UTF-8")
      << Hex("c0af") << Text(u"\u00C0\u00AF") << ansi() << 0;
  // The three bytes would decode to U+D800, half of a surrogate pair, which valid UTF-8 may not
  // hold.
  QTest::newRow("encoded surrogate passes the test but is no UTF-8")
      << Hex("eda080") << Text(u"\u00ED\u00A0\u20AC") << ansi() << 0;
  // F4 gives 0x100000 and 90 adds 0x10000, which makes 0x110000, one past the last code point.
  QTest::newRow("code point past U+10FFFF")
      << Hex("f4908080") << Text(u"\u00F4\u0090\u20AC\u20AC") << ansi() << 0;

  // Without a mark the sequence C3 A9 alone reveals the encoding: it decodes to U+00E9. The format
  // is then Ansi with the flag set, listed at index 2.
  QTest::newRow("UTF-8 without mark, two-byte")
      << QByteArray("caf\xC3\xA9\n") << Text(u"caf\u00E9\n") << utf8NoMark << 2;
  QTest::newRow("UTF-8 without mark, three- and four-byte")
      << QByteArray("\xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80")
      << Text(u"\u20AC \u4E2D \U0001F600") << utf8NoMark << 2;
  QTest::newRow("UTF-8 with mark")
      << QByteArray("\xEF\xBB\xBF<?php echo '\xC3\xA9';\r\n") << Text(u"<?php echo '\u00E9';\r\n")
      << Format(TTextEncoding::Utf8, false, TLineBreak::CrLf) << 1;
  // The same three letters without the mark would be Ansi at index 0; the mark alone makes the
  // difference and has to come back on saving.
  QTest::newRow("UTF-8 mark, 7-bit text") << QByteArray(
                                                 "\xEF\xBB\xBF"
                                                 "abc")
                                          << QStringLiteral("abc") << utf8 << 1;
  QTest::newRow("UTF-8 mark only") << Hex("efbbbf") << QString() << utf8 << 1;
  // Only the first mark is taken off. The second stays in the text as U+FEFF, otherwise saving
  // would lose three bytes.
  QTest::newRow("UTF-8 mark twice") << QByteArray(
                                           "\xEF\xBB\xBF\xEF\xBB\xBF"
                                           "a")
                                    << Text(u"\uFEFFa") << utf8 << 1;
  // A mark does not settle the encoding by itself. The lone 80 makes the rest invalid, so the
  // mark's own bytes turn into three visible characters and 80 into the euro sign; saving as Ansi
  // restores all four bytes.
  QTest::newRow("UTF-8 mark before invalid UTF-8")
      << Hex("efbbbf80") << Text(u"\u00EF\u00BB\u00BF\u20AC") << ansi() << 0;
  QTest::newRow("UTF-8 mark before a sequence cut short")
      << QByteArray(
             "\xEF\xBB\xBF"
             "caf\xC3")
      << Text(u"\u00EF\u00BB\u00BFcaf\u00C3") << ansi() << 0;

  // Each unit has its low byte first: 3d d8 00 de is D83D DE00, the surrogate pair of U+1F600.
  QTest::newRow("UTF-16 LE") << Hex("fffe6800e9000d000a003dd800de")
                             << Text(u"h\u00E9\r\n\U0001F600")
                             << Format(TTextEncoding::Utf16LE, false, TLineBreak::CrLf) << 3;
  // The encoding list has no entry for big-endian UTF-16, so such a file shows index 0 although
  // its format is not Ansi.
  QTest::newRow("UTF-16 BE") << Hex("feff006800e9000ad83dde00") << Text(u"h\u00E9\n\U0001F600")
                             << Format(TTextEncoding::Utf16BE, false) << 0;
  // UTF-16 text is taken over unit by unit, so surrogates without a partner stay as they are and
  // are no loss on saving.
  QTest::newRow("UTF-16 LE unpaired surrogates")
      << Hex("fffe00d8410000dc") << Units({0xD800, u'A', 0xDC00})
      << Format(TTextEncoding::Utf16LE, false) << 3;
  QTest::newRow("UTF-16 BE surrogates in wrong order")
      << Hex("feffdc00d800") << Units({0xDC00, 0xD800}) << Format(TTextEncoding::Utf16BE, false)
      << 0;
  QTest::newRow("UTF-16 LE mark only")
      << Hex("fffe") << QString() << Format(TTextEncoding::Utf16LE, false) << 3;
  QTest::newRow("UTF-16 LE with CR") << Hex("fffe61000d006200") << QStringLiteral("a\rb")
                                     << Format(TTextEncoding::Utf16LE, false, TLineBreak::Cr) << 3;

  QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\r\nb\r\n")
                         << ansi(TLineBreak::CrLf) << 0;
  QTest::newRow("CR") << QByteArray("a\rb\r") << QStringLiteral("a\rb\r") << ansi(TLineBreak::Cr)
                      << 0;
  // No byte follows the CR that could make it a CR LF, so the end of the file has to settle it as
  // Cr.
  QTest::newRow("CR at the very end")
      << QByteArray("a\r") << QStringLiteral("a\r") << ansi(TLineBreak::Cr) << 0;
  // The first line break decides the format, whatever follows, and the text keeps its mixture.
  // Here CR LF comes first, so the later LF and CR do not count.
  QTest::newRow("mixed, CR LF first")
      << QByteArray("a\r\nb\nc\rd") << QStringLiteral("a\r\nb\nc\rd") << ansi(TLineBreak::CrLf)
      << 0;
  QTest::newRow("mixed, LF first")
      << QByteArray("a\nb\r\nc") << QStringLiteral("a\nb\r\nc") << ansi() << 0;
  QTest::newRow("mixed, CR first")
      << QByteArray("a\rb\r\nc\n") << QStringLiteral("a\rb\r\nc\n") << ansi(TLineBreak::Cr) << 0;
  // LF followed by CR is not read as a pair: the LF is the first break, and the CR is a break of
  // its own.
  QTest::newRow("LF before CR") << QByteArray("a\n\rb") << QStringLiteral("a\n\rb") << ansi() << 0;
  QTest::newRow("UTF-8 without mark, CR") << QByteArray("\xC3\xA9\r") << Text(u"\u00E9\r")
                                          << Format(TTextEncoding::Ansi, true, TLineBreak::Cr) << 2;
}

void TestDocumentFile::fileRoundTripsByteForByte() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  QFETCH(TDocumentFormat, format);
  QFETCH(int, index);

  QTemporaryDir dir;
  const QString original = dir.filePath(QStringLiteral("original.php"));
  QVERIFY(WriteBytes(original, bytes));

  TDecodedDocument document;
  QString error;
  QVERIFY2(ReadDocumentFile(original, document, &error), qPrintable(error));
  QCOMPARE(document.text, text);
  QCOMPARE(document.format, format);
  QCOMPARE(EncodingIndex(document.format), index);
  CompareDecodingInParts(bytes, document);

  // Starting from true shows that EncodeDocument really sets the flag to false and does not merely
  // leave it alone.
  bool lossy = true;
  QCOMPARE(EncodeDocument(document.text, document.format, &lossy), bytes);
  QVERIFY(!lossy);

  // A longer old file shows a save that does not cut the file to the new length.
  const QString copy = dir.filePath(QStringLiteral("copy.php"));
  QVERIFY(WriteBytes(copy, QByteArray(bytes.size() + 64, 'z')));
  QVERIFY2(WriteDocumentFile(copy, document.text, document.format, &error), qPrintable(error));
  QCOMPARE(ReadBytes(copy), bytes);
}

// These files do not come back byte for byte, so they have a table of their own. In the first row
// 41 00 is "A", the single 42 becomes U+FFFD, and that is saved as fd ff: five bytes turn into
// six.
void TestDocumentFile::oddUtf16ByteBecomesReplacementCharacter_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");
  QTest::addColumn<TTextEncoding>("encoding");
  QTest::addColumn<QByteArray>("saved");

  QTest::newRow("LE") << Hex("fffe410042") << Text(u"A\uFFFD") << TTextEncoding::Utf16LE
                      << Hex("fffe4100fdff");
  QTest::newRow("BE") << Hex("feff004142") << Text(u"A\uFFFD") << TTextEncoding::Utf16BE
                      << Hex("feff0041fffd");
  QTest::newRow("LE, one byte after the mark")
      << Hex("fffe41") << Text(u"\uFFFD") << TTextEncoding::Utf16LE << Hex("fffefdff");
}

void TestDocumentFile::oddUtf16ByteBecomesReplacementCharacter() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  QFETCH(TTextEncoding, encoding);
  QFETCH(QByteArray, saved);

  const TDecodedDocument document = DecodeDocument(bytes);
  QCOMPARE(document.text, text);
  QCOMPARE(document.format, Format(encoding, false));
  CompareDecodingInParts(bytes, document);
  QCOMPARE(EncodeDocument(document.text, document.format), saved);
}

// PassesUtf8Test looks at the bit pattern alone. The lead byte's leading one bits give the
// sequence length, and the bytes after it must be continuation bytes. At least one sequence is
// needed, which is why empty and pure 7-bit input fail.
void TestDocumentFile::utf8Test_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("passes");

  QTest::newRow("empty") << QByteArray() << false;
  QTest::newRow("7-bit only") << QByteArray("<?php echo 1; ?>\r\n") << false;
  QTest::newRow("two-byte") << Hex("c3a9") << true;
  QTest::newRow("three-byte") << Hex("e282ac") << true;
  QTest::newRow("four-byte") << Hex("f09f9880") << true;
  QTest::newRow("7-bit around a sequence") << QByteArray("a\xC3\xA9z") << true;
  QTest::newRow("two sequences back to back") << Hex("c3a9e282ac") << true;
  QTest::newRow("lone continuation byte") << Hex("80") << false;
  QTest::newRow("continuation byte after 7-bit") << QByteArray("ab\xBF") << false;
  // C3 uses up the first A9; the second stands without a lead byte.
  QTest::newRow("one continuation byte too many") << Hex("c3a9a9") << false;
  QTest::newRow("lead byte before 7-bit byte") << QByteArray("\xC3z") << false;
  QTest::newRow("lead byte before lead byte") << Hex("c3c3a9") << false;
  QTest::newRow("cut short at end") << Hex("e282") << false;
  QTest::newRow("lead byte at end") << QByteArray("abc\xF0") << false;
  // This row and the next two pass here although decoding refuses overlong forms and encoded
  // surrogates; the difference between both checks is intended behaviour in
  // fileRoundTripsByteForByte_data as well.
  QTest::newRow("overlong form") << Hex("c0af") << true;
  QTest::newRow("encoded surrogate") << Hex("eda080") << true;
  QTest::newRow("five-byte") << Hex("f888808080") << true;
  QTest::newRow("six-byte") << Hex("fc8480808080") << true;
  // FE is 11111110 in binary: seven one bits, so six continuation bytes must follow. FF has eight,
  // so seven must follow, and the last row has only six.
  QTest::newRow("FE opens seven bytes") << Hex("fe808080808080") << true;
  QTest::newRow("FF opens eight bytes") << Hex("ff80808080808080") << true;
  QTest::newRow("FF cut short") << Hex("ff808080808080") << false;
}

void TestDocumentFile::utf8Test() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, passes);
  QCOMPARE(PassesUtf8Test(bytes), passes);
}

// The positions in this list are the indexes 0 to 3 that EncodingIndex returns and
// ApplyEncodingIndex takes. Reordering the names means changing both functions and the rows that
// use the numbers.
void TestDocumentFile::encodingNamesInListOrder() {
  QCOMPARE(EncodingNames(),
           QStringList({QStringLiteral("ANSI"), QStringLiteral("UTF8"),
                        QStringLiteral("UTF8 (without BOM)"), QStringLiteral("Unicode")}));
}

void TestDocumentFile::encodingIndex_data() {
  QTest::addColumn<TDocumentFormat>("format");
  QTest::addColumn<int>("index");

  QTest::newRow("ANSI") << Format(TTextEncoding::Ansi, false) << 0;
  QTest::newRow("UTF-8 without mark") << Format(TTextEncoding::Ansi, true) << 2;
  QTest::newRow("UTF-8") << Format(TTextEncoding::Utf8, false) << 1;
  QTest::newRow("UTF-8, flag ignored") << Format(TTextEncoding::Utf8, true) << 1;
  QTest::newRow("UTF-16 LE") << Format(TTextEncoding::Utf16LE, false) << 3;
  QTest::newRow("UTF-16 BE") << Format(TTextEncoding::Utf16BE, false) << 0;
  QTest::newRow("UTF-16 BE, flag ignored") << Format(TTextEncoding::Utf16BE, true) << 0;
  // A default TDocumentFormat stands for UTF-8 without a mark, so a new document starts at index
  // 2.
  QTest::newRow("new document") << TDocumentFormat() << 2;
}

void TestDocumentFile::encodingIndex() {
  QFETCH(TDocumentFormat, format);
  QFETCH(int, index);
  QCOMPARE(EncodingIndex(format), index);
}

void TestDocumentFile::applyEncodingIndex_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<TDocumentFormat>("format");

  // Every row starts from UTF-16 BE with CR line breaks; the line break never changes.
  QTest::newRow("0 ANSI") << 0 << Format(TTextEncoding::Ansi, false, TLineBreak::Cr);
  QTest::newRow("1 UTF8") << 1 << Format(TTextEncoding::Utf8, false, TLineBreak::Cr);
  QTest::newRow("2 UTF8 without BOM") << 2 << Format(TTextEncoding::Ansi, true, TLineBreak::Cr);
  QTest::newRow("3 Unicode") << 3 << Format(TTextEncoding::Utf16LE, false, TLineBreak::Cr);
  // The indexes just outside the list, -1 and 4, must leave the encoding and the flag alone too.
  QTest::newRow("-1 changes nothing") << -1 << Format(TTextEncoding::Utf16BE, true, TLineBreak::Cr);
  QTest::newRow("4 changes nothing") << 4 << Format(TTextEncoding::Utf16BE, true, TLineBreak::Cr);
}

void TestDocumentFile::applyEncodingIndex() {
  QFETCH(int, index);
  QFETCH(TDocumentFormat, format);

  // The flag starts as true so that row 0 can show it being cleared: left set, Ansi would mean
  // UTF-8 without a mark.
  TDocumentFormat applied = Format(TTextEncoding::Utf16BE, true, TLineBreak::Cr);
  ApplyEncodingIndex(index, applied);
  QCOMPARE(applied, format);
  // The way back holds for listed indexes only. After -1 the format is still big-endian UTF-16,
  // whose index is 0.
  if (index >= 0 && index < EncodingNames().size()) QCOMPARE(EncodingIndex(applied), index);
}

// Index 0 stands for both Ansi and big-endian UTF-16, so applying the index that was just read
// does change such a document. The 14 bytes on disk, mark included, become the six bytes of
// "caf\xE9\r\n"; the CR LF is kept.
void TestDocumentFile::bigEndianFileBecomesAnsiWithPreselectedIndex() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("be.php"));
  QVERIFY(WriteBytes(path, Hex("feff00630061006600e9000d000a")));

  TDecodedDocument document;
  QVERIFY(ReadDocumentFile(path, document));
  const int preselected = EncodingIndex(document.format);
  QCOMPARE(preselected, 0);

  ApplyEncodingIndex(preselected, document.format);
  QCOMPARE(document.format, Format(TTextEncoding::Ansi, false, TLineBreak::CrLf));
  QString error;
  QVERIFY2(WriteDocumentFile(path, document.text, document.format, &error), qPrintable(error));
  QCOMPARE(ReadBytes(path), QByteArray("caf\xE9\r\n"));
}

void TestDocumentFile::newDocumentSavesAsUtf8WithoutMark() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Untitled1.php"));
  // The text needs a character beyond 7 bits: without one, reading the file back would give plain
  // Ansi instead of the default format.
  const QString text = Text(u"<?php\n\u00E9\n");
  QString error;
  QVERIFY2(WriteDocumentFile(path, text, TDocumentFormat(), &error), qPrintable(error));
  QCOMPARE(ReadBytes(path), QByteArray("<?php\n\xC3\xA9\n"));

  TDecodedDocument document;
  QVERIFY(ReadDocumentFile(path, document));
  QCOMPARE(document.text, text);
  QCOMPARE(document.format, TDocumentFormat());
}

// The lossy column tells whether some character could not be stored and was replaced: by "?" in
// Ansi, by U+FFFD in UTF-8.
void TestDocumentFile::encode_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<TDocumentFormat>("format");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("lossy");

  const TDocumentFormat ansi = Format(TTextEncoding::Ansi, false);
  QTest::newRow("ANSI, euro and CJK")
      << Text(u"\u20AC and \u4E2D") << ansi << QByteArray("\x80 and ?") << true;
  // A surrogate pair is one character, so it costs one "?" and not two.
  QTest::newRow("ANSI, one ? for a surrogate pair")
      << Text(u"a\U0001F600b") << ansi << QByteArray("a?b") << true;
  QTest::newRow("ANSI, unpaired high surrogate at end")
      << Units({u'a', 0xD800}) << ansi << QByteArray("a?") << true;
  QTest::newRow("ANSI, unpaired low surrogate")
      << Units({0xDC00, u'a'}) << ansi << QByteArray("?a") << true;
  // Byte 80 already stands for the euro sign, so U+0080 has no byte of its own; stored as 80 it
  // would come back as a euro. U+0081 in the next row can be stored, because byte 81 has no other
  // character.
  QTest::newRow("ANSI, C1 control held by the euro byte")
      << Units({0x80}) << ansi << QByteArray("?") << true;
  QTest::newRow("ANSI, C1 control of a byte without character")
      << Units({0x81}) << ansi << Hex("81") << false;
  QTest::newRow("ANSI, table characters")
      << Text(u"\u0152\u2122\u0178") << ansi << Hex("8c999f") << false;
  QTest::newRow("ANSI, Latin-1") << Text(u"\u00A0\u00E9\u00FF") << ansi << Hex("a0e9ff") << false;
  QTest::newRow("UTF-8 with mark")
      << Text(u"\u4E2D") << Format(TTextEncoding::Utf8, false) << Hex("efbbbfe4b8ad") << false;
  // UTF-8 cannot hold half a pair, so ef bf bd (U+FFFD) is written and the loss is reported.
  // UTF-16 in the last row stores the same unit unchanged.
  QTest::newRow("UTF-8 without mark, unpaired surrogate")
      << Units({u'a', 0xD800}) << Format(TTextEncoding::Ansi, true) << Hex("61efbfbd") << true;
  QTest::newRow("UTF-16 LE, unpaired surrogate")
      << Units({u'a', 0xD800}) << Format(TTextEncoding::Utf16LE, false) << Hex("fffe610000d8")
      << false;
}

void TestDocumentFile::encode() {
  QFETCH(QString, text);
  QFETCH(TDocumentFormat, format);
  QFETCH(QByteArray, bytes);
  QFETCH(bool, lossy);

  // Starts as the opposite of the expected value, so an EncodeDocument that does not set the flag
  // fails in each row.
  bool lost = !lossy;
  QCOMPARE(EncodeDocument(text, format, &lost), bytes);
  QCOMPARE(lost, lossy);
}

void TestDocumentFile::readFailureLeavesDocumentAlone_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("missing file") << QStringLiteral("missing");
  QTest::newRow("folder") << QStringLiteral("folder");
  // Opens, then the first read fails: address 0 of the process is never mapped.
  QTest::newRow("read fails after opening") << QStringLiteral("/proc/self/mem");
}

// The row's kind either stands for a state of doc.php in the temporary folder or, when it begins
// with a slash, is itself the path to read.
void TestDocumentFile::readFailureLeavesDocumentAlone() {
  QFETCH(QString, kind);

  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("doc.php"));
  if (kind == QLatin1String("folder")) {
    QVERIFY(QDir().mkdir(path));
  } else if (kind.startsWith(QLatin1Char('/'))) {
    path = kind;
    if (!QFileInfo::exists(path)) QSKIP("this system has no /proc/self/mem");
  }

  // Text and format both differ from those of an empty document, so a reader that resets the
  // document before failing is noticed.
  TDecodedDocument document{QStringLiteral("kept"), Format(TTextEncoding::Utf16BE, false)};
  QString error;
  QVERIFY(!ReadDocumentFile(path, document, &error));
  QVERIFY2(error.startsWith(ErrorPrefix("read", path)), qPrintable(error));
  // The prefix alone would also pass the check before; the message must go on with a reason.
  QVERIFY2(error.size() > ErrorPrefix("read", path).size(), qPrintable(error));
  QCOMPARE(document.text, QStringLiteral("kept"));
  QCOMPARE(document.format, Format(TTextEncoding::Utf16BE, false));
}

void TestDocumentFile::writeFailureLeavesOldFileAlone_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("folder without write permission") << QStringLiteral("read-only folder");
  // Neither can be bypassed by root.
  QTest::newRow("parent is a regular file") << QStringLiteral("parent file");
  QTest::newRow("path is a folder") << QStringLiteral("folder");
}

void TestDocumentFile::writeFailureLeavesOldFileAlone() {
  QFETCH(QString, kind);

  QTemporaryDir dir;
  const QByteArray oldBytes("<?php old();\n");
  const QString folder = dir.filePath(QStringLiteral("folder"));
  QVERIFY(QDir().mkdir(folder));
  QString path = QDir(folder).filePath(QStringLiteral("doc.php"));
  // The old file keeps its place while `path` may move elsewhere below, so the last checks look at
  // the same file in each row.
  QString oldFile = path;
  QVERIFY(WriteBytes(oldFile, oldBytes));
  // Without write permission on the folder its content could not be removed. The guard is declared
  // after the temporary folder and so runs before that folder's destructor cleans up, on early
  // returns as well.
  const auto restore = qScopeGuard([&] {
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  });

  if (kind == QLatin1String("read-only folder")) {
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther));
    // Root may write despite the missing permission, and then the save would succeed. The probe
    // finds this out by trying, and the row is skipped.
    QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
    if (probe.open(QIODevice::WriteOnly)) QSKIP("this user writes into read-only folders (root)");
  } else if (kind == QLatin1String("parent file")) {
    // The path becomes folder/doc.php/doc.php, whose parent is a regular file, so nothing can be
    // created there.
    path = oldFile + QStringLiteral("/doc.php");
  } else {
    path = folder;
  }

  QString error;
  QVERIFY(!WriteDocumentFile(path, QStringLiteral("new"), TDocumentFormat(), &error));
  QVERIFY2(error.startsWith(ErrorPrefix("write", path)), qPrintable(error));
  QVERIFY2(error.size() > ErrorPrefix("write", path).size(), qPrintable(error));
  QCOMPARE(ReadBytes(oldFile), oldBytes);
  // A failed save must not leave a temporary file behind either; hidden files are listed because
  // such a file may have a name with a leading dot.
  QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
           QStringList(QStringLiteral("doc.php")));
}

// With the common umask of 022 a new file gets 0644, which none of the rows uses, so a save that
// puts a new file in place without carrying the mode over is noticed.
void TestDocumentFile::writeKeepsPermissions_data() {
  QTest::addColumn<QFile::Permissions>("permissions");
  const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner;
  QTest::newRow("0600") << readWrite;
  QTest::newRow("0640") << (readWrite | QFile::ReadGroup);
  QTest::newRow("0755") << (readWrite | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                            QFile::ReadOther | QFile::ExeOther);
}

void TestDocumentFile::writeKeepsPermissions() {
  QFETCH(QFile::Permissions, permissions);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("script.php"));
  QVERIFY(WriteBytes(path, "old"));
  QVERIFY(QFile::setPermissions(path, permissions));

  QString error;
  QVERIFY2(WriteDocumentFile(path, QStringLiteral("new"), TDocumentFormat(), &error),
           qPrintable(error));
  QCOMPARE(ReadBytes(path), QByteArray("new"));
  // The "User" flags repeat the owner's for the owner himself; only the file's mode matters.
  const QFile::Permissions userFlags = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
  QCOMPARE(QFile::permissions(path) & ~userFlags, permissions);
}

// Both checks are needed. A save that replaced the link with a regular file would leave the target
// at "old", while reading through the link's path would still give "new".
void TestDocumentFile::writeThroughSymbolicLinkKeepsTheLink() {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("real.php"));
  const QString link = dir.filePath(QStringLiteral("link.php"));
  QVERIFY(WriteBytes(target, "old"));
  QVERIFY(QFile::link(target, link));

  QString error;
  QVERIFY2(WriteDocumentFile(link, QStringLiteral("new"), TDocumentFormat(), &error),
           qPrintable(error));
  QVERIFY(QFileInfo(link).isSymLink());
  QCOMPARE(ReadBytes(target), QByteArray("new"));
}

// The second column is the wording expected in the error. A link is judged by what it points to,
// so a link to a pipe is reported as a pipe.
void TestDocumentFile::onlyRegularFilesAreRead_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("what");
  QTest::newRow("FIFO") << "fifo"
                        << "a named pipe (FIFO)";
  QTest::newRow("link to a FIFO") << "link"
                                  << "a named pipe (FIFO)";
  QTest::newRow("socket") << "socket"
                          << "a socket";
  QTest::newRow("character device") << "/dev/null"
                                    << "a character device";
}

void TestDocumentFile::onlyRegularFilesAreRead() {
  QFETCH(QString, kind);
  QFETCH(QString, what);

  QTemporaryDir dir;
  const QString fifoPath = dir.filePath(QStringLiteral("pipe.php"));
  // The pipe exists in each row, also where another path is read, so the count of readers at the
  // end can be checked every time.
  const TFifoWatch fifo(fifoPath);
  QVERIFY(fifo.IsValid());
  // Declared outside the branch so that the server goes on listening, and its socket file stays in
  // place, until the test ends.
  QLocalServer socket;
  QString path = fifoPath;
  if (kind == QLatin1String("link")) {
    path = dir.filePath(QStringLiteral("link.php"));
    QVERIFY(QFile::link(fifoPath, path));
  } else if (kind == QLatin1String("socket")) {
    path = dir.filePath(QStringLiteral("socket.php"));
    QVERIFY(socket.listen(path));
  } else if (kind.startsWith(QLatin1Char('/'))) {
    path = kind;
  }

  TDecodedDocument document{QStringLiteral("kept"), Format(TTextEncoding::Utf16BE, false)};
  QString error;
  QVERIFY(!ReadDocumentFile(path, document, &error));
  QCOMPARE(error,
           ErrorPrefix("read", path) + QStringLiteral("it is %1, not a regular file").arg(what));
  QCOMPARE(document.text, QStringLiteral("kept"));
  // Opening a pipe for reading can block until a writer comes, and can let a waiting writer go on.
  // An error alone is therefore not enough: the watch must also count no reader.
  QCOMPARE(fifo.Readers(), 0);
}

namespace {

// Records what a decoder hands over, checking that no piece cuts a character.
class TRecordingSink final : public TTextSink {
 public:
  // The last call wins. A decoder that starts over after Clear reserves again, and the test
  // compares the size with the final text.
  void Reserve(qint64 bytes) override { reserved = bytes; }
  void AppendUtf8(QByteArrayView piece) override {
    // Each piece is checked alone: a character cut between two pieces makes both of them invalid,
    // even though joined together they would be right.
    if (!IsUtf8(piece)) wholeCharacters = false;
    text += TextOfUtf8(piece);
  }
  void AppendText(QStringView piece) override {
    // Only the text's very end may hold half a pair of surrogates.
    if (!piece.isEmpty() && piece.back().isHighSurrogate()) ++piecesEndingInHighSurrogate;
    text += piece;
  }
  // Called when text handed over so far has to be taken back because the encoding turned out to be
  // another; the count lets the test tell one restart from none.
  void Clear() override {
    text.clear();
    ++clears;
  }

  QString text;
  qint64 reserved = -1;
  bool wholeCharacters = true;
  int piecesEndingInHighSurrogate = 0;
  int clears = 0;
};

// Appends whole pieces until the size is reached, so the result may be longer than asked unless
// the piece's size divides it. The piece must not be empty, or the loop would not end. 3 MiB holds
// exactly 1048576 euros or 786432 surrogate pairs.
QByteArray Repeated(const QByteArray& piece, qsizetype bytes) {
  QByteArray all;
  while (all.size() < bytes) all += piece;
  return all;
}

// Three bytes each: pieces of a power-of-two size cut them.
const QByteArray kEuros = Repeated("\xE2\x82\xAC", 3 * 1024 * 1024);
// Four bytes each after the two of the mark: pieces of a power-of-two size cut the pairs.
const QByteArray kLaughingPairsLE = Repeated(QByteArray::fromHex("3dd800de"), 3 * 1024 * 1024);

}  // namespace

void TestDocumentFile::streamedTextKeepsCharactersWhole_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");
  QTest::addColumn<TDocumentFormat>("format");
  QTest::addColumn<int>("clears");

  // Qt's own decoder supplies the expected text, independent of the code under test. The bytes
  // passed in have no mark; it is added to the file's bytes alone. The conversion to QString does
  // the decoding while decoder and bytes still exist.
  const auto utf16 = [](const QByteArray& bytes, bool littleEndian) {
    QStringDecoder decoder(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::ConvertInitialBom);
    return QString(decoder.decode(bytes));
  };
  // A piece of 1 MiB is 1048576 bytes, or 349525 euros and one byte more, so it ends inside a
  // character.
  QTest::newRow("UTF-8 without mark")
      << kEuros << QString::fromUtf8(kEuros) << Format(TTextEncoding::Ansi, true) << 0;
  QTest::newRow("UTF-8 with mark") << "\xEF\xBB\xBF" + kEuros << QString::fromUtf8(kEuros)
                                   << Format(TTextEncoding::Utf8, false) << 0;
  // After the two bytes of the mark, 1 MiB leaves 1048574 bytes: 262143 pairs and two bytes, so
  // the cut falls between the two halves of a pair.
  QTest::newRow("UTF-16 LE") << "\xFF\xFE" + kLaughingPairsLE << utf16(kLaughingPairsLE, true)
                             << Format(TTextEncoding::Utf16LE, false) << 0;
  QByteArray bigEndian = kLaughingPairsLE;
  // Swapping the bytes of each unit turns 3d d8 00 de into d8 3d de 00, the same text in
  // big-endian order.
  for (qsizetype i = 0; i + 1 < bigEndian.size(); i += 2) std::swap(bigEndian[i], bigEndian[i + 1]);
  QTest::newRow("UTF-16 BE") << "\xFE\xFF" + bigEndian << utf16(bigEndian, false)
                             << Format(TTextEncoding::Utf16BE, false) << 0;
  QTest::newRow("UTF-16 LE, odd last byte")
      << "\xFF\xFE" + kLaughingPairsLE + "A" << utf16(kLaughingPairsLE, true) + QChar(0xFFFD)
      << Format(TTextEncoding::Utf16LE, false) << 0;
  // By the time the FF turns up, text has been handed over as UTF-8. It must be cleared once and
  // the file decoded again from its start, each euro now being three Windows-1252 characters.
  QTest::newRow("invalid byte after megabytes of UTF-8")
      << kEuros + "\xFF" << DecodeWindows1252(kEuros + "\xFF") << Format(TTextEncoding::Ansi, false)
      << 1;
  // The missing third byte shows only at the end of the file, when no further piece comes to
  // complete the sequence.
  QTest::newRow("UTF-8 cut short at the very end")
      << kEuros + "\xE2\x82" << DecodeWindows1252(kEuros + "\xE2\x82")
      << Format(TTextEncoding::Ansi, false) << 1;
  // After 1048575 letters the CR is the last byte of the first MiB and the LF the first byte of
  // the second. Judging the break by one piece alone would give Cr instead of CrLf.
  const QByteArray crLfAcross = QByteArray(1024 * 1024 - 1, 'a') + "\r\nb";
  QTest::newRow("CR LF across the pieces of 1 MiB")
      << crLfAcross << QString::fromLatin1(crLfAcross)
      << Format(TTextEncoding::Ansi, false, TLineBreak::CrLf) << 0;
}

void TestDocumentFile::streamedTextKeepsCharactersWhole() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  QFETCH(TDocumentFormat, format);
  QFETCH(int, clears);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("big.php"));
  QVERIFY(WriteBytes(path, bytes));
  TRegularFile file;
  QVERIFY2(file.Open(path), qPrintable(file.ErrorText()));
  TRecordingSink sink;
  TDocumentFormat found;
  QVERIFY2(DecodeDocumentStream(file, sink, found), qPrintable(file.ErrorText()));
  QCOMPARE(found, format);
  QVERIFY(sink.text == text);
  QVERIFY(sink.wholeCharacters);
  QCOMPARE(sink.piecesEndingInHighSurrogate, 0);
  QCOMPARE(sink.clears, clears);
  // Room for ANSI text is made at its exact size in UTF-8; UTF-8 text takes its file's size.
  if (format.encoding == TTextEncoding::Ansi || format.encoding == TTextEncoding::Utf8) {
    // The mark is not counted: with or without it the euros need 3145728 bytes. In the row ending
    // in FF each euro becomes characters of 2, 3 and 2 bytes, and the last one takes 2, so 1048576
    // * 7 + 2 = 7340034 bytes are reserved.
    QCOMPARE(sink.reserved, qint64(text.toUtf8().size()));
  }
}

void TestDocumentFile::binaryLook_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("binary");

  QTest::newRow("empty") << QByteArray() << false;
  QTest::newRow("text") << QByteArray("<?php echo 1;\n") << false;
  QTest::newRow("NUL at the start") << QByteArray("\0ELF", 4) << true;
  // The limit from both sides: a NUL at offset 8191 is within the first 8192 bytes and counts, one
  // at offset 8192 does not.
  QTest::newRow("NUL as the 8192nd byte") << QByteArray(8191, 'a') + '\0' << true;
  QTest::newRow("NUL as the 8193rd byte") << QByteArray(8192, 'a') + '\0' << false;
  // In UTF-16 every 7-bit character contains a zero byte, so a UTF-16 mark keeps the file from
  // looking binary. A UTF-8 mark gives no such exemption, as the last row shows.
  QTest::newRow("UTF-16 LE") << Hex("fffe6100620063000a00") << false;
  QTest::newRow("UTF-16 BE") << Hex("feff00610062") << false;
  QTest::newRow("UTF-8 mark and a NUL") << Hex("efbbbf6100") << true;
}

void TestDocumentFile::binaryLook() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, binary);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("file.php"));
  QVERIFY(WriteBytes(path, bytes));
  TRegularFile file;
  QVERIFY(file.Open(path));
  // The optional keeps a missing answer apart from "not binary", so its presence is checked before
  // the value is used.
  const std::optional<bool> looksBinary = LooksBinary(file);
  QVERIFY(looksBinary.has_value());
  QCOMPARE(*looksBinary, binary);
  // The file is read from its start again afterwards.
  QByteArray again(bytes.size() + 1, Qt::Uninitialized);
  // One byte more than the file holds is asked for. Getting exactly the file's size back shows
  // that reading began at the start and reached the end; the spare byte stays uninitialized and is
  // left out of the comparison.
  QCOMPARE(file.Read(again.data(), again.size()), qint64(bytes.size()));
  QCOMPARE(again.left(bytes.size()), bytes);
}

void TestDocumentFile::utf8TextIsWrittenAsItIsOrConverted_data() {
  QTest::addColumn<TDocumentFormat>("format");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("fits");

  // Euros over several pieces, a NUL and a character outside Windows-1252 at the end.
  const QByteArray text = kEuros + QByteArray("\0z\xE4\xB8\xAD", 5);
  // The UTF-16 rows take their bytes from encoding the whole text at once, so they check that
  // converting UTF-8 piece by piece gives the same result.
  const QString decoded = QString::fromUtf8(text);
  QTest::newRow("UTF-8 without mark") << Format(TTextEncoding::Ansi, true) << text << true;
  QTest::newRow("UTF-8") << Format(TTextEncoding::Utf8, false) << "\xEF\xBB\xBF" + text << true;
  // Each euro shrinks from three bytes to the single byte 80, so 3145728 bytes become 1048576. NUL
  // and "z" stay, and the last character does not fit and becomes "?".
  QTest::newRow("ANSI") << Format(TTextEncoding::Ansi, false)
                        << QByteArray(kEuros.size() / 3, '\x80') + QByteArray("\0z?", 3) << false;
  QTest::newRow("UTF-16 LE") << Format(TTextEncoding::Utf16LE, false)
                             << EncodeDocument(decoded, Format(TTextEncoding::Utf16LE, false))
                             << true;
  QTest::newRow("UTF-16 BE") << Format(TTextEncoding::Utf16BE, false)
                             << EncodeDocument(decoded, Format(TTextEncoding::Utf16BE, false))
                             << true;
}

void TestDocumentFile::utf8TextIsWrittenAsItIsOrConverted() {
  QFETCH(TDocumentFormat, format);
  QFETCH(QByteArray, bytes);
  QFETCH(bool, fits);

  // The same text as in the _data function, which derives the expected bytes from it; a change in
  // one place needs the same change in the other.
  const QByteArray text = kEuros + QByteArray("\0z\xE4\xB8\xAD", 5);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("doc.php"));
  QString error;
  bool lossy = true;
  QVERIFY2(WriteUtf8(path, text, format, &error, &lossy), qPrintable(error));
  QCOMPARE(!lossy, fits);
  QVERIFY(ReadBytes(path) == bytes);
}

// The flag chooses between a save from a QString and one from UTF-8. The formats of the two UTF-8
// rows differ so that both ways of writing, unchanged and converted, run out of space.
void TestDocumentFile::fullDiskTellsTheReason_data() {
  QTest::addColumn<TDocumentFormat>("format");
  QTest::addColumn<bool>("fromUtf8");
  QTest::newRow("whole text") << Format(TTextEncoding::Ansi, true) << false;
  QTest::newRow("UTF-8 written as it is") << Format(TTextEncoding::Ansi, true) << true;
  QTest::newRow("UTF-8 converted in pieces") << Format(TTextEncoding::Utf16LE, false) << true;
}

void TestDocumentFile::fullDiskTellsTheReason() {
  QFETCH(TDocumentFormat, format);
  QFETCH(bool, fromUtf8);

  // The disk has 64 KiB and the text 256 KiB, or 512 KiB and a mark in UTF-16, so no row can fit,
  // while the three bytes of the old file do.
  const TSmallDisk disk(64 * 1024);
  // Where the small disk cannot be mounted the row is skipped with the reason, since on an
  // ordinary disk the save would succeed.
  if (!disk.IsMounted()) QSKIP(qPrintable(disk.Error()));
  const QString path = disk.FilePath(QStringLiteral("doc.php"));
  QVERIFY(WriteBytes(path, "old"));
  const QByteArray text(256 * 1024, 'x');
  QString error;
  QVERIFY(!(fromUtf8 ? WriteUtf8(path, text, format, &error)
                     : WriteDocumentFile(path, QString::fromLatin1(text), format, &error)));
  // The whole message is compared: the reason must be that of ENOSPC, whichever step of the save
  // ran into the full disk, and not that of a later cleanup call.
  QCOMPARE(error, ErrorPrefix("write", path) + SysErrorText(ENOSPC));
  QCOMPARE(ReadBytes(path), QByteArray("old"));
  QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
           QStringList(QStringLiteral("doc.php")));
}

// Runs the tests under a QCoreApplication, so no display is needed. The class with Q_OBJECT is
// defined in a .cpp, so its moc output has to be included here, after the class.
QTEST_GUILESS_MAIN(TestDocumentFile)
#include "tst_document_file.moc"
