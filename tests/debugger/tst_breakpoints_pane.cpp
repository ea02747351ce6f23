/*
 * Checks that breakpoints stay in step between the debugger engine, the list and exception boxes
 * of the pane, and the glyphs beside the text. Each test gets a fresh main window from init,
 * changes something through one of these, and compares the others using the text dump of the list
 * model, the glyph of a line and the exception names held by the engine. Helpers turn line numbers
 * and rows into pixel positions, so real mouse and context menu events reach the widgets. Two
 * tests also run the script under php and wait for the session's results, because these arrive
 * through the event loop. Modal dialogs are answered by handlers that must be queued before the
 * action that opens them.
 */
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "debugger/break_inspector.h"
#include "debugger/breakpoint_dialog.h"
#include "debugger/breakpoint_model.h"
#include "debugger/breakpoints_view.h"
#include "debugger/debug_console.h"
#include "debugger/debug_gutter.h"
#include "debugger/debug_server.h"
#include "debugger/editor_debugger.h"
#include "debugger/ide_debugger.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "settings/app_settings.h"
#include "support/breakpoint_records.h"
#include "support/debugged_script.h"
#include "support/file_bytes.h"
#include "support/modal_script.h"
#include "support/php_debug_session.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

namespace {

// Line numbers matter: the tests name them.
const char kScript[] =
    "<?php\n"                                        // 1
    "$total = 0;\n"                                  // 2
    "for ($i = 0; $i < 3; $i++) {\n"                 // 3
    "    $total += $i;\n"                            // 4  the log point
    "}\n"                                            // 5
    "try {\n"                                        // 6
    "    throw new RuntimeException(\"boom ü\");\n"  // 7  the exception
    "} catch (Exception $e) {\n"                     // 8
    "}\n"                                            // 9
    "echo $total, \"\\n\";\n";                       // 10
// Written to disk by init but not opened there, so a test can set a breakpoint in a file that has
// no editor yet.
const char kOther[] =
    "<?php\n"           // 1
    "$a = 1;\n"         // 2
    "$b = 2;\n"         // 3
    "echo $a + $b;\n";  // 4  the breakpoint of a file not open

}  // namespace

