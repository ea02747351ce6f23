/*
 * Drives the main window's Search commands end to end: each test puts text into a real editor,
 * queues handlers that will answer the coming dialogs, triggers a menu action and then compares
 * the selection, document text, search state or hit list. Handlers have to be queued before the
 * trigger, because the dialogs are answered while they are open. Search state is shared by the
 * whole process and history lives in the config directory, so both are reset before each test.
 * Tests that need several cases take rows from a matching _data slot.
 */
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "base/config_dir.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "search/find_dialog.h"
#include "search/hit_model.h"
#include "search/search_dialogs.h"
#include "search/search_results.h"
#include "search/search_state.h"
#include "settings/app_settings.h"
#include "support/file_bytes.h"
#include "support/modal_script.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

namespace {

// Both pages of the dialog are accepted through this one button, so the page that is current at
// the click decides which checks run and which search starts.
void clickOk(TfTextFindDialog* dialog) { QTest::mouseClick(dialog->btnOK, Qt::LeftButton); }

}  // namespace

// The Search commands of the main window on real documents, with their dialogs answered as a
// user would.
class TestSearchCommands : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs init and cleanup around each test function, and around each data row of a function
  // that has rows, so no row sees the window, files or scripted answers of the row before.
  void init();
  void cleanup();

  void enablingRules();
  void entireScopeThenFindNextContinues();
  void findNextInAFreshEditorFindsTheFirstMatch();
  void findPreviousGoesBackward();
  void findNextWrapsAround();
  void notFoundBeepsAndNotes();
  void historyKeepsTwentyOneNewestFirst();
  void emptySearchBoxOpensAnEmptyDialog();
  // QtTest pairs a slot ending in _data with the slot of the same name without it; renaming one of
  // the two breaks the pair and the test loses its rows.
  void replaceStartsWith_data();
  void replaceStartsWith();
  void replaceAsks_data();
  void replaceAsks();
  void confirmationStaysOffTheMatch_data();
  void confirmationStaysOffTheMatch();
  void regexFindAndReplace();
  void invalidRegexIsReported();
  void findPageChecks();
  void findInFilesPageChecks_data();
  void findInFilesPageChecks();
  void findInFilesCommandOpensItsOwnPage_data();
  void findInFilesCommandOpensItsOwnPage();
  void findInFilesByFileMask();
  void findInFilesOptionsComeBack();
  void browseStartsInAnExistingFolder_data();
  void browseStartsInAnExistingFolder();
  void findInFilesListsTheHits_data();
  void findInFilesListsTheHits();

 private:
  // Actions are looked up by object name, so the strings in these tests have to match the names
  // the main window gives its actions.
  QAction* action(const char* name) const { return window_->action(QLatin1String(name)); }
  // The active editor is asked for anew on each call, so the result follows whichever document was
  // opened last and is not to be kept across a new document.
  Tfeditor* editor() const { return window_->FileManager()->ActiveEditor(); }
  // A new document holding `text`, the caret at its start.
  void newDocument(const QString& text);
  // Triggers a command once the idle update has enabled it.
  void trigger(const char* name);
  QString selected() const { return editor()->SelectedText(); }
  // Where the selection starts, as a character offset.
  int selectionStart() const;
  // Runs the Find command for `text` with the dialog's defaults.
  void find(const QString& text);

  // The folder, the scripted answers and the window depend on one another; cleanup() resets them
  // in a fixed order instead of leaving that to the order of declaration.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TScriptedMessages> messages_;
  std::unique_ptr<TScriptedFileDialogs> fileDialogs_;
  std::unique_ptr<Tfmain> window_;
  std::unique_ptr<TModalScript> script_;
};

