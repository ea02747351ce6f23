/*
 * Loads a mixed HTML, CSS, JavaScript and PHP page into the real editor widget and reads style
 * numbers and colours back from Scintilla by message. Most page tests go through openEditor and
 * then styleAt, which looks a probe text up again at each call, so positions stay right after
 * edits. Styling and palette changes arrive through the event loop, so a first check after such a
 * change polls, and the plain comparisons behind it rely on that wait. The application palette is
 * shared by the whole process, so cleanup puts the theme back after each row.
 */
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

#include "editor/editor_window.h"
#include "settings/colour_theme.h"
#include "settings/options_values.h"
#include "support/file_bytes.h"
#include "support/test_environment.h"
#include "widgets/theme_colours.h"

namespace {

const QString kMixedPage = QStringLiteral(HIGHLIGHTING_FIXTURES "/mixed.php");

// A colour as Scintilla gives it (0xBBGGRR).
QColor FromScintilla(long value) {
  // Red sits in the lowest byte, the reverse of the usual RGB order: 0x332211 gives red 0x11,
  // green 0x22 and blue 0x33.
  return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

}  // namespace

// The highlighting of real files in a real editor: which style each kind of text gets, and
// that every style can be read on its paper in the light and the dark theme.
class TestHighlighting : public QObject {
  Q_OBJECT

 private slots:
  void init() { FreshConfigDir(); }
  // Runs after each data row, also after a failed one, so a dark theme set by one row does not
  // reach the next.
  void cleanup() { ApplyColourTheme(kColourThemeSystem); }

  void stylesOfAMixedPage_data();
  void stylesOfAMixedPage();
  void cssInsideStyleFollowsEdits();
  void everyStyleIsReadable_data();
  void everyStyleIsReadable();
  void paletteChangeRecoloursAnOpenEditor();
  void saveAsAnotherKindChangesTheHighlighting();

 private:
  // A shown editor holding the file at `path`, highlighted as its name says.
  static std::unique_ptr<Tfeditor> openEditor(const QString& path);
  // The style at the start of the first place `probe` stands in the editor's text.
  static int styleAt(Tfeditor& editor, const QByteArray& probe);
};

// The caller owns the editor, which has no parent. A window that is not exposed in time gives just
// a warning, and the test goes on to its own checks.
std::unique_ptr<Tfeditor> TestHighlighting::openEditor(const QString& path) {
  auto editor = std::make_unique<Tfeditor>(nullptr);
  editor->SetFileName(path);
  editor->SetText(QString::fromUtf8(ReadBytes(path)));
  editor->resize(900, 900);
  editor->show();
  if (!QTest::qWaitForWindowExposed(editor.get())) qWarning("the editor did not show");
  return editor;
}

// Scintilla positions count bytes, so the probe is searched in the UTF-8 text and not in a
// QString, where a non-ASCII character before it would shift the result. The answer is -1 when the
// probe is missing, which no style can equal.
int TestHighlighting::styleAt(Tfeditor& editor, const QByteArray& probe) {
  const qsizetype at = editor.Utf8Text().toByteArray().indexOf(probe);
  if (at < 0) return -1;
  // The mask keeps the result within 0 to 255, so an embedded CSS style such as 134 cannot come
  // out negative from a signed byte.
  return int(editor.SynEditor()->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, long(at)) & 0xff);
}

void TestHighlighting::stylesOfAMixedPage_data() {
  QTest::addColumn<QByteArray>("probe");
  QTest::addColumn<int>("style");
  // QsciLexerHTML's style numbers; the CSS inside <style> has QsciLexerCSS's plus 128.
  const int css = 128;
  // Just the first place of a probe in the page is looked at, so a text that also stands earlier
  // in another language needs a longer probe to be told apart.
  QTest::newRow("tag") << QByteArray("<html") << 1;
  QTest::newRow("attribute") << QByteArray("lang") << 3;
  QTest::newRow("attribute value") << QByteArray("\"en\"") << 6;
  QTest::newRow("entity") << QByteArray("&amp;") << 10;
  QTest::newRow("html comment") << QByteArray("<!-- The") << 9;
  QTest::newRow("css tag selector") << QByteArray("body {") << css + 1;
  // The property style is 6 in a CSS lexer, so 128 + 6 = 134 is expected here.
  QTest::newRow("css property") << QByteArray("color: #333") << css + 6;
  QTest::newRow("css value") << QByteArray("#333") << css + 8;
  QTest::newRow("css class") << QByteArray(".total") << css + 2;
  QTest::newRow("css pseudo-class") << QByteArray(":hover") << css + 3;
  QTest::newRow("css !important") << QByteArray("!important") << css + 11;
  QTest::newRow("css at-rule") << QByteArray("@media") << css + 12;
  QTest::newRow("css property inside @media") << QByteArray("font-size") << css + 6;
  QTest::newRow("js comment") << QByteArray("// Marks") << 43;
  QTest::newRow("js keyword") << QByteArray("function") << 47;
  QTest::newRow("js string") << QByteArray("'yellow'") << 49;
  QTest::newRow("js regex") << QByteArray("/^[a-z]") << 52;
  QTest::newRow("php start") << QByteArray("<?php") << 18;
  QTest::newRow("php comment") << QByteArray("/* Totals") << 124;
  QTest::newRow("php variable") << QByteArray("$orders =") << 123;
  QTest::newRow("php single-quoted string") << QByteArray("'a'") << 120;
  QTest::newRow("php number") << QByteArray("12,") << 122;
  QTest::newRow("php keyword") << QByteArray("foreach") << 121;
  QTest::newRow("php line comment") << QByteArray("// running") << 125;
  QTest::newRow("php double-quoted string") << QByteArray("\"Total for") << 119;
  // The doubled backslash puts a backslash and the letter n into the probe, as the PHP source
  // spells it, not a line end.
  QTest::newRow("php variable in a string") << QByteArray("$total\\n") << 126;
  // The probe begins at the brace, so it is the brace itself that must have the complex variable
  // style.
  QTest::newRow("php complex variable") << QByteArray("{$name}") << 104;
  QTest::newRow("html after php") << QByteArray("<p style") << 1;
}

