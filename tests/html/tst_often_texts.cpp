/*
 * Drives the often-used text box, the insert dialog and the list editor with real key and mouse
 * events, then checks the document text, the box and the bytes on disk. A test writes its list
 * file first, because the box is compared as soon as newWindow() has shown it. newDocument() then
 * supplies a selected "[SEL]", which an inserted text replaces and which stays when nothing goes
 * in. Dialog handlers are queued in a TModalScript before the action that opens the dialog, since
 * a modal dialog holds up the code that opened it.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/main_window.h"
#include "base/config_dir.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "html/html_toolbar.h"
#include "html/insert_text_dialog.h"
#include "html/often_box.h"
#include "html/often_text_editor.h"
#include "html/often_texts.h"
#include "support/file_bytes.h"
#include "support/modal_script.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

// The often-used texts of the HTML toolbar in a real main window: the box filled from the list
// file, an entry taken into the document (long ones through the text dialog), and the list's
// editor.
class TestOftenTexts : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs init() and cleanup() around each test function and each data row, so no row sees
  // the window or files of another.
  void init();
  void cleanup();

  void boxShowsTheFileAndThePrompt();
  void missingFileLeavesTheBoxEmpty();
  void choosingAnEntry_data();
  void choosingAnEntry();
  void closingTheListAgainTakesTheSameEntry();
  void doubleClickTakesTheSelectedEntry();
  void nothingWithoutAnEditorOrAnEntry();
  void editorSavesOnAFreshConfiguration();
  void editorLoadsTheFileAndCancelKeepsIt();
  void editorKeepsTheTextWhenTheFileCannotBeWritten();

 private:
  // Needs newWindow() to have run: window_ is null until then.
  TOftenBox* box() const { return window_->controls().plfastbar->cmboften; }
  Tfeditor* editor() const { return window_->FileManager()->ActiveEditor(); }
  void writeList(const QByteArray& bytes) const;
  void newWindow();
  // A new document "[SEL]", all of it selected.
  void newDocument();
  // Opens the box's list and picks entry `index` in it with the keyboard, as a user may.
  void chooseInList(int index);

  // The tests append "UserData" to this with no slash between, so it has to end in a separator.
  QString config_;
  std::unique_ptr<TScriptedMessages> messages_;
  std::unique_ptr<Tfmain> window_;
};

void TestOftenTexts::init() {
  config_ = FreshConfigDir();
  messages_ = std::make_unique<TScriptedMessages>();
}

void TestOftenTexts::cleanup() {
  // The window goes before the scripted messages, so a box raised while it closes still meets
  // them.
  window_.reset();
  messages_.reset();
}

// A failing QVERIFY in this and the other helpers returns from the helper alone; the test function
// carries on, already marked as failed.
void TestOftenTexts::writeList(const QByteArray& bytes) const {
  // A fresh configuration has no UserData folder, so it has to be made before the file can be
  // written.
  QVERIFY(QDir().mkpath(config_ + QStringLiteral("UserData")));
  QVERIFY(WriteBytes(OftenTextsPath(), bytes));
}

void TestOftenTexts::newWindow() {
  window_ = std::make_unique<Tfmain>();
  window_->resize(1200, 700);
  window_->show();
  // The popup and the simulated input need a window that is really on screen.
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestOftenTexts::newDocument() {
  window_->FileManager()->NewFile();
  QVERIFY(editor());
  editor()->SetText(QStringLiteral("[SEL]"));
  editor()->SelectAll();
  // The box's enabled state is refreshed by this scheduled update and not by opening the document,
  // so the state is polled below until it changes.
  window_->ScheduleActionUpdate();
  QTRY_VERIFY(box()->isEnabled());
}

void TestOftenTexts::chooseInList(int index) {
  box()->showPopup();
  QAbstractItemView* list = box()->view();
  QTRY_VERIFY(list->isVisible());
  // This only moves the highlight in the popup; the Return key makes the choice, as it would for a
  // user. The index counts from 0.
  list->setCurrentIndex(list->model()->index(index, 0));
  QTest::keyClick(list, Qt::Key_Return);
  QTRY_VERIFY(!list->isVisible());
}

void TestOftenTexts::boxShowsTheFileAndThePrompt() {
  writeList("mail: a@b.example\n\nhr\n");
  newWindow();
  // The blank line counts as an entry, while the final line break does not add a fourth.
  QCOMPARE(box()->count(), 3);
  QCOMPARE(box()->itemText(0), QStringLiteral("mail: a@b.example"));
  QCOMPARE(box()->itemText(1), QString());
  // The prompt is only text in the edit field: with index -1 no entry is selected, so it can never
  // be taken as one.
  QCOMPARE(box()->currentIndex(), -1);
  QCOMPARE(box()->currentText(), QStringLiteral("Please select ..."));
  QCOMPARE(box()->maxVisibleItems(), 20);
}

void TestOftenTexts::missingFileLeavesTheBoxEmpty() {
  newWindow();
  QCOMPARE(box()->count(), 0);
  QCOMPARE(box()->currentText(), QStringLiteral("Please select ..."));
  // Opening the window only reads the list; it must not create the folder.
  QVERIFY(!QFileInfo::exists(config_ + QStringLiteral("UserData")));
}

// Each row gives a line of the list file, the dialog expected and the document text afterwards.
// The text to insert is what follows the first colon, trimmed, so "t: 12:30" gives "12:30";
// without a colon the whole line is used.
void TestOftenTexts::choosingAnEntry_data() {
  QTest::addColumn<QString>("entry");
  QTest::addColumn<int>("dialog");  // 0: none expected, 1: OK after an edit, 2: Cancel
  QTest::addColumn<QString>("result");
  const QString twenty = QStringLiteral("12345678901234567890");
  QTest::newRow("label and colon") << "mail:  a@b.example  " << 0 << "a@b.example";
  QTest::newRow("second colon stays") << "t: 12:30" << 0 << "12:30";
  QTest::newRow("no colon: whole entry, trimmed") << "  <hr>  " << 0 << "<hr>";
  QTest::newRow("label only: nothing, the selection stays") << "label:  " << 0 << "[SEL]";
  // The limit applies to the text after the label: this line has 22 characters, but the 20 left
  // after "n:" go in without a dialog.
  QTest::newRow("20 characters at once") << "n:" + twenty << 0 << twenty;
  QTest::newRow("21 characters, OK inserts the edited text")
      << "n: " + twenty + "1" << 1 << twenty + "1 edited";
  QTest::newRow("21 characters, Cancel inserts nothing") << twenty + "1" << 2 << "[SEL]";
}

void TestOftenTexts::choosingAnEntry() {
  QFETCH(QString, entry);
  QFETCH(int, dialog);
  // The entry under test stands second, so taking the first one by mistake would show in the
  // result.
  writeList("first\n" + entry.toUtf8() + "\n");
  newWindow();
  newDocument();

  TModalScript script;
  QString shown;
  // In rows without a dialog this handler stays unused, and the opened count at the end proves
  // that none appeared.
  script.then<TfInsertText>([&](TfInsertText* textDialog) {
    shown = textDialog->mmtext->toPlainText();
    textDialog->mmtext->moveCursor(QTextCursor::End);
    QTest::keyClicks(textDialog->mmtext, QStringLiteral(" edited"));
    QTest::mouseClick(dialog == 1 ? textDialog->Button1 : textDialog->Button2, Qt::LeftButton);
  });
  chooseInList(1);
  if (dialog != 0) {
    QTRY_VERIFY(script.Done());
    // The dialog has to offer the text with its label already cut off, not the raw line of the
    // file.
    QCOMPARE(shown, OftenEntryText(entry));
  }
  QFETCH(QString, result);
  QTRY_COMPARE(editor()->Text(), result);
  QCOMPARE(script.opened, dialog != 0 ? 1 : 0);
}

void TestOftenTexts::closingTheListAgainTakesTheSameEntry() {
  writeList("a:one\nb:two\n");
  newWindow();
  newDocument();
  chooseInList(1);
  // The first insertion replaces the selection and leaves the cursor behind "two", so a repeat
  // appends to it and gives "twotwo".
  QTRY_COMPARE(editor()->Text(), QStringLiteral("two"));
  // The list opens and closes with no new choice: the entry still selected goes in again.
  box()->showPopup();
  QTRY_VERIFY(box()->view()->isVisible());
  QTest::keyClick(box()->view(), Qt::Key_Escape);
  QTRY_VERIFY(!box()->view()->isVisible());
  QTRY_COMPARE(editor()->Text(), QStringLiteral("twotwo"));
}

void TestOftenTexts::doubleClickTakesTheSelectedEntry() {
  writeList("a:one\nb:two\n");
  newWindow();
  newDocument();
  // Only the prompt is showing: nothing is selected, nothing goes in.
  QTest::mouseDClick(box()->lineEdit(), Qt::LeftButton);
  QCOMPARE(editor()->Text(), QStringLiteral("[SEL]"));
  // Selecting in code must not insert by itself: together with the double click that would give
  // "oneone".
  box()->setCurrentIndex(0);
  QTest::mouseDClick(box()->lineEdit(), Qt::LeftButton);
  QTRY_COMPARE(editor()->Text(), QStringLiteral("one"));
}

void TestOftenTexts::nothingWithoutAnEditorOrAnEntry() {
  // The first entry is over 20 characters, so taking it by mistake would open the text dialog and
  // be counted; the second is empty.
  writeList(QByteArray(30, 'x') + "\n\n");
  newWindow();
  TModalScript script;
  // No editor: an entry taken from the (disabled) box does nothing.
  box()->setCurrentIndex(0);
  // The signal is emitted directly because a disabled widget gets no mouse events.
  emit box()->doubleClicked();
  newDocument();
  // An empty entry does nothing either.
  chooseInList(1);
  // That nothing happens cannot be polled for, so a late insertion or dialog gets 50 ms to show
  // up.
  QTest::qWait(50);
  QCOMPARE(script.opened, 0);
  QCOMPARE(editor()->Text(), QStringLiteral("[SEL]"));
}

void TestOftenTexts::editorSavesOnAFreshConfiguration() {
  newWindow();
  // With no folder yet, saving has to create it as well as the file.
  QVERIFY(!QFileInfo::exists(config_ + QStringLiteral("UserData")));
  newDocument();
  TModalScript script;
  script.then<Tfoftentexteditor>([](Tfoftentexteditor* dialog) {
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Text Editor"));
    QVERIFY(dialog->findChild<QLabel*>());
    QCOMPARE(dialog->findChild<QLabel*>()->text(), QStringLiteral("All items (one item per line)"));
    QCOMPARE(dialog->mmoften->toPlainText(), QString());
    dialog->mmoften->setPlainText(QStringLiteral("a: 1\n\nb\n"));
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
  });
  QTest::mouseClick(window_->controls().plfastbar->btnoften, Qt::LeftButton);
  QTRY_VERIFY(script.Done());
  // The text is stored as typed, blank line and final line break included, and the box is refilled
  // at once without a new window.
  QCOMPARE(ReadBytes(OftenTextsPath()), QByteArray("a: 1\n\nb\n"));
  QCOMPARE(box()->count(), 3);
  QCOMPARE(box()->itemText(2), QStringLiteral("b"));
  QCOMPARE(box()->currentText(), QStringLiteral("Please select ..."));
}

void TestOftenTexts::editorLoadsTheFileAndCancelKeepsIt() {
  writeList("x:1\ny\n");
  newWindow();
  newDocument();
  TModalScript script;
  script.then<Tfoftentexteditor>([](Tfoftentexteditor* dialog) {
    // The file's final line break does not appear as an empty last line in the editor.
    QCOMPARE(dialog->mmoften->toPlainText(), QStringLiteral("x:1\ny"));
    dialog->mmoften->setPlainText(QStringLiteral("changed"));
    QTest::mouseClick(dialog->Button2, Qt::LeftButton);
  });
  QTest::mouseClick(window_->controls().plfastbar->btnoften, Qt::LeftButton);
  QTRY_VERIFY(script.Done());
  QCOMPARE(ReadBytes(OftenTextsPath()), QByteArray("x:1\ny\n"));
  // Had "changed" been taken over, the box would hold one entry instead of two.
  QCOMPARE(box()->count(), 2);
}

void TestOftenTexts::editorKeepsTheTextWhenTheFileCannotBeWritten() {
  // A file where the folder should be: the folder cannot be made.
  QVERIFY(WriteBytes(config_ + QStringLiteral("UserData"), "not a folder"));
  // The dialog is used directly, without a main window, so its state can still be read after the
  // failed save.
  Tfoftentexteditor dialog;
  dialog.mmoften->setPlainText(QStringLiteral("keep me"));
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  QCOMPARE(messages_->shown.size(), 1);
  QVERIFY(messages_->shown.first().contains(QLatin1String("UserData")));
  // Accepting would have set the result to Accepted, so this shows that a failed save does not
  // finish the dialog as a success.
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  QCOMPARE(dialog.mmoften->toPlainText(), QStringLiteral("keep me"));
}

QTEST_MAIN(TestOftenTexts)
#include "tst_often_texts.moc"
