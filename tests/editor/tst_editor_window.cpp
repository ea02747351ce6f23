/*
 * Exercises one editor window around a real QScintilla control, partly through its methods and
 * partly with simulated keys and clicks. The hint database is opened once for the whole run, while
 * each test gets a new, visible and focused editor that borrows it. Many checks look at both
 * sides, comparing what the window reports with what the control itself holds, such as its
 * markers, its selection mode or its tip position. Two ways of counting meet here: the window
 * counts lines and columns from 1 in characters, the control counts lines and indexes from 0 and
 * positions in bytes.
 */
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "editor/bookmarks.h"
#include "editor/editor_window.h"
#include "editor/function_hints.h"
#include "editor/lent_text.h"
#include "editor/text_commands.h"

// The editor window on a real QScintilla control: bookmarks, parameter hints from the hint
// database the build makes, the status facts and the helpers of the selection commands.
class TestEditorWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void eleventhBookmarkMovesSlotZero();
  void toggleOnAMarkedLineFreesItsSlot();
  void stepsVisitSlotsInSlotOrder_data();
  void stepsVisitSlotsInSlotOrder();
  void stepWithoutBookmarksMovesNothing();
  void clearThenToggleUsesSlotZero();
  void markMovedByAnEditIsFoundOnItsNewLine();
  void bookmarkMenuItemsJump();
  void gutterClickTogglesBookmark();
  void noLineIsAFoldHeader_data();
  void noLineIsAFoldHeader();

  void typedParenthesisShowsHintAfterDelay();
  void hintClosesWhenCaretLeavesTheCall();
  void hintFollowsTheCallAroundTheCaret_data();
  void hintFollowsTheCallAroundTheCaret();
  void shortcutShowsHint();
  void providerTakesTheHintOver();
  void hintOutOfViewWaits();

  void caretPosCountsCharacters();
  void insertKeyTogglesOverwrite();
  void modifiedFlagFollowsEdits();
  void insertTextLeavesCaretAfterIt();
  void gotoLineKeepsCaretInside_data();
  void gotoLineKeepsCaretInside();
  void gotoLineCentresTheLine();
  void placeComesBackInsideTheText_data();
  void placeComesBackInsideTheText();

  void replaceSelectionKeepsReplacementSelected();
  void transformSelectedLinesTakesWholeLines_data();
  void transformSelectedLinesTakesWholeLines();
  void indentSelectionShiftsSelectedLines_data();
  void indentSelectionShiftsSelectedLines();
  void columnModeToggles();
  void caseCommandChangesAColumnBlock_data();
  void caseCommandChangesAColumnBlock();
  void lentTextKeepsTheTextOfItsMoment_data();
  void lentTextKeepsTheTextOfItsMoment();
  void editCountFollowsEveryChange();

 private:
  QsciScintilla* sci() const { return editor_->SynEditor(); }
  // Puts the caret at `line` (from 1), `column` (from 1, in characters).
  void setCaret(int line, int column) { sci()->setCursorPosition(line - 1, column - 1); }
  // CaretPos() is a QPoint with the column in x and the line in y, both from 1, so expected points
  // read QPoint(column, line).
  int caretLine() const { return editor_->CaretPos().y(); }
  // The lines (from 1) that carry a bookmark marker.
  QList<int> markedLines() const;

  // Declared before the editor, which gets a pointer to it, so that it is destroyed after the
  // editor.
  TFunctionHintDatabase hints_;
  std::unique_ptr<Tfeditor> editor_;
};

namespace {

// Twelve short lines "line1" .. "line12".
QString twelveLines() {
  QStringList lines;
  for (int i = 1; i <= 12; ++i) lines << QStringLiteral("line%1").arg(i);
  return lines.join(QLatin1Char('\n'));
}

// The ten lowest bits, 0x3FF: markers 0 to 9, one for each bookmark slot. Masking with it keeps
// other markers out of the bookmark checks.
constexpr int kBookmarkMarkers = (1 << 10) - 1;

}  // namespace

// Runs once, before the first init(). If the database does not open, or has no entry for strlen,
// the run ends here and not in the hint tests.
void TestEditorWindow::initTestCase() {
  QString error;
  QVERIFY2(hints_.Open(QStringLiteral(HINT_DB), &error), qPrintable(error));
  QVERIFY(hints_.IsOpen());
  // Most hint tests are written around strlen, so its parameters have to be in the table.
  QVERIFY(!hints_.ParamsOf(QStringLiteral("strlen")).isEmpty());
}

void TestEditorWindow::init() {
  editor_ = std::make_unique<Tfeditor>(&hints_);
  editor_->resize(600, 400);
  editor_->show();
  // Key presses, tips and the geometry of clicks need a window that is really on screen, active
  // and focused; hence the waits before the focus is set.
  QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
  editor_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(editor_.get()));
  sci()->setFocus();
}

void TestEditorWindow::cleanup() { editor_.reset(); }

