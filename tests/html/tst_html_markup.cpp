/*
 * Calls the HTML helper functions directly and compares their return values with literal expected
 * strings. Most tests are driven by data: the slot ending in _data fills a table, Qt Test runs the
 * slot of the same name without that ending once per row, and QTEST compares the result with the
 * column it names. The last test works on real files instead, so it starts from a fresh
 * configuration directory and follows a fixed order: nothing there, write, check the bytes, read
 * back.
 */
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "base/config_dir.h"
#include "html/html_markup.h"
#include "html/often_texts.h"
#include "support/file_bytes.h"
#include "support/test_environment.h"

// The markup of the HTML toolbar and the rules of the often-used texts, without windows.
class TestHtmlMarkup : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test finds tests and their tables by slot name alone, so a test and its _data slot have to
  // be renamed together.
  void lists_data();
  void lists();
  void blockMarkup_data();
  void blockMarkup();
  void tags_data();
  void tags();
  void baseFolder_data();
  void baseFolder();
  void oftenEntryText_data();
  void oftenEntryText();
  void oftenTextReview_data();
  void oftenTextReview();
  void oftenFileRoundTripOnAFreshConfiguration();
};

// The selection is cut into lines at "\n", "\r\n" or "\r", and each line becomes one item. A break
// ends a line and does not start another, so a break at the very end adds no item.
void TestHtmlMarkup::lists_data() {
  QTest::addColumn<QString>("sel");
  QTest::addColumn<bool>("ordered");
  QTest::addColumn<QString>("lineBreak");
  QTest::addColumn<QString>("list");
  // The breaks in the result come from lineBreak and not from the selection: here "\n" goes in and
  // "\r\n" comes out.
  QTest::newRow("two lines") << "a\nb" << false << "\r\n"
                             << "<ul>\r\n\t<li>a</li>\r\n\t<li>b</li>\r\n</ul>\r\n";
  QTest::newRow("break at the end adds no item") << "a\r\nb\r\n"
                                                 << false << "\n"
                                                 << "<ul>\n\t<li>a</li>\n\t<li>b</li>\n</ul>\n";
  QTest::newRow("empty line is an empty item")
      << "a\n\nb" << false << "\n"
      << "<ul>\n\t<li>a</li>\n\t<li></li>\n\t<li>b</li>\n</ul>\n";
  // The first "\r" ends the line "a" and the second ends an empty line, which gives two items and
  // no third one after the last break.
  QTest::newRow("two breaks at the end: one empty item")
      << "a\r\r" << true << "\n"
      << "<ol>\n\t<li>a</li>\n\t<li></li>\n</ol>\n";
  QTest::newRow("only a break: one empty item") << "\n"
                                                << false << "\n"
                                                << "<ul>\n\t<li></li>\n</ul>\n";
  QTest::newRow("ordered, one line") << "x y" << true << "\n"
                                     << "<ol>\n\t<li>x y</li>\n</ol>\n";
  // An empty selection is a case of its own: it gives three sample items, whereas a lone break
  // above gives one empty item.
  QTest::newRow("nothing selected: sample items")
      << "" << false << "\n"
      << "<ul>\n\t<li>Item1 ... </li>\n\t<li>Item2 ... </li>\n\t<li>Item3 ... </li>\n</ul>\n";
  QTest::newRow("nothing selected, ordered")
      << "" << true << "\r"
      << "<ol>\r\t<li>Item1 ... </li>\r\t<li>Item2 ... </li>\r\t<li>Item3 ... </li>\r</ol>\r";
}

void TestHtmlMarkup::lists() {
  QFETCH(QString, sel);
  QFETCH(bool, ordered);
  QFETCH(QString, lineBreak);
  QTEST(HtmlList(sel, ordered, lineBreak), "list");
}

void TestHtmlMarkup::blockMarkup_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("sel");
  QTest::addColumn<QString>("markup");
  QTest::newRow("table") << "table"
                         << "x"
                         << "<table id=\"tableid\" border=\"1\" width=\"100\">\n<tr>\n<td>\nx\n"
                            "</td>\n</tr>\n</table>\n";
  // The line for the cell's content stays even when there is none, hence the two breaks in a row
  // after <td>.
  QTest::newRow("empty table")
      << "table"
      << ""
      << "<table id=\"tableid\" border=\"1\" width=\"100\">\n<tr>\n<td>\n\n"
         "</td>\n</tr>\n</table>\n";
  QTest::newRow("indent") << "indent"
                          << "p"
                          << "<blockquote>\np\n</blockquote>\n";
  // The closing tag comes first: the text leaves the quote that surrounds it, and a new quote
  // opens for whatever follows.
  QTest::newRow("unindent") << "unindent"
                            << "p"
                            << "</blockquote>\np\n<blockquote>\n";
  QTest::newRow("wrap") << "wrap"
                        << "é"
                        << "<b>é</b>";
}

void TestHtmlMarkup::blockMarkup() {
  QFETCH(QString, kind);
  QFETCH(QString, sel);
  const QString lf = QStringLiteral("\n");
  // The last branch takes whatever kind is not named before it, so a new kind needs its own branch
  // here or its row would be run through WrapInTags.
  const QString markup = kind == QLatin1String("table")      ? HtmlTable(sel, lf)
                         : kind == QLatin1String("indent")   ? BlockquoteIndent(sel, lf)
                         : kind == QLatin1String("unindent") ? BlockquoteUnindent(sel, lf)
                                                             : WrapInTags(QStringLiteral("b"), sel);
  QTEST(markup, "markup");
}

