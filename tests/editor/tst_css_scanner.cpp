/*
 * Checks the style that ScanCss gives to the bytes of a piece of CSS. Each data row names a text,
 * a probe within it and a style; styleOf() scans the whole text and compares the style of every
 * byte of the probe's first occurrence. Several rows share one text, so a style is tested in its
 * context of nested braces, strings and comments. A second test takes empty and broken input and
 * checks only the length of the result.
 */
#include <QtTest>

#include "editor/css_scanner.h"

// QTest columns and QFETCH carry values as QVariant, which needs the type registered.
Q_DECLARE_METATYPE(TCssStyle)

// The CSS that the editor styles inside <style> elements, by the styles of chosen bytes.
class TestCssScanner : public QObject {
  Q_OBJECT

 private slots:
  void styleOf_data();
  void styleOf();
  void oneStylePerByte();
};

void TestCssScanner::styleOf_data() {
  QTest::addColumn<QByteArray>("css");
  QTest::addColumn<QByteArray>("probe");  // checked where it first stands
  QTest::addColumn<TCssStyle>("style");

  // Probes are found by their first occurrence: a bare "a" would land inside ".main", so the
  // probes are longer where needed.
  const QByteArray rule = "body.main > #top a:hover::before { color: red !important; }";
  QTest::newRow("tag selector") << rule << QByteArray("body") << kCssTagSelector;
  QTest::newRow("class") << rule << QByteArray(".main") << kCssClassSelector;
  QTest::newRow("combinator") << rule << QByteArray(">") << kCssOperator;
  QTest::newRow("id") << rule << QByteArray("#top") << kCssIdSelector;
  QTest::newRow("pseudo-class") << rule << QByteArray(":hover") << kCssPseudoClass;
  QTest::newRow("pseudo-element") << rule << QByteArray("::before") << kCssPseudoElement;
  QTest::newRow("brace") << rule << QByteArray("{") << kCssOperator;
  QTest::newRow("property") << rule << QByteArray("color") << kCssProperty;
  QTest::newRow("value") << rule << QByteArray("red") << kCssValue;
  QTest::newRow("important") << rule << QByteArray("!important") << kCssImportant;
  QTest::newRow("space") << rule << QByteArray(" ") << kCssDefault;

  const QByteArray media =
      "@media screen and (max-width: 600px) {\n  div.x { margin: 0 }\n}\nh1 { top: 0 }";
  QTest::newRow("at-rule") << media << QByteArray("@media") << kCssAtRule;
  QTest::newRow("at-rule prelude") << media << QByteArray("screen") << kCssValue;
  // The braces of @media hold rules, so "div" is a selector there, whereas those of @font-face
  // below hold declarations directly.
  QTest::newRow("selector inside @media") << media << QByteArray("div") << kCssTagSelector;
  QTest::newRow("property inside @media") << media << QByteArray("margin") << kCssProperty;
  // Both closing braces must have been counted for "h1" to be read as a selector again.
  QTest::newRow("after @media") << media << QByteArray("h1") << kCssTagSelector;
  QTest::newRow("property after @media") << media << QByteArray("top") << kCssProperty;

  const QByteArray face = "@font-face { font-family: \"My Font\"; src: url('a.woff'); }";
  QTest::newRow("declarations in @font-face") << face << QByteArray("font-family") << kCssProperty;
  QTest::newRow("double-quoted string") << face << QByteArray("\"My") << kCssDoubleQuotedString;
  QTest::newRow("single-quoted string") << face << QByteArray("'a") << kCssSingleQuotedString;
  QTest::newRow("function value") << face << QByteArray("url") << kCssValue;

  const QByteArray more = "/* a { b: c } */ a[href^=\"x\"], :root { --gap: 4px; margin: 1px; }";
  // The probe looks like a declaration but stands inside the comment.
  QTest::newRow("comment") << more << QByteArray("b: c") << kCssComment;
  QTest::newRow("attribute selector") << more << QByteArray("href") << kCssAttribute;
  QTest::newRow("custom property") << more << QByteArray("--gap") << kCssVariable;
  QTest::newRow("property after a custom one") << more << QByteArray("margin") << kCssProperty;
  QTest::newRow("semicolon") << more << QByteArray(";") << kCssOperator;

  const QByteArray keyframes = "@keyframes spin { from { left: 0 } to { left: 9px } }";
  QTest::newRow("keyframe selector") << keyframes << QByteArray("from") << kCssTagSelector;
  QTest::newRow("keyframe property") << keyframes << QByteArray("left") << kCssProperty;

  // The line break ends the string but not the declaration, which has had no semicolon, so "color"
  // is still part of the value.
  QTest::newRow("unclosed string ends with its line")
      << QByteArray("a { content: \"x\n  color: red; }") << QByteArray("color") << kCssValue;
  // The probe starts inside the class name and takes three bytes, two of them for "ß".
  QTest::newRow("non-ASCII class")
      << QByteArray(".grüße { }") << QByteArray("ße") << kCssClassSelector;
  QTest::newRow("stray closing brace")
      << QByteArray("} a { b: c }") << QByteArray("b") << kCssProperty;
}

void TestCssScanner::styleOf() {
  QFETCH(QByteArray, css);
  QFETCH(QByteArray, probe);
  QFETCH(TCssStyle, style);
  const qsizetype at = css.indexOf(probe);
  // Catches a probe that does not occur in its text, which would otherwise index from -1.
  QVERIFY(at >= 0);
  const QByteArray styles = ScanCss(css);
  for (qsizetype i = at; i < at + probe.size(); ++i) {
    QCOMPARE(TCssStyle(styles[i]), style);
  }
}

// The length is counted in bytes: the last input has six characters but nine bytes, and a style
// per character would come out too short.
void TestCssScanner::oneStylePerByte() {
  for (const QByteArray& css :
       {QByteArray(), QByteArray("a"), QByteArray("/* open"), QByteArray("a { b: \"c"),
        QByteArray("@media {{{"), QByteArray("}}}"), QByteArray("ü{ö:ä}")}) {
    QCOMPARE(ScanCss(css).size(), css.size());
  }
}

QTEST_GUILESS_MAIN(TestCssScanner)
#include "tst_css_scanner.moc"
