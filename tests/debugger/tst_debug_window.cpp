#include <Qsci/qsciscintilla.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include "app/main_window.h"
#include "debugger/break_inspector.h"
#include "debugger/debug_commands.h"
#include "debugger/debug_gutter.h"
#include "debugger/debug_marks.h"
#include "debugger/debug_server.h"
#include "debugger/editor_debugger.h"
#include "debugger/ide_debugger.h"
#include "debugger/property_tree.h"
#include "debugger/value_popup.h"
#include "debugger/watches_view.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "running/launcher.h"
#include "running/run_dialog.h"
#include "settings/app_settings.h"
#include "settings/options_values.h"
#include "settings/php_setup_detect.h"
#include "support/file_bytes.h"
#include "support/ide_setup.h"
#include "support/test_environment.h"

namespace {

// Generous: php with Xdebug starts slowly on a loaded machine; a wait ends as soon as it holds.
constexpr int kWait = 30000;

// Line numbers matter: the test steps through them.
const char kScript[] =
    "<?php\n"                                                      // 1
    "function twice($n) {\n"                                       // 2
    "    $r = $n * 2;\n"                                           // 3
    "    return $r;\n"                                             // 4
    "}\n"                                                          // 5
    "$list = ['a' => [1, 2], 'b' => 3, 'big' => range(1, 40)];\n"  // 6
    "$name = \"Grüße\";\n"                                         // 7  first breakpoint
    "$x = twice(4);\n"                                             // 8
    "$y = $x + 1;\n"                                               // 9
    "echo $name, $y, $list['b'], \"\\n\";\n";                      // 10 second breakpoint

}  // namespace

