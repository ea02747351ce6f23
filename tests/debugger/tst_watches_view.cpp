/*
 * Drives the Watches pane over a live script and compares the pane's text dump with what each
 * break should show. init() builds a new session, tree and view for each test; breakAt() then runs
 * the script to a line, step() moves on and waits for the inspector, and typeIntoEditor() works
 * the in-place cell editor. Answers that need a round trip to php are polled with a timeout, while
 * values that come with the break are read at once.
 */
#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "debugger/break_inspector.h"
#include "debugger/ide_debugger.h"
#include "debugger/property_tree.h"
#include "debugger/watches_view.h"
#include "support/file_bytes.h"
#include "support/php_debug_session.h"
#include "support/scripted_messages.h"

namespace {

// Line numbers matter: the tests name them.
const char kScript[] =
    "<?php\n"                                      // 1
    "function twice($n) {\n"                       // 2
    "    $r = $n * 2;\n"                           // 3
    "    return $r;\n"                             // 4
    "}\n"                                          // 5
    "const LIMIT = 10;\n"                          // 6
    "$a = 1;\n"                                    // 7
    "$list = ['k' => 'v', 'n' => [1, [2, 3]]];\n"  // 8
    "echo \"a=$a\\n\";\n"                          // 9  the break
    "$a = 5;\n"                                    // 10
    "$x = twice(4);\n"                             // 11
    "echo \"x=$x\\n\";\n"                          // 12
    "usleep(400000);\n";                           // 13 runs on long enough to grey the values

}  // namespace

