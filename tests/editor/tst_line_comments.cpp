/*
 * Checks three plain functions with tables of data: ToggleLineComments, which turns a block of
 * lines into comments or back, CommentLanguageOfStyle, which picks the comment marks from a file
 * kind and a style number, and FileSyntaxOf, which finds the file kind from a name. Together they
 * form a chain from file name to syntax, from syntax and style to language, and from language to
 * changed lines. Each link is tested by itself, with no state kept between rows.
 */
#include <QtTest>

#include "editor/file_syntax.h"
#include "editor/line_comments.h"

// The two enums travel through QVariant in the data tables, which needs them registered here,
// before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(TCommentLanguage)
Q_DECLARE_METATYPE(TFileSyntax)

// The rules of the comment command and of the highlighting by file kind, without an editor.
class TestLineComments : public QObject {
  Q_OBJECT

 private slots:
  void toggle_data();
  void toggle();
  void toggleTwiceGivesTheLinesBack_data();
  void toggleTwiceGivesTheLinesBack();
  void languageOfStyle_data();
  void languageOfStyle();
  void syntaxOfFile_data();
  void syntaxOfFile();
};

// One decision holds for the whole block: if each line that is not blank is already a comment, one
// level of marks is taken off, otherwise each such line gets a mark. Blank lines come back
// unchanged and have no say in the decision.
void TestLineComments::toggle_data() {
  QTest::addColumn<TCommentLanguage>("language");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QStringList>("expected");
  using L = TCommentLanguage;

  QTest::newRow("php line") << L::Php << QStringList{"echo 1;"} << QStringList{"// echo 1;"};
  QTest::newRow("php uncomment") << L::Php << QStringList{"// echo 1;"} << QStringList{"echo 1;"};
  QTest::newRow("php uncomment without a space")
      << L::Php << QStringList{"//echo 1;"} << QStringList{"echo 1;"};
  QTest::newRow("javascript: the same marks")
      << L::JavaScript << QStringList{"  x();"} << QStringList{"  // x();"};
  // The smallest indentation is 0 here, so the marks stand in column 0 and the four blanks of the
  // middle line move behind its mark.
  QTest::newRow("at the smallest indentation")
      << L::Php << QStringList{"if ($a) {", "    $b();", "}"}
      << QStringList{"// if ($a) {", "//     $b();", "// }"};
  // The indentations are 4 and 8. The marks line up at 4, and the other four blanks of the second
  // line follow the mark and its own blank, five in all.
  QTest::newRow("indented block") << L::Php << QStringList{"    $a;", "        $b;"}
                                  << QStringList{"    // $a;", "    //     $b;"};
  QTest::newRow("blank lines stay") << L::Php << QStringList{"$a;", "", "   ", "$b;"}
                                    << QStringList{"// $a;", "", "   ", "// $b;"};
  // One blank after the mark is removed if there is one, so both spellings lose their mark
  // cleanly.
  QTest::newRow("all commented: uncomment, blank lines aside")
      << L::Php << QStringList{"  // $a;", "", "  //$b;"} << QStringList{"  $a;", "", "  $b;"};
  // A line that is already a comment gets a second mark. The next toggle then takes off one level
  // and the first line is a comment again, as before.
  QTest::newRow("some commented: comment all")
      << L::Php << QStringList{"// $a;", "$b;"} << QStringList{"// // $a;", "// $b;"};
  QTest::newRow("html") << L::Html << QStringList{"<p>Hi</p>"} << QStringList{"<!-- <p>Hi</p> -->"};
  // The blanks outside the marks are kept on both sides, while the single blanks inside them go.
  QTest::newRow("html uncomment") << L::Html << QStringList{"  <!-- <p>Hi</p> -->  "}
                                  << QStringList{"  <p>Hi</p>  "};
  QTest::newRow("html uncomment without spaces")
      << L::Html << QStringList{"<!--<br>-->"} << QStringList{"<br>"};
  QTest::newRow("html, trailing blanks stay after the mark")
      << L::Html << QStringList{"<br>\t"} << QStringList{"<!-- <br> -->\t"};
  QTest::newRow("html block") << L::Html << QStringList{"<ul>", "  <li>a</li>", "</ul>"}
                              << QStringList{"<!-- <ul> -->", "<!--   <li>a</li> -->",
                                             "<!-- </ul> -->"};
  QTest::newRow("css") << L::Css << QStringList{"  color: red;"}
                       << QStringList{"  /* color: red; */"};
  QTest::newRow("css uncomment") << L::Css << QStringList{"  /* color: red; */"}
                                 << QStringList{"  color: red;"};
  // The shortest complete comment: four characters, with the closing mark right behind the opening
  // one and nothing between them.
  QTest::newRow("css empty comment") << L::Css << QStringList{"/**/"} << QStringList{""};
  // In these three characters the opening and the closing mark would have to share the star, so
  // the line counts as ordinary text and is wrapped.
  QTest::newRow("open mark alone is no comment")
      << L::Css << QStringList{"/*/"} << QStringList{"/* /*/ */"};
  // With no line to judge, the block must be neither commented nor uncommented.
  QTest::newRow("only blank lines: nothing")
      << L::Php << QStringList{"", "  "} << QStringList{"", "  "};
  QTest::newRow("no language: nothing") << L::None << QStringList{"text"} << QStringList{"text"};
  QTest::newRow("non-ASCII") << L::Php << QStringList{"  $grüße = 'ü';"}
                             << QStringList{"  // $grüße = 'ü';"};
}