// Each text has blocks within blocks, or at least one block, in a language whose lexer could mark
// the opening lines as fold headers.
void TestEditorWindow::noLineIsAFoldHeader_data() {
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("text");
  QTest::newRow("PHP") << "cart.php"
                       << "<?php\nclass Cart\n{\n    function total()\n    {\n    }\n}\n";
  QTest::newRow("HTML with PHP") << "page.html"
                                 << "<div>\n<p>\n<?php if ($a) {\n} ?>\n</p>\n</div>\n";
  QTest::newRow("JavaScript") << "app.js"
                              << "function f() {\n  if (x) {\n  }\n}\n";
  QTest::newRow("CSS") << "site.css"
                       << "a {\n  color: red;\n}\n";
}

// Scintilla draws fold marks in every margin whose mask holds markers 25 to 31, over the marks
// put there with those numbers (problem marks showed at every brace): the editor offers no
// folding, so no line may be a fold header.
void TestEditorWindow::noLineIsAFoldHeader() {
  QFETCH(QString, fileName);
  QFETCH(QString, text);
  editor_->SetFileName(fileName);
  editor_->SetText(text);
  // Fold levels are set while the text is being styled, and Scintilla styles only as far as it
  // needs to. From 0 to -1 forces the whole document through, so that no line passes just for not
  // having been looked at.
  sci()->SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
  for (int line = 0; line < editor_->LineCount(); ++line) {
    // The value holds the nesting depth together with flag bits. The depth may be anything; only
    // the header flag matters.
    const long level = sci()->SendScintilla(QsciScintilla::SCI_GETFOLDLEVEL, line);
    QVERIFY2(!(level & QsciScintilla::SC_FOLDLEVELHEADERFLAG), qPrintable(QString::number(line)));
  }
}

// Reads the markers from the control and not from the bookmark list, so that a test can tell when
// the two disagree. markerFindNext() takes a mask, starts at the given line itself and returns -1
// at the end; starting at line + 1 keeps the loop moving.
QList<int> TestEditorWindow::markedLines() const {
  QList<int> lines;
  for (int line = sci()->markerFindNext(0, kBookmarkMarkers); line >= 0;
       line = sci()->markerFindNext(line + 1, kBookmarkMarkers)) {
    lines << line + 1;
  }
  return lines;
}