// The empty config directory and the default search state come before the window, since a new
// window fills its search box from the stored history. The scripted messages and file dialogs are
// also in place before the window exists, so nothing it shows goes past them. The fixed size gives
// the editor enough lines on screen for the test that places the confirmation.
void TestSearchCommands::init() {
  FreshConfigDir();
  SearchState() = TSearchState();
  dir_ = std::make_unique<QTemporaryDir>();
  messages_ = std::make_unique<TScriptedMessages>();
  fileDialogs_ = std::make_unique<TScriptedFileDialogs>();
  script_ = std::make_unique<TModalScript>();
  window_ = std::make_unique<Tfmain>();
  window_->resize(1000, 700);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

// Done() is checked first: a handler still queued means an expected dialog never opened. The
// editors are then marked unmodified, so that no changed document is left to ask about when the
// window goes. The window is destroyed before the scripted dialogs and messages, and the folder
// with the opened files goes last.
void TestSearchCommands::cleanup() {
  QVERIFY(script_->Done());
  script_.reset();
  for (Tfeditor* each : window_->findChildren<Tfeditor*>()) each->SetModified(false);
  window_.reset();
  fileDialogs_.reset();
  messages_.reset();
  dir_.reset();
}

// The caret is set explicitly because several tests count from the document's start, and the
// update is scheduled so that the actions take notice of the new text.
void TestSearchCommands::newDocument(const QString& text) {
  action("actFileNew")->trigger();
  QVERIFY(editor());
  editor()->SetText(text);
  editor()->SynEditor()->setCursorPosition(0, 0);
  window_->ScheduleActionUpdate();
}

// Enabling happens on idle, so the check is polled while events are processed instead of being
// made once. The action's name doubles as the failure message, which tells which command stayed
// disabled.
void TestSearchCommands::trigger(const char* name) {
  window_->ScheduleActionUpdate();
  QTRY_VERIFY2(action(name)->isEnabled(), name);
  action(name)->trigger();
}

// Scintilla counts positions in UTF-8 bytes, while the tests count characters. The bytes before
// the selection are cut off and decoded again to get the length: in "é foo" the word foo starts at
// byte 3, the three bytes decode to "é ", and the result is 2.
int TestSearchCommands::selectionStart() const {
  const long start = editor()->SynEditor()->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
  return int(QString::fromUtf8(editor()->Text().toUtf8().left(start)).size());
}

// The text goes into the main window's search box, from which the dialog takes its initial text,
// so the handler has nothing to type and only clicks OK. Callers still wait for script_->Done()
// before they look at the result.
void TestSearchCommands::find(const QString& text) {
  window_->controls().cmbfind->setEditText(text);
  script_->then<TfTextFindDialog>(clickOk);
  trigger("actSearchFind");
}

// Walks through the conditions one at a time: no document, an empty document, a document with
// text, and finally text together with something to search for. Find, Replace and Find in Files
// need only a document that isn't empty; Find Next and Find Previous also need a SearchText.
void TestSearchCommands::enablingRules() {
  const QStringList search{"actSearchFind", "actSearchReplace", "actSearchFileInFile"};
  const QStringList repeat{"actSearchFindNext", "actSearchFindPrev"};
  // Returns those of the given names that are enabled, in the order given, so one comparison
  // covers both the enabled and the disabled ones. The zero wait lets the event loop turn once,
  // which is when the scheduled update runs.
  const auto enabled = [this](const QStringList& names) {
    window_->ScheduleActionUpdate();
    QTest::qWait(0);
    QStringList on;
    for (const QString& name : names) {
      if (window_->action(name)->isEnabled()) on << name;
    }
    return on;
  };
  QCOMPARE(enabled(search + repeat), QStringList{});
  newDocument(QString());
  QCOMPARE(enabled(search + repeat), QStringList{});
  editor()->SetText(QStringLiteral("x"));
  QCOMPARE(enabled(search + repeat), search);
  // Set directly in the shared state, without a search having run: the text alone is enough to
  // enable the repeat commands.
  SearchState().SearchText = QStringLiteral("x");
  QCOMPARE(enabled(search + repeat), search + repeat);
}

// With the default scope the search covers the whole document, so the caret in the second line
// does not matter and the match at 0 is selected. Each line is six characters long including its
// newline, which puts the next matches at 6 and 12.
void TestSearchCommands::entireScopeThenFindNextContinues() {
  newDocument(QStringLiteral("foo 1\nfoo 2\nfoo 3\n"));
  editor()->SynEditor()->setCursorPosition(1, 2);  // inside the second match
  find(QStringLiteral("foo"));
  QTRY_VERIFY(script_->Done());
  QCOMPARE(selectionStart(), 0);
  QCOMPARE(selected(), QStringLiteral("foo"));
  // The dialog search made the editor go on from the caret.
  trigger("actSearchFindNext");
  QCOMPARE(selectionStart(), 6);
  trigger("actSearchFindNext");
  QCOMPARE(selectionStart(), 12);
  QCOMPARE(window_->controls().cmbfind->currentText(), QStringLiteral("foo"));
}

// Only SearchText is set and no dialog search has run, so the editor has not been switched to
// going on from the caret. Both rounds therefore start at the top of the document and select the
// match at 0; the second round would give 6 if the first had changed that.
void TestSearchCommands::findNextInAFreshEditorFindsTheFirstMatch() {
  SearchState().SearchText = QStringLiteral("foo");
  newDocument(QStringLiteral("foo 1\nfoo 2\n"));
  for (int i = 0; i < 2; ++i) {
    trigger("actSearchFindNext");
    QCOMPARE(selectionStart(), 0);
  }
}

void TestSearchCommands::findPreviousGoesBackward() {
  newDocument(QStringLiteral("foo 1\nfoo 2\nfoo 3\n"));
  find(QStringLiteral("foo"));
  QTRY_VERIFY(script_->Done());
  trigger("actSearchFindNext");
  trigger("actSearchFindNext");
  QCOMPARE(selectionStart(), 12);
  // The stored direction is still forward here, so going from 12 to 6 and then to 0 is the work of
  // the command itself and not of the dialog's Direction setting.
  QVERIFY(!SearchState().SearchBackwards);
  trigger("actSearchFindPrev");
  QCOMPARE(selectionStart(), 6);
  trigger("actSearchFindPrev");
  QCOMPARE(selectionStart(), 0);
  QVERIFY(messages_->shown.isEmpty());
}

// The two matches lie at 0 and 6. Forward from 0 gives 6 without a wrap, and again gives 0 with
// one; backward from 0 gives 6 with a wrap, and again gives 0 without. Both directions are thus
// seen with and without the status note.
void TestSearchCommands::findNextWrapsAround() {
  newDocument(QStringLiteral("abc x abc"));
  find(QStringLiteral("abc"));
  QTRY_VERIFY(script_->Done());
  QCOMPARE(selectionStart(), 0);
  // Real key presses are sent here instead of triggering the action, and shortcuts only reach an
  // active window with the focus inside it.
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  editor()->setFocus();
  // The status bar is cleared before each key, so a message found afterwards belongs to that press
  // and not to an earlier wrap.
  const auto press = [this](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    window_->ScheduleActionUpdate();
    QTRY_VERIFY(action("actSearchFindNext")->isEnabled());
    window_->controls().StatusBar->clearMessage();
    QTest::keyClick(editor()->SynEditor(), Qt::Key(key), modifiers);
  };
  press(Qt::Key_F3);
  QCOMPARE(selectionStart(), 6);
  QCOMPARE(window_->controls().StatusBar->currentMessage(), QString());
  press(Qt::Key_F3);
  QCOMPARE(selectionStart(), 0);
  QCOMPARE(selected(), QStringLiteral("abc"));
  QCOMPARE(window_->controls().StatusBar->currentMessage(), QStringLiteral("Search wrapped"));
  press(Qt::Key_F3, Qt::ShiftModifier);
  QCOMPARE(selectionStart(), 6);
  QCOMPARE(window_->controls().StatusBar->currentMessage(), QStringLiteral("Search wrapped"));
  press(Qt::Key_F3, Qt::ShiftModifier);
  QCOMPARE(selectionStart(), 0);
  QCOMPARE(window_->controls().StatusBar->currentMessage(), QString());
  // Wrapping is no failure: nothing beeps, nothing asks for a click.
  QCOMPARE(messages_->beeps, 0);
  QCOMPARE(messages_->shown, QStringList{});
}

// A failed search gives one beep and a status note but no message box, and Find Previous for the
// same missing text beeps again, which makes two.
void TestSearchCommands::notFoundBeepsAndNotes() {
  newDocument(QStringLiteral("abc abc"));
  find(QStringLiteral("abc"));
  QTRY_VERIFY(script_->Done());
  trigger("actSearchFindNext");
  QCOMPARE(selectionStart(), 4);
  find(QStringLiteral("xyz"));
  QTRY_VERIFY(script_->Done());
  QCOMPARE(messages_->beeps, 1);
  QCOMPARE(window_->controls().StatusBar->currentMessage(),
           QStringLiteral("Search string 'xyz' not found"));
  // Collapsed to the end of the last match, with the caret there; no box to click away.
  QVERIFY(!editor()->HasSelection());
  QCOMPARE(editor()->CaretPos(), QPoint(8, 1));
  trigger("actSearchFindPrev");
  QCOMPARE(messages_->beeps, 2);
  QCOMPARE(messages_->shown, QStringList{});
}

// Twenty-four different texts are searched and then t5 once more. The list has room for 21: t5
// moves to the front, followed by t23 down to t3 without the old t5, while t0, t1 and t2 have
// dropped out.
void TestSearchCommands::historyKeepsTwentyOneNewestFirst() {
  newDocument(QStringLiteral(
      "t0 t1 t2 t3 t4 t5 t6 t7 t8 t9 t10 t11 t12 t13 t14 t15 t16 t17 t18 t19 t20 t21 t22 t23"));
  for (int i = 0; i < 24; ++i) {
    find(QStringLiteral("t%1").arg(i));
    QTRY_VERIFY(script_->Done());
  }
  find(QStringLiteral("t5"));  // again: moves up, no second entry
  QTRY_VERIFY(script_->Done());

  QStringList expected{"t5"};
  // Runs until the list is full instead of to a fixed number, because skipping t5 makes the
  // countdown reach one step further, to t3.
  for (int i = 23; expected.size() < 21; --i) {
    if (i != 5) expected << QStringLiteral("t%1").arg(i);
  }
  QCOMPARE(ReadSearchHistory(), expected);
  // The file is checked as well as the reading function: its keys run from 0 to 20, and a key 21
  // would mean that the limit holds only for what is read back. The leading newline keeps "0="
  // from matching inside "10=" or "20=".
  const QByteArray file = ReadBytes(GetConfigDir() + QStringLiteral("search.ini"));
  QVERIFY(file.contains("\n0=t5\n"));
  QVERIFY(file.contains("\n20="));
  QVERIFY(!file.contains("\n21="));
  QStringList boxItems;
  for (int i = 0; i < window_->controls().cmbfind->count(); ++i) {
    boxItems << window_->controls().cmbfind->itemText(i);
  }
  QCOMPARE(boxItems, expected);
  QCOMPARE(messages_->shown, QStringList{});
}

// The Find dialog takes its text from the main window's box, even when that is empty: neither the
// newest history entry nor the word at the caret fills in. The history is still offered in the
// list.
void TestSearchCommands::emptySearchBoxOpensAnEmptyDialog() {
  QVERIFY(WriteSearchHistory({QStringLiteral("older"), QStringLiteral("oldest")}));
  // The history was written after init() had built its window, so a second window is built to load
  // the two entries.
  window_.reset();
  window_ = std::make_unique<Tfmain>();
  window_->show();
  QCOMPARE(window_->controls().cmbfind->count(), 2);
  QCOMPARE(window_->controls().cmbfind->currentText(), QString());
  newDocument(QStringLiteral("word"));
  QString shownText = QStringLiteral("unset");
  int items = 0;
  // The values are copied out while the dialog is open and compared after it has closed; rejecting
  // it means that no search runs.
  script_->then<TfTextFindDialog>([&](TfTextFindDialog* dialog) {
    shownText = dialog->cmbfindtext1->currentText();
    items = dialog->cmbfindtext1->count();
    QCOMPARE(dialog->pc->currentWidget(), dialog->tsfind);
    dialog->reject();
  });
  trigger("actSearchFind");
  QTRY_VERIFY(script_->Done());
  QCOMPARE(shownText, QString());
  QCOMPARE(items, 2);
}

// The rows fix the order of precedence for the text offered by Replace: the text of an earlier
// Find, then a selection within one line, then the word at the caret. A selection over two lines
// is passed over in favour of the word.
void TestSearchCommands::replaceStartsWith_data() {
  QTest::addColumn<bool>("findFirst");
  QTest::addColumn<int>("anchorLine");
  QTest::addColumn<int>("anchorIndex");
  QTest::addColumn<QString>("expected");
  // The caret ends at line 1, index 3: "$be|ta".
  QTest::newRow("word at the caret") << false << 1 << 3 << "beta";
  QTest::newRow("one-line selection") << false << 1 << 0 << "$be";
  QTest::newRow("selection over two lines: the word") << false << 0 << 2 << "beta";
  QTest::newRow("after a Find: its text") << true << 1 << 3 << "alpha";
}

void TestSearchCommands::replaceStartsWith() {
  QFETCH(bool, findFirst);
  QFETCH(int, anchorLine);
  QFETCH(int, anchorIndex);
  QFETCH(QString, expected);
  newDocument(QStringLiteral("$alpha = 1;\n$beta = 2;\n"));
  if (findFirst) {
    find(QStringLiteral("alpha"));
    QTRY_VERIFY(script_->Done());
  }
  editor()->SynEditor()->setSelection(anchorLine, anchorIndex, 1, 3);
  QString shown;
  script_->then<TTextReplaceDialog>([&](TTextReplaceDialog* dialog) {
    shown = dialog->cbSearchText->currentText();
    dialog->reject();
  });
  trigger("actSearchReplace");
  QTRY_VERIFY(script_->Done());
  QCOMPARE(shown, expected);
}

// Each row lists the answers to the confirmations in order, and their number is also the number of
// confirmations expected. Yes to all ends the asking but not the replacing: No and then Yes to all
// leaves a1 alone and changes the other three.
void TestSearchCommands::replaceAsks_data() {
  QTest::addColumn<QString>("search");
  QTest::addColumn<QString>("replacement");
  QTest::addColumn<QList<int>>("answers");  // the buttons' results, in order
  QTest::addColumn<QString>("result");
  const QList<int> yes4{QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes};
  QTest::newRow("a text by itself: nothing asked") << "a"
                                                   << "a" << QList<int>{} << "a1 a2 a3 a4";
  QTest::newRow("a by A: every match asked") << "a"
                                             << "A" << yes4 << "A1 A2 A3 A4";
  QTest::newRow("yes to all at the second")
      << "a"
      << "A" << QList<int>{QMessageBox::No, QMessageBox::YesToAll} << "a1 A2 A3 A4";
  QTest::newRow("cancel") << "a"
                          << "A" << QList<int>{QMessageBox::Yes, QMessageBox::Cancel}
                          << "A1 a2 a3 a4";
  // Closing the confirmation gives QDialog::Rejected, a different value from QMessageBox::Cancel,
  // so it has a row of its own to show that it stops the run just the same.
  QTest::newRow("closed: cancel") << "a"
                                  << "A" << QList<int>{QDialog::Rejected} << "a1 a2 a3 a4";
}

void TestSearchCommands::replaceAsks() {
  QFETCH(QString, search);
  QFETCH(QString, replacement);
  QFETCH(QList<int>, answers);
  QFETCH(QString, result);
  newDocument(QStringLiteral("a1 a2 a3 a4"));
  script_->then<TTextReplaceDialog>([&](TTextReplaceDialog* dialog) {
    dialog->cbSearchText->setEditText(search);
    dialog->cbReplaceText->setEditText(replacement);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
  });
  QStringList labels;
  // One handler is queued per answer, behind the one for the Replace dialog. The answer is
  // captured by value, since the loop variable is gone by the time the handler runs.
  for (const int answer : answers) {
    script_->then<TConfirmReplaceDialog>([&labels, answer](TConfirmReplaceDialog* dialog) {
      labels << dialog->lblConfirmation->text();
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Confirm replace"));
      dialog->done(answer);
    });
  }
  trigger("actSearchReplace");
  QTRY_VERIFY(script_->Done());
  // One Replace dialog plus the confirmations. The count catches a confirmation too many, which
  // the text of the document alone might not show.
  QCOMPARE(script_->opened, 1 + answers.size());
  QCOMPARE(editor()->Text(), result);
  QCOMPARE(labels,
           QStringList(answers.size(), QStringLiteral("Replace this occurrence of \"a\"?")));
  QCOMPARE(messages_->shown, QStringList{});
  QCOMPARE(SearchState().ReplaceText, replacement);
  // Nothing left over from the run.
  QCOMPARE(window_->findChildren<TConfirmReplaceDialog*>().size(), 0);
}

void TestSearchCommands::confirmationStaysOffTheMatch_data() {
  QTest::addColumn<int>("line");
  QTest::addColumn<bool>("above");
  QTest::newRow("match near the top: below it") << 1 << false;
  QTest::newRow("match in the lower third: above it") << 0 << true;
}

// Puts a single match near the top or the bottom of the visible lines and checks that the
// confirmation leaves its line uncovered, with a gap of four pixels and its left edge at the start
// of the match.
void TestSearchCommands::confirmationStaysOffTheMatch() {
  QFETCH(int, line);
  QFETCH(bool, above);
  QStringList lines(200, QStringLiteral("code();"));
  newDocument(lines.join(u'\n'));
  QsciScintilla* sci = editor()->SynEditor();
  const int visible = int(sci->SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
  // Below this many lines the second line and the last but one would be too close together to
  // stand for the upper and the lower part of the view.
  QVERIFY(visible > 6);
  // The match goes on the second line on screen, or on the last but one.
  const int target = line == 1 ? 1 : visible - 2;
  // Inserted into the finished document, so that the line count on screen is measured first. The
  // caret then goes back to the start, which keeps the view at the top and the target line
  // visible.
  sci->insertAt(QStringLiteral("MATCH "), target, 0);
  sci->setCursorPosition(0, 0);
  QRect dialogRect;
  QPoint matchTop;
  int lineHeight = 0;
  script_->then<TTextReplaceDialog>([&](TTextReplaceDialog* dialog) {
    dialog->cbSearchText->setEditText(QStringLiteral("MATCH"));
    dialog->cbReplaceText->setEditText(QStringLiteral("done"));
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
  });
  script_->then<TConfirmReplaceDialog>([&](TConfirmReplaceDialog* dialog) {
    dialogRect = dialog->frameGeometry();
    // The match being asked about is selected while the confirmation is open, so its place has to
    // be measured here, before the replacement changes the selection. Scintilla gives coordinates
    // within the viewport, and they are mapped to the screen to compare them with the dialog's
    // frame.
    const long at = sci->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    matchTop = sci->viewport()->mapToGlobal(
        QPoint(int(sci->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0ul, at)),
               int(sci->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0ul, at))));
    lineHeight = int(sci->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0));
    dialog->done(QMessageBox::Yes);
  });
  trigger("actSearchReplace");
  QTRY_VERIFY(script_->Done());
  QVERIFY(sci->text(target).startsWith(QLatin1String("done ")));
  if (above) {
    // QRect::bottom() is the last row inside the rectangle, hence the added 1. With the match at y
    // 500 the frame's last row is 495, and 495 + 1 equals 500 - 4.
    QCOMPARE(dialogRect.bottom() + 1, matchTop.y() - 4);
  } else {
    QCOMPARE(dialogRect.top(), matchTop.y() + lineHeight + 4);
  }
  QCOMPARE(dialogRect.left(), matchTop.x());
}

