/*
 * Checks the text helpers behind formatting: ordering edits, trimming them to what differs,
 * converting line breaks and moving the caret. Ordered edits are not compared as a list but
 * applied one by one to a string, so the test judges the resulting text. Positions and the caret
 * count UTF-16 units, while the unchanged ends of an edit count UTF-8 bytes; the non-ASCII rows
 * are there to tell the two apart. Each test reads its rows from the matching _data slot and keeps
 * nothing between rows.
 */
#include <QtTest>

#include "codeintel/text_edits.h"

namespace {

// Lines and characters count from 0, and the end is exclusive: equal start and end make an
// insertion.
TLspTextEdit Edit(int line, int character, int endLine, int endCharacter, const char* text) {
  return {{{line, character}, {endLine, endCharacter}}, QString::fromUtf8(text)};
}

// The index of `position` in `text`, lines broken by "\n".
qsizetype OffsetOf(const QString& text, TLspPosition position) {
  qsizetype offset = 0;
  // Each pass moves just behind the next "\n". The line must exist: a failed search gives -1,
  // which would put the offset back at 0.
  for (int line = 0; line < position.line; ++line) offset = text.indexOf('\n', offset) + 1;
  return offset + position.character;
}

// Applies the edits one after the other in the given order, each at positions of the text as
// it is then: what an editor does with them.
QString AppliedInTurn(QString text, const QList<TLspTextEdit>& edits) {
  for (const TLspTextEdit& edit : edits) {
    // Both ends are worked out before the text changes, since the replacement can move the end or
    // add lines.
    const qsizetype start = OffsetOf(text, edit.range.start);
    text.replace(start, OffsetOf(text, edit.range.end) - start, edit.newText);
  }
  return text;
}

}  // namespace

// Makes the list a type that QVariant can hold, which the columns and QFETCH below rely on.
Q_DECLARE_METATYPE(QList<TLspTextEdit>)

class TestTextEdits : public QObject {
  Q_OBJECT

 private slots:
  void editsApplyFromTheEnd_data();
  void editsApplyFromTheEnd();
  void overlappingEditsAreRefused_data();
  void overlappingEditsAreRefused();
  void anEditChangesOnlyWhatDiffers_data();
  void anEditChangesOnlyWhatDiffers();
  void newTextTakesTheDocumentsLineBreak_data();
  void newTextTakesTheDocumentsLineBreak();
  void theCaretStaysAmongTheSameCharacters_data();
  void theCaretStaysAmongTheSameCharacters();
};

void TestTextEdits::editsApplyFromTheEnd_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QList<TLspTextEdit>>("edits");
  QTest::addColumn<QString>("expected");

  // As intelephense formats "if (true) {\necho 1;\n      $x=1;\n}", in its order.
  QTest::newRow("formatting, first to last")
      << "if (true) {\necho 1;\n      $x=1;\n}"
      << QList<TLspTextEdit>{Edit(0, 11, 1, 0, "\n    "), Edit(1, 7, 2, 6, "\n    "),
                             Edit(2, 8, 2, 8, " "), Edit(2, 9, 2, 9, " ")}
      << "if (true) {\n    echo 1;\n    $x = 1;\n}";
  // Together with the row before, this shows that the order in which a server lists separate edits
  // does not change the result.
  QTest::newRow("the same edits, last to first")
      << "if (true) {\necho 1;\n      $x=1;\n}"
      << QList<TLspTextEdit>{Edit(2, 9, 2, 9, " "), Edit(2, 8, 2, 8, " "),
                             Edit(1, 7, 2, 6, "\n    "), Edit(0, 11, 1, 0, "\n    ")}
      << "if (true) {\n    echo 1;\n    $x = 1;\n}";
  // Applied in turn at one position, the last must go first: "a3b", then "a23b", then "a123b".
  QTest::newRow("insertions at one place keep their order")
      << "ab"
      << QList<TLspTextEdit>{Edit(0, 1, 0, 1, "1"), Edit(0, 1, 0, 1, "2"), Edit(0, 1, 0, 1, "3")}
      << "a123b";
  // The replacement has to go first: "aBc", then "a<Bc". The other way round it would hit the new
  // "<" and give "aBbc".
  QTest::newRow("an insertion before a replacement at one place")
      << "abc" << QList<TLspTextEdit>{Edit(0, 1, 0, 1, "<"), Edit(0, 1, 0, 2, "B")} << "a<Bc";
  // The emoji takes two units, at 6 and 7, so the quote is at 8, the semicolon at 9 and the break
  // goes in at 10.
  QTest::newRow("characters beyond ASCII count in UTF-16 units")
      << "$s='äö😀';$t=1;"
      << QList<TLspTextEdit>{Edit(0, 2, 0, 2, " "), Edit(0, 3, 0, 3, " "), Edit(0, 10, 0, 10, "\n")}
      << "$s = 'äö😀';\n$t=1;";
  QTest::newRow("lines joined and split")
      << "one\ntwo\nthree" << QList<TLspTextEdit>{Edit(2, 0, 2, 5, "3a\n3b"), Edit(0, 3, 1, 0, " ")}
      << "one two\n3a\n3b";
  // Ranges that only touch do not overlap: the first ends before character 2, where the second
  // starts.
  QTest::newRow("adjacent replacements")
      << "abcd" << QList<TLspTextEdit>{Edit(0, 0, 0, 2, "x"), Edit(0, 2, 0, 4, "y")} << "xy";
  QTest::newRow("none") << "abc" << QList<TLspTextEdit>{} << "abc";
}