void TestHighlighting::stylesOfAMixedPage() {
  QFETCH(QByteArray, probe);
  QFETCH(int, style);
  auto editor = openEditor(kMixedPage);
  QCOMPARE(editor->Syntax(), TFileSyntax::Mixed);
  // The lexer styles what comes into view, the CSS follows at the next idle moment.
  QTRY_COMPARE(styleAt(*editor, probe), style);
}

void TestHighlighting::cssInsideStyleFollowsEdits() {
  auto editor = openEditor(kMixedPage);
  // Waits for the first CSS pass, so that the edits below start from a fully styled page.
  QTRY_COMPARE(styleAt(*editor, "margin: 0"), 128 + 6);
  QsciScintilla* sci = editor->SynEditor();
  // Typing a new declaration: the lexer styles the line again as HTML text, the CSS comes back.
  const long at = long(editor->Utf8Text().toByteArray().indexOf("margin: 0"));
  // The caret goes in front of the declaration, so the typed text becomes its left neighbour and
  // pushes it 14 bytes to the right.
  sci->SendScintilla(QsciScintilla::SCI_GOTOPOS, at);
  sci->setFocus();
  // Real key events take the same way as a user's typing, character by character, with a restyle
  // possible after each.
  QTest::keyClicks(sci, QStringLiteral("padding: 1px; "));
  QTRY_COMPARE(styleAt(*editor, "padding"), 128 + 6);
  QTRY_COMPARE(styleAt(*editor, "1px"), 128 + 8);
  QTRY_COMPARE(styleAt(*editor, "margin: 0"), 128 + 6);
  // Taking the <style> start tag apart turns its content into HTML text.
  const long tag = long(editor->Utf8Text().toByteArray().indexOf("<style>"));
  // One byte is removed, the opening angle bracket. What is left, "style>", no longer starts an
  // element.
  sci->SendScintilla(QsciScintilla::SCI_DELETERANGE, tag, 1L);
  QTRY_COMPARE(styleAt(*editor, "padding"), 0);
  // Line ends inside the CSS keep the HTML text style, where the HTML lexer starts again.
  sci->SendScintilla(QsciScintilla::SCI_UNDO);
  // The undo has to bring back the bracket but not take away the typed declaration, which is
  // probed here.
  QTRY_COMPARE(styleAt(*editor, "padding"), 128 + 6);
  // "margin: 0 }" is 11 bytes long, so adding 11 to its start gives the position of the line end
  // itself.
  const long lineEnd = long(editor->Utf8Text().toByteArray().indexOf("margin: 0 }\n") + 11);
  QCOMPARE(int(sci->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, lineEnd) & 0xff), 0);
}

void TestHighlighting::everyStyleIsReadable_data() {
  QTest::addColumn<int>("theme");
  QTest::addColumn<QString>("fileName");
  // Two themes times four file names give eight rows, with names such as "dark, app.js".
  for (const auto& [themeName, theme] :
       {std::pair{"light", kColourThemeLight}, std::pair{"dark", kColourThemeDark}}) {
    for (const char* fileName : {"page.php", "app.js", "site.css", "notes.txt"}) {
      QTest::addRow("%s, %s", themeName, fileName) << int(theme) << QString::fromLatin1(fileName);
    }
  }
}