// The pattern captures what stands between the dollar sign and _id, so for $user_id group 1 is
// "user" and the replacement gives $userId. The search text is not typed into the Replace dialog:
// it comes from the Find before it, together with the regular expression option.
void TestSearchCommands::regexFindAndReplace() {
  newDocument(QStringLiteral("$user_id = 1;\n$order_id = 2;\n"));
  script_->then<TfTextFindDialog>([](TfTextFindDialog* dialog) {
    dialog->cmbfindtext1->setEditText(QStringLiteral("\\$(\\w+)_id"));
    dialog->cbRegularExpression->setChecked(true);
    clickOk(dialog);
  });
  trigger("actSearchFind");
  QTRY_VERIFY(script_->Done());
  QCOMPARE(selected(), QStringLiteral("$user_id"));
  trigger("actSearchFindNext");
  QCOMPARE(selected(), QStringLiteral("$order_id"));

  // Drops the selection that Find Next left on $order_id, and From cursor is switched off below,
  // so the replacement covers both lines.
  editor()->SynEditor()->setCursorPosition(0, 0);
  script_->then<TTextReplaceDialog>([](TTextReplaceDialog* dialog) {
    QVERIFY(dialog->cbRegularExpression->isChecked());
    dialog->cbReplaceText->setEditText(QStringLiteral("$\\1Id"));
    dialog->cbSearchFromCursor->setChecked(false);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
  });
  script_->then<TConfirmReplaceDialog>(
      [](TConfirmReplaceDialog* dialog) { dialog->done(QMessageBox::YesToAll); });
  trigger("actSearchReplace");
  QTRY_VERIFY(script_->Done());
  QCOMPARE(editor()->Text(), QStringLiteral("$userId = 1;\n$orderId = 2;\n"));
  // A single Undo brings both names back, so the whole run has to be one undo step.
  editor()->Undo();
  QCOMPARE(editor()->Text(), QStringLiteral("$user_id = 1;\n$order_id = 2;\n"));
}

