/*
 * Drives the main window of the application through its named actions, keys and dialogs, and
 * checks what the user would see. Each test starts with a window, a temporary folder and a
 * configuration directory of its own. Message boxes, file dialogs and the desktop are replaced by
 * scripted objects, so a test queues the answers before it triggers the command that asks. The
 * enabled states, check marks and status texts follow in a later update and are polled with QTRY
 * macros, while texts, captions and messages are mostly compared at once. Tests with a twin ending
 * in _data run once for each row that the twin adds.
 */
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "app/main_window.h"
#include "base/config_dir.h"
#include "base/text_list_file.h"
#include "base/window_title.h"
#include "debugger/debug_commands.h"
#include "debugger/editor_debugger_set.h"
#include "editor/bookmarks.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "editor/goto_dialog.h"
#include "editor/recovery_store.h"
#include "html/html_toolbar.h"
#include "search/find_in_files.h"
#include "support/fifo_watch.h"
#include "support/file_bytes.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

// The document commands of the main window: their enabling rules, the status bar, the
// selection, go-to and bookmark commands, the caption, the Recent Files menu, the close
// question of the window and the recovered documents.
class TestDocumentCommands : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init before and cleanup after each test function, and again for each data row,
  // so no row sees the documents of another.
  void init();
  void cleanup();

  void enablingRules_data();
  void enablingRules();
  void statusBarShowsTheActiveEditor();
  void countWord_data();
  void countWord();
  void selectionCommands_data();
  void selectionCommands();
  void indentShortcutsBeatTheEditorsKeys();
  void bookmarkCommands();
  void columnModeCheckFollowsTheActiveTab();

  void checkGotoLine_data();
  void checkGotoLine();
  void gotoDialogButton1_data();
  void gotoDialogButton1();
  void gotoLineCommand_data();
  void gotoLineCommand();
  void gotoDirectoryOpensTheFolder();

  void titleNamesFileProjectAndProduct();
  void openCommandUsesTheExtensionFilter();
  void everyWayOfOpeningRefusesAFifo_data();
  void everyWayOfOpeningRefusesAFifo();
  void recentFilesMenuShowsTheListOfStartUp();
  void closeAllOthersEntry();
  void closingTheWindowAsksAboutModifiedDocuments();
  void recoveredDocumentsAreOffered_data();
  void recoveredDocumentsAreOffered();

 private:
  // Looked up by name at run time; the callers use the result without a null check, so the name
  // must be one the window knows.
  QAction* action(const char* name) const { return window_->action(QLatin1String(name)); }
  TFileManager* files() const { return window_->FileManager(); }
  // Looked up again at each call, so after a tab switch or a close the same expression means
  // another editor. The tests that change tabs rely on this.
  Tfeditor* editor() const { return files()->ActiveEditor(); }
  QString path(const QString& name) const { return dir_->filePath(name); }
  QString writeFile(const QString& name, const QByteArray& bytes) const;
  // Also used within a test to start a second window on the files that the first one left behind.
  void newWindow();
  // The editor takes the keyboard, so keys reach the shortcut map.
  void focusEditor();
  QStringList enabledActions() const;
  QStringList statusTexts() const;

  // Members are destroyed in reverse order, so the window goes first and the folder last, the same
  // order as in cleanup().
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TScriptedMessages> messages_;
  std::unique_ptr<TScriptedFileDialogs> dialogs_;
  std::unique_ptr<TRecordingDesktop> desktop_;
  std::unique_ptr<Tfmain> window_;
};

