#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "debugger/break_inspector.h"
#include "debugger/call_stack_pane.h"
#include "debugger/call_stack_view.h"
#include "debugger/debug_gutter.h"
#include "debugger/debug_server.h"
#include "debugger/editor_debugger.h"
#include "debugger/editor_debugger_set.h"
#include "debugger/ide_debugger.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "support/debugged_script.h"
#include "support/file_bytes.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

namespace {

// Generous: php with Xdebug starts slowly on a loaded machine; a wait ends as soon as it holds.
constexpr int kWait = 30000;

// Line numbers matter: the tests name them.
const char kLibrary[] =
    "<?php\n"                 // 1
    "function inner($n) {\n"  // 2
    "    $deep = $n * 3;\n"   // 3  the breakpoint
    "    return $deep;\n"     // 4
    "}\n";                    // 5
const char kMain[] =
    "<?php\n"                                   // 1
    "require __DIR__ . '/lib.php';\n"           // 2
    "function middle($m) {\n"                   // 3
    "    return inner($m + 1);\n"               // 4
    "}\n"                                       // 5
    "$input = 4;\n"                             // 6
    "$label = 'three deep';\n"                  // 7
    "$result = middle($input);\n"               // 8
    "$viaEval = eval('return inner(1);');\n"    // 9
    "echo $result, ' ', $viaEval, \"\\n\";\n";  // 10

}  // namespace

// The Call Stack pane and the frame mark in the documents, against Debian's php with Xdebug on
// 127.0.0.1: a real engine, inspector, document manager and editors, driven by mouse and keys.
class TestCallStack : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void framesOfAThreeDeepCallOpenTheirDocuments();
  void steppingBringsBackTheTopFrame();
  void evaldCodeIsListedButOpensNothing();
  void twoRequestsAreListedAndChosen();

 private:
  void startPhp();
  // Waits until the script stands at `line` of `file` with every value of the break inspected.
  void waitForBreakAt(const QString& file, int line);
  void stop();
  QTreeWidgetItem* row(int level) const { return view_->topLevelItem(level); }
  void clickRow(int level);
  Tfeditor* editorOf(const QString& file) const;
  // The frame mark's line in the document of `file`; -1 when it has none or is not open.
  int frameLineIn(const QString& file) const;
  TGutterGlyph glyphIn(const QString& file, int line) const;

  QString php_;
  QTemporaryDir folder_;
  QString main_;
  QString library_;
  std::unique_ptr<TScriptedMessages> messages_;
  std::unique_ptr<QWidget> window_;
  QTabWidget* tabs_ = nullptr;  // children of window_
  TCallStackPane* pane_ = nullptr;
  TCallStackView* view_ = nullptr;  // in pane_
  std::unique_ptr<TIDEDebugger> engine_;
  std::unique_ptr<TDebugServer> server_;
  std::unique_ptr<TBreakInspector> inspector_;
  std::unique_ptr<TFileManager> files_;
  std::unique_ptr<TEditorDebuggerSet> editors_;
  std::unique_ptr<TDebuggedScript> script_;
  std::unique_ptr<TDebuggedScript> secondScript_;
  int inspections_ = 0;
};

void TestCallStack::initTestCase() {
  QString why;
  php_ = TDebuggedScript::PhpWithXdebug(&why);
  if (php_.isEmpty()) QSKIP(qPrintable(why));
  QVERIFY(folder_.isValid());
  main_ = folder_.filePath(QStringLiteral("main.php"));
  library_ = folder_.filePath(QStringLiteral("lib.php"));
  QVERIFY(WriteBytes(main_, kMain));
  QVERIFY(WriteBytes(library_, kLibrary));
}

