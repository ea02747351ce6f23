/*
 * Exercises the editor side of code navigation on a real editor window, with hand-made edits and
 * symbols in place of a server's answers. ApplyTextEdits is checked for its resulting text, undo,
 * caret and line marks; TCtrlClick and TSymbolPicker get simulated mouse and key events, and
 * signal spies record what they report. Each test starts with a new, exposed editor from init(),
 * as mouse positions are computed from its layout. Three ways of counting meet here: edits use
 * lines and UTF-16 units from 0, Scintilla positions are bytes, and the editor's own line numbers
 * start at 1.
 */
#include <Qsci/qsciscintilla.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "codeintel/ctrl_click.h"
#include "codeintel/editor_text_edits.h"
#include "codeintel/symbol_picker.h"
#include "editor/document_file.h"
#include "editor/editor_window.h"
#include "support/test_environment.h"

// Lets a list of edits be a column of the test table.
Q_DECLARE_METATYPE(QList<TLspTextEdit>)

namespace {

// Equal start and end make an insertion; otherwise the text replaces the range, whose end is
// exclusive.
TLspTextEdit Edit(int line, int character, int endLine, int endCharacter, const char* text) {
  return {{{line, character}, {endLine, endCharacter}}, QString::fromUtf8(text)};
}

TLspSymbol Symbol(const char* name, TLspSymbolKind kind, int depth, int line) {
  return {QString::fromUtf8(name),
          kind,
          {},
          {},
          {QStringLiteral("/w/a.php"), {{line, 4}, {line, 9}}},
          depth};
}

}  // namespace

// The widgets of code navigation without a server: a server's text edits applied in an editor,
// Ctrl+click on the text, and the symbol picker.
class TestNavigationParts : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void editsApplyAsOneUndoStep_data();
  void editsApplyAsOneUndoStep();
  void theCaretStaysNearWhereItWas();
  void overlappingEditsOrAReadOnlyDocumentChangeNothing();
  void marksStayOnTheirLines();

  void ctrlClickOnTheTextIsTold();
  void otherClicksAreNot();

  void thePickerFiltersAndChooses();
  void escClosesThePicker();

 private:
  QsciScintilla* control() const { return editor_->SynEditor(); }
  QPoint PointOf(long position) const;

  std::unique_ptr<Tfeditor> editor_;
};

void TestNavigationParts::init() {
  FreshConfigDir();
  editor_ = std::make_unique<Tfeditor>(nullptr);
  editor_->SetFileName(QStringLiteral("/w/a.php"));
  editor_->resize(600, 400);
  editor_->show();
  QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
}

void TestNavigationParts::cleanup() { editor_.reset(); }

// Scintilla gives the left edge and top of the character at a byte position. Two pixels right and
// half a line down put the point inside that character, so a click does not fall on the border
// with its neighbour.
QPoint TestNavigationParts::PointOf(long position) const {
  const int x = int(control()->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position));
  const int y = int(control()->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, position));
  const int height = int(control()->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0UL));
  return {x + 2, y + height / 2};
}

void TestNavigationParts::editsApplyAsOneUndoStep_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QList<TLspTextEdit>>("edits");
  QTest::addColumn<QString>("expected");

  // The edits intelephense sends for this text, as it sends them.
  const QList<TLspTextEdit> formatting{Edit(3, 9, 3, 9, " "), Edit(3, 8, 3, 8, " "),
                                       Edit(2, 10, 3, 6, "\n    "), Edit(1, 11, 2, 0, "\n    "),
                                       Edit(0, 5, 1, 0, "\n\n")};
  QTest::newRow("LF") << "<?php\nif (true) {\necho 'ä';\n      $x=1;\n}\n"
                      << formatting << "<?php\n\nif (true) {\n    echo 'ä';\n    $x = 1;\n}\n";
  // The edits hold bare LF, yet the result must have CR LF throughout: inserted breaks take the
  // document's form.
  QTest::newRow("CR LF keeps its breaks")
      << "<?php\r\nif (true) {\r\necho 'ä';\r\n      $x=1;\r\n}\r\n"
      << formatting << "<?php\r\n\r\nif (true) {\r\n    echo 'ä';\r\n    $x = 1;\r\n}\r\n";
  // Each emoji is two UTF-16 units but four UTF-8 bytes. Character 16 is therefore just after the
  // first semicolon, where the byte offset is 20.
  QTest::newRow("after characters of four bytes")
      << "<?php $s='😀😀';$t=2;"
      << QList<TLspTextEdit>{Edit(0, 8, 0, 8, " "), Edit(0, 9, 0, 9, " "), Edit(0, 16, 0, 16, "\n")}
      << "<?php $s = '😀😀';\n$t=2;";
  QTest::newRow("lines joined and split")
      << "a\nb\nc\nd" << QList<TLspTextEdit>{Edit(0, 1, 2, 0, " + "), Edit(3, 0, 3, 1, "d1\nd2")}
      << "a + c\nd1\nd2";
}