void TestHtmlMarkup::tags_data() {
  QTest::addColumn<QString>("kind");
  // The values go by position: src, border, width, height for an image and href, target, class for
  // a link. The test indexes them unchecked, so a row must give all four or all three, with "" for
  // an empty field.
  QTest::addColumn<QStringList>("values");
  QTest::addColumn<QString>("tag");
  QTest::newRow("image, every field empty") << "img" << QStringList{"", "", "", ""} << "<img>";
  QTest::newRow("image, only the src")
      << "img" << QStringList{"a.png", "", "", ""} << "<img src=\"a.png\">";
  QTest::newRow("image, every field")
      << "img" << QStringList{"i/a.png", "2", "10", "20%"}
      << "<img src=\"i/a.png\" border=\"2\" width=\"10\" height=\"20%\">";
  // Spaces are kept, and "%1" has to come through as plain text although QString::arg would take
  // it for a place marker.
  QTest::newRow("image, values as typed")
      << "img" << QStringList{"", " 3 ", "", "%1"} << "<img border=\" 3 \" height=\"%1\">";
  QTest::newRow("link, every field empty") << "a" << QStringList{"", "", ""} << "<a>";
  QTest::newRow("link, every field") << "a" << QStringList{"b/c.html", "_blank", "nav"}
                                     << "<a href=\"b/c.html\" target=\"_blank\" class=\"nav\">";
  QTest::newRow("link, only the target")
      << "a" << QStringList{"", "parent", ""} << "<a target=\"parent\">";
}

void TestHtmlMarkup::tags() {
  QFETCH(QString, kind);
  QFETCH(QStringList, values);
  const QString tag = kind == QLatin1String("img")
                          ? ImageTag(values[0], values[1], values[2], values[3])
                          : LinkOpeningTag(values[0], values[1], values[2]);
  QTEST(tag, "tag");
}

void TestHtmlMarkup::baseFolder_data() {
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("folder");
  // The folder keeps its final slash; a document without a file name gives an empty string and not
  // "/".
  QTest::newRow("saved document") << "/srv/site/page.php"
                                  << "/srv/site/";
  QTest::newRow("never saved") << ""
                               << "";
}

void TestHtmlMarkup::baseFolder() {
  QFETCH(QString, fileName);
  QTEST(DocumentBaseFolder(fileName), "folder");
}

void TestHtmlMarkup::oftenEntryText_data() {
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("text");
  // The text is what follows the first colon, trimmed at both ends. In the next row "time:  12:30
  // " is cut after "time:", which leaves "12:30" with its own colon.
  QTest::newRow("label and text") << "mail: a@b.example "
                                  << "a@b.example";
  QTest::newRow("second colon stays") << "time:  12:30 "
                                      << "12:30";
  QTest::newRow("no colon: the whole entry, trimmed") << "  <hr>\t"
                                                      << "<hr>";
  QTest::newRow("empty label") << ":x"
                               << "x";
  // A colon was found, so the text is empty; the whole entry is used only when there is no colon
  // at all.
  QTest::newRow("label only") << "label:"
                              << "";
}

void TestHtmlMarkup::oftenEntryText() {
  QFETCH(QString, entry);
  QTEST(OftenEntryText(entry), "text");
}

void TestHtmlMarkup::oftenTextReview_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("review");
  // These two rows pin the limit: 20 characters still pass, 21 need a review.
  QTest::newRow("20 characters") << QString(20, QLatin1Char('x')) << false;
  QTest::newRow("21 characters") << QString(21, QLatin1Char('x')) << true;
  // Twenty characters outside the basic plane are forty UTF-16 units.
  QTest::newRow("20 emoji") << QString::fromUtf8("😀").repeated(20) << false;
  QTest::newRow("empty") << "" << false;
}

void TestHtmlMarkup::oftenTextReview() {
  QFETCH(QString, text);
  QTEST(OftenTextNeedsReview(text), "review");
}

void TestHtmlMarkup::oftenFileRoundTripOnAFreshConfiguration() {
  const QString config = FreshConfigDir();
  // The folder must be missing at the start, so that the write below has to succeed without the
  // test creating it.
  QVERIFY(!QFileInfo::exists(config + QStringLiteral("UserData")));
  QCOMPARE(OftenTextsPath(), GetConfigDir() + QStringLiteral("UserData/often.txt"));
  // A missing file reads as no value, which callers can tell from an empty list.
  QVERIFY(!ReadOftenTexts().has_value());

  QString error;
  // The empty entry in the middle and the second colon in the last one are there to show that
  // neither is lost or split on the way.
  const QStringList entries{"a:1", "", "b: c:d"};
  QVERIFY2(WriteOftenTexts(entries, &error), qPrintable(error));
  // Each entry ends with "\n", the last one too, and the empty entry is a blank line. Reading must
  // not take the final break for a fourth entry.
  QCOMPARE(ReadBytes(OftenTextsPath()), QByteArray("a:1\n\nb: c:d\n"));
  QCOMPARE(ReadOftenTexts().value(), entries);
}

// Runs with a QCoreApplication, so nothing tested here may create a widget. The moc include that
// follows is needed because a Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestHtmlMarkup)
#include "tst_html_markup.moc"