namespace {

// Every command whose enabled state these tests follow, in a fixed order.
const char* const kCommands[] = {
    "actFileNew",
    "actFileOpen",
    "actFileSave",
    "actFileSaveAs",
    "actFileMoveAs",
    "actFileSaveAll",
    "actFileClose",
    "actFileCloseAll",
    "actEditCut",
    "actEditCopy",
    "actEditPaste",
    "actEditDelete",
    "actEditUndo",
    "actEditRedo",
    "actEditSelectAll",
    "actEditToggleComment",
    "actEditDuplicate",
    "actSearchToggleBookmark",
    "actSearchPreviousBookmark",
    "actSearchNextBookmark",
    "actSearchClearBookmarks",
    "actSearchGotoLine",
    "actSearchGotoDir",
    "actSelectionColumnMode",
    "actSelectionToUppercase",
    "actSelectionToLowerCase",
    "actSelectionCapitalize",
    "actSelectionInvertCase",
    "actSelectionTrimTrailingSpace",
    "actSelectionAddIndents",
    "actSelectionRemoveIndent",
    "actSelectionCountWord",
};

// Expected once there is a selection. The order here does not matter, because inCommandOrder()
// sorts the names before they are compared.
const QStringList kSelectionCommands = {
    "actEditCut",
    "actEditCopy",
    "actEditDelete",
    "actSelectionToUppercase",
    "actSelectionToLowerCase",
    "actSelectionCapitalize",
    "actSelectionInvertCase",
    "actSelectionTrimTrailingSpace",
    "actSelectionAddIndents",
    "actSelectionRemoveIndent",
    "actSelectionCountWord",
};

// The commands enabled for any open document, whatever its state.
const QStringList kDocumentCommands = {"actFileClose", "actFileCloseAll", "actEditSelectAll",
                                       "actEditDuplicate", "actSelectionColumnMode"};

// The commands enabled for any document with text.
const QStringList kTextCommands = {"actFileSaveAs", "actFileMoveAs", "actEditToggleComment",
                                   "actSearchToggleBookmark", "actSearchGotoLine"};

// `names` in the order of kCommands.
QStringList inCommandOrder(const QStringList& names) {
  // Walking kCommands gives the same order as enabledActions(), so both lists can be compared
  // directly. A name that is not in kCommands is dropped without a word, so a command has to be
  // added there before a row can test it.
  QStringList ordered;
  for (const char* name : kCommands) {
    if (names.contains(QLatin1String(name))) ordered << QLatin1String(name);
  }
  return ordered;
}

// Once a Goto dialog shows, types `text` into it and clicks OK; when the dialog is still
// open after that, notes it in `stayedOpen` and clicks Cancel.
void answerGotoDialog(const QString& text, bool* stayedOpen, QString* initialText,
                      int triesLeft = 200) {
  // The dialog keeps its caller waiting, so this must be called before the command is triggered;
  // the timer then fires inside the dialog's own event loop. The lambda copies the pointers, not
  // what they point to: the variables of the caller must live until the timer has run.
  QTimer::singleShot(0, [=] {
    Tfgoto* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      // Hidden top-level widgets are listed too, so a dialog counts only once it is visible.
      if (auto* found = qobject_cast<Tfgoto*>(widget); found && found->isVisible()) dialog = found;
    }
    if (!dialog) {
      // The dialog may not be up yet, so the search is queued again with one try less. Starting
      // from 200 that makes at most 201 looks; after the last one the caller's variables keep the
      // values they had.
      if (triesLeft > 0) answerGotoDialog(text, stayedOpen, initialText, triesLeft - 1);
      return;
    }
    *initialText = dialog->edtline->text();
    // The text found in the field has been noted by now; from here on it is overwritten.
    dialog->edtline->setText(text);
    // The button is found by its object name, and the click is handled before mouseClick returns,
    // so the visibility read next already shows whether the text was accepted.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    *stayedOpen = dialog->isVisible();
    // A refused text leaves the dialog open. Without the click on Cancel the triggered command
    // would never return and the test would hang.
    if (*stayedOpen) {
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
    }
  });
}

}  // namespace

// The scripted objects are in place before the window is built, so a question asked during its
// start also reaches them.
void TestDocumentCommands::init() {
  FreshConfigDir();
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  messages_ = std::make_unique<TScriptedMessages>();
  dialogs_ = std::make_unique<TScriptedFileDialogs>();
  desktop_ = std::make_unique<TRecordingDesktop>();
  // The clipboard belongs to the process, not to the window. Text left by the "clipboard holds
  // text" row would enable Paste in the rows that expect it disabled.
  QApplication::clipboard()->clear();
  newWindow();
}

// The window is destroyed first, while the scripted objects and the folder it may still use exist.
void TestDocumentCommands::cleanup() {
  window_.reset();
  desktop_.reset();
  dialogs_.reset();
  messages_.reset();
  dir_.reset();
}

void TestDocumentCommands::newWindow() {
  // Assigning the new window alone would build it before the old one is destroyed, and for a
  // moment two would exist.
  window_.reset();
  window_ = std::make_unique<Tfmain>();
  window_->resize(1000, 700);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->activateWindow();
  // Key events reach shortcuts only in an active window, so the tests that type wait here for the
  // activation. A failed check in a helper like this one leaves just the helper; the test is
  // marked as failed but its caller goes on.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void TestDocumentCommands::focusEditor() {
  QVERIFY(editor());
  editor()->SynEditor()->setFocus();
  // Focus may arrive with a later event, so it is polled rather than read once.
  QTRY_VERIFY(editor()->SynEditor()->hasFocus());
}

// QVERIFY returns without a value and cannot be used in a function that returns a string. A
// failure is therefore only a warning, and the path is returned all the same; the test then fails
// where it needs the file.
QString TestDocumentCommands::writeFile(const QString& name, const QByteArray& bytes) const {
  const QString full = path(name);
  // Parent folders are created as needed: "sub/a.php" first makes "sub" in the temporary folder.
  if (!QDir().mkpath(QFileInfo(full).absolutePath()) || !WriteBytes(full, bytes)) {
    qWarning("cannot write %s", qPrintable(full));
  }
  return full;
}

QStringList TestDocumentCommands::enabledActions() const {
  QStringList enabled;
  for (const char* name : kCommands) {
    if (action(name)->isEnabled()) enabled << QLatin1String(name);
  }
  return enabled;
}

// The texts come in panel order: the general message, the caret position, the modified mark and
// the insert mode.
QStringList TestDocumentCommands::statusTexts() const {
  QStringList texts;
  for (QLabel* panel : window_->controls().statusPanels) texts << panel->text();
  return texts;
}