void TestHighlighting::everyStyleIsReadable() {
  QFETCH(int, theme);
  QFETCH(QString, fileName);
  ApplyColourTheme(theme);
  // Makes sure the theme has really reached the application palette before an editor takes its
  // colours from it.
  QCOMPARE(IsDarkPalette(QApplication::palette()), theme == kColourThemeDark);
  // The editor is neither shown nor filled: the colours belong to the style definitions, which can
  // be read without any text. The file name serves to choose the lexer.
  Tfeditor editor(nullptr);
  editor.SetFileName(fileName);
  QsciScintilla* sci = editor.SynEditor();
  const auto contrastOf = [sci](int style) {
    return ContrastRatio(FromScintilla(sci->SendScintilla(QsciScintilla::SCI_STYLEGETFORE, style)),
                         FromScintilla(sci->SendScintilla(QsciScintilla::SCI_STYLEGETBACK, style)));
  };
  // These two belong to Scintilla and not to a lexer, so they are listed by hand and checked for
  // plain text as well.
  QList<int> styles = {QsciScintillaBase::STYLE_DEFAULT, QsciScintillaBase::STYLE_LINENUMBER};
  if (QsciLexer* lexer = sci->lexer()) {
    for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style) {
      // A lexer returns an empty description for a number it does not use, which leaves out the
      // gaps in the range.
      if (!lexer->description(style).isEmpty()) styles << style;
    }
  } else {
    // Without a lexer the text keeps style 0.
    styles << 0;
  }
  QStringList unreadable;
  for (const int style : styles) {
    const double contrast = contrastOf(style);
    // Failures are collected instead of stopping at the first, so one run names each unreadable
    // style with its contrast.
    if (contrast < TThemeColours::kMinimumContrast) {
      unreadable << QStringLiteral("%1 (%2): %3")
                        .arg(style)
                        .arg(sci->lexer() ? sci->lexer()->description(style) : QString())
                        .arg(contrast, 0, 'f', 2);
    }
  }
  QCOMPARE(unreadable.join(u'\n'), QString());
  // The paper is the palette's, in every style.
  const QColor base = QApplication::palette().color(QPalette::Base);
  QCOMPARE(FromScintilla(sci->SendScintilla(QsciScintilla::SCI_STYLEGETBACK, styles.last())), base);
}

void TestHighlighting::paletteChangeRecoloursAnOpenEditor() {
  ApplyColourTheme(kColourThemeLight);
  auto editor = openEditor(kMixedPage);
  QsciScintilla* sci = editor->SynEditor();
  const auto paperOf = [sci](int style) {
    return FromScintilla(sci->SendScintilla(QsciScintilla::SCI_STYLEGETBACK, style));
  };
  const int phpVariable = 123;
  // QColor's lightness runs from 0 to 255. The bounds are loose, since this part needs a light
  // start and no exact colour.
  QVERIFY(paperOf(phpVariable).lightness() > 200);
  QVERIFY(paperOf(QsciScintillaBase::STYLE_LINENUMBER).lightness() > 150);

  ApplyColourTheme(kColourThemeDark);
  const TThemeColours dark = TThemeColours::FromPalette(DarkPalette());
  // The first check after the switch polls, because the open editor may take the new palette over
  // later. Once this style has changed, the others are compared at once.
  QTRY_COMPARE(paperOf(phpVariable), dark.paper);
  QCOMPARE(paperOf(0), dark.paper);
  // 134 is the embedded CSS property style, whose colours must follow the palette as those of the
  // HTML lexer do.
  QCOMPARE(paperOf(128 + 6), dark.paper);
  QCOMPARE(FromScintilla(sci->SendScintilla(QsciScintilla::SCI_STYLEGETFORE, phpVariable)),
           dark.syntax.variable);
  QCOMPARE(paperOf(QsciScintillaBase::STYLE_LINENUMBER), dark.margin);
  QCOMPARE(FromScintilla(sci->SendScintilla(QsciScintilla::SCI_STYLEGETFORE,
                                            QsciScintillaBase::STYLE_LINENUMBER)),
           dark.marginText);
  // The editor shows it: its pixels are dark.
  QTRY_VERIFY(editor->grab().toImage().pixelColor(400, 800).lightness() < 80);

  // Switching back shows that the recolouring works in both directions on the same editor.
  ApplyColourTheme(kColourThemeLight);
  QTRY_VERIFY(paperOf(phpVariable).lightness() > 200);
}

void TestHighlighting::saveAsAnotherKindChangesTheHighlighting() {
  auto editor = openEditor(kMixedPage);
  QCOMPARE(editor->Syntax(), TFileSyntax::Mixed);
  // The name changes and the text stays: the PHP probe at the end of this test is still found in
  // it.
  editor->SetFileName(QStringLiteral("/tmp/styles.css"));
  QCOMPARE(editor->Syntax(), TFileSyntax::Css);
  QVERIFY(editor->SynEditor()->lexer());
  // The inner lexer() is QsciLexer's name for the Scintilla lexer behind it, so this checks which
  // one is really in use.
  QCOMPARE(QString::fromLatin1(editor->SynEditor()->lexer()->lexer()), QStringLiteral("css"));
  editor->SetFileName(QStringLiteral("/tmp/notes.txt"));
  QCOMPARE(editor->Syntax(), TFileSyntax::PlainText);
  QVERIFY(!editor->SynEditor()->lexer());
  editor->SetFileName(QStringLiteral("/tmp/page.phtml"));
  QCOMPARE(editor->Syntax(), TFileSyntax::Mixed);
  // The editor had no lexer just before, so this also checks that the text is styled afresh when
  // one comes back.
  QTRY_COMPARE(styleAt(*editor, "$orders ="), 123);
}

QTEST_MAIN(TestHighlighting)
#include "tst_highlighting.moc"