void TestLineComments::toggle() {
  QFETCH(TCommentLanguage, language);
  QFETCH(QStringList, lines);
  QFETCH(QStringList, expected);
  QCOMPARE(ToggleLineComments(lines, language), expected);
}

void TestLineComments::toggleTwiceGivesTheLinesBack_data() {
  QTest::addColumn<TCommentLanguage>("language");
  QTest::addColumn<QStringList>("lines");
  for (const auto& [name, language] :
       {std::pair{"php", TCommentLanguage::Php}, std::pair{"html", TCommentLanguage::Html},
        std::pair{"css", TCommentLanguage::Css}}) {
    // The lines mix a tab, blanks of different width, trailing blanks and an empty line, the
    // places where a round trip could lose or add a character.
    QTest::addRow("%s", name) << language
                              << QStringList{"\tfirst();", "", "  second  ", "    third"};
  }
}

void TestLineComments::toggleTwiceGivesTheLinesBack() {
  QFETCH(TCommentLanguage, language);
  QFETCH(QStringList, lines);
  const QStringList once = ToggleLineComments(lines, language);
  // Without this check a function that changes nothing would pass the round trip.
  QVERIFY(once != lines);
  QCOMPARE(ToggleLineComments(once, language), lines);
}

// In a mixed page the style number decides the language. In the other kinds the file does: style 0
// means HTML in a page but JavaScript in a script file.
void TestLineComments::languageOfStyle_data() {
  QTest::addColumn<TFileSyntax>("syntax");
  QTest::addColumn<int>("style");
  QTest::addColumn<TCommentLanguage>("language");
  using L = TCommentLanguage;
  using S = TFileSyntax;
  QTest::newRow("html text") << S::Mixed << 0 << L::Html;
  QTest::newRow("html tag") << S::Mixed << 1 << L::Html;
  QTest::newRow("html comment") << S::Mixed << 9 << L::Html;
  // The PHP start tag itself still counts as HTML, while the code after it is PHP.
  QTest::newRow("<?php") << S::Mixed << 18 << L::Html;
  QTest::newRow("script text") << S::Mixed << 41 << L::JavaScript;
  QTest::newRow("script keyword") << S::Mixed << 47 << L::JavaScript;
  QTest::newRow("php default") << S::Mixed << 118 << L::Php;
  QTest::newRow("php variable") << S::Mixed << 123 << L::Php;
  QTest::newRow("php operator") << S::Mixed << 127 << L::Php;
  // 104 lies away from the other PHP styles tested here, 118 to 127, so a test for that range
  // alone would miss it.
  QTest::newRow("php complex variable") << S::Mixed << 104 << L::Php;
  QTest::newRow("css inside html") << S::Mixed << kEmbeddedCssStyleBase + 6 << L::Css;
  // The base number itself already belongs to CSS, so the lower bound is inclusive.
  QTest::newRow("css text inside html") << S::Mixed << kEmbeddedCssStyleBase << L::Css;
  // 92 lies between the script styles and the PHP styles. A language without comment marks of its
  // own here must give none and not that of a neighbour.
  QTest::newRow("python: none") << S::Mixed << 92 << L::None;
  QTest::newRow("javascript file") << S::JavaScript << 0 << L::JavaScript;
  QTest::newRow("css file") << S::Css << 6 << L::Css;
  QTest::newRow("text file") << S::PlainText << 0 << L::None;
}

void TestLineComments::languageOfStyle() {
  QFETCH(TFileSyntax, syntax);
  QFETCH(int, style);
  QFETCH(TCommentLanguage, language);
  QCOMPARE(CommentLanguageOfStyle(syntax, style), language);
}

void TestLineComments::syntaxOfFile_data() {
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<TFileSyntax>("syntax");
  QTest::newRow("php") << "/p/index.php" << TFileSyntax::Mixed;
  QTest::newRow("html") << "/p/page.html" << TFileSyntax::Mixed;
  // The suffix is compared without regard to case.
  QTest::newRow("htm, upper case") << "/p/PAGE.HTM" << TFileSyntax::Mixed;
  QTest::newRow("phtml") << "/p/view.phtml" << TFileSyntax::Mixed;
  QTest::newRow("inc") << "/p/lib.inc" << TFileSyntax::Mixed;
  QTest::newRow("untitled") << "Untitled1.php" << TFileSyntax::Mixed;
  QTest::newRow("no name") << "" << TFileSyntax::Mixed;
  QTest::newRow("javascript") << "/p/app.js" << TFileSyntax::JavaScript;
  QTest::newRow("module") << "/p/app.mjs" << TFileSyntax::JavaScript;
  QTest::newRow("css") << "/p/site.Css" << TFileSyntax::Css;
  QTest::newRow("text") << "/p/readme.txt" << TFileSyntax::PlainText;
  // A folder called css must not decide: the suffix of the last path part counts.
  QTest::newRow("css in the folder name only") << "/p/css/x.php" << TFileSyntax::Mixed;
}

void TestLineComments::syntaxOfFile() {
  QFETCH(QString, fileName);
  QFETCH(TFileSyntax, syntax);
  QCOMPARE(FileSyntaxOf(fileName), syntax);
}

// Nothing here needs a window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestLineComments)
#include "tst_line_comments.moc"