// "setup" is a list of steps separated by a comma and a blank, carried out from left to right by
// enablingRules(); "enabled" is the complete set expected afterwards, so a command that is enabled
// by mistake fails the row as well.
void TestDocumentCommands::enablingRules_data() {
  QTest::addColumn<QString>("setup");
  QTest::addColumn<QStringList>("enabled");
  const QStringList always{"actFileNew", "actFileOpen"};
  // A new document already counts as one with text, so the text commands belong to it from the
  // start. The "empty document" row takes its text away and loses exactly those.
  const QStringList fresh = always + kDocumentCommands + kTextCommands;
  QTest::newRow("no document") << "" << always;
  QTest::newRow("new document") << "new" << fresh;
  QTest::newRow("typed and selected")
      << "typed, selected"
      << fresh + kSelectionCommands + QStringList{"actFileSave", "actFileSaveAll", "actEditUndo"};
  // Undoing the only change makes the document unmodified again: the save commands and Undo are
  // off, and just Redo is added.
  QTest::newRow("typed, undone") << "typed, undone" << fresh + QStringList{"actEditRedo"};
  QTest::newRow("clipboard holds text") << "new, clipboard" << fresh + QStringList{"actEditPaste"};
  QTest::newRow("bookmarked") << "new, bookmark"
                              << fresh + QStringList{"actSearchPreviousBookmark",
                                                     "actSearchNextBookmark",
                                                     "actSearchClearBookmarks"};
  QTest::newRow("bookmarks cleared") << "new, bookmark, clear" << fresh;
  QTest::newRow("empty document") << "new, empty" << always + kDocumentCommands;
  QTest::newRow("document with a file") << "file" << fresh + QStringList{"actSearchGotoDir"};
  // The document stays open when its folder is gone, but there is no folder left to go to, so
  // actSearchGotoDir drops out.
  QTest::newRow("its folder removed") << "file, folder removed" << fresh;
}

void TestDocumentCommands::enablingRules() {
  QFETCH(QString, setup);
  QFETCH(QStringList, enabled);
  // The empty setup of the "no document" row gives no steps at all.
  const QStringList steps = setup.split(QStringLiteral(", "), Qt::SkipEmptyParts);
  for (const QString& step : steps) {
    // "typed" includes the work of "new": it makes a document, focuses it and then types one
    // letter. A step name that matches none of these tests is passed over silently, so a typing
    // error in a row shows only as a wrong result.
    if (step == QLatin1String("new") || step == QLatin1String("typed")) {
      action("actFileNew")->trigger();
      focusEditor();
    }
    if (step == QLatin1String("typed"))
      QTest::keyClicks(editor()->SynEditor(), QStringLiteral("x"));
    if (step == QLatin1String("selected")) editor()->SelectAll();
    if (step == QLatin1String("undone")) editor()->Undo();
    if (step == QLatin1String("clipboard")) QApplication::clipboard()->setText(QStringLiteral("c"));
    if (step == QLatin1String("bookmark")) editor()->Bookmarks().ToggleAtCaret();
    if (step == QLatin1String("clear")) editor()->Bookmarks().Clear();
    if (step == QLatin1String("empty")) editor()->SetText(QString());
    if (step == QLatin1String("file")) {
      QVERIFY(window_->OpenEditableFile(writeFile(QStringLiteral("sub/a.php"), "<?php\n")));
    }
    // Needs the "file" step before it, which creates the folder "sub" and opens a file in it.
    if (step == QLatin1String("folder removed")) {
      QVERIFY(QDir(path(QStringLiteral("sub"))).removeRecursively());
    }
  }
  // The folder check runs at the next update, as it would after any input.
  window_->ScheduleActionUpdate();
  // The states are worked out after control returns to the event loop, so the whole list is polled
  // until it matches or the time is up.
  QTRY_COMPARE(enabledActions(), inCommandOrder(enabled));
  QVERIFY(messages_->shown.isEmpty());
}

void TestDocumentCommands::statusBarShowsTheActiveEditor() {
  QTRY_COMPARE(statusTexts(), (QStringList{"Ready", "", "", ""}));
  action("actFileNew")->trigger();
  // The caret text pads the line to four places and the column to three, and ends with a blank.
  // Both count from 1, and "-" stands for an unmodified document.
  QTRY_COMPARE(statusTexts(), (QStringList{"Ready", "   1:  1 ", "-", "Insert"}));
  focusEditor();
  // QTest::keyClicks takes ASCII only: send the key events with their text.
  for (const QString& character : {QStringLiteral("ä"), QStringLiteral("b")}) {
    QTest::sendKeyEvent(QTest::Click, editor()->SynEditor(), Qt::Key_unknown, character,
                        Qt::NoModifier);
  }
  // The column counts characters, not bytes: "ä" takes two bytes in UTF-8, yet after "ä" and "b"
  // the caret is at column 3, not 4.
  QTRY_COMPARE(statusTexts(), (QStringList{"Ready", "   1:  3 ", "Modified", "Insert"}));
  QTest::keyClick(editor()->SynEditor(), Qt::Key_Insert);
  QTRY_COMPARE(statusTexts(), (QStringList{"Ready", "   1:  3 ", "Modified", "Overwrite"}));
  // The document is modified, so closing it asks a question. The answer must be queued before the
  // trigger, because the question comes up during that call.
  messages_->answers << QMessageBox::No;
  action("actFileClose")->trigger();
  QTRY_COMPARE(statusTexts(), (QStringList{"Ready", "", "", ""}));
}