// The group in the pattern is never closed. An error in the expression is shown in a message,
// without the beep of a search that found nothing. Only the start of the message is compared,
// which leaves the wording of the details open.
void TestSearchCommands::invalidRegexIsReported() {
  newDocument(QStringLiteral("abc"));
  script_->then<TfTextFindDialog>([](TfTextFindDialog* dialog) {
    dialog->cmbfindtext1->setEditText(QStringLiteral("a(b"));
    dialog->cbRegularExpression->setChecked(true);
    clickOk(dialog);
  });
  trigger("actSearchFind");
  QTRY_VERIFY(script_->Done());
  QCOMPARE(messages_->shown.size(), 1);
  QVERIFY(messages_->shown.first().startsWith(QLatin1String("Invalid regular expression \"a(b\"")));
  QCOMPARE(messages_->beeps, 0);
}

// Covers the captions and defaults of the Find page, then accepts it twice: blanks alone are
// refused and the dialog stays open, while "  b " is accepted and stored as "b" in both the search
// state and the history.
void TestSearchCommands::findPageChecks() {
  newDocument(QStringLiteral("abc"));
  bool stayedOpen = false;
  script_->then<TfTextFindDialog>([&](TfTextFindDialog* dialog) {
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Find Text"));
    QCOMPARE(dialog->pc->tabText(0), QStringLiteral("Find"));
    QCOMPARE(dialog->pc->tabText(1), QStringLiteral("Find in Files"));
    QCOMPARE(dialog->cbSearchCaseSensitive->text(), QStringLiteral("C&ase sensitivity"));
    QCOMPARE(dialog->cbSearchWholeWords->text(), QStringLiteral("&Whole words only"));
    QCOMPARE(dialog->cbRegularExpression->text(), QStringLiteral("&Regular expression"));
    QCOMPARE(dialog->gbdirection->title(), QStringLiteral("Direction"));
    QCOMPARE(dialog->gbscope->title(), QStringLiteral("Scope"));
    QCOMPARE(dialog->gborigin->title(), QStringLiteral("Origin"));
    QVERIFY(dialog->rbEntireScope->isChecked());
    QVERIFY(dialog->rbGlobal->isChecked());
    QVERIFY(dialog->rbForward->isChecked());
    dialog->cmbfindtext1->setEditText(QStringLiteral("   "));
    clickOk(dialog);
    // Read between the two clicks, since the second one closes the dialog.
    stayedOpen = dialog->isVisible();
    dialog->cmbfindtext1->setEditText(QStringLiteral("  b "));
    dialog->rbBackward->setChecked(true);
    dialog->rbFromCursor->setChecked(true);
    dialog->cbSearchCaseSensitive->setChecked(true);
    clickOk(dialog);
  });
  trigger("actSearchFind");
  QTRY_VERIFY(script_->Done());
  QVERIFY(stayedOpen);
  QCOMPARE(messages_->shown.first(), QStringLiteral("Text to find is empty!"));
  QCOMPARE(SearchState().SearchText, QStringLiteral("b"));
  QVERIFY(SearchState().SearchBackwards);
  QVERIFY(SearchState().SearchFromCursor);
  QVERIFY(SearchState().SearchCaseSensitive);
  QCOMPARE(ReadSearchHistory(), QStringList{"b"});
}

