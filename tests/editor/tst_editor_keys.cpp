/*
 * Drives the main window through simulated key presses and checks what they do to the text, the
 * tabs and the files on disk, then checks the key assignments themselves. Each test gets a window
 * of its own from init() and puts a real file into it through openFile(). Command keys go in
 * through press(), which lets the commands refresh before it sends anything. The checks on
 * shortcuts and mnemonics collect their finds in a string list and compare the joined text with an
 * empty one, so that a failure names the offending entries.
 */
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "app/main_window.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "project/project_tree_commands.h"
#include "support/file_bytes.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

namespace {

// A mixed page: HTML around CSS, JavaScript and PHP.
const char kMixedPage[] =
    "<html>\n"
    "<head>\n"
    "<style>\n"
    "  body { color: red; }\n"
    "</style>\n"
    "<script>\n"
    "  var x = 1;\n"
    "</script>\n"
    "</head>\n"
    "<?php\n"
    "  $a = 1;\n"
    "?>\n"
    "<p>Hi</p>\n";

// The entries of `menu` and of the menus below it, each menu by itself, with the menu's title.
void CollectMenus(QMenu* menu, QList<QMenu*>& menus) {
  // The menu goes in before its submenus, so the list runs in the order of a depth-first walk.
  // `menu` must not be null: it is dereferenced for its actions right away.
  menus << menu;
  for (QAction* entry : menu->actions()) {
    if (entry->menu()) CollectMenus(entry->menu(), menus);
  }
}

// Turns the letter after the ampersand into a key: "&File" gives "Alt+F". A text without such a
// letter gives an empty string, which the callers read as "no mnemonic".
QString Mnemonic(const QString& text) {
  return QKeySequence::mnemonic(text).toString(QKeySequence::PortableText);
}

}  // namespace

// The keys of the main window's commands, pressed in a real editor, and the keyboard access of
// its menus.
class TestEditorKeys : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void keysEditTheText_data();
  void keysEditTheText();
  void commentFollowsTheLanguageOfTheLine_data();
  void commentFollowsTheLanguageOfTheLine();
  void commentKeepsASelectionOverItsLines();
  void ctrlWClosesTheTab();
  void saveKeys();
  void noTwoCommandsShareAKey();
  void theEditorGivesUpEveryCommandKey();
  void menusHaveMnemonicsOfTheirOwn();

 private:
  QAction* action(const char* name) const { return window_->action(QLatin1String(name)); }
  // Asked for anew at each use, because the active editor changes whenever a test opens or closes
  // a tab.
  Tfeditor* editor() const { return window_->FileManager()->ActiveEditor(); }
  // Opens `text` as the file `name` and gives its editor the keyboard.
  void openFile(const QString& name, const QByteArray& text);
  // Presses `key` (a QKeyCombination's int) in the editor once the commands have been brought
  // up to date.
  void press(int key);

  // Members are destroyed in reverse order, so even without cleanup() the window would go first
  // and the directory with its files last.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TScriptedMessages> messages_;
  std::unique_ptr<TScriptedFileDialogs> dialogs_;
  std::unique_ptr<Tfmain> window_;
};

void TestEditorKeys::init() {
  // The configuration directory and the scripted messages and dialogs are set up before the window
  // is built, so they are in place for whatever the window does from its constructor on.
  FreshConfigDir();
  dir_ = std::make_unique<QTemporaryDir>();
  messages_ = std::make_unique<TScriptedMessages>();
  dialogs_ = std::make_unique<TScriptedFileDialogs>();
  window_ = std::make_unique<Tfmain>();
  window_->resize(1000, 700);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->activateWindow();
  // Shortcuts and keyboard focus depend on the active window, so no test starts before the window
  // system has made this one active.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void TestEditorKeys::cleanup() {
  // Tests leave typed text behind. Clearing the flag means no editor counts as modified when the
  // window is destroyed.
  for (Tfeditor* each : window_->findChildren<Tfeditor*>()) each->SetModified(false);
  // The window goes first, while the scripted dialogs and messages and the directory of its open
  // files still exist.
  window_.reset();
  dialogs_.reset();
  messages_.reset();
  dir_.reset();
}

