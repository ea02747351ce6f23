/*
 * Drives TProblemMarks on a real, shown editor and reads back what Scintilla then holds: indicator
 * ranges, marker bits per line, tooltips and colours. Problems go into set_ under a path, and the
 * marks draw those whose path is the editor's file name. init builds a new editor and marks for
 * every test, while the set lives on and is emptied by cleanup. Problem lines and columns count
 * from 1 in UTF-16 units, whereas Scintilla counts lines from 0 and positions in UTF-8 bytes, so
 * the helpers at the end convert between them.
 */
#include <Qsci/qsciscintilla.h>

#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>
#include <memory>

#include "codeintel/problem_marks.h"
#include "codeintel/problem_set.h"
#include "editor/editor_window.h"
#include "settings/colour_theme.h"
#include "settings/options_values.h"
#include "support/problem_records.h"
#include "widgets/theme_colours.h"

namespace {

// The editor's name and the key of its problems in the set; the two must be equal for anything to
// be drawn.
const QString kPath = QStringLiteral("/p/marks.php");

// Line 3 holds "é" (two UTF-8 bytes) and "😀" (four, two UTF-16 units) before "$x".
const QString kText = QStringLiteral("<?php\n// a\n$s = 'é😀'; $x = 1;\n  echo $x;\n\n");

constexpr auto kError = TProblem::TSeverity::Error;
constexpr auto kWarning = TProblem::TSeverity::Warning;
constexpr auto kHint = TProblem::TSeverity::Hint;

}  // namespace

// The problem marks of one editor: squiggles, margin marks and their tooltips.
class TestProblemMarks : public QObject {
  Q_OBJECT

 private slots:
  // Text and name are in place before the marks are made. The lambda reads taken_ at each call, so
  // a test can switch it while the marks exist.
  void init() {
    editor_ = std::make_unique<Tfeditor>(nullptr);
    editor_->SetText(kText);
    editor_->SetFileName(kPath);
    taken_ = false;
    marks_ = new TProblemMarks(editor_.get(), &set_, [this] { return taken_; });
    editor_->resize(600, 400);
    editor_->show();
    // The tooltip tests turn text positions into pixels, which needs a window that is laid out and
    // on screen.
    QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
  }
  // The set is a member and outlives the test, so the problems under kPath are taken out, or the
  // next editor would start with them. Other paths must be cleared by the tests that use them.
  void cleanup() {
    editor_.reset();
    set_.ClearFile(kPath);
  }

  // The end column is exclusive: 13 to 15 covers the two characters of "$x".
  void squigglesCoverTheRangeInCharacters() {
    // "$x" is at columns 13-14 of line 3, after "é" and "😀".
    set_.SetProblems(kPath, "intelephense", {ProblemAt(3, 13, 3, 15, kWarning, "x unused")});
    const QString text = editor_->LineText(3);
    QCOMPARE(text.mid(12, 2), QString("$x"));
    const long lineStart = LineStart(3);
    // The 12 units before "$x" are 15 bytes: 9 ASCII characters, 2 bytes for "é" and 4 for "😀",
    // which counts as two units. The squiggle therefore runs from byte 15 to 17 of the line.
    const long start = lineStart + text.left(12).toUtf8().size();
    QCOMPARE(SquiggleRange(kWarning), (std::pair<long, long>{start, start + 2}));
    QCOMPARE(SquiggleRange(kError), (std::pair<long, long>{-1, -1}));
    QCOMPARE(sci()->markersAtLine(2), 1 << marks_->MarkerOf(kWarning));
    QCOMPARE(TextAt(start), QString("$x"));
  }