void TestCallStack::init() {
  FreshConfigDir();
  messages_ = std::make_unique<TScriptedMessages>();
  engine_ = std::make_unique<TIDEDebugger>();
  server_ = std::make_unique<TDebugServer>(engine_.get());
  QVERIFY(server_->Listen(QHostAddress::LocalHost, 0));
  inspector_ = std::make_unique<TBreakInspector>(engine_.get());
  connect(inspector_.get(), &TBreakInspector::inspected, this, [this] { ++inspections_; });

  // The documents above, the pane below, as in the main window.
  window_ = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(window_.get());
  tabs_ = new QTabWidget;
  pane_ = new TCallStackPane(engine_.get(), inspector_.get());
  view_ = pane_->Frames();
  layout->addWidget(tabs_, 3);
  layout->addWidget(pane_, 1);
  window_->resize(800, 700);
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  files_ = std::make_unique<TFileManager>(tabs_, nullptr, window_.get());
  editors_ =
      std::make_unique<TEditorDebuggerSet>(files_.get(), engine_.get(), inspector_.get(), nullptr);
  editors_->FollowFrames(inspector_.get());
  engine_->ToggleBreakpoint(3, library_);
  inspections_ = 0;
}

void TestCallStack::cleanup() {
  secondScript_.reset();
  script_.reset();
  editors_.reset();
  files_.reset();
  window_.reset();
  inspector_.reset();
  server_.reset();
  engine_.reset();
  messages_.reset();
}

void TestCallStack::twoRequestsAreListedAndChosen() {
  QComboBox* requests = pane_->Sessions();
  startPhp();
  waitForBreakAt(library_, 3);
  QVERIFY(!requests->isVisible());  // one request needs no choosing

  // A second request runs to the same breakpoint while the first one waits.
  secondScript_ = std::make_unique<TDebuggedScript>();
  QVERIFY(secondScript_->Start(php_, main_, server_->Port()));
  const QString atLine3 = QStringLiteral("at a break, lib.php:3");
  QTRY_VERIFY_WITH_TIMEOUT(requests->count() == 2 && requests->itemText(1).endsWith(atLine3),
                           kWait);
  QVERIFY(requests->isVisible());
  QCOMPARE(requests->itemText(0), QStringLiteral("Request 1: main.php \u2014 ") + atLine3);
  QCOMPARE(requests->itemText(1), QStringLiteral("Request 2: main.php \u2014 ") + atLine3);
  QCOMPARE(requests->itemData(0, Qt::ToolTipRole).toString(), QDir::toNativeSeparators(main_));
  QCOMPARE(requests->currentIndex(), 0);

  // The first one steps on; the second stays where it is.
  engine_->StepOver();
  waitForBreakAt(library_, 4);
  QCOMPARE(requests->itemText(0),
           QStringLiteral("Request 1: main.php \u2014 at a break, lib.php:4"));
  QVERIFY(requests->itemText(1).endsWith(atLine3));

  // Chosen with the keyboard, the second one shows its break: its frames and its line.
  int before = inspections_;
  // What the first one showed goes first (values changed since its last break, too).
  QSignalSpy cleared(inspector_.get(), &TBreakInspector::cleared);
  requests->setFocus();
  QTest::keyClick(requests, Qt::Key_Down);
  QTRY_VERIFY_WITH_TIMEOUT(engine_->IsInBreak() && engine_->CurrentLine() == 3 &&
                               inspections_ > before && view_->topLevelItemCount() == 3,
                           kWait);
  QCOMPARE(requests->currentIndex(), 1);
  QCOMPARE(cleared.size(), 1);
  QVERIFY(view_->Dump().startsWith(QStringLiteral("> inner | lib.php | 3")));
  QCOMPARE(glyphIn(library_, 3), TGutterGlyph::BreakpointUnderExecutionPoint);
  QCOMPARE(glyphIn(library_, 4), TGutterGlyph::CodeLine);

  // When it ends, the first one is shown again at its own break, and the list goes.
  before = inspections_;
  engine_->StopSession();
  QTRY_VERIFY_WITH_TIMEOUT(secondScript_->Ended(), kWait);
  QTRY_VERIFY_WITH_TIMEOUT(engine_->CurrentLine() == 4 && inspections_ > before, kWait);
  QVERIFY(!requests->isVisible());
  QVERIFY(view_->Dump().startsWith(QStringLiteral("> inner | lib.php | 4")));
  QCOMPARE(glyphIn(library_, 4), TGutterGlyph::ExecutionPoint);
  stop();
}

