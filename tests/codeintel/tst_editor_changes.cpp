#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <memory>

#include "codeintel/editor_changes.h"
#include "editor/editor_window.h"
#include "lsp/lsp_document_text.h"

// The changes the language server is told of, as TEditorChanges computes them from a real
// QScintilla control: applied one by one to a copy of the text, they must give the editor's
// text after every kind of edit, with characters of two, three and four UTF-8 bytes (one of
// them two UTF-16 units) and with CR LF line breaks.
class TestEditorChanges : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void copyFollowsEveryEdit_data();
  void copyFollowsEveryEdit();
  void deletionRangeIsInTheTextBeforeIt();

 private:
  QsciScintilla* sci() const { return editor_->SynEditor(); }
  // Applies a change to copy_ as the client keeps the server's text.
  void Apply(const TLspRange& range, const QString& text);
  // The byte position `units` QString units into line `line` (from 0), and the caret there.
  long PositionOf(int line, int units) const;
  void PutCaret(int line, int units);
  void Type(const QString& text);

  std::unique_ptr<Tfeditor> editor_;
  QString copy_;
};

void TestEditorChanges::init() {
  editor_ = std::make_unique<Tfeditor>(nullptr);
  editor_->show();
  QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
  editor_->SynEditor()->setFocus();
}

void TestEditorChanges::cleanup() { editor_.reset(); }

void TestEditorChanges::Apply(const TLspRange& range, const QString& text) {
  QVERIFY2(LspOffset(copy_, range.start) <= LspOffset(copy_, range.end),
           "a range that ends before it starts");
  ApplyLspChange(copy_, range, text);
}

long TestEditorChanges::PositionOf(int line, int units) const {
  const QString text = editor_->LineText(line + 1);
  const long start = sci()->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
  return start + long(QStringView(text).left(units).toUtf8().size());
}

void TestEditorChanges::PutCaret(int line, int units) {
  sci()->SendScintilla(QsciScintilla::SCI_GOTOPOS, PositionOf(line, units));
}

void TestEditorChanges::Type(const QString& text) {
  // Characters outside the keyboard's reach come as an input method commits them.
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(sci(), &event);
}

void TestEditorChanges::copyFollowsEveryEdit_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("lineBreak");
  QTest::newRow("LF") << QStringLiteral("<?php\n$é = '€';\n// 😀 x\necho $é;\n")
                      << QStringLiteral("\n");
  QTest::newRow("CR LF") << QStringLiteral("<?php\r\n$é = '€';\r\n// 😀 x\r\necho $é;\r\n")
                         << QStringLiteral("\r\n");
}

void TestEditorChanges::copyFollowsEveryEdit() {
  QFETCH(QString, text);
  QFETCH(QString, lineBreak);
  editor_->SetText(text);
  editor_->SetLineBreak(lineBreak == QLatin1String("\n") ? TLineBreak::Lf : TLineBreak::CrLf);
  copy_ = editor_->Text();
  TEditorChanges changes(sci(), this);
  connect(&changes, &TEditorChanges::changed, this, &TestEditorChanges::Apply);
  const auto same = [this](const char* step) {
    QVERIFY2(copy_ == editor_->Text(),
             qPrintable(QStringLiteral("%1: %2 instead of %3")
                            .arg(QLatin1String(step), copy_.toUtf8().toPercentEncoding(),
                                 editor_->Text().toUtf8().toPercentEncoding())));
  };

  PutCaret(2, 5);  // after "// 😀"
  QTest::keyClicks(sci(), "ab");
  same("typing after the emoji");
  Type(QStringLiteral("😀é€"));
  same("typing an emoji");
  QTest::keyClick(sci(), Qt::Key_Backspace);
  QTest::keyClick(sci(), Qt::Key_Backspace);
  QTest::keyClick(sci(), Qt::Key_Backspace);
  same("deleting it backwards");
  PutCaret(1, 1);
  QTest::keyClick(sci(), Qt::Key_Delete);
  same("deleting forwards");
  QTest::keyClick(sci(), Qt::Key_Return);
  Type(QStringLiteral("€"));
  same("a new line");
  // A selection over three lines, ending in the emoji's line.
  PutCaret(1, 0);
  sci()->SendScintilla(QsciScintilla::SCI_SETANCHOR,
                       sci()->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
  sci()->SendScintilla(QsciScintilla::SCI_SETCURRENTPOS, PositionOf(3, 5));  // after the emoji
  QApplication::clipboard()->setText(QStringLiteral("x😀\ny\r\nz"));
  editor_->Paste();
  same("pasting over a selection");
  QTest::keyClick(sci(), Qt::Key_Home);
  QTest::keyClick(sci(), Qt::Key_End, Qt::ShiftModifier);
  editor_->Cut();
  same("cutting a line's text");
  editor_->Undo();
  editor_->Undo();
  same("undoing");
  editor_->Redo();
  same("redoing");
  editor_->ReplaceAllText(QStringLiteral("<?php") + lineBreak + QStringLiteral("😀é€;"));
  same("replacing all");
  editor_->Undo();
  same("undoing the replacement");
  editor_->Redo();
  same("redoing the replacement");
}

void TestEditorChanges::deletionRangeIsInTheTextBeforeIt() {
  editor_->SetText(QStringLiteral("a😀b\r\nc"));
  QList<std::pair<TLspRange, QString>> seen;
  TEditorChanges changes(sci(), this);
  connect(&changes, &TEditorChanges::changed, this,
          [&seen](const TLspRange& range, const QString& text) {
            seen.append({range, text});
          });
  // From after the emoji to after "c": the line break and what follows go.
  sci()->SendScintilla(QsciScintilla::SCI_SETSEL, 5L, long(sci()->length()));
  editor_->DeleteSelection();
  QCOMPARE(seen.size(), 1);
  QCOMPARE(seen[0].first, (TLspRange{{0, 3}, {1, 1}}));
  QCOMPARE(seen[0].second, QString());
}

QTEST_MAIN(TestEditorChanges)
#include "tst_editor_changes.moc"