// Blanks alone count as an empty directory, but a trailing blank on a real path is kept and makes
// the folder unknown. That message has two spaces in a row, one from the path and one from the
// text after it. With open files as the target the directory may be anything, even empty.
void TestSearchCommands::findInFilesPageChecks_data() {
  QTest::addColumn<bool>("directories");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("directory");  // "<dir>" stands for an existing folder
  QTest::addColumn<QString>("message");    // empty: the dialog closes
  QTest::newRow("blank text") << true << " "
                              << "<dir>"
                              << "Text to find is empty!";
  QTest::newRow("blank directory") << true << "x"
                                   << "  "
                                   << "Directory is empty!";
  QTest::newRow("missing directory") << true << "x"
                                     << "/no/such/folder"
                                     << "/no/such/folder does not exist.";
  QTest::newRow("trailing blank") << true << "x"
                                  << "<dir> "
                                  << "<dir>  does not exist.";
  QTest::newRow("existing directory") << true << "x"
                                      << "<dir>"
                                      << "";
  QTest::newRow("open files: directory not looked at") << false << "x"
                                                       << "/no/such"
                                                       << "";
  QTest::newRow("open files: empty directory") << false << "x"
                                               << ""
                                               << "";
}

void TestSearchCommands::findInFilesPageChecks() {
  QFETCH(bool, directories);
  QFETCH(QString, text);
  QFETCH(QString, directory);
  QFETCH(QString, message);
  // The rows are built before init() has made the temporary folder, so they carry a placeholder
  // that is filled in here.
  directory.replace(QStringLiteral("<dir>"), dir_->path());
  message.replace(QStringLiteral("<dir>"), dir_->path());
  newDocument(QStringLiteral("abc"));
  bool closed = false;
  QStringList texts;
  script_->then<TfTextFindDialog>([&](TfTextFindDialog* dialog) {
    dialog->pc->setCurrentWidget(dialog->tsfindinfiles);
    // Folders are what Find in Files searches unless told otherwise.
    QVERIFY(dialog->gbdirectoryoption->isEnabled());
    for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{
             dialog->ckbcs2, dialog->ckbwwo2, dialog->ckbre2, dialog->rbOpenFiles,
             dialog->rbDirectories, dialog->ckbsubdir, dialog->Button1}) {
      texts << box->text();
    }
    texts << dialog->gbwhere->title() << dialog->gbdirectoryoption->title();
    dialog->cmbfindtext2->setEditText(text);
    (directories ? dialog->rbDirectories : dialog->rbOpenFiles)->setChecked(true);
    QCOMPARE(dialog->gbdirectoryoption->isEnabled(), directories);
    dialog->edtdir->setText(directory);
    clickOk(dialog);
    closed = !dialog->isVisible();
    // A refused dialog is still open and has to be closed by hand, or the command that opened it
    // would not come back.
    if (!closed) dialog->reject();
  });
  trigger("actSearchFileInFile");
  QTRY_VERIFY(script_->Done());
  QCOMPARE(texts,
           (QStringList{"C&ase sensitivity", "&Whole words only", "&Regular expression",
                        "Search all &open files", "Search in &directories",
                        "Include &subdirectories", "Browse...", "Where", "Directory Options"}));
  QCOMPARE(closed, message.isEmpty());
  QCOMPARE(messages_->shown, message.isEmpty() ? QStringList{} : QStringList{message});
}