void TestEditorKeys::openFile(const QString& name, const QByteArray& text) {
  const QString path = dir_->filePath(name);
  QVERIFY(WriteBytes(path, text));
  QVERIFY(window_->OpenEditableFile(path));
  editor()->SynEditor()->setFocus();
  // Focus may arrive only after some events have been handled, so this polls instead of checking
  // once.
  QTRY_VERIFY(editor()->SynEditor()->hasFocus());
}

void TestEditorKeys::press(int key) {
  // The update is only scheduled here; the zero wait below runs the event loop so that it can take
  // place. Without the pair the key could meet a command still disabled from an earlier state, and
  // Qt does not trigger a disabled action by its shortcut.
  window_->ScheduleActionUpdate();
  QTest::qWait(0);
  // Splits the int back into key and modifiers: the value made from Qt::ControlModifier |
  // Qt::Key_D becomes Key_D with ControlModifier, the two arguments keyClick() takes.
  const QKeyCombination combination = QKeyCombination::fromCombined(key);
  QTest::keyClick(editor()->SynEditor(), combination.key(), combination.keyboardModifiers());
}

void TestEditorKeys::keysEditTheText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("anchor");  // byte positions; anchor == caret: no selection
  QTest::addColumn<int>("caret");
  QTest::addColumn<QString>("keys");  // typed first, as with QTest::keyClicks
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("expected");
  // The "key" column is a plain int, so each combination is flattened with toCombined(); press()
  // takes it apart again.
  const auto ctrl = [](Qt::Key key) { return (Qt::ControlModifier | key).toCombined(); };
  const int ctrlShiftZ = (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z).toCombined();

  QTest::newRow("Ctrl+D duplicates the line") << "a\nb\n"
                                              << 0 << 0 << "" << ctrl(Qt::Key_D) << "a\na\nb\n";
  // "a" and its line break fill bytes 0 and 1, so 2 to 3 selects just the "b" of "bc". The copy
  // lands right behind it, which gives "bbc" and not a second line.
  QTest::newRow("Ctrl+D duplicates the selection") << "a\nbc\n"
                                                   << 2 << 3 << "" << ctrl(Qt::Key_D) << "a\nbbc\n";
  // "<?php" and its break take six bytes, so position 8 lies within the second line, behind "$a".
  // The caret need not be at the line's start.
  QTest::newRow("Ctrl+/ comments the line")
      << "<?php\n$a = 1;\n"
      << 8 << 8 << "" << ctrl(Qt::Key_Slash) << "<?php\n// $a = 1;\n";
  QTest::newRow("Ctrl+/ twice gives it back")
      << "<?php\n// $a = 1;\n"
      << 8 << 8 << "" << ctrl(Qt::Key_Slash) << "<?php\n$a = 1;\n";
  // Both redo rows start from an empty text: "ab" is typed and undone by the test body, so the key
  // has to bring back both letters in one step.
  QTest::newRow("Ctrl+Y redoes") << "" << 0 << 0 << "ab" << ctrl(Qt::Key_Y) << "ab";
  QTest::newRow("Ctrl+Shift+Z redoes") << "" << 0 << 0 << "ab" << ctrlShiftZ << "ab";
}

void TestEditorKeys::keysEditTheText() {
  QFETCH(QString, text);
  QFETCH(int, anchor);
  QFETCH(int, caret);
  QFETCH(QString, keys);
  QFETCH(int, key);
  QFETCH(QString, expected);
  // Every row is opened as PHP, which is what makes "//" the expected comment sign of the Ctrl+/
  // rows.
  openFile(QStringLiteral("page.php"), text.toUtf8());
  QsciScintilla* sci = editor()->SynEditor();
  // Sent as a raw message because the rows give byte positions, while QsciScintilla's own
  // setSelection() takes lines and indexes.
  sci->SendScintilla(QsciScintilla::SCI_SETSEL, anchor, caret);
  if (!keys.isEmpty()) {
    // Typed, then undone: the redo keys bring it back.
    QTest::keyClicks(sci, keys);
    editor()->Undo();
    // Proves that a single undo took back the whole typed run; otherwise the redo below would have
    // less to restore than the row expects.
    QCOMPARE(editor()->Text(), text);
  }
  press(key);
  QCOMPARE(editor()->Text(), expected);
  // None of these keys may bring up a message.
  QCOMPARE(messages_->shown, QStringList{});
}