// The Watches pane with the real php and Xdebug: the groups of a break, watch expressions and
// their errors, values set in the script, changes marked from one break to the next, the return
// value of a function, values greyed and gone as the script runs on and ends.
class TestWatchesView : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QString why;
    php_ = TDebuggedScript::PhpWithXdebug(&why);
    // A skip in initTestCase skips the whole class, so a machine without php and Xdebug reports no
    // failures.
    if (php_.isEmpty()) QSKIP(qPrintable(why));
    QVERIFY(folder_.isValid());
    script_ = folder_.filePath(QStringLiteral("watches.php"));
    QVERIFY(WriteBytes(script_, kScript));
  }

  // The view is given the grid and the session's inspector, so both are made before it. The grid
  // must be on screen before the tests send it keys.
  void init() {
    session_ = std::make_unique<TPhpDebugSession>();
    engine_ = &session_->engine;
    inspector_ = &session_->inspector;
    grid_ = std::make_unique<QTreeView>();
    grid_->resize(900, 500);
    view_ = std::make_unique<TWatchesView>(grid_.get(), inspector_);
    grid_->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid_.get()));
  }

  // Tears down in the reverse order of init(), so the view goes while the grid and the inspector
  // it was given still exist.
  void cleanup() {
    view_.reset();
    grid_.reset();
    session_.reset();
  }

  void beforeASessionOnlyTheExpressionsShow() {
    inspector_->SetWatchExpressions({"$a", "count($list)"});
    // A dump line is the row's name followed by six more columns, with type and value first and
    // the full name last; here they are empty because no script has been asked.
    QCOMPARE(view_->Dump(),
             "- Watch expressions\n"
             "    $a||||||\n"
             "    count($list)||||||\n"
             "    Add expression\u2026\n");
  }

  void aBreakShowsTheGroups() {
    breakAt(9);
    const QString dump = view_->Dump();
    // "-" stands before an expanded row and "+" before a collapsed one, so this also checks that
    // Locals starts expanded.
    QVERIFY2(dump.startsWith("- Watch expressions\n"
                             "    Add expression\u2026\n"
                             "- Locals\n"),
             qPrintable(dump));
    QVERIFY2(dump.contains("    $a|int|1||||$a\n"), qPrintable(dump));
    QVERIFY2(dump.contains("  + $list|array|array(2)||||$list\n"), qPrintable(dump));
    // The leading line break ties the match to the start of a line, so the groups must stand
    // unindented and next to each other.
    QVERIFY2(dump.contains("\n+ Superglobals\n+ User defined constants\n"), qPrintable(dump));
    // The constants arrive with the break, collapsed.
    view_->Tree().SetExpanded(view_->Tree().Model()->Roots().back().get(), true);
    // Read right after expanding, with no wait, so a group that had to fetch its rows first would
    // fail here.
    QVERIFY2(view_->Dump().contains("    LIMIT|int|10|||constant|LIMIT\n"),
             qPrintable(view_->Dump()));
  }

  void watchExpressionsAreAddedEditedAndRemoved() {
    breakAt(9);
    // Insert opens the row "Add expression…" for typing.
    grid_->setFocus();
    QTest::keyClick(grid_.get(), Qt::Key_Insert);
    typeIntoEditor("$list['k']");
    QTRY_VERIFY_WITH_TIMEOUT(view_->Dump().contains("    $list['k']|string|\"v\"||||$list['k']\n"),
                             kDebuggedPhpWait);
    // The context menu's entry does the same.
    view_->Action("AddWatch1")->trigger();
    typeIntoEditor("$a +");
    // The wording of the error is left open: the test waits until the value column holds any text
    // and then looks for the [error] mark. The expression stays in the list although it cannot be
    // evaluated.
    QTRY_VERIFY_WITH_TIMEOUT(
        view_->WatchRow(1) && !view_->WatchRow(1)->Text(TPropertyRow::colValue).isEmpty(),
        kDebuggedPhpWait);
    QVERIFY2(view_->Dump().contains("    $a +||") && view_->Dump().contains("[error]"),
             qPrintable(view_->Dump()));
    QCOMPARE(inspector_->WatchExpressions(), (QStringList{"$list['k']", "$a +"}));

    // F2 edits the expression.
    view_->Tree().SetCurrentRow(view_->WatchRow(1));
    QTest::keyClick(grid_.get(), Qt::Key_F2);
    typeIntoEditor("$a + 1");
    QTRY_VERIFY_WITH_TIMEOUT(view_->Dump().contains("    $a + 1|int|2||||"), kDebuggedPhpWait);

    // Delete removes it.
    view_->Tree().SetCurrentRow(view_->WatchRow(0));
    QTest::keyClick(grid_.get(), Qt::Key_Delete);
    QCOMPARE(inspector_->WatchExpressions(), (QStringList{"$a + 1"}));
    // Removing the first expression moved "$a + 1" up to row 0.
    view_->Tree().SetCurrentRow(view_->WatchRow(0));
    QVERIFY(view_->Action("RemoveWatch1")->isEnabled());
    view_->Action("RemoveWatch1")->trigger();
    QVERIFY(inspector_->WatchExpressions().isEmpty());
  }

  void aValueSetInTheWatchesReachesTheScript() {
    breakAt(9);
    TPropertyRow* a = view_->Tree().FindByFullName("$a");
    QVERIFY(a);
    view_->Tree().SetCurrentRow(a);
    QTest::keyClick(grid_.get(), Qt::Key_F2);
    QLineEdit* editor = openEditor();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("1"));  // the value as PHP source
    editor->selectAll();
    QTest::keyClicks(editor, "42");
    QTest::keyClick(editor, Qt::Key_Return);
    // Found by name again at each poll instead of through `a`, since the row may be replaced when
    // the values are refreshed.
    QTRY_VERIFY_WITH_TIMEOUT(
        view_->Tree().FindByFullName("$a") &&
            view_->Tree().FindByFullName("$a")->Text(TPropertyRow::colValue) == "42",
        kDebuggedPhpWait);
    engine_->Run();
    QVERIFY(session_->WaitForEnd());
    QVERIFY(session_->script.ReadOutput().startsWith("a=42\n"));
  }

  void thePanesKeysWinOverTheWindowsShortcuts_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("F2 edits") << int(Qt::Key_F2);
    QTest::newRow("Insert adds") << int(Qt::Key_Insert);
    QTest::newRow("Delete removes") << int(Qt::Key_Delete);
  }
  void thePanesKeysWinOverTheWindowsShortcuts() {
    QFETCH(int, key);
    // As the main window's "PHP Manual" has F2.
    QAction windowAction(grid_.get());
    // The action belongs to the focused window, so its shortcut would take the key unless the pane
    // claims it first. Qt offers a key to the focused widget as a ShortcutOverride event before it
    // looks at shortcuts.
    windowAction.setShortcut(QKeySequence(key));
    grid_->addAction(&windowAction);
    QSignalSpy triggered(&windowAction, &QAction::triggered);
    // Gives Insert and Delete a watch row to stand on; Delete must then leave the list empty.
    inspector_->SetWatchExpressions({"$a"});
    breakAt(9);
    grid_->setFocus();
    view_->Tree().SetCurrentRow(key == Qt::Key_F2 ? view_->Tree().FindByFullName("$a")
                                                  : view_->WatchRow(0));
    QTest::keyClick(grid_.get(), Qt::Key(key));
    QCOMPARE(triggered.size(), 0);
    if (key == Qt::Key_Delete) {
      QVERIFY(inspector_->WatchExpressions().isEmpty());
    } else {
      QVERIFY(openEditor() && openEditor()->isVisible());
    }
  }

  void aValueThatCannotBeSetIsTold() {
    TScriptedMessages messages;
    breakAt(9);
    QVERIFY(view_->EditValue(view_->Tree().FindByFullName("$a")));
    typeIntoEditor("1 +");
    // The refusal comes back from php later, so the message is waited for; only its beginning is
    // fixed, as the reason after it is php's.
    QTRY_COMPARE_WITH_TIMEOUT(messages.shown.size(), 1, kDebuggedPhpWait);
    QVERIFY2(messages.shown[0].startsWith("Could not set $a: "), qPrintable(messages.shown[0]));
  }

  void changedValuesAreMarkedAndExpandedRowsStay() {
    breakAt(9);
    TPropertyRow* list = view_->Tree().FindByFullName("$list");
    view_->Tree().SetExpanded(list, true);
    view_->Tree().SetExpanded(view_->Tree().FindByFullName("$list[\"n\"]"), true);
    QTRY_VERIFY(view_->Dump().contains("      + 1|array|array(2)||||$list[\"n\"][1]\n"));
    // At the first break there is nothing to compare with, so no row may be marked.
    QVERIFY(!view_->Dump().contains("[changed]"));
    step(&TIDEDebugger::StepOver, 10);
    step(&TIDEDebugger::StepOver, 11);
    const QString dump = view_->Dump();
    QVERIFY2(dump.contains("    $a|int|5||||$a [changed]\n"), qPrintable(dump));
    // Rows expanded before stay expanded, the ones fetched on expanding included.
    QTRY_VERIFY_WITH_TIMEOUT(view_->Dump().contains("  - $list|array|array(2)||||$list\n"
                                                    "      k|string|\"v\"||||$list[\"k\"]\n"
                                                    "    - n|array|array(2)||||$list[\"n\"]\n"),
                             kDebuggedPhpWait);
    // The array's own value reads array(2) at both breaks, so it does not count as changed.
    QVERIFY(!view_->Dump().contains("$list|array|array(2)||||$list [changed]"));
  }

  void theReturnValueShowsAfterAStepOut() {
    breakAt(9);
    step(&TIDEDebugger::StepOver, 10);
    step(&TIDEDebugger::StepOver, 11);
    step(&TIDEDebugger::StepInto, 3);
    QVERIFY(!view_->Dump().contains("Return value"));
    step(&TIDEDebugger::StepOut, -1);
    const QString dump = view_->Dump();
    // twice(4) computes 4 * 2, hence the 8. The row stands between the watch expressions and the
    // groups below.
    QVERIFY2(dump.contains("    Add expression\u2026\n  Return value|int|8|||"), qPrintable(dump));
  }

  void valuesGreyWhileRunningAndGoWhenTheScriptEnds() {
    inspector_->SetWatchExpressions({"$a"});
    breakAt(9);
    QVERIFY(view_->Dump().contains("    $a|int|1||||$a\n"));
    engine_->Run();
    // The old value stays readable with a [stale] mark while the script runs; it disappears once
    // the session has ended.
    QTRY_VERIFY(view_->Dump().contains("    $a|int|1||||$a [stale]\n"));
    QTRY_VERIFY_WITH_TIMEOUT(engine_->State() == dsStopped, kDebuggedPhpWait);
    QTRY_COMPARE(view_->Dump(),
                 "- Watch expressions\n"
                 "    $a||||||\n"
                 "    Add expression\u2026\n");
  }

 private:
  void breakAt(int line) {
    QVERIFY(session_->RunToBreak(php_, script_, line));
    QCOMPARE(engine_->CurrentLine(), line);
  }

  // Steps and waits for the break at `line` (any line for -1) to be inspected.
  void step(void (TIDEDebugger::*command)(), int line) {
    // The spy is connected before the command is sent, so an inspection that finishes quickly is
    // not missed.
    QSignalSpy inspected(inspector_, &TBreakInspector::inspected);
    (engine_->*command)();
    QTRY_VERIFY_WITH_TIMEOUT(!inspected.isEmpty(), kDebuggedPhpWait);
    if (line > 0) QCOMPARE(engine_->CurrentLine(), line);
  }

  // The tree's cell editor is a child of the grid; the result is null while no cell is being
  // edited.
  QLineEdit* openEditor() const { return grid_->findChild<QLineEdit*>(); }

  // Types `text` into the cell editor that is open and confirms it with Enter.
  void typeIntoEditor(const QString& text) {
    QLineEdit* editor = openEditor();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // A closed editor may be hidden first and deleted later by the event loop, so either state
    // counts as closed.
    QTRY_VERIFY(!openEditor() || !openEditor()->isVisible());
  }

  QString php_;
  QTemporaryDir folder_;
  QString script_;
  std::unique_ptr<TPhpDebugSession> session_;
  // Points into session_, like inspector_ below, and is valid only from init() to cleanup().
  TIDEDebugger* engine_ = nullptr;  // the session's
  TBreakInspector* inspector_ = nullptr;
  std::unique_ptr<QTreeView> grid_;
  std::unique_ptr<TWatchesView> view_;
};

QTEST_MAIN(TestWatchesView)
#include "tst_watches_view.moc"