// The rows fix what separates words: comma, blank, parentheses, line break and tab do, while an
// apostrophe and an at sign do not. So "it's me@home" has two words and "a,b c" has three.
void TestDocumentCommands::countWord_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  QTest::newRow("comma and blank") << "a,b c"
                                   << "Number of words: 3";
  QTest::newRow("parentheses") << "one(two)"
                               << "Number of words: 2";
  QTest::newRow("two lines") << "one\ntwo"
                             << "Number of words: 2";
  QTest::newRow("tab") << "one\ttwo"
                       << "Number of words: 2";
  QTest::newRow("apostrophe and at sign") << "it's me@home"
                                          << "Number of words: 2";
}

void TestDocumentCommands::countWord() {
  QFETCH(QString, text);
  QFETCH(QString, message);
  action("actFileNew")->trigger();
  editor()->SetText(text);
  editor()->SelectAll();
  QTRY_VERIFY(action("actSelectionCountWord")->isEnabled());
  action("actSelectionCountWord")->trigger();
  QCOMPARE(messages_->shown, QStringList{message});
  // Counting must leave the document as it was.
  QCOMPARE(editor()->Text(), text);
}

void TestDocumentCommands::selectionCommands_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("expected");
  // Only ASCII letters change case. In "grüße" the g, r and e are raised and "ü" and "ß" stay,
  // which gives "GRüßE"; the next rows show the same for "Ä", "ä" and "Ö".
  QTest::newRow("upper case") << "actSelectionToUppercase"
                              << "grüße, world àb"
                              << "GRüßE, WORLD àB";
  QTest::newRow("lower case") << "actSelectionToLowerCase"
                              << "ÄBC Def"
                              << "Äbc def";
  // The first letter after a blank or a hyphen is raised and the rest of the word is kept, so
  // "iPHONE" becomes "IPHONE" and not "Iphone". In "3d" the word begins with a digit, so the "d"
  // stays small.
  QTest::newRow("capitalize") << "actSelectionCapitalize"
                              << "hello world-wide web, 3d iPHONE"
                              << "Hello World-Wide Web, 3d IPHONE";
  QTest::newRow("invert case") << "actSelectionInvertCase"
                               << "Hello 123 äÖ"
                               << "hELLO 123 äÖ";
  // Blanks and tabs before a line break go, also when they are mixed as in "b \t"; the line breaks
  // themselves stay.
  QTest::newRow("trim") << "actSelectionTrimTrailingSpace"
                        << "ä  \nb \t\nc"
                        << "ä\nb\nc";
  // One indent is five blanks.
  QTest::newRow("add indent") << "actSelectionAddIndents"
                              << "ä\nb"
                              << "     ä\n     b";
  // At most one indent is taken from a line, and a line with less loses what it has: the first
  // loses five blanks, the second its two.
  QTest::newRow("remove indent") << "actSelectionRemoveIndent"
                                 << "     ä\n  b"
                                 << "ä\nb";
}

void TestDocumentCommands::selectionCommands() {
  QFETCH(QString, command);
  QFETCH(QString, text);
  QFETCH(QString, expected);
  action("actFileNew")->trigger();
  editor()->SetText(text);
  editor()->SelectAll();
  QAction* const commandAction = window_->action(command);
  QTRY_VERIFY(commandAction->isEnabled());
  commandAction->trigger();
  QCOMPARE(editor()->Text(), expected);
  // The selection survives the command, so another one can be applied to the same text.
  QVERIFY(editor()->HasSelection());
  QVERIFY(editor()->IsModified());
  // One undo step must bring back the whole text, even where the command changed several lines.
  editor()->Undo();
  QCOMPARE(editor()->Text(), text);
}