void TestNavigationParts::editsApplyAsOneUndoStep() {
  QFETCH(QString, text);
  QFETCH(QList<TLspTextEdit>, edits);
  QFETCH(QString, expected);
  editor_->SetText(text);
  if (text.contains(QLatin1Char('\r'))) editor_->SetLineBreak(TLineBreak::CrLf);
  QVERIFY(ApplyTextEdits(editor_.get(), edits));
  QCOMPARE(editor_->Text(), expected);
  QVERIFY(editor_->IsModified());
  // A single undo must bring back the whole text. That nothing is left to undo also shows that
  // loading the text is not a step of its own.
  editor_->Undo();
  QCOMPARE(editor_->Text(), text);
  QVERIFY(!editor_->CanUndo());
}

void TestNavigationParts::theCaretStaysNearWhereItWas() {
  editor_->SetText(QStringLiteral("<?php\nif (true) {\necho 'ä';\n      $x=1;\n}\n"));
  // An empty selection, that is the caret alone, 8 units into the fourth line.
  editor_->SelectInLine(4, 8, 0);  // after "$x"
  QVERIFY(ApplyTextEdits(
      editor_.get(), {Edit(3, 9, 3, 9, " "), Edit(3, 8, 3, 8, " "), Edit(2, 10, 3, 6, "\n    ")}));
  QCOMPARE(editor_->LineText(4), QStringLiteral("    $x = 1;"));
  // The indentation shrank from 6 to 4, so the caret is 6 units in, column 7 counted from 1. It
  // stays before the space inserted exactly where it stood.
  QCOMPARE(editor_->CaretPos(), QPoint(7, 4));
  QVERIFY(!editor_->HasSelection());
}

void TestNavigationParts::overlappingEditsOrAReadOnlyDocumentChangeNothing() {
  const QString text = QStringLiteral("abcdef");
  editor_->SetText(text);
  // The ranges 0 to 3 and 0-based 2 to 4 share the character "c". The whole set is refused, and
  // the empty undo history shows that no edit was made and then taken back.
  QVERIFY(!ApplyTextEdits(editor_.get(), {Edit(0, 0, 0, 3, "x"), Edit(0, 2, 0, 4, "y")}));
  QCOMPARE(editor_->Text(), text);
  QVERIFY(!editor_->CanUndo());
  editor_->SetReadOnly(true);
  QVERIFY(!ApplyTextEdits(editor_.get(), {Edit(0, 0, 0, 1, "x")}));
  QCOMPARE(editor_->Text(), text);
}

// When a line break is deleted, Scintilla moves the lower line's marks to the line it joins.
// Replacing a break with a delete and an insert could thus leave marks one line too high, though
// the text would be right.
void TestNavigationParts::marksStayOnTheirLines() {
  editor_->SetText(QStringLiteral("<?php\nif (true) {\necho 'ä';\n      $x=1;\n}\n"));
  constexpr int kMarker = 20;
  control()->SendScintilla(QsciScintilla::SCI_MARKERDEFINE, kMarker, QsciScintilla::SC_MARK_CIRCLE);
  for (const int line : {2, 3})
    control()->SendScintilla(QsciScintilla::SCI_MARKERADD, line, kMarker);
  // As intelephense sends them: each break replaced with itself and the next line's indentation.
  QVERIFY(
      ApplyTextEdits(editor_.get(), {Edit(3, 9, 3, 9, " "), Edit(3, 8, 3, 8, " "),
                                     Edit(2, 10, 3, 6, "\n    "), Edit(1, 11, 2, 0, "\n    ")}));
  QCOMPARE(editor_->Text(), QStringLiteral("<?php\nif (true) {\n    echo 'ä';\n    $x = 1;\n}\n"));
  QList<int> marked;
  for (int line = 0; line < editor_->LineCount(); ++line) {
    // SCI_MARKERGET returns a bit mask of the line's markers, with bit n for marker n.
    if (control()->SendScintilla(QsciScintilla::SCI_MARKERGET, line) & (1 << kMarker))
      marked << line;
  }
  QCOMPARE(marked, (QList<int>{2, 3}));
}

void TestNavigationParts::ctrlClickOnTheTextIsTold() {
  editor_->SetText(QStringLiteral("<?php\n$ä = total(1);\n"));
  auto* click = new TCtrlClick(control());
  QSignalSpy clicked(click, &TCtrlClick::clicked);
  // On the "o" of "total", after a two-byte character.
  const long position = control()->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 1UL) + 7;
  // The same letter has two indexes: unit 6 in the QString and byte 7 in Scintilla, because "ä" is
  // one unit but two bytes. The signal must carry the byte position in the document.
  QCOMPARE(editor_->LineText(2).mid(6, 1), QStringLiteral("o"));
  QTest::mouseClick(control()->viewport(), Qt::LeftButton, Qt::ControlModifier, PointOf(position));
  QCOMPARE(clicked.size(), 1);
  QCOMPARE(clicked.first().first().value<long>(), position);
}