// The starting folder is chosen in steps: the open project's folder, then that of the document,
// then the one used last. In each of the first two rows the later choices name a different folder,
// so a wrong order shows up as a wrong path.
void TestSearchCommands::findInFilesCommandOpensItsOwnPage_data() {
  QTest::addColumn<bool>("project");
  QTest::addColumn<QString>("document");  // empty: a new document
  QTest::addColumn<QString>("lastFolder");
  QTest::addColumn<QString>("folder");
  QTest::newRow("the project's folder") << true << "<dir>/other/a.php"
                                        << "<dir>/other"
                                        << "<dir>/shop";
  QTest::newRow("the document's folder") << false << "<dir>/other/a.php"
                                         << "<dir>"
                                         << "<dir>/other";
  QTest::newRow("a new document: the folder used last") << false << ""
                                                        << "<dir>/other"
                                                        << "<dir>/other";
  QTest::newRow("nothing to go by") << false << ""
                                    << ""
                                    << "";
}

void TestSearchCommands::findInFilesCommandOpensItsOwnPage() {
  QFETCH(bool, project);
  QFETCH(QString, document);
  QFETCH(QString, lastFolder);
  QFETCH(QString, folder);
  for (QString* text : {&document, &lastFolder, &folder}) {
    text->replace(QStringLiteral("<dir>"), dir_->path());
  }
  QVERIFY(QDir().mkpath(dir_->filePath(QStringLiteral("shop"))));
  if (project) {
    fileDialogs_->openAnswers << dir_->filePath(QStringLiteral("shop/shop.prj"));
    trigger("actProjectOpen");
    QVERIFY(window_->CurrentProject());
  }
  if (document.isEmpty()) {
    newDocument(QStringLiteral("one two one"));
  } else {
    // The document has to exist on disk in a folder of its own, since its path is what the dialog
    // derives the folder from.
    QVERIFY(QDir().mkpath(QFileInfo(document).path()));
    QVERIFY(WriteBytes(document, "one two one"));
    QVERIFY(window_->OpenEditableFile(document));
  }
  // Index 5 lies inside "two", which covers 4 to 6, so the word at the caret differs from the
  // "one" on either side.
  editor()->SynEditor()->setCursorPosition(0, 5);
  SearchState().FilesDirectory = lastFolder;
  // Stored as off on purpose: the command is expected to open the dialog with subfolders ticked
  // all the same.
  SearchState().FilesSubdirectories = false;
  bool ownPage = false;
  bool directories = false;
  bool subfolders = false;
  QString shownFolder;
  QString shownText;
  script_->then<TfTextFindDialog>([&](TfTextFindDialog* dialog) {
    ownPage = dialog->pc->currentWidget() == dialog->tsfindinfiles;
    directories = dialog->rbDirectories->isChecked() && dialog->gbdirectoryoption->isEnabled();
    subfolders = dialog->ckbsubdir->isChecked();
    shownFolder = dialog->edtdir->text();
    shownText = dialog->cmbfindtext2->currentText();
    dialog->reject();
  });
  trigger("actSearchFileInFile");
  QTRY_VERIFY(script_->Done());
  QVERIFY(ownPage);
  QVERIFY(directories);
  QVERIFY(subfolders);
  QCOMPARE(shownFolder, folder);
  // The word at the caret is what to look for.
  QCOMPARE(shownText, QStringLiteral("two"));
}

