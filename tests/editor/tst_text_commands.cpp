/*
 * Drives the text functions behind the selection commands with plain strings: four ASCII case
 * changes, a word count with its message, and the removal of blanks at line ends. The rows of a
 * _data function feed the test of the same name, which calls the function once per row and
 * compares the result. No editor takes part, so selection handling is not covered here.
 */
#include <QTest>

#include "editor/text_commands.h"

// The text transformations of the selection commands.
class TestTextCommands : public QObject {
  Q_OBJECT

 private slots:
  void caseCommands_data();
  void caseCommands();
  void countWords_data();
  void countWords();
  void wordCountMessage();
  void trimTrailingBlanksOfLines_data();
  void trimTrailingBlanksOfLines();
};

namespace {

// One row of caseCommands: a text and what each case command makes of it (UTF-8 literals).
void AddCaseRow(const char* name, const char* text, const char* upper, const char* lower,
                const char* capitalized, const char* inverted) {
  // The values are streamed in the order in which caseCommands_data adds its columns, so those
  // columns must exist before the first call and the two orders must change together.
  QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(upper)
                      << QString::fromUtf8(lower) << QString::fromUtf8(capitalized)
                      << QString::fromUtf8(inverted);
}

}  // namespace

void TestTextCommands::caseCommands_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("upper");
  QTest::addColumn<QString>("lower");
  QTest::addColumn<QString>("capitalized");
  QTest::addColumn<QString>("inverted");

  AddCaseRow("empty", "", "", "", "", "");
  AddCaseRow("hyphenated words", "hello world-wide web", "HELLO WORLD-WIDE WEB",
             "hello world-wide web", "Hello World-Wide Web", "HELLO WORLD-WIDE WEB");
  // A digit belongs to the word it starts, so the d after the 3 is no first letter and Capitalize
  // leaves it small, while the m after the blank becomes M.
  AddCaseRow("digit starts a word", "3d model", "3D MODEL", "3d model", "3d Model", "3D MODEL");
  AddCaseRow("rest of a word keeps its case", "iPHONE", "IPHONE", "iphone", "IPHONE", "Iphone");
  AddCaseRow("digits and blanks stay", "Hello 123", "HELLO 123", "hello 123", "Hello 123",
             "hELLO 123");
  // Letters outside ASCII never change and, for Capitalize, separate words: the e after ß
  // starts a word of its own.
  AddCaseRow("accents and sharp s", "éa straße ÉB", "éA STRAßE ÉB", "éa straße Éb", "éA StraßE ÉB",
             "éA STRAßE Éb");
  AddCaseRow("underscore separates words", "my_var x", "MY_VAR X", "my_var x", "My_Var X",
             "MY_VAR X");
  AddCaseRow("line breaks separate words", "a\r\nb\tc", "A\r\nB\tC", "a\r\nb\tc", "A\r\nB\tC",
             "A\r\nB\tC");
  // The characters next to the letters in the code table must not be taken for letters.
  AddCaseRow("neighbours of the letters", "@[`{", "@[`{", "@[`{", "@[`{", "@[`{");
  // The emoji takes two UTF-16 units. Neither may be changed or counted as part of a word, so the
  // a behind them is still a first letter for Capitalize.
  AddCaseRow("surrogate pair", "😀a", "😀A", "😀a", "😀A", "😀A");
}

void TestTextCommands::caseCommands() {
  QFETCH(QString, text);
  QFETCH(QString, upper);
  QFETCH(QString, lower);
  QFETCH(QString, capitalized);
  QFETCH(QString, inverted);
  QCOMPARE(ToUpperCaseAscii(text), upper);
  QCOMPARE(ToLowerCaseAscii(text), lower);
  QCOMPARE(CapitalizeWords(text), capitalized);
  QCOMPARE(InvertCaseAscii(text), inverted);
}

void TestTextCommands::countWords_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("count");

  QTest::newRow("empty") << "" << 0;
  QTest::newRow("blanks only") << "  \t \r\n " << 0;
  QTest::newRow("punctuation only") << ",.;()" << 0;
  QTest::newRow("one word") << "word" << 1;
  QTest::newRow("comma and blank") << "a,b c" << 3;
  // A parenthesis ends a word even with no blank beside it.
  QTest::newRow("parentheses") << "one(two)" << 2;
  QTest::newRow("blanks around") << "  one   two  " << 2;
  QTest::newRow("two lines, LF") << "one\ntwo" << 2;
  QTest::newRow("two lines, CR LF") << "one\r\ntwo" << 2;
  QTest::newRow("two lines, CR") << "one\rtwo" << 2;
  QTest::newRow("tab") << "one\ttwo" << 2;
  // Not among the punctuation characters: they stay inside a word.
  QTest::newRow("apostrophe, underscore, at sign") << "don't my_var a@b" << 3;
  // The three words are $a, strlen and $b: the dollar sign stays with its name, while the lone
  // equals sign, the parentheses and the semicolon count for nothing.
  QTest::newRow("php statement") << "$a = strlen($b);" << 3;
  QTest::newRow("letters outside ASCII") << QString::fromUtf8("héllo wörld") << 2;
}

void TestTextCommands::countWords() {
  QFETCH(QString, text);
  QFETCH(int, count);
  QCOMPARE(CountWords(text), count);
}

void TestTextCommands::wordCountMessage() {
  // The number appears as bare digits, so 1234 gets no thousands separator.
  QCOMPARE(WordCountMessage(0), QStringLiteral("Number of words: 0"));
  QCOMPARE(WordCountMessage(1234), QStringLiteral("Number of words: 1234"));
}

void TestTextCommands::trimTrailingBlanksOfLines_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("trimmed");

  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("one line") << "a b \t "
                            << "a b";
  QTest::newRow("leading blanks stay") << "  a  "
                                       << "  a";
  // A line made of blanks only shrinks to nothing, but its line break, if it has one, remains.
  QTest::newRow("blank line") << " \t"
                              << "";
  QTest::newRow("LF") << "a \nb\t\n"
                      << "a\nb\n";
  QTest::newRow("CR LF") << "a \r\nb\t\r\n c "
                         << "a\r\nb\r\n c";
  QTest::newRow("CR") << "a \rb "
                      << "a\rb";
  // The breaks here are CR LF, CR, LF and LF. Removing the blank between the lone CR and the LF
  // puts the two side by side, and neither is dropped or converted.
  QTest::newRow("mixed breaks kept as they are") << "a \r\n\r \n\n b "
                                                 << "a\r\n\r\n\n b";
  QTest::newRow("blank lines between breaks") << "\n  \r\n\t\r"
                                              << "\n\r\n\r";
  // Only blanks and tabs are trimmed. The form feed stays and also protects whatever stands before
  // it.
  QTest::newRow("other whitespace stays") << "a\f \n"
                                          << "a\f\n";
  QTest::newRow("non-ASCII kept") << QString::fromUtf8("é \nß\t") << QString::fromUtf8("é\nß");
}

void TestTextCommands::trimTrailingBlanksOfLines() {
  QFETCH(QString, text);
  QFETCH(QString, trimmed);
  QCOMPARE(TrimTrailingBlanksOfLines(text), trimmed);
}

// No application object is created, so tests added here cannot use widgets.
QTEST_APPLESS_MAIN(TestTextCommands)
#include "tst_text_commands.moc"