  // A range that ends where it starts, as php -l gives it, stands for the whole line.
  void aWholeLineProblemCoversItsTextWithoutIndentation() {
    set_.SetProblems(kPath, "php -l", {ProblemAt(4, 1, 4, 1, kError, "syntax error")});
    const long lineStart = LineStart(4);
    QCOMPARE(SquiggleRange(kError), (std::pair<long, long>{lineStart + 2, lineStart + 10}));
    QCOMPARE(sci()->markersAtLine(3), 1 << marks_->MarkerOf(kError));
    // A blank line gets its margin mark only; a line past the end nothing.
    set_.SetProblems(
        kPath, "php -l",
        {ProblemAt(5, 1, 5, 1, kError, "blank"), ProblemAt(40, 1, 40, 1, kError, "past")});
    QCOMPARE(SquiggleRange(kError), (std::pair<long, long>{-1, -1}));
    QCOMPARE(sci()->markersAtLine(4), 1 << marks_->MarkerOf(kError));
    QCOMPARE(sci()->markerFindNext(5, 1 << marks_->MarkerOf(kError)), -1);
  }

  // A margin shows a marker when the bit of its number is set in the margin's mask, so each test
  // shifts 1 by the marker number.
  void marksAreFreeMarkersInTheMarkMargin() {
    // The bookmarks own markers 0-9; the margin kept for others shows these.
    const int mask = sci()->marginMarkerMask(Tfeditor::kLineMarkMargin);
    for (auto severity : {kError, kWarning, kHint}) {
      QVERIFY(marks_->MarkerOf(severity) >= 10);
      QVERIFY(mask & (1 << marks_->MarkerOf(severity)));
      QVERIFY(!(sci()->marginMarkerMask(Tfeditor::kBookmarkMargin) &
                (1 << marks_->MarkerOf(severity))));
    }
    QVERIFY(sci()->marginWidth(Tfeditor::kLineMarkMargin) > 0);
    // Information and Hint share a marker, which is why the loop above needs only three
    // severities.
    QCOMPARE(marks_->MarkerOf(TProblem::TSeverity::Information), marks_->MarkerOf(kHint));
    QVERIFY(marks_->IndicatorOf(kError) != marks_->IndicatorOf(kWarning));
    // The margin draws higher numbers on top: the most severe mark of a line shows.
    QVERIFY(marks_->MarkerOf(kError) > marks_->MarkerOf(kWarning));
    QVERIFY(marks_->MarkerOf(kWarning) > marks_->MarkerOf(kHint));
    // Other code finds the marks of an editor through Of, so it must give back this very object.
    QCOMPARE(TProblemMarks::Of(editor_.get()), marks_);
  }

  // Over text, a tooltip lists the problems whose range covers that character. In the margin it
  // lists those of the whole line.
  void toolTipsOverSquigglesAndMarginMarks() {
    set_.SetProblems(kPath, "php -l", {ProblemAt(4, 1, 4, 1, kError, "syntax error")});
    set_.SetProblems(
        kPath, "intelephense",
        {ProblemAt(4, 3, 4, 7, kWarning, "echo here"), ProblemAt(3, 13, 3, 15, kHint, "x is 1"),
         ProblemAt(3, 13, 3, 15, kHint, "é")});
    // On "echo" both the whole-line error and the warning, the error first.
    QCOMPARE(ToolTipOver(4, 3),
             QString("Error: syntax error (php -l)\nWarning: echo here (intelephense)"));
    // Column 9 is the "x" of "$x", past the warning's columns 3 to 6, so only the whole-line error
    // is left.
    QCOMPARE(ToolTipOver(4, 9), QString("Error: syntax error (php -l)"));
    // Two problems with the same range get a line each.
    QCOMPARE(ToolTipOver(3, 13), QString("Hint: x is 1 (intelephense)\nHint: é (intelephense)"));
    QCOMPARE(ToolTipOver(3, 1), QString());
    QCOMPARE(marks_->ToolTipAt(InMargin(4)),
             QString("Error: syntax error (php -l)\nWarning: echo here (intelephense)"));
    QCOMPARE(marks_->ToolTipAt(InMargin(2)), QString());
    // The debugger's value hints own the text at a break; the margin still answers.
    taken_ = true;
    // The same place gave the error above; with taken_ set, the text gives nothing.
    QCOMPARE(ToolTipOver(4, 9), QString());
    QVERIFY(!marks_->ToolTipAt(InMargin(4)).isEmpty());
    taken_ = false;
    // A real mouse rest shows it.
    QHelpEvent rest(QEvent::ToolTip, OverCharacter(4, 9),
                    sci()->viewport()->mapToGlobal(OverCharacter(4, 9)));
    // Sends the event to the viewport instead of calling ToolTipAt, so the handling of the event
    // itself is tested. taken_ has to be false again for this.
    QApplication::sendEvent(sci()->viewport(), &rest);
    QTRY_COMPARE(QToolTip::text(), QString("Error: syntax error (php -l)"));
    // Tooltip text is global to the application, so it is removed before the next test.
    QToolTip::hideText();
  }

