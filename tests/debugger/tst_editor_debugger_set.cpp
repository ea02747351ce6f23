/*
 * Checks that each open document gets a debugger part of its own, and that engine events reach the
 * right editor: a breakpoint change marks its document, and a break opens the script and shows the
 * line. Before each test init() builds a shown tab widget, a file manager on it, an engine and an
 * inspector. The object under test comes later, from attach(), so that a test can open documents
 * before it exists. Tests then act on the engine, the set or a scripted DBGp peer, and read the
 * outcome from the editors' gutters, the tabs and the recorded messages.
 */
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "debugger/break_inspector.h"
#include "debugger/debug_gutter.h"
#include "debugger/debug_server.h"
#include "debugger/editor_debugger.h"
#include "debugger/editor_debugger_set.h"
#include "debugger/ide_debugger.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "support/dbgp_peer.h"
#include "support/fifo_watch.h"
#include "support/file_bytes.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

namespace {

const char kScript[] = "<?php\n$a = 1;\n$b = 2;\necho $a + $b;\n";

}  // namespace

// The debugger's part of the open documents, on a real document manager with real files and a
// real engine; where a session is needed, a scripted Xdebug answers on a real socket.
class TestEditorDebuggerSet : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void everyEditorGetsItsPart();
  void breakpointChangeMarksItsDocument();
  void breakOpensItsDocumentAndShowsTheLine();
  void executionPointInAFifoOpensNothing();

 private:
  QString path(const QString& name) const { return dir_->filePath(name); }
  QString writeScript(const QString& name);
  Tfeditor* editorOf(const QString& file) const;
  void attach();

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TScriptedMessages> messages_;
  std::unique_ptr<QTabWidget> tabs_;
  std::unique_ptr<TFileManager> files_;
  std::unique_ptr<TIDEDebugger> engine_;
  std::unique_ptr<TBreakInspector> inspector_;
  // Null until attach() runs; it is built on raw pointers to the file manager, engine and
  // inspector above.
  std::unique_ptr<TEditorDebuggerSet> set_;
};

void TestEditorDebuggerSet::init() {
  FreshConfigDir();
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  messages_ = std::make_unique<TScriptedMessages>();
  // The tabs are the window: the marks are drawn on the lines on screen only.
  tabs_ = std::make_unique<QTabWidget>();
  tabs_->resize(700, 500);
  tabs_->show();
  QVERIFY(QTest::qWaitForWindowExposed(tabs_.get()));
  files_ = std::make_unique<TFileManager>(tabs_.get(), nullptr, tabs_.get());
  engine_ = std::make_unique<TIDEDebugger>();
  inspector_ = std::make_unique<TBreakInspector>(engine_.get());
}

// Takes things down users first: the set holds pointers to the manager, engine and inspector, the
// inspector to the engine, and the manager to the tabs. Resetting tabs_ or engine_ earlier would
// leave those pointers dangling.
void TestEditorDebuggerSet::cleanup() {
  set_.reset();
  files_.reset();
  inspector_.reset();
  engine_.reset();
  tabs_.reset();
  messages_.reset();
  dir_.reset();
}

QString TestEditorDebuggerSet::writeScript(const QString& name) {
  const QString file = path(name);
  // Only a warning, because QVERIFY returns without a value and so cannot be used in a function
  // that returns one.
  if (!WriteBytes(file, kScript)) qWarning("could not write %s", qPrintable(file));
  return file;
}

void TestEditorDebuggerSet::attach() {
  set_ =
      std::make_unique<TEditorDebuggerSet>(files_.get(), engine_.get(), inspector_.get(), nullptr);
}

Tfeditor* TestEditorDebuggerSet::editorOf(const QString& file) const {
  for (const TOpenFileInfo& document : files_->Documents()) {
    // An exact string comparison, so callers pass the same path they opened; null means the
    // document is not open, which the break test polls for.
    if (document.FileName == file) return document.Editor;
  }
  return nullptr;
}