// A mask typed by the user replaces the default file types: a.php is left out although it contains
// the word. Case is ignored in the mask, so *.inc finds lib.INC, and blanks around the separator
// do no harm. The mask is stored without its outer blanks only.
void TestSearchCommands::findInFilesByFileMask() {
  QVERIFY(WriteBytes(dir_->filePath(QStringLiteral("a.php")), "needle\n"));
  QVERIFY(WriteBytes(dir_->filePath(QStringLiteral("notes.md")), "needle\n"));
  QVERIFY(WriteBytes(dir_->filePath(QStringLiteral("lib.INC")), "needle\n"));
  // Opening a document does two things: it enables the command, and its folder becomes the one the
  // dialog proposes, which is why no directory is typed below.
  QVERIFY(window_->OpenEditableFile(dir_->filePath(QStringLiteral("a.php"))));
  QString rule;
  script_->then<TfTextFindDialog>([&](TfTextFindDialog* dialog) {
    rule = dialog->lblmaskrule->text();
    dialog->cmbfindtext2->setEditText(QStringLiteral("needle"));
    dialog->cmbmask->setEditText(QStringLiteral(" *.md ; *.inc "));
    clickOk(dialog);
  });
  trigger("actSearchFileInFile");
  QTRY_VERIFY(script_->Done());
  QVERIFY2(rule.contains(appSettings.phpExtensions), qPrintable(rule));
  TSearchResults* results = window_->SearchResults();
  // The search goes on after the dialog has closed, so the model is read only once the run has
  // ended.
  QTRY_VERIFY(!results->IsRunning());
  QStringList found;
  const THitModel* model = results->Model();
  // Top-level rows are files and their children are the hits. The first hit of each file supplies
  // the path, giving one name per file.
  for (int file = 0; file < model->rowCount(); ++file) {
    const QModelIndex fileIndex = model->index(file, 0);
    found << QFileInfo(model->Hit(model->index(0, 0, fileIndex))->path).fileName();
  }
  found.sort();
  QCOMPARE(found, (QStringList{"lib.INC", "notes.md"}));
  QCOMPARE(ReadFileMaskHistory(), QStringList{"*.md ; *.inc"});

  // The mask comes back, in the box and at the top of its history.
  QString mask;
  QString firstItem;
  script_->then<TfTextFindDialog>([&](TfTextFindDialog* dialog) {
    mask = dialog->cmbmask->currentText();
    firstItem = dialog->cmbmask->itemText(0);
    dialog->reject();
  });
  trigger("actSearchFileInFile");
  QTRY_VERIFY(script_->Done());
  QCOMPARE(mask, QStringLiteral("*.md ; *.inc"));
  QCOMPARE(firstItem, QStringLiteral("*.md ; *.inc"));
}

// The two pages keep separate options: Find in Files stores its choices in the Files fields and
// must leave those of the Find page alone. The second opening shows that the stored values find
// their way back into the controls.
void TestSearchCommands::findInFilesOptionsComeBack() {
  newDocument(QStringLiteral("abc"));
  SearchState().SearchCaseSensitive = true;
  script_->then<TfTextFindDialog>([&](TfTextFindDialog* dialog) {
    dialog->pc->setCurrentWidget(dialog->tsfindinfiles);
    dialog->cmbfindtext2->setEditText(QStringLiteral("needle"));
    dialog->rbDirectories->setChecked(true);
    dialog->edtdir->setText(dir_->path());
    dialog->ckbsubdir->setChecked(true);
    dialog->ckbwwo2->setChecked(true);
    dialog->ckbre2->setChecked(true);
    // The other page's options are not this page's to change.
    dialog->cbSearchCaseSensitive->setChecked(false);
    clickOk(dialog);
  });
  trigger("actSearchFileInFile");
  QTRY_VERIFY(script_->Done());
  const TSearchState& state = SearchState();
  QCOMPARE(state.SearchText, QStringLiteral("needle"));
  QCOMPARE(state.FilesWhere, kFilesWhereDirectories);
  QCOMPARE(state.FilesDirectory, dir_->path());
  QVERIFY(state.FilesSubdirectories && state.FilesWholeWords && state.FilesRegularExpression);
  QVERIFY(!state.FilesCaseSensitive);
  QVERIFY(state.SearchCaseSensitive);
  QCOMPARE(ReadSearchHistory(), QStringList{"needle"});

  script_->then<TfTextFindDialog>([&](TfTextFindDialog* dialog) {
    QVERIFY(dialog->rbDirectories->isChecked());
    QVERIFY(dialog->gbdirectoryoption->isEnabled());
    QCOMPARE(dialog->edtdir->text(), dir_->path());
    QVERIFY(dialog->ckbsubdir->isChecked() && dialog->ckbwwo2->isChecked() &&
            dialog->ckbre2->isChecked());
    QVERIFY(!dialog->ckbcs2->isChecked());
    QCOMPARE(dialog->cmbfindtext2->itemText(0), QStringLiteral("needle"));
    dialog->reject();
  });
  trigger("actSearchFileInFile");
  QTRY_VERIFY(script_->Done());
}