  void marksMoveWithTheTextAndFollowTheSet() {
    set_.SetProblems(kPath, "php -l", {ProblemAt(4, 1, 4, 1, kError, "syntax error")});
    sci()->insertAt(QStringLiteral("// new\n// lines\n"), 1, 0);
    QCOMPARE(sci()->markerFindNext(0, 1 << marks_->MarkerOf(kError)), 5);
    QCOMPARE(marks_->ToolTipAt(InMargin(6)), QString("Error: syntax error (php -l)"));
    QCOMPARE(ToolTipOver(6, 5), QString("Error: syntax error (php -l)"));
    // Linted again: drawn where the set says now.
    set_.SetProblems(kPath, "php -l", {ProblemAt(2, 1, 2, 1, kError, "again")});
    // A new report counts in the lines of the present text, so the mark is at index 1 and the
    // moved one is gone.
    QCOMPARE(sci()->markerFindNext(0, 1 << marks_->MarkerOf(kError)), 1);
    QCOMPARE(marks_->ToolTipAt(InMargin(6)), QString());
    // Another file's problems draw nothing here; a clean file clears the marks.
    set_.SetProblems("/p/other.php", "php -l", {ProblemAt(1, 1, 1, 1, kError, "other")});
    QCOMPARE(sci()->markerFindNext(2, 1 << marks_->MarkerOf(kError)), -1);
    set_.SetProblems(kPath, "php -l", {});
    QCOMPARE(sci()->markerFindNext(0, 1 << marks_->MarkerOf(kError)), -1);
    QCOMPARE(SquiggleRange(kError), (std::pair<long, long>{-1, -1}));
    // cleanup clears kPath only.
    set_.ClearFile("/p/other.php");
  }

  // Both names have problems before the rename, so the change of name alone must redraw the marks,
  // with no further signal from the set.
  void aRenamedDocumentShowsTheProblemsOfItsNewName() {
    set_.SetProblems("/p/renamed.php", "php -l", {ProblemAt(2, 1, 2, 1, kError, "renamed")});
    set_.SetProblems(kPath, "php -l", {ProblemAt(3, 1, 3, 1, kError, "old")});
    editor_->SetFileName("/p/renamed.php");
    QCOMPARE(sci()->markerFindNext(0, 1 << marks_->MarkerOf(kError)), 1);
    // Index 2 carried the mark of the old name.
    QCOMPARE(sci()->markerFindNext(2, 1 << marks_->MarkerOf(kError)), -1);
    set_.ClearFile("/p/renamed.php");
  }