void TestEditorKeys::commentFollowsTheLanguageOfTheLine_data() {
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("line");  // from 0
  QTest::addColumn<QString>("expected");
  QTest::newRow("css inside <style>")
      << "page.php" << QByteArray(kMixedPage) << 3 << "  /* body { color: red; } */";
  QTest::newRow("javascript inside <script>")
      << "page.php" << QByteArray(kMixedPage) << 6 << "  // var x = 1;";
  QTest::newRow("php") << "page.php" << QByteArray(kMixedPage) << 10 << "  // $a = 1;";
  QTest::newRow("html around them")
      << "page.php" << QByteArray(kMixedPage) << 12 << "<!-- <p>Hi</p> -->";
  // The tag's own line opens the CSS part but still belongs to the HTML around it, hence the HTML
  // signs although the next line would get CSS ones.
  QTest::newRow("the <style> tag is html")
      << "page.php" << QByteArray(kMixedPage) << 2 << "<!-- <style> -->";
  QTest::newRow("html page") << "page.html" << QByteArray(kMixedPage) << 6 << "  // var x = 1;";
  QTest::newRow("javascript file")
      << "app.js" << QByteArray("let a = 1;\n") << 0 << "// let a = 1;";
  QTest::newRow("css file") << "site.css" << QByteArray("a { top: 0 }\n") << 0
                            << "/* a { top: 0 } */";
  QTest::newRow("text file: nothing")
      << "notes.txt" << QByteArray("just text\n") << 0 << "just text";
}

void TestEditorKeys::commentFollowsTheLanguageOfTheLine() {
  QFETCH(QString, fileName);
  QFETCH(QByteArray, text);
  QFETCH(int, line);
  QFETCH(QString, expected);
  openFile(fileName, text);
  // Column 3 lies inside the text of every row's line, past any indentation. The language is thus
  // asked for at a place within the line and not at its edge.
  editor()->SynEditor()->setCursorPosition(line, 3);
  press((Qt::ControlModifier | Qt::Key_Slash).toCombined());
  // setCursorPosition() counts lines from 0 and LineText() from 1.
  QCOMPARE(editor()->LineText(line + 1), expected);
  // The other lines stay as they were.
  QCOMPARE(editor()->LineCount(), QString::fromUtf8(text).count(u'\n') + 1);
}

void TestEditorKeys::commentKeepsASelectionOverItsLines() {
  openFile(QStringLiteral("page.php"), "<?php\n  $a = 1;\n  $b = 2;\n$c = 3;\n");
  QsciScintilla* sci = editor()->SynEditor();
  // From inside line 1 to the start of line 3: lines 1 and 2.
  sci->setSelection(1, 4, 3, 0);
  press((Qt::ControlModifier | Qt::Key_Slash).toCombined());
  QCOMPARE(editor()->Text(), QStringLiteral("<?php\n  // $a = 1;\n  // $b = 2;\n$c = 3;\n"));
  QCOMPARE(editor()->SelectedText(), QStringLiteral("  // $a = 1;\n  // $b = 2;\n"));
  // One undo step takes it all back.
  editor()->Undo();
  QCOMPARE(editor()->Text(), QStringLiteral("<?php\n  $a = 1;\n  $b = 2;\n$c = 3;\n"));
}