void TestCallStack::startPhp() {
  script_ = std::make_unique<TDebuggedScript>();
  QVERIFY(script_->Start(php_, main_, server_->Port()));
}

void TestCallStack::waitForBreakAt(const QString& file, int line) {
  const int before = inspections_;
  QTRY_VERIFY_WITH_TIMEOUT(engine_->IsInBreak() && engine_->CurrentFile() == file &&
                               engine_->CurrentLine() == line && inspections_ > before,
                           kWait);
}

void TestCallStack::stop() {
  engine_->StopSession();
  QTRY_COMPARE_WITH_TIMEOUT(engine_->State(), dsStopped, kWait);
  QTRY_VERIFY_WITH_TIMEOUT(script_->Ended(), kWait);
}

void TestCallStack::clickRow(int level) {
  const QRect rect = view_->visualItemRect(row(level));
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, rect.center());
}

Tfeditor* TestCallStack::editorOf(const QString& file) const {
  for (const TOpenFileInfo& document : files_->Documents()) {
    if (document.FileName == file) return document.Editor;
  }
  return nullptr;
}

int TestCallStack::frameLineIn(const QString& file) const {
  const Tfeditor* editor = editorOf(file);
  return editor ? TEditorDebugger::Of(editor)->Gutter().FrameLine() : -1;
}

TGutterGlyph TestCallStack::glyphIn(const QString& file, int line) const {
  return TEditorDebugger::Of(editorOf(file))->Gutter().GlyphAt(line);
}

void TestCallStack::framesOfAThreeDeepCallOpenTheirDocuments() {
  startPhp();
  waitForBreakAt(library_, 3);
  QCOMPARE(view_->objectName(), QStringLiteral("CallStack"));
  QCOMPARE(view_->Dump(), QStringLiteral("> inner | lib.php | 3\n"
                                         "  middle | main.php | 4\n"
                                         "  {main} | main.php | 8"));
  QCOMPARE(row(1)->toolTip(TCallStackView::colFile), QDir::toNativeSeparators(main_));
  // The break shows where the script stands: the top frame, with no frame mark.
  QCOMPARE(files_->ActiveFileName(), library_);
  QCOMPARE(glyphIn(library_, 3), TGutterGlyph::BreakpointUnderExecutionPoint);
  QCOMPARE(frameLineIn(library_), -1);

  // The outermost frame, chosen with the mouse: its document opens at its line, marked.
  clickRow(2);
  QCOMPARE(inspector_->SelectedFrame(), 2);
  QCOMPARE(files_->ActiveFileName(), main_);
  QCOMPARE(frameLineIn(main_), 8);
  QCOMPARE(glyphIn(main_, 8), TGutterGlyph::Frame);
  QCOMPARE(editorOf(main_)->CaretPos().y(), 8);
  // The execution point stays where it was.
  QCOMPARE(glyphIn(library_, 3), TGutterGlyph::BreakpointUnderExecutionPoint);
  QCOMPARE(frameLineIn(library_), -1);
  QCOMPARE(view_->Dump(), QStringLiteral("  inner | lib.php | 3\n"
                                         "  middle | main.php | 4\n"
                                         "> {main} | main.php | 8"));
  // Its variables arrive: the script's own.
  QTRY_VERIFY_WITH_TIMEOUT(inspections_ >= 2, kWait);
  const QList<TxProperty>& locals = inspector_->Scopes().first().variables;
  QVERIFY(std::any_of(locals.begin(), locals.end(),
                      [](const TxProperty& local) { return local.Name() == "$label"; }));

  // The keyboard moves from frame to frame, and stays in the pane.
  QCOMPARE(QApplication::focusWidget(), view_);
  QTest::keyClick(view_, Qt::Key_Up);
  QCOMPARE(inspector_->SelectedFrame(), 1);
  QCOMPARE(frameLineIn(main_), 4);
  QCOMPARE(glyphIn(main_, 8), TGutterGlyph::CodeLine);  // the server listens
  QCOMPARE(glyphIn(main_, 4), TGutterGlyph::Frame);
  QTest::keyClick(view_, Qt::Key_Up);
  QCOMPARE(inspector_->SelectedFrame(), 0);
  QCOMPARE(files_->ActiveFileName(), library_);
  QCOMPARE(frameLineIn(main_), -1);
  QCOMPARE(frameLineIn(library_), -1);
  QCOMPARE(editorOf(library_)->CaretPos().y(), 3);
  QCOMPARE(QApplication::focusWidget(), view_);

  // Enter brings back the chosen frame's document after the user went elsewhere.
  QTest::keyClick(view_, Qt::Key_End);
  QCOMPARE(inspector_->SelectedFrame(), 2);
  tabs_->setCurrentWidget(editorOf(library_));
  view_->setFocus();
  QTest::keyClick(view_, Qt::Key_Return);
  QCOMPARE(files_->ActiveFileName(), main_);
  QCOMPARE(frameLineIn(main_), 8);
  stop();
  // The session is over: nothing is listed, nothing is marked.
  QCOMPARE(view_->topLevelItemCount(), 0);
  QCOMPARE(frameLineIn(main_), -1);
}