void TestTextEdits::editsApplyFromTheEnd() {
  QFETCH(QString, text);
  QFETCH(QList<TLspTextEdit>, edits);
  QFETCH(QString, expected);
  const std::optional<QList<TLspTextEdit>> ordered = EditsInApplyingOrder(edits);
  // A refusal is an empty optional, so this must hold before the list is read.
  QVERIFY(ordered);
  QCOMPARE(AppliedInTurn(text, *ordered), expected);
}

void TestTextEdits::overlappingEditsAreRefused_data() {
  QTest::addColumn<QList<TLspTextEdit>>("edits");
  // Both ranges cover character 2, so no order gives each edit the text it was meant for.
  QTest::newRow("overlapping") << QList<TLspTextEdit>{Edit(0, 0, 0, 3, "x"), Edit(0, 2, 0, 4, "y")};
  QTest::newRow("one inside another")
      << QList<TLspTextEdit>{Edit(0, 0, 2, 0, "x"), Edit(1, 0, 1, 1, "y")};
  // The same kind of pair as in the accepted row above, listed the other way round; here the list
  // order decides between a result and a refusal.
  QTest::newRow("a replacement before an insertion at one place")
      << QList<TLspTextEdit>{Edit(0, 1, 0, 2, "B"), Edit(0, 1, 0, 1, "<")};
  QTest::newRow("a range that ends before it starts") << QList<TLspTextEdit>{Edit(1, 0, 0, 0, "x")};
}

void TestTextEdits::overlappingEditsAreRefused() {
  QFETCH(QList<TLspTextEdit>, edits);
  QVERIFY(!EditsInApplyingOrder(edits));
}

void TestTextEdits::anEditChangesOnlyWhatDiffers_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("kept");
  QTest::addColumn<int>("keptAtEnd");
  // The shorter text is used up by the 5 bytes kept at the start, so nothing is left to count at
  // the end. A byte is never counted at both ends.
  QTest::newRow("a break and the next indentation") << "\n      "
                                                    << "\n    " << 5 << 0;
  QTest::newRow("a break kept, indentation added") << "\n"
                                                   << "\n    " << 1 << 0;
  QTest::newRow("an insertion") << ""
                                << "  " << 0 << 0;
  QTest::newRow("the same") << "\r\n  "
                            << "\r\n  " << 4 << 0;
  QTest::newRow("blanks around") << " = "
                                 << "=" << 0 << 0;
  // Two blanks are kept in front and "$x" behind, which leaves a pure insertion of two blanks.
  QTest::newRow("kept at the end") << "  $x"
                                   << "    $x" << 2 << 2;
  // "ä" and "ã" share their first byte: no half character is kept.
  QTest::newRow("a character that differs in its second byte") << "'ä'"
                                                               << "'ã'" << 1 << 1;
  QTest::newRow("a longer character after a kept one") << "ab"
                                                       << "a😀" << 1 << 0;
  // The first "ä" is kept as 2 bytes. The second has no partner left in `before`, so the end keeps
  // 0.
  QTest::newRow("a character added after the same one") << "ä"
                                                        << "ää" << 2 << 0;
}