void TestEditorKeys::ctrlWClosesTheTab() {
  openFile(QStringLiteral("a.php"), "a");
  openFile(QStringLiteral("b.php"), "b");
  // Both files have a tab of their own, with b.php, opened last, as the active one that the key
  // closes.
  QCOMPARE(window_->controls().pcmain->count(), 2);
  press((Qt::ControlModifier | Qt::Key_W).toCombined());
  QCOMPARE(window_->controls().pcmain->count(), 1);
  // The neighbour takes over as the active file once its tab is the only one left.
  QCOMPARE(QFileInfo(window_->FileManager()->ActiveFileName()).fileName(), QStringLiteral("a.php"));
  QCOMPARE(messages_->shown, QStringList{});
}

// Edits two files, writes both with one key, then saves the active one under a new name. Nothing
// may be read from disk before IsSaving() has turned false.
void TestEditorKeys::saveKeys() {
  openFile(QStringLiteral("a.php"), "a");
  QTest::keyClicks(editor()->SynEditor(), QStringLiteral("x"));
  openFile(QStringLiteral("b.php"), "b");
  QTest::keyClicks(editor()->SynEditor(), QStringLiteral("y"));
  press((Qt::ControlModifier | Qt::AltModifier | Qt::Key_S).toCombined());
  // The Save commands return at once; the files are written on a worker.
  QTRY_VERIFY_WITH_TIMEOUT(!window_->FileManager()->IsSaving(), 30000);
  // The caret of a freshly opened file is at the start, so the typed letter comes before the text.
  // a.php is written although b.php is the active tab.
  QCOMPARE(ReadBytes(dir_->filePath(QStringLiteral("a.php"))), QByteArray("xa"));
  QCOMPARE(ReadBytes(dir_->filePath(QStringLiteral("b.php"))), QByteArray("yb"));

  const QString copy = dir_->filePath(QStringLiteral("copy.php"));
  // The answer is queued before the key is pressed, so that it is there when the save dialog is
  // asked for.
  dialogs_->saveAnswers << TFileDialogs::TSaveChoice{copy, 0};
  press((Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_S).toCombined());
  QTRY_VERIFY_WITH_TIMEOUT(!window_->FileManager()->IsSaving(), 30000);
  // Counts the dialogs of the whole test: the one offer belongs to Ctrl+Shift+S, so Ctrl+Alt+S
  // before it asked for no name.
  QCOMPARE(dialogs_->saveOffers.size(), 1);
  QCOMPARE(ReadBytes(copy), QByteArray("yb"));
  // The tab goes on under the new name.
  QCOMPARE(window_->FileManager()->ActiveFileName(), copy);
}

