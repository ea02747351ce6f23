#include <QTest>

#include "widgets/output_text.h"

namespace {
// The lines of `text`, each with its start, as "start:text" joined by '|'.
QString Lines(const TOutputText& text) {
  QStringList lines;
  for (qsizetype line = 0; line < text.LineCount(); ++line) {
    lines << QStringLiteral("%1:%2").arg(text.LineStart(line)).arg(text.Line(line));
  }
  return lines.join(u'|');
}
}  // namespace

// The output pane's text: line breaks as a text document reads them, whatever the pieces.
class TestOutputText : public QObject {
  Q_OBJECT

 private slots:
  void piecesJoinAsOneText_data() {
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QString>("lines");

    QTest::newRow("nothing") << QStringList{} << QStringLiteral("0:");
    QTest::newRow("LF, CR LF and a lone CR")
        << QStringList{QStringLiteral("a\nb\r\nc\rd")} << QStringLiteral("0:a|2:b|4:c|6:d");
    QTest::newRow("CR LF split between pieces")
        << QStringList{QStringLiteral("one\r"), QStringLiteral("\ntwo\r\n")}
        << QStringLiteral("0:one|4:two|8:");
    QTest::newRow("a CR at the end of a piece, then no LF")
        << QStringList{QStringLiteral("a\r"), QStringLiteral("b\r")}
        << QStringLiteral("0:a|2:b|4:");
    QTest::newRow("a piece that is only the LF of a split CR LF")
        << QStringList{QStringLiteral("a\r"), QStringLiteral("\n"), QStringLiteral("\n")}
        << QStringLiteral("0:a|2:|3:");
    QTest::newRow("CR CR LF is two breaks")
        << QStringList{QStringLiteral("a\r\r\nb")} << QStringLiteral("0:a|2:|3:b");
    QTest::newRow("empty lines and empty pieces")
        << QStringList{QString(), QStringLiteral("\n\n"), QString(), QStringLiteral("x")}
        << QStringLiteral("0:|1:|2:x");
    QTest::newRow("Unicode's line and paragraph separators")
        << QStringList{QStringLiteral("a\u2028b\u2029c")} << QStringLiteral("0:a|2:b|4:c");
    QTest::newRow("tabs, form feeds and characters outside the BMP stay in the line")
        << QStringList{QStringLiteral("\t\f😀"), QStringLiteral("é\n")}
        << QStringLiteral("0:\t\f😀é|6:");
    QTest::newRow("a line continued over pieces")
        << QStringList{QStringLiteral("ab"), QStringLiteral("cd\ne"), QStringLiteral("f")}
        << QStringLiteral("0:abcd|5:ef");
  }

  void piecesJoinAsOneText() {
    QFETCH(QStringList, pieces);
    QFETCH(QString, lines);
    TOutputText text;
    for (const QString& piece : pieces) text.Append(piece);
    QCOMPARE(Lines(text), lines);
    // The plain text is the lines joined, as a text document gives it.
    QStringList joined;
    for (qsizetype line = 0; line < text.LineCount(); ++line) {
      joined << text.Line(line).toString();
    }
    QCOMPARE(text.PlainText(), joined.join(u'\n'));
    QCOMPARE(text.Size(), text.PlainText().size());
  }

  // Text is scanned in blocks: breaks at every place in and across them, and text moved down
  // behind a CR LF, come out as from a plain replacement of the breaks.
  void breaksAnywhereInLongerText() {
    for (int offset = 0; offset < 40; ++offset) {
      const QString text = QString(offset, u'a') + QStringLiteral("\r\n") + QString(20, u'b') +
                           QStringLiteral("\r") + QString(17, u'c') + QStringLiteral("\u2029") +
                           QString(31, u'd') + QStringLiteral("\n\r\n") + QString(16, u'e') +
                           QStringLiteral("\r\n😀") + QString(33, u'f');
      QString expected = text;
      expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
          .replace(u'\r', u'\n')
          .replace(u'\u2029', u'\n');
      for (const qsizetype cut : {qsizetype(0), qsizetype(offset), qsizetype(offset + 1)}) {
        TOutputText output;
        output.Append(QStringView(text).left(cut));
        output.Append(QStringView(text).mid(cut));
        QCOMPARE(output.PlainText(), expected);
        const QStringList lines = expected.split(u'\n');
        QCOMPARE(output.LineCount(), lines.size());
        qsizetype longest = 0;
        for (qsizetype line = 0; line < lines.size(); ++line) {
          QCOMPARE(output.Line(line), lines[line]);
          if (lines[line].size() > lines[longest].size()) longest = line;
        }
        QCOMPARE(output.LongestLine(), longest);
      }
    }
  }

  void positionsFindTheirLines() {
    TOutputText text;
    text.Append(QStringLiteral("ab\n\ncde"));
    // "ab" 0-1, its break 2; the empty line 3 (its break); "cde" 4-6, the end 7.
    const QList<qsizetype> lines = {0, 0, 0, 1, 2, 2, 2, 2};
    for (qsizetype position = 0; position < lines.size(); ++position) {
      QCOMPARE(text.LineOf(position), lines[position]);
    }
    QCOMPARE(text.LineEnd(0), 2);
    QCOMPARE(text.LineEnd(1), 3);
    QCOMPARE(text.LineEnd(2), 7);
  }

  void longestLineIsTracked() {
    TOutputText text;
    text.Append(QStringLiteral("abc\nab"));
    QCOMPARE(text.LongestLine(), 0);
    text.Append(QStringLiteral("cd"));  // the last line grows past the first
    QCOMPARE(text.LongestLine(), 1);
    text.Append(QStringLiteral("\nabcd\n"));  // an equal one does not take over
    QCOMPARE(text.LongestLine(), 1);
  }

  void clearStartsAfresh() {
    TOutputText text;
    text.Append(QStringLiteral("a long line\nb\r"));
    text.Clear();
    QCOMPARE(text.LineCount(), 1);
    QCOMPARE(text.LongestLine(), 0);
    // The CR before the clear belongs to the old text: this LF is a break of its own.
    text.Append(QStringLiteral("\nx"));
    QCOMPARE(Lines(text), QStringLiteral("0:|1:x"));
  }
};

QTEST_GUILESS_MAIN(TestOutputText)
#include "tst_output_text.moc"