// The Breakpoints pane, the debug margin's menu and the breakpoint glyphs in the real main
// window, driven by mouse and keys; the messages of log points and of a break on an exception
// against Debian's php with Xdebug.
class TestBreakpointsPane : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test function. The configuration folder is renewed before the window is
  // built, and the two scripts are rewritten because the temporary folder is shared by all the
  // tests.
  void init() {
    FreshConfigDir();
    QVERIFY(folder_.isValid());
    path_ = folder_.filePath(QStringLiteral("loop.php"));
    otherPath_ = folder_.filePath(QStringLiteral("other.php"));
    QVERIFY(WriteBytes(path_, kScript));
    QVERIFY(WriteBytes(otherPath_, kOther));
    // Created before the window and destroyed after it in cleanup, so its lifetime encloses the
    // window's.
    messages_ = std::make_unique<TScriptedMessages>();
    window_ = std::make_unique<Tfmain>();
    appSettings.phpExtensions = QStringLiteral(".php");
    appSettings.xdebugHost = QStringLiteral("127.0.0.1");
    // The port is chosen for each test before startScript has the window listen; the script is
    // later given the port the server reports.
    appSettings.xdebugPort = FreePort();
    window_->resize(1100, 800);
    window_->show();
    // The tests send keys and compare QApplication::focusWidget(), which is null while no window
    // of the application is active.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QVERIFY(window_->OpenEditableFile(path_));
    pane_ = window_->BreakpointsView();
    // The pane has to be the current tab: clicks on its list, visualRect and grabbed pixels need a
    // list that is visible and laid out.
    window_->controls().pcinfo->setCurrentWidget(pane_);
  }

  // The order matters: the debugged script goes first, while the window it talks to still exists,
  // then the window, then the message script that outlives it. pane_ dangles from here until the
  // next init.
  void cleanup() {
    debugged_.reset();
    window_.reset();
    messages_.reset();
  }

  void marginBreakpointsInThePane() {
    QCOMPARE(pane_->objectName(), QStringLiteral("Breakpoints"));
    clickDebugMargin(4);
    // A dumped row reads: check box and place, condition, hit condition, log message, hits,
    // status. A plain breakpoint outside a session leaves the last five empty.
    QCOMPARE(dump(), QStringLiteral("[x] loop.php:4 |  |  |  |  | "));
    QCOMPARE(glyphAt(4), TGutterGlyph::Breakpoint);
    QTreeView* list = pane_->tvbreakpoints;
    // The row shows just the file name, so the tool tip is where the full path can be read.
    QCOMPARE(list->model()->data(list->model()->index(0, 0), Qt::ToolTipRole).toString(),
             path_ + QStringLiteral(", line 4"));

    // Unchecked with the mouse: disabled, grey.
    clickCheckBox(0);
    QCOMPARE(dump(), QStringLiteral("[ ] loop.php:4 |  |  |  |  | "));
    QCOMPARE(glyphAt(4), TGutterGlyph::DisabledBreakpoint);
    QCOMPARE(gutter().HighlightAt(4), TLineHighlight::None);
    // Space on the row enables it again.
    list->setFocus();
    // Home makes the first row current, so that Space has a row to act on.
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(dump(), QStringLiteral("[x] loop.php:4 |  |  |  |  | "));
    QCOMPARE(glyphAt(4), TGutterGlyph::Breakpoint);

    // Delete removes it, also from the margin.
    clickDebugMargin(2);
    QCOMPARE(pane_->Model()->rowCount(), 2);
    list->setFocus();
    pane_->SetCurrentSerial(window_->Debugger()->BreakpointAt(4, path_)->Serial);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(dump(), QStringLiteral("[x] loop.php:2 |  |  |  |  | "));
    QCOMPARE(glyphAt(4), TGutterGlyph::None);
    QCOMPARE(glyphAt(2), TGutterGlyph::Breakpoint);
  }

  void enterOpensTheFileAtTheLine() {
    // Added through the engine, since a file without an editor has no margin to click.
    window_->Debugger()->AddBreakpoint(LineBreakpoint(otherPath_, 4));
    QTreeView* list = pane_->tvbreakpoints;
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(window_->FileManager()->ActiveFileName(), otherPath_);
    QCOMPARE(editor()->CaretPos().y(), 4);
    QCOMPARE(QApplication::focusWidget(), editor()->SynEditor());
    // glyphAt asks the active editor, which is now the one of other.php. The glyph may appear a
    // little after the file opens, hence the retrying comparison.
    QTRY_COMPARE(glyphAt(4), TGutterGlyph::Breakpoint);
  }

  void exceptionBoxesMakeExceptionBreakpoints() {
    TIDEDebugger* engine = window_->Debugger();
    pane_->cbwarnings->click();
    QCOMPARE(exceptionNames(), QStringList{"Warning"});
    QCOMPARE(dump(), QStringLiteral("[x] PHP Warning |  |  |  |  | "));
    // Names typed and confirmed are stopped on.
    pane_->edexceptions->setFocus();
    QTest::keyClicks(pane_->edexceptions, QStringLiteral("RuntimeException, App\\NotFound"));
    QTest::keyClick(pane_->edexceptions, Qt::Key_Return);
    // The box was never clicked: confirming names checks it. Warning stays in the list because it
    // belongs to its own box, not to the text field.
    QVERIFY(pane_->cbexceptions->isChecked());
    QCOMPARE(exceptionNames(), (QStringList{"Warning", "RuntimeException", "App\\NotFound"}));
    // A PHP error among them is refused, and nothing changes.
    pane_->edexceptions->selectAll();
    // The old text is selected, so typing replaces it. The refusal leaves both earlier class names
    // in the engine although the field no longer holds them.
    QTest::keyClicks(pane_->edexceptions, QStringLiteral("Notice"));
    QTest::keyClick(pane_->edexceptions, Qt::Key_Return);
    QCOMPARE(messages_->shown.size(), 1);
    QVERIFY(messages_->shown.first().contains(QStringLiteral("is a PHP error")));
    QCOMPARE(exceptionNames(), (QStringList{"Warning", "RuntimeException", "App\\NotFound"}));
    // Empty: every exception.
    pane_->edexceptions->selectAll();
    QTest::keyClick(pane_->edexceptions, Qt::Key_Backspace);
    QTest::keyClick(pane_->edexceptions, Qt::Key_Return);
    // PHP's throwable classes all descend from Exception or Error, so an empty field becomes this
    // pair of breakpoints.
    QCOMPARE(exceptionNames(), (QStringList{"Warning", "Exception", "Error"}));
    pane_->cbexceptions->click();
    pane_->cbwarnings->click();
    QCOMPARE(exceptionNames(), QStringList());
    QCOMPARE(pane_->Model()->rowCount(), 0);

    // The boxes show the engine's list as it comes back from a project.
    QList<TBreakPoint> kept;
    // Notice comes first so that it lands in row 0, the row whose check box is clicked at the end
    // of the test.
    for (const char* name : {"Notice", "Exception", "Error", "Deprecated"}) {
      kept << NamedBreakpoint(TBreakpointKind::Exception, QLatin1String(name));
    }
    engine->SetBreakpoints(kept);
    QVERIFY(pane_->cbexceptions->isChecked());
    // The reverse of confirming an empty field: the pair Exception and Error is shown as a checked
    // box with no text.
    QCOMPARE(pane_->edexceptions->text(), QString());
    QVERIFY(pane_->cbnotices->isChecked());
    QVERIFY(pane_->cbdeprecated->isChecked());
    // The name Error in the list is the exception class, so it counts towards cbexceptions and
    // leaves cberrors unchecked.
    QVERIFY(!pane_->cberrors->isChecked());
    QVERIFY(!pane_->cbwarnings->isChecked());
    // Disabled in the list, its box is unchecked.
    clickCheckBox(0);
    QVERIFY(!pane_->cbnotices->isChecked());
  }

  void theDebugMarginMenuEditsBreakpoints() {
    TIDEDebugger* engine = window_->Debugger();
    QMenu* menu = openMarginMenu(3);
    QVERIFY(menu);
    // On a line without a breakpoint there is nothing to edit or enable, so only adding entries
    // can be chosen.
    QVERIFY(menu->findChild<QAction*>("ToggleBreakpoint1")->isEnabled());
    QVERIFY(!menu->findChild<QAction*>("EditBreakpoint1")->isEnabled());
    QVERIFY(!menu->findChild<QAction*>("EnableBreakpoint1")->isEnabled());
    TModalScript dialogs;
    QString focused;
    // Queued before the entry is chosen, because the dialog must be filled in and closed while the
    // triggering call is still running; the checks right after choose already read its result. The
    // focus is noted before any key is sent, to show where the user would start typing.
    dialogs.then<TBreakpointDialog>([&focused](TBreakpointDialog* dialog) {
      focused = FocusedControlIn(dialog);
      QTest::keyClicks(dialog->edcondition, QStringLiteral("$i > 1"));
      QTest::keyClick(dialog->edcondition, Qt::Key_Return);
    });
    choose(menu, "AddConditionalBreakpoint1");
    QCOMPARE(dialogs.opened, 1);
    QCOMPARE(focused, QStringLiteral("edcondition"));
    QCOMPARE(engine->BreakpointAt(3, path_)->Condition, QStringLiteral("$i > 1"));
    QCOMPARE(glyphAt(3), TGutterGlyph::ConditionalBreakpoint);
    QCOMPARE(dump(), QStringLiteral("[x] loop.php:3 | $i > 1 |  |  |  | "));

    // Its menu now edits, disables and removes it.
    menu = openMarginMenu(3);
    // The same entry serves both directions: its text says what it will do to the breakpoint of
    // this line, which is enabled at this point.
    QCOMPARE(menu->findChild<QAction*>("EnableBreakpoint1")->text(),
             QStringLiteral("Disa&ble Breakpoint"));
    choose(menu, "EnableBreakpoint1");
    QCOMPARE(glyphAt(3), TGutterGlyph::DisabledBreakpoint);
    QCOMPARE(dump(), QStringLiteral("[ ] loop.php:3 | $i > 1 |  |  |  | "));
    dialogs.then<TBreakpointDialog>([](TBreakpointDialog* dialog) {
      dialog->cbenabled->setChecked(true);
      // The index is the enum's number, so the entries of the combo box must stay in the order of
      // THitMode. With the value 2 the row then reads "every 2nd".
      dialog->cmbhitcondition->setCurrentIndex(int(THitMode::Every));
      dialog->edhitvalue->setText(QStringLiteral("2"));
      dialog->btnok->click();
    });
    choose(openMarginMenu(3), "EditBreakpoint1");
    QCOMPARE(dump(), QStringLiteral("[x] loop.php:3 | $i > 1 | every 2nd |  |  | "));
    // Toggling removes the breakpoint outright, even though it carries a condition and a hit
    // condition.
    choose(openMarginMenu(3), "ToggleBreakpoint1");
    QCOMPARE(pane_->Model()->rowCount(), 0);
    QCOMPARE(glyphAt(3), TGutterGlyph::None);

    // A log point.
    dialogs.then<TBreakpointDialog>([&focused](TBreakpointDialog* dialog) {
      focused = FocusedControlIn(dialog);
      QTest::keyClicks(dialog->edlogmessage, QStringLiteral("i is {$i}"));
      dialog->btnok->click();
    });
    choose(openMarginMenu(4), "AddLogPoint1");
    QCOMPARE(focused, QStringLiteral("edlogmessage"));
    QCOMPARE(glyphAt(4), TGutterGlyph::LogPoint);
    QCOMPARE(dump(), QStringLiteral("[x] loop.php:4 |  |  | i is {$i} |  | "));

    // The text area keeps its own menu.
    QsciScintilla* text = editor()->SynEditor();
    // A point 20 pixels from the right edge lies well away from the margins, which are on the
    // left.
    QContextMenuEvent inText(
        QContextMenuEvent::Mouse, QPoint(text->viewport()->width() - 20, 5),
        text->viewport()->mapToGlobal(QPoint(text->viewport()->width() - 20, 5)));
    QApplication::sendEvent(text->viewport(), &inText);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(popup);
    QVERIFY(!popup->findChild<QAction*>("ToggleBreakpoint1"));
    // An open popup would still be the active one and would take the input that follows.
    popup->close();
  }

  void thePaneMenuAddsFunctionAndExceptionBreakpoints() {
    clickDebugMargin(2);
    TModalScript dialogs;
    dialogs.then<TBreakpointDialog>([](TBreakpointDialog* dialog) {
      QTest::keyClicks(dialog->edname, QStringLiteral("strlen"));
      dialog->btnok->click();
    });
    // The name typed in the dialog becomes "strlen() call" in the list; the row has no file or
    // line.
    pane_->Action("AddFunctionBreakpoint1")->trigger();
    dialogs.then<TBreakpointDialog>([](TBreakpointDialog* dialog) {
      QTest::keyClicks(dialog->edname, QStringLiteral("LogicException"));
      dialog->btnok->click();
    });
    pane_->Action("AddExceptionBreakpoint1")->trigger();
    QCOMPARE(dump(), QStringLiteral("[x] loop.php:2 |  |  |  |  | \n"
                                    "[x] strlen() call |  |  |  |  | \n"
                                    "[x] exception LogicException |  |  |  |  | "));
    // The one added is the current row; Enter on it edits it.
    QCOMPARE(pane_->CurrentSerial(), pane_->Model()->Serial(2));
    // The boxes follow the engine's list, so an exception added through the dialog shows up in the
    // text field as if it had been typed there.
    QVERIFY(pane_->cbexceptions->isChecked());
    QCOMPARE(pane_->edexceptions->text(), QStringLiteral("LogicException"));
    dialogs.then<TBreakpointDialog>([](TBreakpointDialog* dialog) {
      dialog->edlogmessage->setText(QStringLiteral("thrown"));
      dialog->btnok->click();
    });
    pane_->tvbreakpoints->setFocus();
    // An exception has no line to go to, so Enter opens the dialog here, whereas on a line
    // breakpoint it opens the file. The count of opened dialogs is cumulative: function,
    // exception, this edit.
    QTest::keyClick(pane_->tvbreakpoints, Qt::Key_Return);
    QCOMPARE(dialogs.opened, 3);
    QVERIFY(dump().endsWith(QStringLiteral("[x] exception LogicException |  |  | thrown |  | ")));
    // Disable, then remove all.
    pane_->SetCurrentSerial(pane_->Model()->Serial(1));
    // A menu text may carry its shortcut after a tab; only the part before it is compared.
    QCOMPARE(pane_->Action("EnableBreakpoint1")->text().section(u'\t', 0, 0),
             QStringLiteral("&Disable"));
    pane_->Action("EnableBreakpoint1")->trigger();
    QVERIFY(dump().contains(QStringLiteral("[ ] strlen() call")));
    pane_->Action("RemoveAllBreakpoints1")->trigger();
    QCOMPARE(pane_->Model()->rowCount(), 0);
    QCOMPARE(glyphAt(2), TGutterGlyph::None);
  }

  // Against the real php with Xdebug: a break on an exception says which and its message, in
  // the Messages pane and in the Debug Console.
  void aBreakOnAnExceptionIsTold() {
    const QString php = phpWithXdebug();
    // The skip is recorded inside the helper, which cannot end this function, so the test has to
    // return by itself.
    if (php.isEmpty()) return;
    pane_->cbexceptions->click();  // every exception
    QCOMPARE(exceptionNames(), (QStringList{"Exception", "Error"}));
    TBreakPoint broken = LineBreakpoint(path_, 2);
    broken.Condition = QStringLiteral("$total >");
    window_->Debugger()->AddBreakpoint(broken);
    startScript(php);
    QTRY_VERIFY_WITH_TIMEOUT(window_->Debugger()->IsInBreak(), kDebuggedPhpWait);
    QCOMPARE(window_->Debugger()->CurrentLine(), 7);
    // The condition PHP cannot parse is told, and its status shows in the error colour.
    QTRY_VERIFY(window_->controls().mmmsg->toPlainText().contains(
        QStringLiteral("The breakpoint at line 2 of %1: Its condition is no valid PHP")
            .arg(path_)));
    // Row 2, because the exception pair added before it takes rows 0 and 1. value(2) gives an
    // empty string while the row is missing, so the check simply fails and is tried again.
    QTRY_VERIFY2(dump().split(u'\n').value(2).startsWith(
                     QStringLiteral("[x] loop.php:2 | $total > |  |  | 0 | !Its")),
                 qPrintable(dump()));
    // A selected row is drawn in the selection's colours, which would falsify the count of red
    // pixels.
    pane_->tvbreakpoints->clearSelection();
    QVERIFY(errorColouredPixels(2, TBreakpointModel::colStatus) > 0);
    QCOMPARE(errorColouredPixels(2, TBreakpointModel::colCondition), 0);
    // The ü checks that text outside ASCII survives the way from php to both panes.
    const QString told = QStringLiteral("Stopped at RuntimeException: boom ü (loop.php:7)");
    QVERIFY2(window_->controls().mmmsg->toPlainText().contains(told),
             qPrintable(window_->controls().mmmsg->toPlainText()));
    QVERIFY2(window_->DebugConsole()->Dump().contains(told),
             qPrintable(window_->DebugConsole()->Dump()));
    // RuntimeException derives from Exception and not from Error, so the single throw gives hits
    // of 1 and 0.
    QTRY_VERIFY2(
        dump().startsWith(QStringLiteral("[x] exception Exception |  |  |  | 1 | verified\n"
                                         "[x] exception Error |  |  |  | 0 | verified\n")),
        qPrintable(dump()));
    // The script catches the exception itself, so after continuing it runs on to its end.
    window_->Debugger()->Run();
    QTRY_VERIFY_WITH_TIMEOUT(debugged_->Ended(), kDebuggedPhpWait);
  }

  // Against the real php with Xdebug: a log point's messages reach the Debug Console, each a
  // line of its own, and the window never shows a break.
  void aLogPointWritesWithoutABreak() {
    const QString php = phpWithXdebug();
    if (php.isEmpty()) return;
    TBreakPoint log = LineBreakpoint(path_, 4);
    log.LogMessage = QStringLiteral("i is {$i}, total {$total}");
    window_->Debugger()->AddBreakpoint(log);
    QCOMPARE(glyphAt(4), TGutterGlyph::LogPoint);
    // The spies are connected before the script starts, so a break early in the session would be
    // counted too.
    QSignalSpy breaks(window_->Debugger(), &TIDEDebugger::OnBreak);
    int breakStates = 0;
    connect(
        window_->Debugger(), &TIDEDebugger::OnStateChange, this,
        [&breakStates](TDebuggerState, TDebuggerState state) { breakStates += state == dsBreak; });
    QSignalSpy inspected(window_->Inspector(), &TBreakInspector::inspected);
    startScript(php);
    QTRY_VERIFY_WITH_TIMEOUT(debugged_->Ended(), kDebuggedPhpWait);
    // The process can end before the window has handled the end of the session, so the state is
    // waited for separately.
    QTRY_COMPARE(window_->Debugger()->State(), dsStopped);
    // The messages, then what the script printed, each a line of its own.
    QTRY_COMPARE(window_->DebugConsole()->Dump(), QStringLiteral("  i is 0, total 0\n"
                                                                 "  i is 1, total 0\n"
                                                                 "  i is 2, total 1\n"
                                                                 "  3\n"));
    QCOMPARE(breaks.size(), 0);
    QCOMPARE(breakStates, 0);
    QCOMPARE(inspected.size(), 0);
    // -1 means that no line is highlighted as the current one.
    QCOMPARE(TEditorDebugger::Of(editor())->HighlightedLine(), -1);
    QCOMPARE(window_->StateText(), QStringLiteral("Program is stopped"));
    // Its hits of the session.
    QTRY_COMPARE(dump(), QStringLiteral("[x] loop.php:4 |  |  | i is {$i}, total {$total} | 3 | "));
  }

 private:
  QString dump() const { return pane_->Model()->Dump(); }
  // The active editor, not a fixed one: the margin and glyph helpers built on it switch files as
  // soon as a test opens another.
  Tfeditor* editor() const { return window_->FileManager()->ActiveEditor(); }
  const TDebugGutter& gutter() const { return TEditorDebugger::Of(editor())->Gutter(); }
  TGutterGlyph glyphAt(int line) const { return gutter().GlyphAt(line); }

  // Keeps the engine's order and includes disabled breakpoints, so the comparisons check order as
  // well as content.
  QStringList exceptionNames() const {
    QStringList names;
    for (const TBreakPoint& breakpoint : window_->Debugger()->Breakpoints()) {
      if (breakpoint.Kind == TBreakpointKind::Exception) names << breakpoint.Name;
    }
    return names;
  }

  // The middle of the debug margin, which is Scintilla's margin 1, just right of margin 0. With
  // widths of 40 and 16 pixels, for example, x is 40 + 16 / 2 = 48. Lines count from 1 in the
  // tests and from 0 in Scintilla, hence line - 1; half a text height moves y from the top of the
  // line to its middle.
  QPoint debugMarginPoint(int line) const {
    QsciScintilla* text = editor()->SynEditor();
    const int x = int(text->SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, 0)) +
                  int(text->SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, 1)) / 2;
    const long position = text->positionFromLineIndex(line - 1, 0);
    const int y = int(text->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position)) +
                  text->textHeight(line - 1) / 2;
    return {x, y};
  }

  void clickDebugMargin(int line) {
    // The click goes to the viewport, whose coordinates Scintilla's points are relative to.
    QTest::mouseClick(editor()->SynEditor()->viewport(), Qt::LeftButton, {},
                      debugMarginPoint(line));
  }

  // Right-clicks the debug margin of `line`; the menu that opens.
  QMenu* openMarginMenu(int line) {
    QWidget* viewport = editor()->SynEditor()->viewport();
    const QPoint at = debugMarginPoint(line);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    // sendEvent delivers the event at once, so the menu is already open when it returns. The
    // result is null if no menu popped up.
    QApplication::sendEvent(viewport, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }

  // Chooses the entry `name` of an open menu, as a click on it does: the menu closes, then the
  // entry acts.
  static void choose(QMenu* menu, const char* name) {
    QAction* action = menu->findChild<QAction*>(QLatin1String(name));
    // trigger() does nothing on a disabled action, so this is checked first. A failure here marks
    // the test as failed but returns only from this helper.
    QVERIFY(action && action->isEnabled());
    menu->close();
    action->trigger();
  }

  // How many pixels of the cell at `row` and `column` of the list are drawn in a strong red, the
  // error colour of a light palette.
  int errorColouredPixels(int row, int column) const {
    QTreeView* list = pane_->tvbreakpoints;
    // Grabs what the list really draws, so the colour is checked as the user sees it and not as
    // the model reports it.
    const QImage image = list->viewport()->grab().toImage();
    const QRect cell = list->visualRect(list->model()->index(row, column));
    int count = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
      // A column can reach beyond the visible part of the list, and pixels outside the image
      // cannot be read, so the right edge is clamped.
      for (int x = cell.left(); x <= std::min(cell.right(), image.width() - 1); ++x) {
        const QColor colour = image.pixelColor(x, y);
        // The comparison adds 1 or 0. Ranges are used because smoothed text blends with the
        // background: (200, 40, 40) counts, while a grey such as (160, 160, 160) does not.
        count += colour.red() > 150 && colour.green() < 90 && colour.blue() < 90;
      }
    }
    return count;
  }

  // Clicks the check box of `row` in the list.
  void clickCheckBox(int row) {
    QTreeView* list = pane_->tvbreakpoints;
    const QModelIndex index = list->model()->index(row, TBreakpointModel::colPlace);
    // The style computes where the box is, so the option has to describe the cell as it is
    // painted: its rectangle, text and check state. Without HasCheckIndicator the style would
    // reserve no room for a box and there would be nothing to click.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.checkState = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
    option.text = index.data().toString();
    const QRect box =
        list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
  }

  QString phpWithXdebug() {
    QString why;
    const QString php = TDebuggedScript::PhpWithXdebug(&why);
    // Calls qSkip directly, since the QSKIP macro contains a bare return, which does not compile
    // in a function returning a string. The callers see the empty string and return.
    if (php.isEmpty()) QTest::qSkip(qPrintable(why), __FILE__, __LINE__);
    return php;
  }

  // Runs the script under the window's debugger, as a debug run does.
  void startScript(const QString& php) {
    // The listener must be up first, because the script is started with the port it listens on.
    QVERIFY(window_->EnsureDebugListener());
    debugged_ = std::make_unique<TDebuggedScript>();
    QVERIFY(debugged_->Start(php, path_, window_->DebugServer()->Port()));
  }

  // Lives as long as the test object, so the paths stay the same from test to test and the folder
  // is deleted at the end.
  QTemporaryDir folder_;
  QString path_;
  QString otherPath_;
  std::unique_ptr<TScriptedMessages> messages_;
  std::unique_ptr<Tfmain> window_;
  // Not owned: it belongs to the window and is fetched anew by each init.
  TBreakpointsView* pane_ = nullptr;
  // Stays null in tests that run no php; startScript fills it.
  std::unique_ptr<TDebuggedScript> debugged_;
};

// Creates the QApplication that the widgets need and runs the private slots as tests. The moc
// output is included below it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(TestBreakpointsPane)
#include "tst_breakpoints_pane.moc"