void TestEditorWindow::eleventhBookmarkMovesSlotZero() {
  editor_->SetText(twelveLines());
  for (int line = 1; line <= 10; ++line) editor_->Bookmarks().Toggle(line);
  QCOMPARE(editor_->Bookmarks().Count(), 10);
  editor_->Bookmarks().Toggle(11);
  QCOMPARE(editor_->Bookmarks().Count(), 10);
  QCOMPARE(editor_->Bookmarks().Line(0), 11);
  QCOMPARE(editor_->Bookmarks().Line(1), 2);
  QCOMPARE(markedLines(), (QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  QCOMPARE(sci()->markersAtLine(10) & kBookmarkMarkers, 1u << 0);
}

void TestEditorWindow::toggleOnAMarkedLineFreesItsSlot() {
  editor_->SetText(twelveLines());
  editor_->Bookmarks().Toggle(3);
  editor_->Bookmarks().Toggle(5);
  editor_->Bookmarks().Toggle(3);
  QCOMPARE(editor_->Bookmarks().Count(), 1);
  QCOMPARE(editor_->Bookmarks().Line(0), -1);
  QCOMPARE(editor_->Bookmarks().Line(1), 5);
  QCOMPARE(markedLines(), QList<int>{5});
  // Slot 0 is free again and is used before slot 2.
  editor_->Bookmarks().Toggle(7);
  QCOMPARE(editor_->Bookmarks().Line(0), 7);
  // Lines outside the document do nothing.
  editor_->Bookmarks().Toggle(0);
  editor_->Bookmarks().Toggle(13);
  QCOMPARE(editor_->Bookmarks().Count(), 2);
}

// The third step in each row shows the wrap from the last set slot back to the first visited one.
void TestEditorWindow::stepsVisitSlotsInSlotOrder_data() {
  QTest::addColumn<bool>("forward");
  QTest::addColumn<QList<int>>("lines");
  // Slot 2 sits on line 9 and slot 7 on line 4: the order is the slots', not the lines'.
  QTest::newRow("next") << true << QList<int>{9, 4, 9};
  QTest::newRow("previous") << false << QList<int>{4, 9, 4};
}

void TestEditorWindow::stepsVisitSlotsInSlotOrder() {
  QFETCH(bool, forward);
  QFETCH(QList<int>, lines);
  editor_->SetText(twelveLines());
  for (int line : {1, 2, 9, 3, 5, 6, 7, 4}) editor_->Bookmarks().Toggle(line);
  for (int line : {1, 2, 3, 5, 6, 7}) editor_->Bookmarks().Toggle(line);
  QCOMPARE(editor_->Bookmarks().Line(2), 9);
  QCOMPARE(editor_->Bookmarks().Line(7), 4);
  QCOMPARE(editor_->Bookmarks().Count(), 2);
  setCaret(12, 1);
  QList<int> visited;
  for (int i = 0; i < lines.size(); ++i) {
    forward ? editor_->Bookmarks().Next() : editor_->Bookmarks().Previous();
    visited << caretLine();
    // The caret lands on the column where the mark was set.
    QCOMPARE(editor_->CaretPos().x(), 2);
  }
  QCOMPARE(visited, lines);
}

// With every slot empty, the search for a set one has to end without touching the caret, in both
// directions.
void TestEditorWindow::stepWithoutBookmarksMovesNothing() {
  editor_->SetText(twelveLines());
  setCaret(6, 3);
  editor_->Bookmarks().Next();
  editor_->Bookmarks().Previous();
  QCOMPARE(editor_->CaretPos(), QPoint(3, 6));
}

// Clear() has to reset three things: the slots, the markers in the control and the memory of the
// slot last visited, which the two steps have moved on beforehand.
void TestEditorWindow::clearThenToggleUsesSlotZero() {
  editor_->SetText(twelveLines());
  for (int line : {2, 4, 6}) editor_->Bookmarks().Toggle(line);
  editor_->Bookmarks().Next();
  editor_->Bookmarks().Next();
  editor_->Bookmarks().Clear();
  QCOMPARE(editor_->Bookmarks().Count(), 0);
  QVERIFY(markedLines().isEmpty());
  setCaret(8, 1);
  editor_->Bookmarks().ToggleAtCaret();
  QCOMPARE(editor_->Bookmarks().Line(0), 8);
  QCOMPARE(editor_->Bookmarks().Count(), 1);
  // The cursor starts again from nothing: the next step goes to slot 0.
  setCaret(1, 1);
  editor_->Bookmarks().Next();
  QCOMPARE(caretLine(), 8);
}

// The line of a bookmark is where its marker is now, not the number it was set with. Text inserted
// or removed above it must show in Line(), in the markers and in what a toggle takes as "marked".
void TestEditorWindow::markMovedByAnEditIsFoundOnItsNewLine() {
  editor_->SetText(twelveLines());
  editor_->Bookmarks().Toggle(3);
  sci()->insertAt(QStringLiteral("new a\nnew b\n"), 0, 0);
  QCOMPARE(editor_->Bookmarks().Line(0), 5);
  QCOMPARE(markedLines(), QList<int>{5});
  // Line 3 carries no mark any more: a toggle there sets a new one.
  editor_->Bookmarks().Toggle(3);
  QCOMPARE(editor_->Bookmarks().Count(), 2);
  QCOMPARE(editor_->Bookmarks().Line(1), 3);
  // Finds slot 0 by the line it has moved to and frees it.
  editor_->Bookmarks().Toggle(5);
  QCOMPARE(editor_->Bookmarks().Count(), 1);
  QCOMPARE(markedLines(), QList<int>{3});
  // Deleting the lines above moves the other one up again.
  sci()->setSelection(0, 0, 2, 0);
  sci()->removeSelectedText();
  QCOMPARE(editor_->Bookmarks().Line(1), 1);
}

void TestEditorWindow::bookmarkMenuItemsJump() {
  editor_->SetText(twelveLines());
  QMenu* menu = editor_->Bookmarks().Menu();
  QVERIFY(menu);
  // One item for each slot, there from the start whether the slot is used or not.
  QCOMPARE(menu->actions().size(), 10);
  for (QAction* item : menu->actions()) QVERIFY2(!item->isEnabled(), qPrintable(item->text()));
  editor_->Bookmarks().Toggle(6);
  editor_->Bookmarks().Toggle(10);
  auto* item0 = menu->findChild<QAction*>(QStringLiteral("mmbookmark0"));
  auto* item1 = menu->findChild<QAction*>(QStringLiteral("mmbookmark1"));
  auto* item2 = menu->findChild<QAction*>(QStringLiteral("mmbookmark2"));
  QVERIFY(item0 && item1 && item2);
  QVERIFY(item0->isEnabled() && item1->isEnabled() && !item2->isEnabled());
  QVERIFY(item0->text().startsWith(QStringLiteral("Bookmark 0")));
  setCaret(1, 1);
  item1->trigger();
  QCOMPARE(caretLine(), 10);
  item0->trigger();
  QCOMPARE(caretLine(), 6);
  // Triggering a disabled action does nothing, so the caret stays where the item before has put
  // it.
  item2->trigger();
  QCOMPARE(caretLine(), 6);

  // Items follow their marks when lines are inserted above them.
  sci()->insertAt(QStringLiteral("a\nb\n"), 0, 0);
  menu->popup(editor_->mapToGlobal(QPoint(10, 10)));
  QTRY_VERIFY(menu->isVisible());
  QCOMPARE(item0->text(), QStringLiteral("Bookmark 0 (line 8)"));
  menu->close();
  setCaret(1, 1);
  // The jump uses the moved line too, not just the label.
  item0->trigger();
  QCOMPARE(caretLine(), 8);
}

// Clicks in the left margin of a line: the first sets a bookmark there, the second takes it away.
void TestEditorWindow::gutterClickTogglesBookmark() {
  editor_->SetText(twelveLines());
  // Works out a place in the margin for a line counted from 1. The y comes from Scintilla, since
  // the line height depends on the font: top of the line plus half its height. The x of 4 stays
  // close to the left edge, in front of the text.
  const auto lineCentre = [this](int line) {
    const long position = sci()->positionFromLineIndex(line - 1, 0);
    const int top = int(sci()->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position));
    const int height = int(sci()->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, line - 1));
    return QPoint(4, top + height / 2);
  };
  QTest::mouseClick(sci()->viewport(), Qt::LeftButton, {}, lineCentre(4));
  QCOMPARE(markedLines(), QList<int>{4});
  QTest::mouseClick(sci()->viewport(), Qt::LeftButton, {}, lineCentre(4) + QPoint(0, 1));
  QVERIFY(markedLines().isEmpty());
  QCOMPARE(editor_->Bookmarks().Count(), 0);
}

