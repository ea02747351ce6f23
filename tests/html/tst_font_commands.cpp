/*
 * Clicks the font and colour buttons of the HTML toolbar in a real main window and checks what
 * happens to the text of the active editor. Each test gets a new window and configuration folder
 * from init, opens a document with newDocument and prepares the answer to the dialog before it
 * clicks. The order matters because the click returns only when the modal dialog has closed. For
 * the font dialog a timer gives the answer, for the colour dialog a TColorDialogAnswer object.
 */
#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "html/custom_colors.h"
#include "html/html_toolbar.h"
#include "html/select_font_dialog.h"
#include "support/color_dialog_answer.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

// The font and colour buttons of the HTML toolbar on a real editor of the main window.
class TestFontCommands : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void buttonsFollowTheActiveEditor();
  void fontButtonWrapsTheSelection_data();
  void fontButtonWrapsTheSelection();
  void fontButtonCancelChangesNothing();
  void colorButtonReplacesTheSelection_data();
  void colorButtonReplacesTheSelection();
  void colorButtonRefusesABadColorText();

 private:
  QAbstractButton* button(const char* name) const {
    // Finds the button by its object name at any depth in the window and gives null when there is
    // none.
    return window_->findChild<QAbstractButton*>(QLatin1String(name));
  }
  Tfeditor* editor() const { return window_->FileManager()->ActiveEditor(); }
  // A new document holding `text`, with `selected` (a part of it) selected.
  void newDocument(const QString& text, const QString& selected);
  // Answers the font dialog when it opens: `fill` sets its boxes, then OK or Cancel.
  void answerFontDialog(std::function<void(Tfselectfont*)> fill, bool ok);

  // Created before the window and destroyed after it, so messages are caught during the whole life
  // of the window.
  std::unique_ptr<TScriptedMessages> messages_;
  std::unique_ptr<Tfmain> window_;
  std::unique_ptr<QTimer> fontAnswer_;
  // Number of font dialogs answered in the current test. The tests expect exactly 1, which also
  // proves that the dialog did open.
  int fontDialogs_ = 0;
};

void TestFontCommands::init() {
  FreshConfigDir();
  messages_ = std::make_unique<TScriptedMessages>();
  window_ = std::make_unique<Tfmain>();
  window_->resize(1000, 700);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  fontDialogs_ = 0;
}

void TestFontCommands::cleanup() {
  fontAnswer_.reset();
  // Clears the modified flag of all editors, so the window goes down without unsaved text that
  // could raise a question.
  for (Tfeditor* each : window_->findChildren<Tfeditor*>()) each->SetModified(false);
  window_.reset();
  messages_.reset();
}

void TestFontCommands::newDocument(const QString& text, const QString& selected) {
  window_->action(QStringLiteral("actFileNew"))->trigger();
  QVERIFY(editor());
  editor()->SetText(text);
  const int at = int(text.indexOf(selected));
  editor()->SynEditor()->setSelection(0, at, 0, at + int(selected.size()));
  QCOMPARE(editor()->SelectedText(), selected);
}

void TestFontCommands::answerFontDialog(std::function<void(Tfselectfont*)> fill, bool ok) {
  fontAnswer_ = std::make_unique<QTimer>();
  // The click on the font button blocks in the event loop of the dialog, so this timer is the only
  // way to reach the dialog from the test. It repeats every 10 ms because the dialog may not be up
  // at the first tick.
  connect(fontAnswer_.get(), &QTimer::timeout, this, [this, fill, ok] {
    auto* dialog = qobject_cast<Tfselectfont*>(QApplication::activeModalWidget());
    // Ticks before the dialog opens or after it has closed find no visible Tfselectfont and do
    // nothing, so one dialog is counted once.
    if (!dialog || !dialog->isVisible()) return;
    ++fontDialogs_;
    QCOMPARE(dialog->parentWidget(), window_.get());
    fill(dialog);
    (ok ? dialog->btnok : dialog->btncancel)->click();
  });
  fontAnswer_->start(10);
}

void TestFontCommands::buttonsFollowTheActiveEditor() {
  QAbstractButton* font = button("btnselectfont");
  QAbstractButton* color = button("btncolor");
  QVERIFY(font && color);
  QCOMPARE(color->toolTip(), QStringLiteral("Select Color"));
  QCOMPARE(font->parentWidget(), window_->controls().plfastbar);
  QCOMPARE(color->parentWidget(), window_->controls().plfastbar);
  // The buttons may follow the editor with a delay, so the test waits for the first one. The
  // second is checked without waiting: both must change together.
  QTRY_VERIFY(!font->isEnabled());
  QVERIFY(!color->isEnabled());

  window_->action(QStringLiteral("actFileNew"))->trigger();
  QTRY_VERIFY(font->isEnabled());
  QVERIFY(color->isEnabled());

  window_->action(QStringLiteral("actFileClose"))->trigger();
  // The new document was not modified, so it closes at once and leaves no editor.
  QVERIFY(!editor());
  QTRY_VERIFY(!font->isEnabled());
  QVERIFY(!color->isEnabled());
}