void TestDocumentCommands::indentShortcutsBeatTheEditorsKeys() {
  // QScintilla's own map has Ctrl+Shift+U as "upper case"; here it must remove indent.
  action("actFileNew")->trigger();
  editor()->SetText(QStringLiteral("  abc\n  def"));
  focusEditor();
  editor()->SelectAll();
  // The shortcut of a disabled action does not fire, and the key would then be left to the editor.
  // The wait makes sure that the action is what gets tested.
  QTRY_VERIFY(action("actSelectionRemoveIndent")->isEnabled());
  QTest::keyClick(editor()->SynEditor(), Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(editor()->Text(), QStringLiteral("abc\ndef"));
  // Works without selecting again because the first command kept the selection. Five blanks come
  // back where two were taken, since the indent has a fixed width.
  QTest::keyClick(editor()->SynEditor(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(editor()->Text(), QStringLiteral("     abc\n     def"));
}

void TestDocumentCommands::bookmarkCommands() {
  action("actFileNew")->trigger();
  editor()->SynEditor()->setCursorPosition(3, 0);
  QTRY_VERIFY(action("actSearchToggleBookmark")->isEnabled());
  QVERIFY(!action("actSearchNextBookmark")->isEnabled());
  action("actSearchToggleBookmark")->trigger();
  QCOMPARE(editor()->Bookmarks().Line(0), 4);
  QTRY_VERIFY(action("actSearchNextBookmark")->isEnabled());
  // The caret leaves the bookmarked line, so that the jump can be seen.
  editor()->SynEditor()->setCursorPosition(0, 0);
  action("actSearchNextBookmark")->trigger();
  QCOMPARE(editor()->CaretPos().y(), 4);
  editor()->SynEditor()->setCursorPosition(0, 0);
  action("actSearchPreviousBookmark")->trigger();
  QCOMPARE(editor()->CaretPos().y(), 4);
  action("actSearchClearBookmarks")->trigger();
  QCOMPARE(editor()->Bookmarks().Count(), 0);
  QTRY_VERIFY(!action("actSearchNextBookmark")->isEnabled());
  // No wait is needed for these two: the update awaited on the line before has set them as well.
  QVERIFY(!action("actSearchPreviousBookmark")->isEnabled());
  QVERIFY(!action("actSearchClearBookmarks")->isEnabled());

  // The toolbar button offers the bookmark menu of the active editor.
  editor()->Bookmarks().Toggle(2);
  // The menu must open without blocking: a menu that held the click until it closed would keep the
  // test from getting to the next line.
  QTest::mouseClick(window_->controls().plfastbar->btnbookmarks, Qt::LeftButton);
  QTRY_VERIFY(editor()->Bookmarks().Menu()->isVisible());
  editor()->Bookmarks().Menu()->close();
}

// Column mode belongs to the editor, while there is one action for all of them; its check mark has
// to be brought in line when the tab changes.
void TestDocumentCommands::columnModeCheckFollowsTheActiveTab() {
  QAction* columnMode = action("actSelectionColumnMode");
  QTRY_VERIFY(!columnMode->isEnabled());
  action("actFileNew")->trigger();
  action("actFileNew")->trigger();
  QTRY_VERIFY(columnMode->isEnabled());
  QVERIFY(!columnMode->isChecked());
  // The second document is the active one, so the mode is switched on in tab 1 only. The editor
  // changes at once and the check mark is polled.
  columnMode->trigger();
  QVERIFY(editor()->ColumnMode());
  QTRY_VERIFY(columnMode->isChecked());
  QTabWidget* tabs = window_->controls().pcmain;
  tabs->setCurrentIndex(0);
  QVERIFY(!editor()->ColumnMode());
  QTRY_VERIFY(!columnMode->isChecked());
  // Tab 1 has kept its mode while the other tab was shown.
  tabs->setCurrentIndex(1);
  QTRY_VERIFY(columnMode->isChecked());
  columnMode->trigger();
  QVERIFY(!editor()->ColumnMode());
  QTRY_VERIFY(!columnMode->isChecked());
}

void TestDocumentCommands::checkGotoLine_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("line");  // -100 for a refusal
  QTest::addColumn<QString>("message");
  QTest::newRow("last line") << "10" << 10 << "";
  QTest::newRow("zero") << "0" << 0 << "";
  // There is an upper limit but no lower one: zero and negative numbers are accepted here, and
  // what they do is left to the command (see gotoLineCommand).
  QTest::newRow("negative passes") << "-3" << -3 << "";
  QTest::newRow("above the count") << "11" << -100 << "The line number must not be more than 10.";
  QTest::newRow("letters") << "abc" << -100 << "Invalid line number!";
  QTest::newRow("empty") << "" << -100 << "Invalid line number!";
  QTest::newRow("decimal point") << "2.5" << -100 << "Invalid line number!";
}

void TestDocumentCommands::checkGotoLine() {
  QFETCH(QString, text);
  QFETCH(int, line);
  QFETCH(QString, message);
  const TGotoCheck check = CheckGotoLine(text, 10);
  // A refusal is an empty optional together with a message; an accepted line comes with an empty
  // message. The value is read only when there is one.
  QCOMPARE(check.line.has_value(), line != -100);
  if (check.line) QCOMPARE(*check.line, line);
  QCOMPARE(check.message, message);
}

void TestDocumentCommands::gotoDialogButton1_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QStringList>("shown");
  QTest::newRow("zero") << "0" << true << QStringList{};
  QTest::newRow("last line") << "10" << true << QStringList{};
  QTest::newRow("above the count")
      << "11" << false << QStringList{"The line number must not be more than 10."};
  QTest::newRow("letters") << "x1" << false << QStringList{"Invalid line number!"};
}

void TestDocumentCommands::gotoDialogButton1() {
  QFETCH(QString, text);
  QFETCH(bool, accepted);
  QFETCH(QStringList, shown);
  // The 10 is the largest line number accepted, as the rows for 10 and 11 show. The dialog is
  // shown rather than executed, so the test keeps control and can click the button itself.
  Tfgoto dialog(10, 0);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Go to Line"));
  QCOMPARE(dialog.edtline->text(), QStringLiteral("0"));
  dialog.edtline->setText(text);
  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  QCOMPARE(messages_->shown, shown);
  QCOMPARE(dialog.isVisible(), !accepted);
  // A dialog that is still open has the result Rejected, because that is the initial value; the
  // visibility check before this one tells it from a cancelled dialog.
  QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
  if (accepted) QCOMPARE(dialog.Line(), text.toInt());
}

void TestDocumentCommands::gotoLineCommand_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("line");
  QTest::addColumn<bool>("stayedOpen");
  QTest::newRow("last line") << "10" << 10 << false;
  QTest::newRow("zero moves nothing") << "0" << 4 << false;
  QTest::newRow("negative stays inside") << "-2" << 1 << false;
  QTest::newRow("refused, then cancelled") << "11" << 4 << true;
}