void TestEditorDebuggerSet::everyEditorGetsItsPart() {
  const QString before = writeScript(QStringLiteral("before.php"));
  QVERIFY(files_->OpenFile(before));
  // Nothing has attached a debugger part yet, so the one found after attach() must come from the
  // set picking up a document that was already open.
  QVERIFY(!TEditorDebugger::Of(files_->ActiveEditor()));
  attach();
  QVERIFY(TEditorDebugger::Of(editorOf(before)));
  QVERIFY(files_->OpenFile(writeScript(QStringLiteral("after.php"))));
  // An untitled document needs its part too: with before.php and after.php that makes three.
  files_->NewFile();
  QCOMPARE(files_->Documents().size(), 3);
  for (const TOpenFileInfo& document : files_->Documents()) {
    QVERIFY2(TEditorDebugger::Of(document.Editor), qPrintable(document.FileName));
  }
}

void TestEditorDebuggerSet::breakpointChangeMarksItsDocument() {
  attach();
  const QString first = writeScript(QStringLiteral("first.php"));
  const QString second = writeScript(QStringLiteral("second.php"));
  QVERIFY(files_->OpenFile(first));
  QVERIFY(files_->OpenFile(second));
  // Brings the first document back to the front, since opening the second one left its lines off
  // screen.
  tabs_->setCurrentWidget(editorOf(first));
  engine_->ToggleBreakpoint(3, first);
  const TDebugGutter& gutter = TEditorDebugger::Of(editorOf(first))->Gutter();
  QCOMPARE(gutter.GlyphAt(3), TGutterGlyph::Breakpoint);
  QCOMPARE(TEditorDebugger::Of(editorOf(second))->Gutter().GlyphAt(3), TGutterGlyph::None);
  // The toggle command works on the active document.
  editorOf(first)->GotoLine(2);
  set_->ToggleBreakpointAtCaret();
  QCOMPARE(engine_->Breakpoints().size(), 2);
  QCOMPARE(gutter.GlyphAt(2), TGutterGlyph::Breakpoint);
}

void TestEditorDebuggerSet::breakOpensItsDocumentAndShowsTheLine() {
  attach();
  const QString script = writeScript(QStringLiteral("script.php"));
  files_->NewFile();
  TDebugServer server(engine_.get());
  // Port 0 lets the system choose a free port, which Port() then reports to the peer.
  QVERIFY(server.Listen(QHostAddress::LocalHost, 0));
  TDbgpPeer xdebug;
  QVERIFY(xdebug.Connect(server.Port()));
  // The peer answers the engine's opening commands up to the run command; that command is kept
  // because the break is sent as the answer to it.
  const QByteArray run = xdebug.AnswerSessionStart();
  QVERIFY(!run.isEmpty());

  xdebug.SendPacket(BreakAnswer(run, script, 3));
  QTRY_COMPARE(engine_->State(), dsBreak);
  // The script was never opened by the test, only an untitled document was, so an editor for it
  // can only come from the break.
  QTRY_VERIFY(editorOf(script));
  Tfeditor* editor = editorOf(script);
  QCOMPARE(files_->ActiveEditor(), editor);
  QCOMPARE(TEditorDebugger::Of(editor)->HighlightedLine(), 3);
  QCOMPARE(editor->CaretPos().y(), 3);
  QCOMPARE(TEditorDebugger::Of(editor)->Gutter().GlyphAt(3), TGutterGlyph::ExecutionPoint);
}

void TestEditorDebuggerSet::executionPointInAFifoOpensNothing() {
  attach();
  const QString pipe = path(QStringLiteral("pipe.php"));
  // Opening a FIFO for reading normally blocks until a writer appears, which would freeze the
  // window; the watch shows whether anything opened its reading end.
  const TFifoWatch fifo(pipe);
  QVERIFY(fifo.IsValid());
  set_->ShowExecutionPoint(pipe);
  // Comparing the whole list also proves that exactly one message was shown.
  QCOMPARE(
      messages_->shown,
      QStringList{QStringLiteral("Cannot read %1: it is a named pipe (FIFO), not a regular file")
                      .arg(pipe)});
  QCOMPARE(tabs_->count(), 0);
  QVERIFY(files_->RecentFiles().isEmpty());
  QCOMPARE(fifo.Readers(), 0);
}

QTEST_MAIN(TestEditorDebuggerSet)
#include "tst_editor_debugger_set.moc"