// A person debugging with the window: the real php with Xdebug, and a page through PHP's
// built-in server and through the real Apache with mod_php, driven by clicks and keys on the
// offscreen window.
class TestDebugWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    found = DetectPhpSetup();
    if (found.phpExe.isEmpty()) QSKIP("php is not installed");
    if (!found.probe.loaded && found.xdebugExtension.isEmpty()) {
      QSKIP("the php-xdebug package is needed");
    }
  }

  void init() {
    FreshConfigDir();
    QVERIFY(folder.isValid());
    // As root Apache's workers run as www-data, which must reach the page.
    QVERIFY(QFile::setPermissions(
        folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    script = folder.filePath(QStringLiteral("steps.php"));
    QVERIFY(WriteBytes(script, kScript));
    QVERIFY(QFile::setPermissions(
        script, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
  }

  void debugAScript() {
    Tfmain window;
    configure(TServer::None);
    debugSteps(window, false);
  }

  void debugAPageThroughApache() {
    if (found.apacheExe.isEmpty() || found.phpModule.isEmpty()) {
      QSKIP("apache2 and libapache2-mod-php are needed");
    }
    Tfmain window;
    configure(TServer::Apache);
    debugSteps(window, true);
    QVERIFY(!window.Launcher()->WebServerRunning());
  }

  void debugAPageThroughBuiltInServer() {
    if (!found.probe.loaded) QSKIP("Xdebug must be loaded by php's own configuration");
    Tfmain window;
    configure(TServer::BuiltIn);
    QVERIFY(UsesBuiltInServer(appSettings));
    // php's own php.ini (Debian's says xdebug.mode=develop): the server's environment alone
    // must make the page connect.
    appSettings.phpIni.clear();
    debugSteps(window, true);
    QVERIFY(!window.Launcher()->WebServerRunning());
    QVERIFY(window.controls().mmmsg->toPlainText().contains(
        QStringLiteral("PHP's built-in server, http://127.0.0.1:")));
  }

 private:
  // Which web server pages go to; None for a script.
  enum class TServer { None, BuiltIn, Apache };

  // The IDE's own php.ini and httpd.conf for a free debug port and web port, as Detect writes
  // them; a page is fetched by a php "browser" that prints it.
  void configure(TServer server) {
    QVERIFY(UseIdeSetup(found, server == TServer::Apache));
    if (server == TServer::None) return;
    appSettings.webBrowser = kWebBrowserCustom;
    appSettings.browserCommand =
        QStringLiteral("\"%1\" -n -r \"echo file_get_contents($argv[1]);\" %u").arg(found.phpExe);
  }

  void debugSteps(Tfmain& window, bool page) {
    window.resize(1100, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.OpenEditableFile(script));
    Tfeditor* editor = window.FileManager()->ActiveEditor();
    QsciScintilla* text = editor->SynEditor();
    TIDEDebugger* engine = window.Debugger();
    // Xdebug's own, as the options give them to each session: pages of the small array below.
    appSettings.debugLimits = {32, 1, 1024};

    // Two breakpoints, set with the mouse in the debug margin.
    clickDebugMargin(editor, 7);
    clickDebugMargin(editor, 10);
    QCOMPARE(engine->Breakpoints().size(), 2);
    QCOMPARE(glyphAt(editor, 7), TGutterGlyph::Breakpoint);

    // F9 and the run dialog.
    int dialogs = 0;
    QTimer answerDialog;
    connect(&answerDialog, &QTimer::timeout, this, [&] {
      if (auto* dialog = qobject_cast<Tfrun*>(QApplication::activeModalWidget())) {
        ++dialogs;
        (page ? dialog->rbphpwebpage : dialog->rbphpcli)->click();
        if (page) dialog->rbdefserver->click();
        dialog->btnok->click();
      }
    });
    answerDialog.start(20);
    text->setFocus();
    QTest::qWait(20);  // a person's pause: the window updates its commands when idle
    QTest::keyClick(text, Qt::Key_F9);
    QCOMPARE(dialogs, 1);
    // The offscreen platform has no window manager to give the window back its focus.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.DebugServer()->IsListening());
    QVERIFY(window.controls().mmmsg->toPlainText().contains("Debugger Ready."));

    // The first breakpoint: execution mark and caret there, the variables in the watches.
    QTRY_COMPARE_WITH_TIMEOUT(engine->State(), dsBreak, kWait);
    QCOMPARE(engine->CurrentLine(), 7);
    QCOMPARE(engine->CurrentFile(), script);
    QTRY_COMPARE(TEditorDebugger::Of(editor)->HighlightedLine(), 7);
    QCOMPARE(editor->CaretPos().y(), 7);
    QCOMPARE(glyphAt(editor, 7), TGutterGlyph::BreakpointUnderExecutionPoint);
    QCOMPARE(glyphAt(editor, 6), TGutterGlyph::CodeLine);  // the server listens
    QCOMPARE(window.StateText(), QString("Program is at a break"));
    TPropertyTree& watches = window.Watches()->Tree();
    QTRY_VERIFY(watches.FindByFullName("$list"));
    QCOMPARE(window.controls().pcinfo->currentWidget()->objectName(), QString("tscontext"));
    TPropertyRow* list = watches.FindByFullName("$list");
    QCOMPARE(list->Text(TPropertyRow::colType), QString("array"));
    QCOMPARE(valueOf(watches, "$list"), QString("array(3)"));
    QVERIFY(!list->children.empty());

    // The nested array opens with the keyboard, as in any tree.
    QTreeView* grid = window.controls().sg;
    grid->setFocus();
    watches.SetCurrentRow(list);
    QTest::keyClick(grid, Qt::Key_Right);
    QVERIFY(watches.IsExpanded(list));
    QCOMPARE(valueOf(watches, "$list[\"b\"]"), QString("3"));

    // One level of children and pages of 32 (as the session was told): a nested array's rows
    // come when it is expanded, the rest page by page on demand.
    TPropertyRow* big = watches.FindByFullName("$list[\"big\"]");
    QVERIFY(big);
    QCOMPARE(big->children.size(), size_t(0));
    watches.SetCurrentRow(big);
    QTest::keyClick(grid, Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(big->children.size(), size_t(33), kWait);  // page 0 and "more…"
    watches.SetCurrentRow(big->children[32].get());
    QVERIFY(watches.CurrentRow()->IsMore());
    QTest::keyClick(grid, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(big->children.size(), size_t(40), kWait);
    QCOMPARE(valueOf(watches, "$list[\"big\"][39]"), QString("40"));

    // F8 over line 7; the array stays open, the value that changed is marked.
    stepWith(window, Qt::Key_F8, 8);
    QVERIFY(watches.IsExpanded(watches.FindByFullName("$list")));
    QCOMPARE(valueOf(watches, "$name"), QString("\"Grüße\""));
    QVERIFY(window.Watches()->Dump().contains("|$name [changed]\n"));

    // The value under the mouse, after it rests on "$name" in line 7, and on an access path.
    hover(editor, 7, QStringLiteral("$name"));
    QTRY_COMPARE_WITH_TIMEOUT(popupDump(editor), QString("  $name|string|\"Grüße\"||||$name\n"),
                              5000);
    hover(editor, 10, QStringLiteral("$list['b']"));
    QTRY_COMPARE_WITH_TIMEOUT(popupDump(editor), QString("  $list['b']|int|3||||$list['b']\n"),
                              5000);

    // F7 into the function, F8 in it, F6 back out to the call with what it returned, F8 to the
    // line after the call.
    stepWith(window, Qt::Key_F7, 3);
    QVERIFY(!popup(editor)->isVisible());
    stepWith(window, Qt::Key_F8, 4);
    stepWith(window, Qt::Key_F6, 8);
    QCOMPARE(window.Inspector()->ReturnValue()->Value(), QString("8"));
    QVERIFY(window.Watches()->Dump().contains("\n  Return value|int|8|||"));
    stepWith(window, Qt::Key_F8, 9);
    QCOMPARE(valueOf(watches, "$x"), QString("8"));

    // F9 runs on to the second breakpoint.
    text->setFocus();
    QTest::qWait(20);
    QSignalSpy inspected(window.Inspector(), &TBreakInspector::inspected);
    QTest::keyClick(text, Qt::Key_F9);
    QTRY_VERIFY_WITH_TIMEOUT(!inspected.isEmpty(), kWait);
    QCOMPARE(engine->CurrentLine(), 10);
    QTRY_COMPARE(TEditorDebugger::Of(editor)->HighlightedLine(), 10);
    QCOMPARE(window.StateText(), QString("Program is at a break"));

    // Stop: the session, the script and the listening end; only the breakpoints stay marked.
    QTest::qWait(20);
    QTest::keyClick(text, Qt::Key_F2, Qt::ControlModifier);
    QTRY_COMPARE(engine->State(), dsStopped);
    QVERIFY(!window.DebugServer()->IsListening());
    QVERIFY(!window.DebugCommands()->DebugSessionActive());
    QTRY_COMPARE(glyphAt(editor, 10), TGutterGlyph::Breakpoint);
    QCOMPARE(glyphAt(editor, 6), TGutterGlyph::None);
    QCOMPARE(glyphAt(editor, 7), TGutterGlyph::Breakpoint);
  }

  // Presses `key` in the editor and waits for the break at `line` and its variables.
  void stepWith(Tfmain& window, Qt::Key key, int line) {
    QsciScintilla* text = window.FileManager()->ActiveEditor()->SynEditor();
    text->setFocus();
    QTest::qWait(20);
    QSignalSpy inspected(window.Inspector(), &TBreakInspector::inspected);
    QTest::keyClick(text, key);
    QTRY_VERIFY_WITH_TIMEOUT(!inspected.isEmpty(), kWait);
    QCOMPARE(window.Debugger()->CurrentLine(), line);
    QCOMPARE(window.Debugger()->State(), dsBreak);
    QTRY_COMPARE(TEditorDebugger::Of(window.FileManager()->ActiveEditor())->HighlightedLine(),
                 line);
  }

  void clickDebugMargin(Tfeditor* editor, int line) {
    QsciScintilla* text = editor->SynEditor();
    const int x = int(text->SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, 0)) +
                  int(text->SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, 1)) / 2;
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(x, lineMiddle(text, line)));
  }

  // Moves the mouse onto the middle of `word` in `line`.
  void hover(Tfeditor* editor, int line, const QString& word) {
    QsciScintilla* text = editor->SynEditor();
    const int column = int(text->text(line - 1).indexOf(word)) + int(word.size()) / 2;
    const long position = text->positionFromLineIndex(line - 1, column);
    const long next = text->SendScintilla(QsciScintilla::SCI_POSITIONAFTER, position);
    // The middle of the character, whatever the font.
    const int x = int(text->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, position) +
                      text->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, next)) /
                  2;
    // From elsewhere first: a move to where the mouse already is is no move.
    QTest::mouseMove(text->viewport(), QPoint(x + 40, lineMiddle(text, line + 1)));
    QTest::mouseMove(text->viewport(), QPoint(x, lineMiddle(text, line)));
  }

  static QString valueOf(const TPropertyTree& tree, const QString& fullname) {
    const TPropertyRow* row = tree.FindByFullName(fullname);
    return row ? row->Text(TPropertyRow::colValue) : QString();
  }

  static TValuePopup* popup(Tfeditor* editor) {
    return editor->SynEditor()->findChild<TValuePopup*>();
  }

  // The rows of the value popup while it shows; empty while it does not.
  static QString popupDump(Tfeditor* editor) {
    const TValuePopup* shown = popup(editor);
    return shown && shown->isVisible() ? shown->Tree().Dump() : QString();
  }

  static int lineMiddle(QsciScintilla* text, int line) {
    const long position = text->positionFromLineIndex(line - 1, 0);
    return int(text->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position)) +
           text->textHeight(line - 1) / 2;
  }

  static TGutterGlyph glyphAt(Tfeditor* editor, int line) {
    return TEditorDebugger::Of(editor)->Gutter().GlyphAt(line);
  }

  TPhpSetup found;
  QTemporaryDir folder;
  QString script;
};

QTEST_MAIN(TestDebugWindow)
#include "tst_debug_window.moc"