void TestDocumentCommands::gotoLineCommand() {
  QFETCH(QString, text);
  QFETCH(int, line);
  QFETCH(bool, stayedOpen);
  QStringList lines;
  // The lines are joined without a line break at the end. With one the editor would count an
  // eleventh, empty line, and the row that expects 11 to be refused would fail.
  for (int i = 1; i <= 10; ++i) lines << QStringLiteral("line %1").arg(i);
  QVERIFY(
      window_->OpenEditableFile(writeFile(QStringLiteral("ten.php"), lines.join('\n').toUtf8())));
  editor()->SynEditor()->setCursorPosition(3, 2);
  QTRY_VERIFY(action("actSearchGotoLine")->isEnabled());
  bool wasOpen = false;
  QString initialText;
  // Queued before the trigger, which returns only when the dialog has been closed.
  answerGotoDialog(text, &wasOpen, &initialText);
  action("actSearchGotoLine")->trigger();
  // Also fails when no dialog came up, because the text is then still empty.
  QCOMPARE(initialText, QStringLiteral("0"));
  QCOMPARE(wasOpen, stayedOpen);
  QCOMPARE(editor()->CaretPos().y(), line);
  // A jump puts the caret in the first column. Where the line is still 4 the column is not
  // checked, as the caret was placed inside the line.
  if (line != 4) QCOMPARE(editor()->CaretPos().x(), 1);
}

void TestDocumentCommands::gotoDirectoryOpensTheFolder() {
  action("actFileNew")->trigger();
  QTRY_VERIFY(action("actSearchGotoLine")->isEnabled());
  // Read without waiting: the update that enabled actSearchGotoLine has run, and a document
  // without a file has no folder.
  QVERIFY(!action("actSearchGotoDir")->isEnabled());
  const QString file = writeFile(QStringLiteral("some folder/a.php"), "<?php");
  QVERIFY(window_->OpenEditableFile(file));
  QTRY_VERIFY(action("actSearchGotoDir")->isEnabled());
  action("actSearchGotoDir")->trigger();
  // The desktop object records the address instead of opening it. The blank in the folder name has
  // to survive the way through the URL.
  QCOMPARE(desktop_->opened, QList<QUrl>{QUrl::fromLocalFile(path(QStringLiteral("some folder")))});
}

void TestDocumentCommands::titleNamesFileProjectAndProduct() {
  const QString product = QStringLiteral("Talvenix for PHP");
  // Reads the caption anew at each call; the caption must change together with the document, so it
  // is compared without polling.
  const auto title = [this] { return window_->windowTitle(); };
  QCOMPARE(title(), product);
  const QString a = writeFile(QStringLiteral("a.php"), "a");
  QVERIFY(window_->OpenEditableFile(a));
  QCOMPARE(title(), QStringLiteral("a.php — ") + product);
  action("actFileNew")->trigger();
  QCOMPARE(title(), QStringLiteral("Untitled1.php — ") + product);
  window_->controls().pcmain->setCurrentIndex(0);
  QCOMPARE(title(), QStringLiteral("a.php — ") + product);

  // Typing marks the document modified, saving takes the mark away.
  focusEditor();
  // The caret of a file just opened is at its start, which is why the saved bytes are "xa" and not
  // "ax".
  QTest::keyClicks(editor()->SynEditor(), QStringLiteral("x"));
  QCOMPARE(title(), QStringLiteral("*a.php — ") + product);
  // Ctrl+S reaches the command only while its action is enabled, and that follows the typing with
  // a delay.
  QTRY_VERIFY(action("actFileSave")->isEnabled());
  QTest::keyClick(editor()->SynEditor(), Qt::Key_S, Qt::ControlModifier);
  // The Save command returns at once; the file is written on a worker.
  QTRY_VERIFY_WITH_TIMEOUT(!files()->IsSaving(), 30000);
  QCOMPARE(ReadBytes(a), QByteArray("xa"));
  QCOMPARE(title(), QStringLiteral("a.php — ") + product);

  // Saving a new document names it: Ctrl+S in the editor asks for the name.
  window_->controls().pcmain->setCurrentIndex(1);
  focusEditor();
  QTest::keyClicks(editor()->SynEditor(), QStringLiteral("y"));
  QCOMPARE(title(), QStringLiteral("*Untitled1.php — ") + product);
  const QString saved = path(QStringLiteral("saved.php"));
  // Queued before the key is pressed: a document without a file cannot be saved until the dialog
  // has given a name.
  dialogs_->saveAnswers << TFileDialogs::TSaveChoice{saved, 2};
  QTRY_VERIFY(action("actFileSave")->isEnabled());
  QTest::keyClick(editor()->SynEditor(), Qt::Key_S, Qt::ControlModifier);
  QTRY_VERIFY_WITH_TIMEOUT(!files()->IsSaving(), 30000);
  QCOMPARE(files()->ActiveFileName(), saved);
  QCOMPARE(title(), QStringLiteral("saved.php — ") + product);

  // An open project stands between the file and the product.
  messages_->answers << QMessageBox::Yes;  // the open documents are closed
  // The test has not written this file. The project opens all the same, and the caption shows its
  // name without the folder and the extension.
  dialogs_->openAnswers << path(QStringLiteral("shop.prj"));
  action("actProjectOpen")->trigger();
  QCOMPARE(title(), QStringLiteral("shop — ") + product);
  QVERIFY(window_->OpenEditableFile(a));
  QCOMPARE(title(), QStringLiteral("a.php — shop — ") + product);
  QTRY_VERIFY(action("actFileClose")->isEnabled());
  action("actFileClose")->trigger();
  QCOMPARE(title(), QStringLiteral("shop — ") + product);
  QTRY_VERIFY(action("actProjectClose")->isEnabled());
  action("actProjectClose")->trigger();
  QCOMPARE(title(), product);
}