  void coloursFitTheTheme_data() {
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << int(kColourThemeLight);
    QTest::newRow("dark") << int(kColourThemeDark);
  }
  void coloursFitTheTheme() {
    QFETCH(int, theme);
    ApplyColourTheme(theme);
    // The new palette may reach the editor later than the call returns, so the test waits until it
    // matches the theme.
    QTRY_COMPARE(TThemeColours::FromPalette(sci()->palette()).dark, theme == kColourThemeDark);
    const TThemeColours colours = TThemeColours::FromPalette(sci()->palette());
    QList<QColor> seen;
    for (auto severity : {kError, kWarning, kHint}) {
      // QColor reads the lowest byte as blue while Scintilla keeps red there. Pure red arrives as
      // 0x0000ff and is read as blue 255, so swapping blue and red below gives (255, 0, 0).
      const QColor colour(QRgb(
          sci()->SendScintilla(QsciScintilla::SCI_INDICGETFORE, marks_->IndicatorOf(severity)) &
          0xffffff));
      // Scintilla keeps colours as BGR.
      const QColor rgb(colour.blue(), colour.green(), colour.red());
      // Each squiggle must stand out from the paper by at least 3 to 1, and the check after it
      // wants the three severities to differ in colour.
      QVERIFY2(ContrastRatio(rgb, colours.paper) >= 3.0, qPrintable(rgb.name()));
      QVERIFY(!seen.contains(rgb));
      seen << rgb;
    }
    // The theme holds for the whole application, so it is set back for the tests that follow.
    ApplyColourTheme(kColourThemeSystem);
  }

 private:
  QsciScintilla* sci() const { return editor_->SynEditor(); }

  // The first range of `severity`'s indicator, [start, end); {-1, -1} for none.
  std::pair<long, long> SquiggleRange(TProblem::TSeverity severity) const {
    const int indicator = marks_->IndicatorOf(severity);
    const long length = sci()->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    // Asks byte by byte, so the first hit is the start of the range, and INDICATOREND gives its
    // end from there.
    for (long position = 0; position < length; ++position) {
      if (sci()->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, indicator, position)) {
        return {position,
                long(sci()->SendScintilla(QsciScintilla::SCI_INDICATOREND, indicator, position))};
      }
    }
    return {-1, -1};
  }
  // Takes two bytes, enough for the ASCII text "$x". `start` must be at least two bytes before the
  // end, as sliced() requires.
  QString TextAt(long start) const {
    return QString::fromUtf8(editor_->Utf8Text().sliced(start, 2).toByteArray());
  }
  // The middle of the character at `column` (from 1, UTF-16 units) of `line` (from 1).
  QPoint OverCharacter(int line, int column) const {
    // Scintilla wants a byte position, so the text before the column is measured in UTF-8, not in
    // characters.
    const QString text = editor_->LineText(line);
    const long position = LineStart(line) + text.left(column - 1).toUtf8().size();
    const int x = int(sci()->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, position));
    const int y = int(sci()->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position));
    // Two pixels in and half a line down lands inside the character, not on the border to its
    // neighbour.
    return {x + 2, y + sci()->textHeight(line - 1) / 2};
  }
  // Where `line` (from 1) starts, in bytes.
  long LineStart(int line) const {
    return long(sci()->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line - 1));
  }
  QString ToolTipOver(int line, int column) const {
    return marks_->ToolTipAt(OverCharacter(line, column));
  }
  // The mark margin begins where the bookmark margin ends. With widths of 16 and 14, x would be 16
  // + 7 = 23.
  QPoint InMargin(int line) const {
    const int x = sci()->marginWidth(Tfeditor::kBookmarkMargin) +
                  sci()->marginWidth(Tfeditor::kLineMarkMargin) / 2;
    return {x, OverCharacter(line, 1).y()};
  }

  // Declared before editor_, so it is destroyed after it, and the marks do not lose the set they
  // were given.
  TProblemSet set_;
  std::unique_ptr<Tfeditor> editor_;
  TProblemMarks* marks_ = nullptr;
  // What the marks get when they ask whether the text's tooltips belong to someone else.
  bool taken_ = false;
};

// The editor is a widget, so this needs a full QApplication.
QTEST_MAIN(TestProblemMarks)
#include "tst_problem_marks.moc"