void TestEditorWindow::typedParenthesisShowsHintAfterDelay() {
  editor_->SetText(QStringLiteral("<?php\n"));
  setCaret(2, 1);
  // Typed key by key and not inserted as text, because it is the typing of "(" that should bring
  // up the hint.
  QTest::keyClicks(sci(), QStringLiteral("$n = strlen("));
  const long caret = sci()->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  // Polls, as the hint comes after a delay and is not there yet when the last key has been
  // handled.
  QTRY_VERIFY(editor_->ParamHintShown());
  // The tip is anchored at the byte position just behind the parenthesis, where the caret was when
  // the typing ended.
  QCOMPARE(sci()->SendScintilla(QsciScintilla::SCI_CALLTIPPOSSTART), caret);
  const QString params = hints_.ParamsOf(QStringLiteral("strlen"));
  // ParamHighlight() gives start and end of one argument within the parameter text, the first
  // being 0. The end is exclusive, so the difference is the length.
  const auto [start, end] = ParamHighlight(params, 0);
  QCOMPARE(params.mid(start, end - start), QStringLiteral("string $string"));
}

void TestEditorWindow::hintClosesWhenCaretLeavesTheCall() {
  editor_->SetText(QStringLiteral("<?php\n$n = strlen($s"));
  // Column 15 is the end of "$n = strlen($s"; the "(" sits in column 12. Two steps left lead to
  // column 13, just inside the call, and a third to column 12, in front of the "(".
  setCaret(2, 15);
  QVERIFY(editor_->ShowParamHint());
  QVERIFY(editor_->ParamHintShown());
  // Moving left inside the call keeps it; Scintilla itself keeps tips on these keys, so the
  // editor's own check is what closes it. Scintilla reports caret moves when it next updates
  // the view.
  QSignalSpy moves(sci(), &QsciScintilla::cursorPositionChanged);
  QTest::keyClick(sci(), Qt::Key_Left);
  QTest::keyClick(sci(), Qt::Key_Left);
  QCOMPARE(editor_->CaretPos().x(), 13);
  // Waits until the move has been reported. Checked any sooner, the tip would still be showing
  // simply because the editor had not yet heard of the move.
  QTRY_VERIFY(!moves.isEmpty());
  QVERIFY(editor_->ParamHintShown());
  QTest::keyClick(sci(), Qt::Key_Left);
  // The caret is now before the parenthesis and so outside the call; the tip goes once the move
  // has been reported.
  QTRY_VERIFY(!editor_->ParamHintShown());
}

// The caret is put at the end of each text. An unclosed call around it counts, even when the
// innermost one is unknown: in "strlen(no_such_function_here(" the search goes on outwards and
// finds strlen. A call that is already closed does not count.
void TestEditorWindow::hintFollowsTheCallAroundTheCaret_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<bool>("shown");
  QTest::newRow("after strlen(") << "$n = strlen(" << true;
  QTest::newRow("second argument") << "str_replace('a', 'b', " << true;
  QTest::newRow("name in mixed case") << "Strlen(" << true;
  QTest::newRow("blank before (") << "strlen (" << true;
  QTest::newRow("unknown inside known") << "strlen(no_such_function_here(" << true;
  QTest::newRow("unknown function") << "no_such_function_here(" << false;
  QTest::newRow("closed call") << "strlen($s)" << false;
  QTest::newRow("no call") << "$x = 1;" << false;
  // In these rows byte positions and character indexes drift apart: "ä" takes two bytes in UTF-8,
  // and the emoji takes four bytes there and two units in a QString. A search that mixed them up
  // would miss the name or the parenthesis.
  QTest::newRow("non-ASCII before the call") << "$ä = strlen(" << true;
  QTest::newRow("non-ASCII inside the call") << "strlen('äöü', " << true;
  QTest::newRow("emoji before the call") << "$s = '😀'; strlen(" << true;
}

void TestEditorWindow::hintFollowsTheCallAroundTheCaret() {
  QFETCH(QString, line);
  QFETCH(bool, shown);
  editor_->SetText(QStringLiteral("<?php\n") + line + QStringLiteral("\n?>"));
  sci()->setCursorPosition(1, 0);
  // The End key finds the end of the line without any counting, which would be awkward for the
  // rows with letters of several bytes.
  QTest::keyClick(sci(), Qt::Key_End);
  // The return value has to agree with what is on screen, since callers may go by either.
  QCOMPARE(editor_->ShowParamHint(), shown);
  QCOMPARE(editor_->ParamHintShown(), shown);
}