void TestNavigationParts::otherClicksAreNot() {
  editor_->SetText(QStringLiteral("<?php\nfunction total() {}\nfunction other() {}\n"));
  auto* click = new TCtrlClick(control());
  QSignalSpy clicked(click, &TCtrlClick::clicked);
  const long line1 = control()->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 1UL);
  const long line2 = control()->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 2UL);
  QWidget* viewport = control()->viewport();

  QTest::mouseClick(viewport, Qt::LeftButton, {}, PointOf(line1 + 10));
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier,
                    PointOf(line1 + 10));
  QTest::mouseClick(viewport, Qt::RightButton, Qt::ControlModifier, PointOf(line1 + 10));
  // In the bookmark margin, left of the text.
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier,
                    QPoint(2, PointOf(line1 + 10).y()));
  QCOMPARE(clicked.size(), 0);

  // Ctrl+drag makes a column selection, as ever.
  QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, PointOf(line1 + 2));
  // Built by hand because QTest::mouseMove takes no buttons or modifiers, and the drag needs the
  // left button and Ctrl held.
  QMouseEvent move(QEvent::MouseMove, PointOf(line2 + 6), viewport->mapToGlobal(PointOf(line2 + 6)),
                   Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
  QApplication::sendEvent(viewport, &move);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, PointOf(line2 + 6));
  QCOMPARE(clicked.size(), 0);
  QVERIFY(control()->SendScintilla(QsciScintilla::SCI_SELECTIONISRECTANGLE));
  // A rectangle over two lines counts as one selection per line.
  QCOMPARE(control()->SendScintilla(QsciScintilla::SCI_GETSELECTIONS), 2);
}

void TestNavigationParts::thePickerFiltersAndChooses() {
  auto* picker = new TSymbolPicker(TSymbolPicker::TMode::Document, QString(), editor_.get());
  QSignalSpy chosen(picker, &TSymbolPicker::chosen);
  QSignalSpy queries(picker, &TSymbolPicker::queryChanged);
  picker->show();
  QVERIFY(QTest::qWaitForWindowExposed(picker));
  picker->SetSymbols(
      {Symbol("Calc", TLspSymbolKind::Class, 0, 1), Symbol("total", TLspSymbolKind::Method, 1, 2),
       Symbol("$a", TLspSymbolKind::Variable, 2, 2), Symbol("twice", TLspSymbolKind::Method, 1, 5),
       Symbol("helper", TLspSymbolKind::Function, 0, 9)});
  // Rows keep the order of the symbols given, and each level of depth adds two spaces before the
  // name: none for Calc, two for total, four for $a.
  QCOMPARE(picker->Rows(), (QStringList{"class Calc", "method   total", "variable     $a",
                                        "method   twice", "function helper"}));
  QTest::keyClicks(picker->FilterLine(), "TW");
  // One signal for each key typed. The filter ignores case, and its matches are shown without the
  // indentation.
  QCOMPARE(queries.size(), 2);
  QCOMPARE(picker->Rows(), (QStringList{"method twice"}));
  QTest::keyClick(picker->FilterLine(), Qt::Key_Backspace);
  QTest::keyClick(picker->FilterLine(), Qt::Key_Backspace);
  QTest::keyClicks(picker->FilterLine(), "t");
  QCOMPARE(picker->Rows(), (QStringList{"method total", "method twice"}));
  // The keys go to the filter line, yet they must work the list: Down moves from the first row,
  // total, to twice, and Return chooses it.
  QTest::keyClick(picker->FilterLine(), Qt::Key_Down);
  QTest::keyClick(picker->FilterLine(), Qt::Key_Return);
  QCOMPARE(chosen.size(), 1);
  QCOMPARE(chosen.first().first().value<TLspSymbol>().name, QStringLiteral("twice"));
  QTRY_VERIFY(!picker->isVisible());
}

void TestNavigationParts::escClosesThePicker() {
  // The guarded pointer turns null once the picker is destroyed, which tells deletion from mere
  // hiding.
  QPointer<TSymbolPicker> picker =
      new TSymbolPicker(TSymbolPicker::TMode::Workspace, QStringLiteral("/w"), editor_.get());
  QSignalSpy chosen(picker, &TSymbolPicker::chosen);
  picker->show();
  QVERIFY(QTest::qWaitForWindowExposed(picker));
  picker->SetSymbols({Symbol("Calc", TLspSymbolKind::Class, 0, 1)});
  QCOMPARE(picker->Rows(), QStringList{"class Calc a.php:2"});
  QTest::keyClick(picker->FilterLine(), Qt::Key_Escape);
  QTRY_VERIFY(!picker);  // closed and gone
  QCOMPARE(chosen.size(), 0);
}

QTEST_MAIN(TestNavigationParts)
#include "tst_navigation_parts.moc"
