/*
 * Feeds PHP values, one table row at a time, through PropertyValueText() and PropertyLiteral() and
 * compares both results with the expected strings. Each row builds its input with Value() and
 * pairs the text shown to a reader with the PHP source offered for editing. For scalars the two
 * agree except where PHP source needs an extra escape or where the value is incomplete.
 */
#include <QtTest>

#include "debugger/dbgp_responses.h"
#include "debugger/property_text.h"

namespace {

TxProperty Value(const QString& type, const QString& value, int numchildren = 0,
                 const QString& classname = {}, bool cut = false) {
  TxProperty p;
  p.type = type;
  p.SetValue(value);
  p.numchildren = numchildren;
  p.children = numchildren > 0;
  p.classname = classname;
  p.SetCut(cut);
  return p;
}

// The explicit size carries the text past an embedded NUL; without it, conversion would end there
// and "A\0B" would arrive as "A".
QString Nul(const char* text, qsizetype size) { return QString::fromUtf8(text, size); }

}  // namespace

// QTest keeps column data in QVariant, so the type must be declared as a metatype, at global scope
// and before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(TxProperty)

// The value of a variable as a PHP developer reads it, and as PHP source for editing it.
class TestPropertyText : public QObject {
  Q_OBJECT

 private slots:
  void readableValue_data() {
    QTest::addColumn<TxProperty>("property");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");  // "-" when the value cannot be edited as a literal
    QTest::newRow("array") << Value("array", "", 3) << "array(3)"
                           << "-";
    QTest::newRow("empty array") << Value("array", "", 0) << "array(0)"
                                 << "-";
    QTest::newRow("object") << Value("object", "", 2, "Point") << "Point{2}"
                            << "-";
    QTest::newRow("namespaced object") << Value("object", "", 0, "App\\User") << "App\\User{0}"
                                       << "-";
    QTest::newRow("string") << Value("string", "abc") << "\"abc\""
                            << "\"abc\"";
    QTest::newRow("empty string") << Value("string", "") << "\"\""
                                  << "\"\"";
    QTest::newRow("UTF-8 string") << Value("string", "Grüße €") << "\"Grüße €\""
                                  << "\"Grüße €\"";
    QTest::newRow("line breaks and tab") << Value("string", "a\nb\r\tc") << "\"a\\nb\\r\\tc\""
                                         << "\"a\\nb\\r\\tc\"";
    QTest::newRow("NUL byte") << Value("string", Nul("A\0B", 3)) << "\"A\\0B\""
                              << "\"A\\0B\"";
    // PHP reads up to three octal digits after a backslash, so \0 followed by 1 would become the
    // single character \01; the full form \000 keeps the 1 apart. The input literal is split in
    // two for the same reason in C++, giving the three characters A, NUL and 1.
    QTest::newRow("NUL before a digit stays one character") << Value("string", Nul("A\0"
                                                                                   "1",
                                                                                   3))
                                                            << "\"A\\0001\""
                                                            << "\"A\\0001\"";
    QTest::newRow("other control characters")
        << Value("string", "\x1b[0m\x7f\v\f") << "\"\\x1B[0m\\x7F\\v\\f\""
        << "\"\\x1B[0m\\x7F\\v\\f\"";
    QTest::newRow("quotes and backslashes")
        << Value("string", "say \"hi\" C:\\dir") << "\"say \\\"hi\\\" C:\\\\dir\""
        << "\"say \\\"hi\\\" C:\\\\dir\"";
    // Inside PHP double quotes $x would be interpolated, so the source form escapes it while the
    // readable form leaves it alone.
    QTest::newRow("dollar escaped only in source")
        << Value("string", "costs $5 or $x") << "\"costs $5 or $x\""
        << "\"costs \\$5 or \\$x\"";
    // The ellipsis stands outside the quotes, so it cannot be taken for part of the string. No
    // literal is offered, since saving one would replace the full value with the part received.
    QTest::newRow("cut by Xdebug") << Value("string", "abc", 0, {}, true) << "\"abc\"\u2026"
                                   << "-";
    QTest::newRow("null") << Value("null", "") << "null"
                          << "null";
    QTest::newRow("true") << Value("bool", "1") << "true"
                          << "true";
    QTest::newRow("false") << Value("bool", "0") << "false"
                           << "false";
    QTest::newRow("int") << Value("int", "-42") << "-42"
                         << "-42";
    QTest::newRow("float") << Value("float", "4.5") << "4.5"
                           << "4.5";
    QTest::newRow("float with exponent") << Value("float", "1.0E+25") << "1.0E+25"
                                         << "1.0E+25";
    QTest::newRow("uninitialized") << Value("uninitialized", "") << "uninitialized"
                                   << "-";
    QTest::newRow("resource") << Value("resource", "resource id='5' type='stream'")
                              << "resource id='5' type='stream'"
                              << "-";
  }
  void readableValue() {
    QFETCH(TxProperty, property);
    QFETCH(QString, literal);
    QTEST(PropertyValueText(property), "text");
    const std::optional<QString> source = PropertyLiteral(property);
    // An absent literal is mapped to the table's "-"; no row expects a real literal of that text,
    // so the two cannot be confused.
    QCOMPARE(source.value_or(QStringLiteral("-")), literal);
  }
};

QTEST_GUILESS_MAIN(TestPropertyText)
#include "tst_property_text.moc"