// Ctrl+Shift+Space shows the hint at once, without the delay of a typed parenthesis. Column 13 is
// just behind the "(".
void TestEditorWindow::shortcutShowsHint() {
  editor_->SetText(QStringLiteral("<?php\n$n = strlen($s);"));
  setCaret(2, 13);
  QVERIFY(!editor_->ParamHintShown());
  QTest::keyClick(sci(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(editor_->ParamHintShown());
  // The shortcut must be used up by the editor and not leave a blank in the text.
  QCOMPARE(sci()->text(1), QStringLiteral("$n = strlen($s);"));
}

// A provider is asked before the table. Returning true means it has dealt with the request and
// shows its own tip; false, or no provider at all, falls back to the table.
void TestEditorWindow::providerTakesTheHintOver() {
  editor_->SetText(QStringLiteral("<?php\n$n = strlen($s);"));
  setCaret(2, 13);
  int asked = 0;
  editor_->SetParamHintProvider([&] {
    ++asked;
    // 14 and 20 count QString units, exclusive at the end: the emoji takes units 10 and 11, so
    // "int $x" begins at 14 and ends before 20. In bytes the numbers would be different ones.
    editor_->ShowCallTip(QStringLiteral("(string $é😀, int $x)"), 14, 20);
    return true;
  });
  QVERIFY(editor_->ShowParamHint());
  QCOMPARE(asked, 1);
  QVERIFY(editor_->ParamHintShown());
  // A provider that cannot answer leaves the hint to the table.
  editor_->SetParamHintProvider([] { return false; });
  QVERIFY(editor_->ShowParamHint());
  // An empty function takes the provider away again.
  editor_->SetParamHintProvider({});
  QVERIFY(editor_->ShowParamHint());
}

void TestEditorWindow::hintOutOfViewWaits() {
  // Scintilla finds no screen for a tip at a place out of view.
  QString text = QStringLiteral("<?php\n");
  for (int i = 0; i < 300; ++i) text += QStringLiteral("$n = strlen($s);\n");
  editor_->SetText(text);
  setCaret(300, 13);
  sci()->setFirstVisibleLine(0);
  editor_->ShowCallTip(QStringLiteral("(string $s)"), 1, 10);
  // No tip may be reported as shown as long as its place cannot be seen.
  QVERIFY(!editor_->ParamHintShown());
}

void TestEditorWindow::placeComesBackInsideTheText_data() {
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("firstVisibleLine");
  QTest::addColumn<QString>("place");  // line:column first, as Place() gives it back
  QTest::newRow("as it was") << 150 << 4 << 120 << "150:4 120";
  QTest::newRow("after letters of several bytes") << 1 << 4 << 1 << "1:4 1";
  QTest::newRow("column past the line's end") << 2 << 40 << 1 << "2:6 1";
  QTest::newRow("line past the end") << 900 << 3 << 1 << "300:3 1";
  // Line, column and first visible line are each raised to 1 on their own.
  QTest::newRow("nothing below 1") << 0 << -5 << 0 << "1:1 1";
}

// Saved places may be older than the text they are applied to, so SetPlace() has to fit each
// number into the text at hand. Reading back through Place() shows where it ended up.
void TestEditorWindow::placeComesBackInsideTheText() {
  QFETCH(int, line);
  QFETCH(int, column);
  QFETCH(int, firstVisibleLine);
  // The first line has letters of two and four bytes; column 4 in the second row is the "x" only
  // if the emoji counts as one character.
  QStringList lines{QStringLiteral("äö😀x")};
  for (int i = 2; i <= 300; ++i) lines << QStringLiteral("line%1").arg(i);
  editor_->SetText(lines.join(QLatin1Char('\n')));
  editor_->SetPlace({line, column, firstVisibleLine});
  const Tfeditor::TPlace place = editor_->Place();
  // The three numbers are put into one string, so that a failure shows them all together. QTEST
  // compares it with the row's "place" column.
  QTEST(QStringLiteral("%1:%2 %3").arg(place.line).arg(place.column).arg(place.firstVisibleLine),
        "place");
}

// The column is a count of characters, not of bytes or QString units. "äö😀x" has four characters,
// so the end of the line is column 5, although it takes nine bytes.
void TestEditorWindow::caretPosCountsCharacters() {
  editor_->SetText(QStringLiteral("äö😀x\nsecond"));
  QCOMPARE(editor_->CaretPos(), QPoint(1, 1));
  QTest::keyClick(sci(), Qt::Key_End);
  QCOMPARE(editor_->CaretPos(), QPoint(5, 1));
  QTest::keyClick(sci(), Qt::Key_Down);
  QTest::keyClick(sci(), Qt::Key_Home);
  QTest::keyClick(sci(), Qt::Key_Right);
  QCOMPARE(editor_->CaretPos(), QPoint(2, 2));
}

// The Insert key switches the control's mode, and ModeText() has to follow. In overwrite mode "X"
// replaces the "a"; back in insert mode "Y" pushes the "b" along.
void TestEditorWindow::insertKeyTogglesOverwrite() {
  editor_->SetText(QStringLiteral("abc"));
  QCOMPARE(editor_->ModeText(), QStringLiteral("Insert"));
  QTest::keyClick(sci(), Qt::Key_Insert);
  QCOMPARE(editor_->ModeText(), QStringLiteral("Overwrite"));
  QTest::keyClicks(sci(), QStringLiteral("X"));
  QCOMPARE(editor_->Text(), QStringLiteral("Xbc"));
  QTest::keyClick(sci(), Qt::Key_Insert);
  QCOMPARE(editor_->ModeText(), QStringLiteral("Insert"));
  QTest::keyClicks(sci(), QStringLiteral("Y"));
  QCOMPARE(editor_->Text(), QStringLiteral("XYbc"));
}

void TestEditorWindow::modifiedFlagFollowsEdits() {
  QSignalSpy changes(editor_.get(), &Tfeditor::stateChanged);
  // Loading a text is not an edit: it leaves the editor unmodified and with nothing to undo.
  editor_->SetText(QStringLiteral("abc"));
  QVERIFY(!editor_->IsModified());
  QVERIFY(!editor_->CanUndo());
  QTest::keyClicks(sci(), QStringLiteral("x"));
  QVERIFY(editor_->IsModified());
  QVERIFY(editor_->CanUndo());
  QVERIFY(!changes.isEmpty());
  editor_->SetModified(false);
  QVERIFY(!editor_->IsModified());
  // Unlike SetText(), this replaces the text as an edit. It sets the flag again and can be undone,
  // even when the new text is empty.
  editor_->ReplaceAllText(QString());
  QVERIFY(editor_->IsModified());
  QVERIFY(!editor_->HasText());
  editor_->Undo();
  // The undo brings back the text with the typed "x", not the one first loaded.
  QCOMPARE(editor_->Text(), QStringLiteral("xabc"));
}

void TestEditorWindow::insertTextLeavesCaretAfterIt() {
  editor_->SetText(QStringLiteral("xy"));
  editor_->InsertText(QStringLiteral("ä€😀"));
  QCOMPARE(editor_->Text(), QStringLiteral("ä€😀xy"));
  // Three characters were put in at the start, so the caret is in column 4, whatever their size in
  // bytes.
  QCOMPARE(editor_->CaretPos(), QPoint(4, 1));
  // Index 3 to 4 is the "x". A selection is replaced by the inserted text and is gone afterwards.
  sci()->setSelection(0, 3, 0, 4);
  editor_->InsertText(QStringLiteral("<b>"));
  QCOMPARE(editor_->Text(), QStringLiteral("ä€😀<b>y"));
  QVERIFY(!editor_->HasSelection());
}

void TestEditorWindow::gotoLineKeepsCaretInside_data() {
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("expected");
  QTest::newRow("last line") << 12 << 12;
  QTest::newRow("middle") << 6 << 6;
  QTest::newRow("negative") << -3 << 1;
  QTest::newRow("past the end") << 40 << 12;
}

void TestEditorWindow::gotoLineKeepsCaretInside() {
  QFETCH(int, line);
  QFETCH(int, expected);
  editor_->SetText(twelveLines());
  // Starts away from column 1, so the check below also shows that the jump goes to the start of
  // the line.
  setCaret(3, 4);
  editor_->GotoLine(line);
  QCOMPARE(editor_->CaretPos(), QPoint(1, expected));
}

void TestEditorWindow::gotoLineCentresTheLine() {
  QStringList lines;
  for (int i = 1; i <= 300; ++i) lines << QString::number(i);
  editor_->SetText(lines.join(QLatin1Char('\n')));
  editor_->GotoLine(150);
  QCOMPARE(editor_->CaretPos(), QPoint(1, 150));
  const int onScreen = int(sci()->SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
  QVERIFY(onScreen > 2);
  const int middle = sci()->firstVisibleLine() + onScreen / 2;
  QVERIFY2(qAbs(middle - 149) <= 1, qPrintable(QString::number(middle)));
}

void TestEditorWindow::replaceSelectionKeepsReplacementSelected() {
  editor_->SetText(QStringLiteral("x grüße welt y"));
  sci()->setSelection(0, 2, 0, 12);
  QCOMPARE(editor_->SelectedText(), QStringLiteral("grüße welt"));
  // Only ASCII letters change: "ü" and "ß" stay as they are, so the text keeps its length and the
  // selection its end.
  editor_->ReplaceSelection(ToUpperCaseAscii(editor_->SelectedText()));
  QCOMPARE(editor_->Text(), QStringLiteral("x GRüßE WELT y"));
  QCOMPARE(editor_->SelectedText(), QStringLiteral("GRüßE WELT"));
  // A second command works on the same text; a longer replacement stays selected whole.
  editor_->ReplaceSelection(editor_->SelectedText() + QStringLiteral("-€"));
  QCOMPARE(editor_->SelectedText(), QStringLiteral("GRüßE WELT-€"));
  QCOMPARE(editor_->Text(), QStringLiteral("x GRüßE WELT-€ y"));
  // Each replacement is one undo step.
  editor_->Undo();
  QCOMPARE(editor_->Text(), QStringLiteral("x GRüßE WELT y"));
  editor_->Undo();
  QCOMPARE(editor_->Text(), QStringLiteral("x grüße welt y"));
}

// Whichever part of a line is selected, the whole line is handed over. In the first row a single
// letter of the middle line is selected; the blanks at its end go, those of its neighbours stay.
void TestEditorWindow::transformSelectedLinesTakesWholeLines_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QPoint>("from");  // (index, line), both from 0
  QTest::addColumn<QPoint>("to");
  QTest::addColumn<QString>("expected");
  QTest::newRow("inside one line")
      << "a  \nbä  \t\nc  " << QPoint(1, 1) << QPoint(2, 1) << "a  \nbä\nc  ";
  QTest::newRow("across lines") << "ä  \nö \t\nü  \nend  " << QPoint(1, 0) << QPoint(1, 2)
                                << "ä\nö\nü\nend  ";
  // The blanks stand before a two-character break, which has to be recognised as one and left
  // whole.
  QTest::newRow("CR LF kept") << "x \r\ny \r\nz " << QPoint(0, 0) << QPoint(1, 1) << "x\r\ny\r\nz ";
  QTest::newRow("last line without break")
      << "one\nzwei  " << QPoint(2, 1) << QPoint(6, 1) << "one\nzwei";
}

void TestEditorWindow::transformSelectedLinesTakesWholeLines() {
  QFETCH(QString, text);
  QFETCH(QPoint, from);
  QFETCH(QPoint, to);
  QFETCH(QString, expected);
  editor_->SetText(text);
  // The points hold the index in x and the line in y, while setSelection() wants the line first.
  sci()->setSelection(from.y(), from.x(), to.y(), to.x());
  editor_->TransformSelectedLines(&TrimTrailingBlanksOfLines);
  QCOMPARE(editor_->Text(), expected);
  // All lines changed by the command have to come back with a single undo.
  editor_->Undo();
  QCOMPARE(editor_->Text(), text);
}

void TestEditorWindow::indentSelectionShiftsSelectedLines_data() {
  QTest::addColumn<QString>("lineBreak");
  QTest::newRow("LF") << "\n";
  QTest::newRow("CR LF") << "\r\n";
  QTest::newRow("CR") << "\r";
}

// Run with each kind of line break, since the command has to find the starts of lines whichever
// one the text uses.
void TestEditorWindow::indentSelectionShiftsSelectedLines() {
  QFETCH(QString, lineBreak);
  const QString text = QStringList{"ä", "b", "c"}.join(lineBreak);
  // Builds the expected text from the number of blanks before the first and the second line; the
  // third is never indented in this test.
  const auto indented = [&lineBreak](int first, int second) {
    return QString(first, QLatin1Char(' ')) + QStringLiteral("ä") + lineBreak +
           QString(second, QLatin1Char(' ')) + QStringLiteral("b") + lineBreak +
           QStringLiteral("c");
  };
  editor_->SetText(text);
  // From behind "ä" to behind "b": both lines are only partly selected and are still shifted as a
  // whole. One step is five blanks.
  sci()->setSelection(0, 1, 1, 1);
  editor_->IndentSelection(true);
  QCOMPARE(editor_->Text(), indented(5, 5));
  // Repeating the command shifts the same lines again, not the one below.
  editor_->IndentSelection(true);
  QCOMPARE(editor_->Text(), indented(10, 10));
  editor_->IndentSelection(false);
  // Two steps back undo two steps forward, which brings the text back exactly.
  editor_->IndentSelection(false);
  QCOMPARE(editor_->Text(), text);
  // A selection that ends at the start of a line leaves that line alone.
  sci()->setSelection(1, 0, 2, 0);
  editor_->IndentSelection(true);
  QCOMPARE(editor_->Text(), indented(0, 5));
}

void TestEditorWindow::columnModeToggles() {
  editor_->SetText(QStringLiteral("abc\ndef"));
  QSignalSpy changes(editor_.get(), &Tfeditor::stateChanged);
  QVERIFY(!editor_->ColumnMode());
  editor_->SetColumnMode(true);
  QVERIFY(editor_->ColumnMode());
  QCOMPARE(sci()->SendScintilla(QsciScintilla::SCI_GETSELECTIONMODE),
           long(QsciScintilla::SC_SEL_RECTANGLE));
  // Switching the mode announces itself once, so listeners of stateChanged are not called several
  // times for one switch.
  QCOMPARE(changes.size(), 1);
  editor_->SetColumnMode(false);
  QVERIFY(!editor_->ColumnMode());
  QCOMPARE(sci()->SendScintilla(QsciScintilla::SCI_GETSELECTIONMODE),
           long(QsciScintilla::SC_SEL_STREAM));
}

void TestEditorWindow::caseCommandChangesAColumnBlock_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("right");  // caret moves that make the block
  QTest::addColumn<int>("down");
  QTest::addColumn<QString>("expected");
  QTest::newRow("two by two") << "abcd\nefgh\nijkl" << 2 << 1 << "aBCd\neFGh\nijkl";
  QTest::newRow("CR LF") << "abcd\r\nefgh\r\nijkl" << 2 << 2 << "aBCd\r\neFGh\r\niJKl";
  QTest::newRow("non-ASCII in the block") << "aäbc\nzöyx" << 2 << 1 << "aäBc\nzöYx";
  // The middle line ends before the block begins. It adds nothing to the selection and must come
  // out unchanged, without the pieces of the other lines slipping up or down.
  QTest::newRow("short line inside") << "abcd\ne\nijkl" << 2 << 2 << "aBCd\ne\niJKl";
}

void TestEditorWindow::caseCommandChangesAColumnBlock() {
  QFETCH(QString, text);
  QFETCH(int, right);
  QFETCH(int, down);
  QFETCH(QString, expected);
  editor_->SetText(text);
  setCaret(1, 2);
  editor_->SetColumnMode(true);
  // In column mode the caret keys draw the block.
  for (int i = 0; i < right; ++i) QTest::keyClick(sci(), Qt::Key_Right);
  for (int i = 0; i < down; ++i) QTest::keyClick(sci(), Qt::Key_Down);
  QVERIFY(editor_->ColumnMode());
  const QString block = editor_->SelectedText();
  // The replacement has to go back piece by piece, each into its own line of the block, and not as
  // one run of text.
  editor_->ReplaceSelection(ToUpperCaseAscii(block));
  QCOMPARE(editor_->Text(), expected);
  // The block stays selected for the next command.
  QVERIFY(editor_->ColumnMode());
  QCOMPARE(editor_->SelectedText(), ToUpperCaseAscii(block));
  editor_->ReplaceSelection(ToLowerCaseAscii(editor_->SelectedText()));
  QCOMPARE(editor_->SelectedText(), ToLowerCaseAscii(block));
  // Two commands were given, so two undo steps have to lead back to the loaded text, however many
  // lines each of them changed.
  editor_->Undo();
  editor_->Undo();
  QCOMPARE(editor_->Text(), text);
}

// The values name the branches of the test body; "delete" is the one left for its final else.
void TestEditorWindow::lentTextKeepsTheTextOfItsMoment_data() {
  QTest::addColumn<QString>("change");
  QTest::newRow("typed at the start") << "typed";
  QTest::newRow("undone") << "undo";
  QTest::newRow("replaced whole") << "replace all";
  QTest::newRow("loaded anew") << "load";
  QTest::newRow("the editor goes") << "delete";
}

void TestEditorWindow::lentTextKeepsTheTextOfItsMoment() {
  QFETCH(QString, change);
  // Large enough that the editor's buffer lives in memory of its own, which a change moves or
  // frees: a reader that were not given a copy would read something else, or crash.
  const QByteArray line = "<?php echo 'lent'; ?>\n";
  QByteArray text;
  while (text.size() < (4 << 20)) text += line;
  editor_->SetText(QString::fromLatin1(text));
  // The caret goes to the start so that the typed "a" lands in front of everything. It also gives
  // the "undo" row an edit to take back.
  sci()->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
  QTest::keyClick(sci(), 'a');
  const QByteArray lentBytes = "a" + text;
  // Taken after the key press, so the text to be kept is the one with the "a" in front.
  const std::shared_ptr<TLentText> lent = editor_->LendText();
  QCOMPARE(lent->Size(), lentBytes.size());
  QByteArray read;
  // Take() hands over the next piece, and the callback's return value says how much of it was
  // used. Here it is always the whole piece, so nothing is offered twice.
  const auto take = [&](qsizetype most) {
    lent->Take(most, [&](QByteArrayView piece) {
      read += piece;
      return piece.size();
    });
  };
  // Some of the text is read before the change and the rest after it, so the reader has to go on
  // at the same offset when the editor's buffer is no longer the one it started with.
  take(1000);
  if (change == QLatin1String("typed")) {
    QTest::keyClick(sci(), 'z');
  } else if (change == QLatin1String("undo")) {
    editor_->Undo();
  } else if (change == QLatin1String("replace all")) {
    editor_->ReplaceAllText(QStringLiteral("other"));
  } else if (change == QLatin1String("load")) {
    editor_->SetText(QStringLiteral("other"));
  } else {
    // The lent text is held by a shared pointer of the test's own and has to stay readable without
    // its editor.
    editor_.reset();
  }
  while (!lent->AtEnd()) take(1 << 20);
  // Comparing the sizes first tells a text cut short from one with wrong contents.
  QCOMPARE(read.size(), lentBytes.size());
  QVERIFY(read == lentBytes);
}

// The count may only grow, and by how much is left open. Loading, typing and undoing each have to
// raise it; in particular an undo must not set it back to an earlier value.
void TestEditorWindow::editCountFollowsEveryChange() {
  quint64 count = editor_->EditCount();
  // Remembers the new count as well, so each call asks about the time since the call before.
  const auto grew = [&] {
    const bool more = editor_->EditCount() > count;
    count = editor_->EditCount();
    return more;
  };
  editor_->SetText(QStringLiteral("one"));
  QVERIFY(grew());
  QTest::keyClick(sci(), 'x');
  QVERIFY(grew());
  editor_->Undo();
  QVERIFY(grew());
  // Neither the modified flag nor a caret move changes the text, so the count must stay as it is
  // through both.
  editor_->SetModified(true);
  sci()->SendScintilla(QsciScintilla::SCI_GOTOPOS, 1UL);
  QVERIFY(!grew());
}

// The tests need widgets and a screen to show them, so the main() made here sets up a
// QApplication. The .moc file belongs to the Q_OBJECT class defined above.
QTEST_MAIN(TestEditorWindow)
#include "tst_editor_window.moc"