// The folder chooser starts in the typed folder if that exists and gets an empty start if not. An
// empty answer means the user cancelled, and the typed text then stays as it was.
void TestSearchCommands::browseStartsInAnExistingFolder_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QString>("after");
  QTest::newRow("existing folder") << "<dir>"
                                   << "<dir>"
                                   << "<dir>/sub"
                                   << "<dir>/sub";
  QTest::newRow("missing folder") << "<dir>/missing"
                                  << ""
                                  << "<dir>"
                                  << "<dir>";
  QTest::newRow("cancelled") << "<dir>"
                             << "<dir>"
                             << ""
                             << "<dir>";
}

void TestSearchCommands::browseStartsInAnExistingFolder() {
  QFETCH(QString, typed);
  QFETCH(QString, start);
  QFETCH(QString, answer);
  QFETCH(QString, after);
  for (QString* text : {&typed, &start, &answer, &after}) {
    text->replace(QStringLiteral("<dir>"), dir_->path());
  }
  fileDialogs_->directoryAnswers << answer;
  newDocument(QStringLiteral("abc"));
  QString result;
  script_->then<TfTextFindDialog>([&](TfTextFindDialog* dialog) {
    dialog->pc->setCurrentWidget(dialog->tsfindinfiles);
    dialog->rbDirectories->setChecked(true);
    dialog->edtdir->setText(typed);
    // The chooser is answered from directoryAnswers during the click, so the edit field can be
    // read on the next line.
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    result = dialog->edtdir->text();
    dialog->reject();
  });
  trigger("actSearchFileInFile");
  QTRY_VERIFY(script_->Done());
  QCOMPARE(fileDialogs_->directoryStarts, QStringList{start});
  QCOMPARE(result, after);
}

// A path is listed once per hit, not once per file, so a.php with two matching lines appears
// twice. The default file types leave out notes.md, although it contains the word too.
void TestSearchCommands::findInFilesListsTheHits_data() {
  QTest::addColumn<bool>("directories");
  QTest::addColumn<bool>("subdirectories");
  QTest::addColumn<QStringList>("paths");  // of the hits, in order
  QTest::newRow("open files, unsaved text") << false << false << QStringList{"<doc>"};
  QTest::newRow("folder") << true << false << QStringList{"<dir>/a.php", "<dir>/a.php"};
  QTest::newRow("folder and subfolders")
      << true << true << QStringList{"<dir>/a.php", "<dir>/a.php", "<dir>/sub/b.php"};
}

// The same document has different contents in the editor and on disk, which shows where each kind
// of search reads: open files gives the single hit in the unsaved text, and a folder search gives
// the two hits of the saved file. The capital N in the unsaved text also relies on case being
// ignored by default.
void TestSearchCommands::findInFilesListsTheHits() {
  QFETCH(bool, directories);
  QFETCH(bool, subdirectories);
  QFETCH(QStringList, paths);
  QVERIFY(QDir().mkpath(dir_->filePath(QStringLiteral("sub"))));
  QVERIFY(
      WriteBytes(dir_->filePath(QStringLiteral("a.php")), "<?php\n$needle = 1;\necho $needle;\n"));
  QVERIFY(WriteBytes(dir_->filePath(QStringLiteral("sub/b.php")), "<?php // needle\n"));
  QVERIFY(WriteBytes(dir_->filePath(QStringLiteral("notes.md")), "needle\n"));
  QVERIFY(window_->OpenEditableFile(dir_->filePath(QStringLiteral("a.php"))));
  // Unsaved: on disk the document still has its two hits.
  editor()->ReplaceAllText(QStringLiteral("no hit here\nbut a Needle\n"));
  script_->then<TfTextFindDialog>([&](TfTextFindDialog* dialog) {
    dialog->pc->setCurrentWidget(dialog->tsfindinfiles);
    dialog->cmbfindtext2->setEditText(QStringLiteral("needle"));
    (directories ? dialog->rbDirectories : dialog->rbOpenFiles)->setChecked(true);
    dialog->edtdir->setText(dir_->path());
    dialog->ckbsubdir->setChecked(subdirectories);
    clickOk(dialog);
  });
  trigger("actSearchFileInFile");
  QTRY_VERIFY(script_->Done());
  TSearchResults* results = window_->SearchResults();
  // The results page has to be brought to the front by the command itself; the test never selects
  // it.
  QCOMPARE(window_->controls().pcinfo->currentWidget()->objectName(),
           QStringLiteral("tssearchresults"));
  QTRY_VERIFY(!results->IsRunning());
  QStringList found;
  const THitModel* model = results->Model();
  for (int file = 0; file < model->rowCount(); ++file) {
    const QModelIndex fileIndex = model->index(file, 0);
    for (int hit = 0; hit < model->rowCount(fileIndex); ++hit) {
      found << model->Hit(model->index(hit, 0, fileIndex))->path;
    }
  }
  // Sorted so that the comparison does not depend on the order in which the files were searched;
  // the expected paths are already in sorted order.
  found.sort();
  for (QString& path : paths) {
    path.replace(QStringLiteral("<dir>"), dir_->path());
    path.replace(QStringLiteral("<doc>"), dir_->filePath(QStringLiteral("a.php")));
  }
  QCOMPARE(found, paths);
}

// Supplies main() with a QApplication, which the widgets need. As the test class is declared in a
// .cpp file, its moc output is included right after this.
QTEST_MAIN(TestSearchCommands)
#include "tst_search_commands.moc"
