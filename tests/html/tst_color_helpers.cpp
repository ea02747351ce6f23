/*
 * Checks the conversion between HTML colour texts and TColor numbers in both directions. A TColor
 * holds blue in the high byte and red in the low byte, so #FF8000 is 0x0080FF.
 */
#include <QtTest>
#include <optional>

#include "html/color_helpers.h"

class TestColorHelpers : public QObject {
  Q_OBJECT

 private slots:
  void htmlColorToColor_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("color");
    QTest::newRow("hex") << "#FF8000" << true << 0x0080FFu;
    QTest::newRow("short hex is white") << "#fff" << true << 0xFFFFFFu;
    QTest::newRow("name any case") << "RED" << true << 0x0000FFu;
    QTest::newRow("name with space") << "navy BLUE" << true << 0x800000u;
    // An unknown name is no error: it gives plain white 0xFFFFFF. The name White gives the special
    // value 0x1FFFFFFF instead, which converts back to #ffffff as well.
    QTest::newRow("unknown name is white") << "pink" << true << 0xFFFFFFu;
    QTest::newRow("white is the no-colour value") << "White" << true << 0x1FFFFFFFu;
    QTest::newRow("bad hex") << "#zz8000" << false << 0u;
  }
  void htmlColorToColor() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QString error;
    const std::optional<TColor> color = HtmlColorToColor(text, &error);
    QCOMPARE(color.has_value(), valid);
    if (valid) {
      QTEST(*color, "color");
    } else {
      // The error must quote the refused text, so the user can see which input was meant.
      QVERIFY(error.contains(text));
    }
  }

  void colorToHtmlColor_data() {
    QTest::addColumn<quint32>("color");
    QTest::addColumn<QString>("html");
    QTest::newRow("black has no spaces") << 0u << "#000000";
    QTest::newRow("orange") << 0x0080FFu << "#ff8000";
    QTest::newRow("leading zeros") << 0x0A0B0Cu << "#0c0b0a";
    QTest::newRow("no-colour value") << 0x1FFFFFFFu << "#ffffff";
  }
  void colorToHtmlColor() {
    QFETCH(quint32, color);
    QTEST(ColorToHtmlColor(color), "html");
  }
};

QTEST_MAIN(TestColorHelpers)
#include "tst_color_helpers.moc"