void TestEditorKeys::noTwoCommandsShareAKey() {
  openFile(QStringLiteral("a.php"), "a");
  // The commands whose keys act in the window: those of the action table, of its menus and
  // tool bar and those added to it or to the editor. A context menu's keys act only while it
  // is open.
  QList<QAction*> commands =
      window_->actions() + editor()->actions() +
      window_->findChildren<QAction*>(QRegularExpression(QStringLiteral("^act")));
  QList<QMenu*> menus;
  for (QAction* entry : window_->menuBar()->actions()) CollectMenus(entry->menu(), menus);
  // Separators and submenu entries come along too; they do no harm, as an action without shortcuts
  // adds nothing to the map.
  for (QMenu* menu : menus) commands += menu->actions();
  for (QToolBar* bar : window_->findChildren<QToolBar*>()) commands += bar->actions();
  // The list holds many actions more than once, since the same one can sit in a menu and on a tool
  // bar. Only a different action with the same key is a clash, so the owners are compared as
  // pointers.
  QHash<QKeySequence, QAction*> owners;
  QStringList clashes;
  for (QAction* command : commands) {
    for (const QKeySequence& key : command->shortcuts()) {
      QAction* owner = owners.value(key);
      if (owner && owner != command) {
        clashes << key.toString() + QStringLiteral(": ") + owner->text() + QStringLiteral(", ") +
                       command->text();
      }
      // The latest command takes the key over, so with three commands on one key the third is
      // reported against the second.
      owners.insert(key, command);
    }
  }
  QCOMPARE(clashes.join(u'\n'), QString());
  // The keys the commands were given.
  QCOMPARE(action("actFileClose")->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
  QCOMPARE(action("actFileSaveAs")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  QCOMPARE(action("actFileSaveAll")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+S")));
  QCOMPARE(action("actEditToggleComment")->shortcut(), QKeySequence(QStringLiteral("Ctrl+/")));
  QCOMPARE(action("actEditDuplicate")->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
  // The menu shows the first of Redo's keys; both work (keysEditTheText).
  QCOMPARE(action("actEditRedo")->shortcuts(),
           (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
}

// Compares the window's shortcuts with QScintilla's own key bindings. A key bound in both places
// would have two takers while the editor has the focus.
void TestEditorKeys::theEditorGivesUpEveryCommandKey() {
  openFile(QStringLiteral("a.php"), "a");
  QsciCommandSet* editorKeys = editor()->SynEditor()->standardCommands();
  QStringList kept;
  for (QAction* command : window_->findChildren<QAction*>()) {
    // findChildren() returns every QAction below the window; only those with an object name
    // beginning with "act" are taken as commands.
    if (!command->objectName().startsWith(QLatin1String("act"))) continue;
    for (const QKeySequence& key : command->shortcuts()) {
      // Esc stays the editor's, to close a parameter hint.
      if (key == QKeySequence(Qt::Key_Escape)) continue;
      // boundTo() takes a single combination and returns null when nothing in the editor uses it.
      // Only the first combination of a sequence is looked up.
      if (QsciCommand* own = editorKeys->boundTo(key[0].toCombined())) {
        kept << key.toString() + QStringLiteral(": ") + own->description();
      }
    }
  }
  QCOMPARE(kept.join(u'\n'), QString());
}

// Letters have to be unique within one menu, not across menus: the menu bar forms one group and
// each collected menu another, with a fresh `taken` list.
void TestEditorKeys::menusHaveMnemonicsOfTheirOwn() {
  QStringList problems;
  QStringList topLevel;
  QList<QMenu*> menus;
  for (QAction* entry : window_->menuBar()->actions()) {
    const QString mnemonic = Mnemonic(entry->text());
    if (mnemonic.isEmpty()) problems << QStringLiteral("no mnemonic: menu ") + entry->text();
    if (topLevel.contains(mnemonic)) problems << QStringLiteral("taken twice: ") + entry->text();
    topLevel << mnemonic;
    CollectMenus(entry->menu(), menus);
  }
  // Guards against a walk that found nothing, which would let the checks below pass without having
  // looked at any entry.
  QVERIFY(menus.size() >= 9);
  // The context menus of the editor tabs and of the project tree.
  menus << window_->controls().pmpc << window_->ProjectTreeCommands()->Menu().pmproject;
  const QList<QMenu*> listsOfPaths = {window_->controls().mnuRecentFiles,
                                      window_->controls().mmRecentProjects};
  for (QMenu* menu : menus) {
    // The entries of these two menus are exempt from the mnemonic rule; the entries that open them
    // are still checked as part of their parent menu.
    if (listsOfPaths.contains(menu)) continue;
    QStringList taken;
    for (QAction* entry : menu->actions()) {
      // Neither a separator nor a hidden entry can be chosen by a letter. Visibility is judged as
      // it stands in a window without any file opened by the test.
      if (entry->isSeparator() || !entry->isVisible()) continue;
      const QString mnemonic = Mnemonic(entry->text());
      const QString where = menu->title() + QStringLiteral(" > ") + entry->text();
      if (mnemonic.isEmpty()) problems << QStringLiteral("no mnemonic: ") + where;
      // An empty mnemonic is already reported above and must not count as a letter taken twice.
      if (!mnemonic.isEmpty() && taken.contains(mnemonic)) {
        problems << QStringLiteral("taken twice: ") + where;
      }
      taken << mnemonic;
    }
  }
  QCOMPARE(problems.join(u'\n'), QString());
}

// Supplies main() with a QApplication. The .moc file has to be included because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestEditorKeys)
#include "tst_editor_keys.moc"