void TestDocumentCommands::openCommandUsesTheExtensionFilter() {
  // The name ends in capitals while the message below names ".png": the case of the extension
  // plays no part in the filter.
  const QString image = writeFile(QStringLiteral("logo.PNG"), "png");
  const QString page = writeFile(QStringLiteral("page.php"), "<?php");
  // The answers are used up one for each opening of the dialog: a refused file, an accepted one
  // and an empty name, which adds no document.
  dialogs_->openAnswers << image << page << QString();
  action("actFileOpen")->trigger();
  QCOMPARE(messages_->shown,
           QStringList{"logo.PNG cannot be opened in the editor: .png files are not in the list of "
                       "editable extensions (Options, File Extensions)."});
  QVERIFY(files()->Documents().isEmpty());
  action("actFileOpen")->trigger();
  QCOMPARE(files()->ActiveFileName(), page);
  action("actFileOpen")->trigger();
  QCOMPARE(dialogs_->openCount, 3);
  QCOMPARE(files()->Documents().size(), 1);
}

void TestDocumentCommands::everyWayOfOpeningRefusesAFifo_data() {
  QTest::addColumn<QString>("way");
  QTest::newRow("open dialog") << "dialog";
  QTest::newRow("dropped or named on the command line") << "dropped";
  QTest::newRow("Find in Files hit") << "hit";
  QTest::newRow("debug break") << "break";
}

void TestDocumentCommands::everyWayOfOpeningRefusesAFifo() {
  QFETCH(QString, way);
  const QString pipe = path(QStringLiteral("pipe.php"));
  // Opening a FIFO for reading blocks until a writer comes, which would freeze the window. The
  // watch tells at the end whether a reader has turned up.
  const TFifoWatch fifo(pipe);
  QVERIFY(fifo.IsValid());
  if (way == QLatin1String("dialog")) {
    dialogs_->openAnswers << pipe;
    action("actFileOpen")->trigger();
  } else if (way == QLatin1String("dropped")) {
    window_->OpenDroppedFiles({pipe});
  } else if (way == QLatin1String("hit")) {
    window_->ShowFindHit(TFindHit{pipe, 1, QStringLiteral("foo"), 0, 3});
  } else {
    // The remaining way, "break": the debugger asks for the file in which the script has stopped.
    window_->DebugCommands()->Editors()->ShowExecutionPoint(pipe);
  }
  // The four ways must give the same single message, which names the pipe and the reason.
  QCOMPARE(
      messages_->shown,
      QStringList{QStringLiteral("Cannot read %1: it is a named pipe (FIFO), not a regular file")
                      .arg(pipe)});
  QVERIFY(files()->Documents().isEmpty());
  // The refusal has to come from looking at the kind of file, not from trying to open it.
  QCOMPARE(fifo.Readers(), 0);
}

void TestDocumentCommands::recentFilesMenuShowsTheListOfStartUp() {
  // An ampersand in a path stays one, rather than turning into a mnemonic.
  const QString kept = writeFile(QStringLiteral("kept&more.php"), "kept");
  const QString later = writeFile(QStringLiteral("later.php"), "later");
  const QString other = writeFile(QStringLiteral("other.php"), "other");
  // The list is written while there is no window, since the menu takes its entries when a window
  // starts.
  window_.reset();
  QVERIFY(WriteTextLines(GetConfigDir() + QStringLiteral("recently.txt"),
                         {kept, path(QStringLiteral("gone.php")), later}));
  newWindow();
  QMenu* menu = window_->controls().mnuRecentFiles;
  const auto entries = [menu] {
    QStringList texts;
    // What the menu shows: mnemonic marks taken out, as a user sees the entry.
    for (QAction* entry : menu->actions()) texts << entry->iconText();
    return texts;
  };
  // "gone.php" was listed but does not exist, so the menu leaves it out; the other two keep their
  // order.
  QCOMPARE(entries(), (QStringList{kept, later}));
  // Opening files during the run leaves the menu as it was.
  QVERIFY(window_->OpenEditableFile(other));
  QCOMPARE(entries(), (QStringList{kept, later}));

  menu->actions().first()->trigger();
  QCOMPARE(files()->ActiveFileName(), kept);
  QCOMPARE(window_->windowTitle(), MainWindowTitle(kept, false, QString()));
  // The file disappears after the menu was built, so its entry is still there. Choosing it must
  // give a message and no document.
  QVERIFY(QFile::remove(later));
  menu->actions().last()->trigger();
  QCOMPARE(messages_->shown, QStringList{later + QStringLiteral(" not found")});
  // "other.php" from before and "kept&more.php"; the missing file has added nothing.
  QCOMPARE(files()->Documents().size(), 2);
}