void TestFontCommands::fontButtonWrapsTheSelection_data() {
  QTest::addColumn<QString>("selected");
  QTest::addColumn<QString>("expected");
  QTest::newRow("selection") << "Hello"
                             << "a <font color=\"#ff0000\">Hello</font> b";
  // The caret stands at column 2, before the H. The empty pair of tags goes in there and Hello
  // stays behind it.
  QTest::newRow("nothing selected: at the caret") << ""
                                                  << "a <font color=\"#ff0000\"></font>Hello b";
}

void TestFontCommands::fontButtonWrapsTheSelection() {
  QFETCH(QString, selected);
  QFETCH(QString, expected);
  newDocument(QStringLiteral("a Hello b"), selected.isEmpty() ? QStringLiteral("") : selected);
  if (selected.isEmpty()) editor()->SynEditor()->setCursorPosition(0, 2);
  // Only the colour box is filled. The other boxes start empty with a fresh configuration, so the
  // tag carries the color attribute alone.
  answerFontDialog(
      [](Tfselectfont* dialog) { dialog->cmbcolor->setEditText(QStringLiteral("#ff0000")); }, true);
  QTRY_VERIFY(button("btnselectfont")->isEnabled());
  button("btnselectfont")->click();
  QCOMPARE(fontDialogs_, 1);
  QCOMPARE(editor()->Text(), expected);
}

void TestFontCommands::fontButtonCancelChangesNothing() {
  newDocument(QStringLiteral("a Hello b"), QStringLiteral("Hello"));
  answerFontDialog(
      [](Tfselectfont* dialog) { dialog->cmbface->setEditText(QStringLiteral("Verdana")); }, false);
  QTRY_VERIFY(button("btnselectfont")->isEnabled());
  button("btnselectfont")->click();
  QCOMPARE(fontDialogs_, 1);
  QCOMPARE(editor()->Text(), QStringLiteral("a Hello b"));
  // Cancel must not even mark the document as modified, which equal text alone would not show.
  QVERIFY(!editor()->IsModified());
}

void TestFontCommands::colorButtonReplacesTheSelection_data() {
  QTest::addColumn<QString>("selected");
  QTest::addColumn<QColor>("start");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("expected");
  QTest::newRow("red to blue") << "red" << QColor(255, 0, 0) << true << "x #0000ff y";
  QTest::newRow("html colour") << "#00FF00" << QColor(0, 255, 0) << true << "x #0000ff y";
  // With no selection the dialog starts at black, and the chosen #0000ff is inserted before the
  // word red instead of replacing it.
  QTest::newRow("nothing selected starts black")
      << "" << QColor(Qt::black) << true << "x #0000ffred y";
  QTest::newRow("cancel") << "red" << QColor(255, 0, 0) << false << "x red y";
}

void TestFontCommands::colorButtonReplacesTheSelection() {
  QFETCH(QString, selected);
  QFETCH(QColor, start);
  QFETCH(bool, ok);
  QFETCH(QString, expected);
  const QString word = selected.isEmpty() ? QStringLiteral("red") : selected;
  newDocument(QStringLiteral("x %1 y").arg(word), selected);
  if (selected.isEmpty()) editor()->SynEditor()->setCursorPosition(0, 2);
  // An empty optional stands for Cancel. The object must exist before the click, since it has to
  // be ready when the dialog opens.
  TColorDialogAnswer answer(ok ? std::optional<QColor>(QColor(0, 0, 255)) : std::nullopt);
  QTRY_VERIFY(button("btncolor")->isEnabled());
  button("btncolor")->click();
  QCOMPARE(answer.opened, 1);
  QCOMPARE(answer.startColor, start);
  QCOMPARE(editor()->Text(), expected);
  // The custom colours are stored after Cancel too, so this holds for every row.
  QVERIFY(QFile::exists(CustomColorsPath()));
}

void TestFontCommands::colorButtonRefusesABadColorText() {
  newDocument(QStringLiteral("x #12345g y"), QStringLiteral("#12345g"));
  TColorDialogAnswer answer(QColor(Qt::blue));
  QTRY_VERIFY(button("btncolor")->isEnabled());
  button("btncolor")->click();
  // The letter g is no hex digit, so the text is refused before a colour dialog opens. The user
  // gets a message and the selection stays as it was.
  QCOMPARE(answer.opened, 0);
  QCOMPARE(messages_->shown, QStringList{"'#12345g' is not a valid colour"});
  QCOMPARE(editor()->Text(), QStringLiteral("x #12345g y"));
}

QTEST_MAIN(TestFontCommands)
#include "tst_font_commands.moc"