void TestTextEdits::anEditChangesOnlyWhatDiffers() {
  QFETCH(QString, before);
  QFETCH(QString, after);
  QFETCH(int, kept);
  QFETCH(int, keptAtEnd);
  // The comparison works on UTF-8, so `kept` and `keptAtEnd` are bytes: an "ä" counts 2, an emoji
  // 4.
  const QByteArray from = before.toUtf8();
  const QByteArray to = after.toUtf8();
  const auto [start, end] = UnchangedEnds(from, to);
  QCOMPARE(start, qsizetype(kept));
  QCOMPARE(end, qsizetype(keptAtEnd));
  // What is kept is whole characters of both.
  QCOMPARE(QString::fromUtf8(from.first(start)) +
               QString::fromUtf8(from.sliced(start, from.size() - start - end)) +
               QString::fromUtf8(from.last(end)),
           before);
  // The three pieces are decoded separately. A cut inside a character would decode to replacement
  // characters and no longer match the text.
  QCOMPARE(QString::fromUtf8(to.first(start)) +
               QString::fromUtf8(to.sliced(start, to.size() - start - end)) +
               QString::fromUtf8(to.last(end)),
           after);
}

void TestTextEdits::newTextTakesTheDocumentsLineBreak_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("lineBreak");
  QTest::addColumn<QString>("expected");
  QTest::newRow("LF kept") << "a\nb\n"
                           << "\n"
                           << "a\nb\n";
  // The text already mixes both breaks. The existing "\r\n" must stay one break and not turn into
  // "\r\r\n".
  QTest::newRow("to CR LF") << "a\nb\r\nc"
                            << "\r\n"
                            << "a\r\nb\r\nc";
  // Two breaks in a row stay two, so the blank line survives.
  QTest::newRow("to CR") << "a\n\nb"
                         << "\r"
                         << "a\r\rb";
  QTest::newRow("no break") << "  "
                            << "\r\n"
                            << "  ";
}

void TestTextEdits::newTextTakesTheDocumentsLineBreak() {
  QFETCH(QString, text);
  QFETCH(QString, lineBreak);
  QFETCH(QString, expected);
  QCOMPARE(WithLineBreak(text, lineBreak), expected);
}

void TestTextEdits::theCaretStaysAmongTheSameCharacters_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("after");
  QTest::addColumn<QString>("caretBefore");  // the text before the caret, in `before`
  QTest::addColumn<QString>("caretAfter");   // the same, in `after`

  // Both texts hold the same characters apart from blanks, which is what lets the caret be found
  // again.
  const QString before = QStringLiteral("if(1){\n$x=1;\n      echo 'ä';\n}");
  const QString after = QStringLiteral("if (1) {\n    $x = 1;\n    echo 'ä';\n}");
  QTest::newRow("after a character") << before << after << "if(1){\n$x"
                                     << "if (1) {\n    $x";
  // The caret is after 3 of 6 blanks and lands after all 4 new ones, right before "echo".
  QTest::newRow("in the indentation") << before << after << "if(1){\n$x=1;\n   "
                                      << "if (1) {\n    $x = 1;\n    ";
  QTest::newRow("at a line's end") << before << after << "if(1){\n$x=1;"
                                   << "if (1) {\n    $x = 1;";
  QTest::newRow("after a non-ASCII character") << before << after << "if(1){\n$x=1;\n      echo 'ä"
                                               << "if (1) {\n    $x = 1;\n    echo 'ä";
  QTest::newRow("at the start") << before << after << ""
                                << "";
  QTest::newRow("at the end") << before << after << before << after;
  // The "d" before the caret no longer exists, so the caret stops at the end of the new text.
  QTest::newRow("text gone at the end") << "abc  d"
                                        << "abc"
                                        << "abc  d"
                                        << "abc";
}

void TestTextEdits::theCaretStaysAmongTheSameCharacters() {
  QFETCH(QString, before);
  QFETCH(QString, after);
  QFETCH(QString, caretBefore);
  QFETCH(QString, caretAfter);
  // Guards the row itself: only a true beginning of `before` has a length that is also the caret's
  // offset.
  QVERIFY(before.startsWith(caretBefore));
  // The returned offset is turned back into the text before it, so a failure shows where the caret
  // went.
  QCOMPARE(after.left(CaretAfterReformat(before, caretBefore.size(), after)), caretAfter);
}

QTEST_GUILESS_MAIN(TestTextEdits)
#include "tst_text_edits.moc"