void TestCallStack::steppingBringsBackTheTopFrame() {
  startPhp();
  waitForBreakAt(library_, 3);
  clickRow(2);
  QCOMPARE(frameLineIn(main_), 8);
  QTRY_VERIFY_WITH_TIMEOUT(inspections_ >= 2, kWait);

  // While the script runs the rows are greyed and cannot be chosen, and the mark is gone.
  QString whileRunning;
  int frameLineWhileRunning = 0;
  connect(inspector_.get(), &TBreakInspector::valuesStale, this, [&] {
    whileRunning = view_->Dump();
    frameLineWhileRunning = frameLineIn(main_);
  });
  engine_->StepOver();
  waitForBreakAt(library_, 4);
  QCOMPARE(whileRunning, QStringLiteral("  inner | lib.php | 3 (greyed)\n"
                                        "  middle | main.php | 4 (greyed)\n"
                                        "> {main} | main.php | 8 (greyed)"));
  QCOMPARE(frameLineWhileRunning, -1);
  QCOMPARE(inspector_->SelectedFrame(), 0);
  QCOMPARE(view_->Dump(), QStringLiteral("> inner | lib.php | 4\n"
                                         "  middle | main.php | 4\n"
                                         "  {main} | main.php | 8"));
  QCOMPARE(frameLineIn(main_), -1);
  QCOMPARE(frameLineIn(library_), -1);
  QCOMPARE(files_->ActiveFileName(), library_);
  QCOMPARE(glyphIn(library_, 4), TGutterGlyph::ExecutionPoint);
  stop();
}

void TestCallStack::evaldCodeIsListedButOpensNothing() {
  startPhp();
  waitForBreakAt(library_, 3);
  engine_->Run();
  waitForBreakAt(library_, 3);
  QCOMPARE(view_->topLevelItemCount(), 3);
  QCOMPARE(row(1)->text(TCallStackView::colFile), QStringLiteral("(no file)"));
  QCOMPARE(row(2)->text(TCallStackView::colFile), QStringLiteral("main.php"));
  QCOMPARE(row(2)->text(TCallStackView::colLine), QStringLiteral("9"));
  const qsizetype documents = files_->Documents().size();
  clickRow(1);
  // Its variables are shown, but there is no document to open.
  QCOMPARE(inspector_->SelectedFrame(), 1);
  QCOMPARE(files_->Documents().size(), documents);
  QCOMPARE(files_->ActiveFileName(), library_);
  QCOMPARE(frameLineIn(library_), -1);
  QCOMPARE(messages_->shown, QStringList());
  stop();
}

QTEST_MAIN(TestCallStack)
#include "tst_call_stack.moc"