void TestDocumentCommands::closeAllOthersEntry() {
  QAction* entry = window_->controls().mmCloseAllOthers;
  action("actFileNew")->trigger();
  // With a single document there are no others to close.
  QTRY_VERIFY(!entry->isEnabled());
  action("actFileNew")->trigger();
  action("actFileNew")->trigger();
  // The tab in the middle is chosen, so documents on both sides of it have to go. All three are
  // unmodified, so no question needs an answer.
  window_->controls().pcmain->setCurrentIndex(1);
  QTRY_VERIFY(entry->isEnabled());
  entry->trigger();
  QCOMPARE(files()->Documents().size(), 1);
  QCOMPARE(files()->ActiveFileName(), QStringLiteral("Untitled2.php"));
  QCOMPARE(window_->windowTitle(), MainWindowTitle(QStringLiteral("Untitled2.php"), false, {}));
  QTRY_VERIFY(!entry->isEnabled());
}

void TestDocumentCommands::closingTheWindowAsksAboutModifiedDocuments() {
  action("actFileNew")->trigger();
  editor()->SynEditor()->append(QStringLiteral("echo 1;"));
  // Cancel must stop the whole closing: close() returns false, and the window and its document
  // stay.
  messages_->answers << QMessageBox::Cancel;
  QVERIFY(!window_->close());
  QVERIFY(window_->isVisible());
  QCOMPARE(messages_->shown, QStringList{"Save changes to Untitled1.php?"});
  QCOMPARE(files()->Documents().size(), 1);
  messages_->answers << QMessageBox::No;
  QVERIFY(window_->close());
  // The window object is still needed after close(), so it must not delete itself when it closes;
  // window_ owns it.
  QVERIFY(files()->Documents().isEmpty());
}

void TestDocumentCommands::recoveredDocumentsAreOffered_data() {
  QTest::addColumn<int>("answer");
  QTest::newRow("yes opens them") << int(QMessageBox::Yes);
  QTest::newRow("no discards them") << int(QMessageBox::No);
}

// Leaves three documents in one window and checks what the next one offers: a file with unsaved
// text, a new document with text and an untouched one. Two of them are worth a copy.
void TestDocumentCommands::recoveredDocumentsAreOffered() {
  QFETCH(int, answer);
  const QString file = writeFile(QStringLiteral("a.php"), "saved");
  QVERIFY(window_->OpenEditableFile(file));
  editor()->SynEditor()->append(QStringLiteral(" unsaved"));
  action("actFileNew")->trigger();
  editor()->ReplaceAllText(QStringLiteral("draft"));
  action("actFileNew")->trigger();  // unmodified: nothing to keep
  QCOMPARE(files()->WriteRecoveryCopies(), 2);
  // Destroyed without close(), so nobody is asked about the changes and the copies stay for the
  // next window.
  window_.reset();
  // The copies are kept apart from the file, which still holds its last saved text.
  QCOMPARE(ReadBytes(file), QByteArray("saved"));

  newWindow();
  messages_->answers << QMessageBox::StandardButton(answer);
  window_->OfferRecoveredDocuments();
  QCOMPARE(messages_->shown.size(), 1);
  QVERIFY2(messages_->shown.first().contains(QStringLiteral("2 document(s)")),
           qPrintable(messages_->shown.first()));
  // The copies are gone after either answer, so the same documents cannot be offered again at the
  // next start.
  QVERIFY(RecoveryCopies().isEmpty());
  if (answer == QMessageBox::Yes) {
    QStringList texts;
    for (const TOpenFileInfo& document : files()->Documents()) {
      // Recovered text is in no file of the user yet, so the document has to count as modified;
      // otherwise it could be closed without a question.
      QVERIFY(document.Editor->IsModified());
      texts << document.FileName + QLatin1Char('=') + document.Editor->Text();
    }
    // The documents come back in the order in which they were open and under their old names, the
    // new one as "Untitled1.php". The untouched third document is absent.
    QCOMPARE(texts, (QStringList{file + QStringLiteral("=saved unsaved"), "Untitled1.php=draft"}));
    // The document recovered last is the active one, and the caption marks it as modified.
    QCOMPARE(window_->windowTitle(), MainWindowTitle(QStringLiteral("Untitled1.php"), true, {}));
  } else {
    QVERIFY(files()->Documents().isEmpty());
  }
  // Offered once only.
  window_->OfferRecoveredDocuments();
  QCOMPARE(messages_->shown.size(), 1);
}

// Creates the QApplication that widgets need. The class with Q_OBJECT is defined in this source
// file, so the moc output has to be included after it.
QTEST_MAIN(TestDocumentCommands)
#include "tst_document_commands.moc"
