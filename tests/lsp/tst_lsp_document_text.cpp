// The text the client keeps of a document, changed as the server changes its copy: positions
// in UTF-16 units, lines ended in any of the protocol's three ways.
#include <QtTest>

#include "lsp/lsp_document_text.h"

// Each row is a text, one change and the text that must come of it, with no client or server
// involved.
class TstLspDocumentText : public QObject {
  Q_OBJECT

 private slots:
  void appliesChanges_data();
  void appliesChanges();
};

void TstLspDocumentText::appliesChanges_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<TLspRange>("range");
  QTest::addColumn<QString>("newText");
  QTest::addColumn<QString>("result");
  // Start and end are equal, so nothing is removed.
  QTest::newRow("insert") << "abc" << TLspRange{{0, 1}, {0, 1}} << "X"
                          << "aXbc";
  // é is one unit but two bytes in UTF-8; a count of bytes would miss the "1".
  QTest::newRow("after é") << "é1\n"
                           << TLspRange{{0, 1}, {0, 2}} << "2"
                           << "é2\n";
  QTest::newRow("after €") << "x€1" << TLspRange{{0, 2}, {0, 3}} << "2"
                           << "x€2";
  // 😀 is two UTF-16 units: the 1 after it is at character 2.
  QTest::newRow("after 😀") << "😀1😀" << TLspRange{{0, 2}, {0, 3}} << "2"
                           << "😀2😀";
  // Units 1 and 2 are the two halves of the pair, so the range ends at 3. Ending at 2 would leave
  // half a character.
  QTest::newRow("replace 😀 whole") << "a😀b" << TLspRange{{0, 1}, {0, 3}} << "€"
                                   << "a€b";
  QTest::newRow("second line") << "one\ntwo" << TLspRange{{1, 0}, {1, 3}} << "2"
                               << "one\n2";
  QTest::newRow("CR LF counts once") << "one\r\ntwo" << TLspRange{{1, 1}, {1, 2}} << "W"
                                     << "one\r\ntWo";
  QTest::newRow("lone CR ends a line") << "one\rtwo" << TLspRange{{1, 0}, {1, 0}} << ">"
                                       << "one\r>two";
  QTest::newRow("across lines") << "ab\ncd\nef" << TLspRange{{0, 1}, {2, 1}} << "-"
                                << "a-f";
  QTest::newRow("join lines") << "ab\ncd" << TLspRange{{0, 2}, {1, 0}} << ""
                              << "abcd";
  // Character 9 is brought back to 2, the line's end, and does not run on into "cd".
  QTest::newRow("past the line's end") << "ab\ncd" << TLspRange{{0, 9}, {0, 9}} << "!"
                                       << "ab!\ncd";
  // A line that does not exist means the end of the text.
  QTest::newRow("past the last line") << "ab" << TLspRange{{5, 0}, {5, 0}} << "!"
                                      << "ab!";
  QTest::newRow("at the end after a line break") << "ab\n"
                                                 << TLspRange{{1, 0}, {1, 0}} << "c"
                                                 << "ab\nc";
}

void TstLspDocumentText::appliesChanges() {
  QFETCH(QString, text);
  QFETCH(TLspRange, range);
  QFETCH(QString, newText);
  QFETCH(QString, result);
  // Changes the text in place; QFETCH made a local copy, so the row's data stays as it was.
  ApplyLspChange(text, range, newText);
  QCOMPARE(text, result);
}

QTEST_GUILESS_MAIN(TstLspDocumentText)
#include "tst_lsp_document_text.moc"
