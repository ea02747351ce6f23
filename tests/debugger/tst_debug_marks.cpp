/*
 * Checks how breakpoints, the execution point, the selected stack frame and value hints appear in
 * an editor. The first tests call the functions that choose glyph, highlight and look directly
 * with tables of input. The others use the editor, engine, server and inspector that init() builds
 * anew for each data row, and compare the gutter's state, the engine's breakpoints and pixels
 * grabbed from the viewport. Session tests call startSession() and then breakAt(), which answers
 * the "run" command kept in runCommand_. Lines count from 1 in the debugger and the gutter but
 * from 0 in QScintilla, hence the many "line - 1".
 */
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "debugger/break_inspector.h"
#include "debugger/debug_gutter.h"
#include "debugger/debug_marks.h"
#include "debugger/debug_server.h"
#include "debugger/editor_debugger.h"
#include "debugger/ide_debugger.h"
#include "debugger/property_tree.h"
#include "debugger/value_popup.h"
#include "editor/bookmarks.h"
#include "editor/editor_window.h"
#include "settings/colour_theme.h"
#include "settings/options_values.h"
#include "support/dbgp_peer.h"
#include "widgets/theme_colours.h"

namespace {

// Line numbers matter: the tests name them.
const QString kScript = QStringLiteral(
    "<?php\n"                                 // 1
    "// points\n"                             // 2
    "$obj = new Point(3, 4.5);\n"             // 3
    "\n"                                      // 4
    "$sum = $obj->x + $nothere;\n"            // 5
    "$total = 3;\n"                           // 6
    "echo 'äöüäöü', $utf, $sum, $total;\n");  // 7

enum TEdit {
  EnterInsideALineAbove,
  EnterAtTheStartOfTheLine,
  EnterAfterTheIndentOfTheLine,
  EnterInsideTheLine,
  PasteLinesAbove,
  DeleteLinesAbove,
  DeleteTheLine,
  UndoPasteAbove,
  UndoDeleteAbove,
};

}  // namespace

// The debugger's marks and value hints on a real editor, a real engine and, where a session is
// needed, a scripted Xdebug on a real socket answering with the packets Debian's Xdebug sent.
class TestDebugMarks : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test fills the table from the slot with the _data suffix and then runs the slot of the
  // plain name once per row.
  void glyphAndHighlightFollowTheLineFlags_data();
  void glyphAndHighlightFollowTheLineFlags();
  void selectedFrameGlyphAndHighlight_data();
  void selectedFrameGlyphAndHighlight();
  void breakpointLooks_data();
  void breakpointLooks();
  void glyphAndHighlightFollowTheLook_data();
  void glyphAndHighlightFollowTheLook();

  // Run around every data row, also for the table tests above, which use nothing of what is built
  // here.
  void init();
  void cleanup();

  void codeLinesShowDotsWhileTheServerListens();
  void breakpointShowsGlyphAndColours_data();
  void breakpointShowsGlyphAndColours();
  void highlightFollowsThePalette();
  void breakpointSettingsShowInTheMargin();
  void unverifiedBreakpointsAreHollowDuringASession();
  void marginClickTogglesBreakpointOrBookmark_data();
  void marginClickTogglesBreakpointOrBookmark();
  void onlyLinesOnScreenCarryMarks();
  void breakpointsFollowEdits_data();
  void breakpointsFollowEdits();
  void loadingTextKeepsBreakpointLines();
  void breakpointsMovedInASessionAreSetAgain();
  void executionPointShowsInItsOwnFile_data();
  void executionPointShowsInItsOwnFile();
  void executionPointGoesWhenTheScriptRuns();
  void frameMarkShowsOnItsLineOnly();
  void frameMarkFollowsThePalette();
  void valueHintShowsThePopup_data();
  void valueHintShowsThePopup();
  void noValueHintWhileTheScriptRuns();

 private:
  // Valid only between init() and cleanup(), like gutter() below.
  QsciScintilla* sci() const { return editor_->SynEditor(); }
  const TDebugGutter& gutter() const { return debugger_->Gutter(); }
  QList<TGutterGlyph> glyphs() const;
  // One entry per line: its glyph, its highlight and whether its text is coloured.
  QStringList marks() const;
  // Makes a line's marks one string, so that whole documents compare as string lists and a failure
  // names the first line that differs.
  static QString mark(TGutterGlyph glyph, TLineHighlight highlight, bool textColoured);
  QPoint lineCentre(int line, int x) const;
  // The point in the viewport over the character `index` (from 0) of `line` (from 1).
  QPoint overCharacter(int line, int index) const;
  QColor backgroundOf(int line) const;
  // The lightness of the darkest pixel on the text of `line`: white text on any of the
  // highlight backgrounds has no dark pixels, the highlighter's colours on white paper have.
  int darkestTextPixel(int line) const;
  // The lightness of the darkest and the lightest pixel on the text of `line`.
  std::pair<int, int> textLightness(int line) const;
  QString lineText(int line) const { return sci()->text(line - 1).trimmed(); }
  // Connects a scripted Xdebug and answers the start of a session up to "run".
  void startSession(TDbgpPeer& xdebug);
  // Answers the next `count` commands and returns them in order.
  static QList<QByteArray> answerCommands(TDbgpPeer& xdebug, int count);
  // Stops the session's script at `line` of `file` and answers the context_get that follows.
  void breakAt(TDbgpPeer& xdebug, int line, const QString& file);
  void edit(TEdit edit);

  std::unique_ptr<QTemporaryDir> dir_;
  // The editor's file name and the key of its breakpoints: a breakpoint or a break shows in this
  // editor only if it names this path.
  QString path_;
  // The server, the inspector and the editor's debugger are all given a pointer to it, so it is
  // created before them and destroyed after them.
  std::unique_ptr<TIDEDebugger> engine_;
  std::unique_ptr<TBreakInspector> inspector_;
  std::unique_ptr<TDebugServer> server_;
  std::unique_ptr<Tfeditor> editor_;
  TEditorDebugger* debugger_ = nullptr;  // a child of editor_
  QByteArray runCommand_;                // the last "run" the engine sent
};

// Lets the three enums be columns of test data, which QTest::addColumn and QFETCH handle as meta
// types.
Q_DECLARE_METATYPE(TGutterGlyph)
Q_DECLARE_METATYPE(TLineHighlight)
Q_DECLARE_METATYPE(TBreakpointLook)

void TestDebugMarks::glyphAndHighlightFollowTheLineFlags_data() {
  QTest::addColumn<int>("flags");
  QTest::addColumn<bool>("serverRunning");
  QTest::addColumn<TGutterGlyph>("glyph");
  QTest::addColumn<TLineHighlight>("highlight");

  // Copied into ints because the column is declared as int and Qt Test rejects a value of another
  // type.
  const int code = lfCodeLine;
  const int breakpoint = lfBreakpoint;
  const int current = lfCurrentLine;
  using G = TGutterGlyph;
  using H = TLineHighlight;
  // Every combination is tried with the server on and off, although only the plain code line
  // depends on it.
  for (const bool listening : {false, true}) {
    const char* server = listening ? "listening" : "not listening";
    // Puts the server's state into the row name, as in "code line, listening", so that the names
    // stay distinct.
    const auto row = [server](const char* name) -> QTestData& {
      return QTest::addRow("%s, %s", name, server);
    };
    row("plain line") << 0 << listening << G::None << H::None;
    // The dot of a code line is the only glyph here that needs a listening server; breakpoints and
    // the execution point show without one.
    row("code line") << code << listening << (listening ? G::CodeLine : G::None) << H::None;
    // Without the code flag both the glyph and the highlight turn into their non-code forms.
    row("breakpoint") << breakpoint << listening << G::NonCodeBreakpoint << H::NonCodeBreakpoint;
    row("breakpoint on code") << (breakpoint | code) << listening << G::Breakpoint << H::Breakpoint;
    row("execution point") << current << listening << G::ExecutionPoint << H::ExecutionPoint;
    row("execution point on code")
        << (current | code) << listening << G::ExecutionPoint << H::ExecutionPoint;
    // The glyph shows both marks, but a line has one background, and there the execution point
    // wins over the breakpoint.
    row("execution point on breakpoint") << (current | breakpoint) << listening
                                         << G::BreakpointUnderExecutionPoint << H::ExecutionPoint;
    row("all three") << (current | breakpoint | code) << listening
                     << G::BreakpointUnderExecutionPoint << H::ExecutionPoint;
  }
}

void TestDebugMarks::glyphAndHighlightFollowTheLineFlags() {
  QFETCH(int, flags);
  QFETCH(bool, serverRunning);
  QFETCH(TGutterGlyph, glyph);
  QFETCH(TLineHighlight, highlight);
  QCOMPARE(GutterGlyph(flags, serverRunning), glyph);
  // The highlight is computed from the flags alone; the server's state is not even passed.
  QCOMPARE(LineHighlight(flags), highlight);
}

void TestDebugMarks::selectedFrameGlyphAndHighlight_data() {
  QTest::addColumn<int>("flags");
  QTest::addColumn<TGutterGlyph>("glyph");
  QTest::addColumn<TLineHighlight>("highlight");
  using G = TGutterGlyph;
  using H = TLineHighlight;
  QTest::newRow("plain line") << 0 << G::Frame << H::Frame;
  // The cast gives the int that the column wants; the rows with "|" have one already.
  QTest::newRow("code line") << int(lfCodeLine) << G::Frame << H::Frame;
  // The frame takes the highlight and leaves the breakpoint visible only in the glyph, whether or
  // not the line has code.
  QTest::newRow("breakpoint") << int(lfBreakpoint) << G::BreakpointUnderFrame << H::Frame;
  QTest::newRow("breakpoint on code")
      << (lfBreakpoint | lfCodeLine) << G::BreakpointUnderFrame << H::Frame;
  // A recursive call can stand on the line where the script stands: the execution point wins.
  QTest::newRow("execution point")
      << (lfCurrentLine | lfCodeLine) << G::ExecutionPoint << H::ExecutionPoint;
  QTest::newRow("execution point on breakpoint")
      << (lfCurrentLine | lfBreakpoint | lfCodeLine) << G::BreakpointUnderExecutionPoint
      << H::ExecutionPoint;
}

void TestDebugMarks::selectedFrameGlyphAndHighlight() {
  QFETCH(int, flags);
  QFETCH(TGutterGlyph, glyph);
  QFETCH(TLineHighlight, highlight);
  for (const bool serverRunning : {false, true}) {
    // The third argument marks the line as the selected frame's. The glyph has to be the same with
    // the server on or off, even for a code line.
    QCOMPARE(GutterGlyph(flags, serverRunning, true), glyph);
  }
  QCOMPARE(LineHighlight(flags, true), highlight);
}

// The rows fix which look wins when several fit. Disabled comes before a condition and before
// unverified; in a session, unverified or a problem comes before a condition; a log message comes
// before a condition; a condition or a hit count comes before plain.
void TestDebugMarks::breakpointLooks_data() {
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<QString>("condition");
  QTest::addColumn<int>("hitValue");
  QTest::addColumn<QString>("logMessage");
  QTest::addColumn<bool>("debugging");
  QTest::addColumn<bool>("verified");
  QTest::addColumn<QString>("problem");
  QTest::addColumn<TBreakpointLook>("look");
  using L = TBreakpointLook;
  QTest::newRow("plain") << true << "" << 0 << "" << false << false << "" << L::Plain;
  QTest::newRow("disabled") << false << "" << 0 << "" << false << false << "" << L::Disabled;
  QTest::newRow("disabled with a condition")
      << false << "$a" << 0 << "" << false << false << "" << L::Disabled;
  QTest::newRow("condition") << true << "$a > 1" << 0 << "" << false << false << ""
                             << L::Conditional;
  QTest::newRow("hit count") << true << "" << 3 << "" << false << false << "" << L::Conditional;
  QTest::newRow("log point") << true << "" << 0 << "{$a}" << false << false << "" << L::LogPoint;
  QTest::newRow("log point with a condition")
      << true << "$a" << 0 << "{$a}" << false << false << "" << L::LogPoint;
  // Both "unverified" and "conditional" fit this row; while debugging, the first one counts.
  QTest::newRow("unverified in a session")
      << true << "$a" << 0 << "" << true << false << "" << L::Unverified;
  QTest::newRow("verified in a session") << true << "" << 0 << "" << true << true << "" << L::Plain;
  // Xdebug has accepted the breakpoint, but the recorded problem still makes it look unverified.
  QTest::newRow("verified with a problem")
      << true << "$a >" << 0 << "" << true << true << "no valid PHP" << L::Unverified;
  // The same condition and problem with no session: the problem is ignored and the condition
  // decides.
  QTest::newRow("a problem outside a session")
      << true << "$a >" << 0 << "" << false << false << "no valid PHP" << L::Conditional;
  QTest::newRow("disabled in a session")
      << false << "" << 0 << "" << true << false << "" << L::Disabled;
}

void TestDebugMarks::breakpointLooks() {
  QFETCH(bool, enabled);
  QFETCH(QString, condition);
  QFETCH(int, hitValue);
  QFETCH(QString, logMessage);
  QFETCH(bool, debugging);
  QFETCH(bool, verified);
  QFETCH(QString, problem);
  QFETCH(TBreakpointLook, look);
  TBreakPoint breakpoint;
  breakpoint.Enabled = enabled;
  breakpoint.Condition = condition;
  breakpoint.HitValue = hitValue;
  breakpoint.LogMessage = logMessage;
  breakpoint.Verified = verified;
  breakpoint.Problem = problem;
  // The look depends on the breakpoint's fields and on whether a session runs, not on the line it
  // stands on; the flags come in only with the tests below.
  QCOMPARE(BreakpointLookOf(breakpoint, debugging), look);
}

void TestDebugMarks::glyphAndHighlightFollowTheLook_data() {
  QTest::addColumn<int>("flags");
  QTest::addColumn<TBreakpointLook>("look");
  QTest::addColumn<TGutterGlyph>("glyph");
  QTest::addColumn<TLineHighlight>("highlight");
  using G = TGutterGlyph;
  using H = TLineHighlight;
  using L = TBreakpointLook;
  const int code = lfBreakpoint | lfCodeLine;
  const int noCode = lfBreakpoint;
  // The one look that takes the highlight away, with code on the line or without.
  QTest::newRow("disabled") << code << L::Disabled << G::DisabledBreakpoint << H::None;
  QTest::newRow("disabled, no code") << noCode << L::Disabled << G::DisabledBreakpoint << H::None;
  QTest::newRow("conditional") << code << L::Conditional << G::ConditionalBreakpoint
                               << H::Breakpoint;
  QTest::newRow("log point") << code << L::LogPoint << G::LogPoint << H::Breakpoint;
  QTest::newRow("unverified") << code << L::Unverified << G::UnverifiedBreakpoint << H::Breakpoint;
  // Look and flags work separately: the look chooses the hollow glyph, the missing code flag still
  // chooses the non-code highlight.
  QTest::newRow("unverified, no code")
      << noCode << L::Unverified << G::UnverifiedBreakpoint << H::NonCodeBreakpoint;
  // The execution point's arrow over any breakpoint, and its colour.
  QTest::newRow("execution point on a log point")
      << (code | lfCurrentLine) << L::LogPoint << G::BreakpointUnderExecutionPoint
      << H::ExecutionPoint;
  QTest::newRow("execution point on a disabled one")
      << (code | lfCurrentLine) << L::Disabled << G::BreakpointUnderExecutionPoint
      << H::ExecutionPoint;
  // A look means nothing on a line without a breakpoint.
  QTest::newRow("code line") << int(lfCodeLine) << L::Disabled << G::CodeLine << H::None;
}

void TestDebugMarks::glyphAndHighlightFollowTheLook() {
  QFETCH(int, flags);
  QFETCH(TBreakpointLook, look);
  QFETCH(TGutterGlyph, glyph);
  QFETCH(TLineHighlight, highlight);
  // Called with a listening server and no selected frame, so the last row, a code line without a
  // breakpoint, has to give the dot whatever the look is.
  QCOMPARE(GutterGlyph(flags, true, false, look), glyph);
  QCOMPARE(LineHighlight(flags, false, look), highlight);
}

void TestDebugMarks::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  path_ = dir_->filePath(QStringLiteral("script.php"));
  QFile file(path_);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(kScript.toUtf8());
  file.close();

  // The engine comes first because the server and the inspector are built on it, and the editor's
  // debugger needs the engine and the inspector.
  engine_ = std::make_unique<TIDEDebugger>();
  server_ = std::make_unique<TDebugServer>(engine_.get());
  inspector_ = std::make_unique<TBreakInspector>(engine_.get());

  editor_ = std::make_unique<Tfeditor>(nullptr);
  // Not held by a smart pointer: the editor owns it as its parent and deletes it.
  debugger_ = new TEditorDebugger(editor_.get(), engine_.get(), inspector_.get());
  QVERIFY(file.open(QIODevice::ReadOnly));
  editor_->SetText(QString::fromUtf8(file.readAll()));
  editor_->SetFileName(path_);
  // As TEditorDebuggerSet does.
  connect(engine_.get(), &TIDEDebugger::OnBreakpointChange, editor_.get(),
          [this](int line, const QString& file) {
            // The engine reports changes for files of any name; one in another file must not
            // repaint this editor.
            if (file == path_) debugger_->RepaintLine(line);
          });
  editor_->resize(600, 400);
  editor_->show();
  // The tests grab the viewport and send it mouse events, which needs a window that is really
  // shown.
  QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
  // One test object serves all tests, so a command from an earlier session would otherwise still
  // be here.
  runCommand_.clear();
}

void TestDebugMarks::cleanup() {
  // The theme belongs to the application, not to the editor. A test that fails while the dark one
  // is on would otherwise pass it on to the next test.
  ApplyColourTheme(kColourThemeSystem);
  // The editor goes first, and with it the TEditorDebugger that points to the engine and the
  // inspector.
  editor_.reset();
  // Deleted together with the editor, so the pointer would dangle.
  debugger_ = nullptr;
  server_.reset();
  inspector_.reset();
  engine_.reset();
  dir_.reset();
}

QList<TGutterGlyph> TestDebugMarks::glyphs() const {
  QList<TGutterGlyph> result;
  for (int line = 1; line <= editor_->LineCount(); ++line) result << gutter().GlyphAt(line);
  return result;
}

QString TestDebugMarks::mark(TGutterGlyph glyph, TLineHighlight highlight, bool textColoured) {
  return QStringLiteral("glyph %1, highlight %2%3")
      .arg(int(glyph))
      .arg(int(highlight))
      .arg(textColoured ? QStringLiteral(", white text") : QString());
}

QStringList TestDebugMarks::marks() const {
  QStringList result;
  for (int line = 1; line <= editor_->LineCount(); ++line) {
    result << mark(gutter().GlyphAt(line), gutter().HighlightAt(line),
                   gutter().TextColouredAt(line));
  }
  return result;
}

// Gives a point in the viewport: the given x, and the top of the line plus half its height. The
// line has to be on screen, or the point lies outside the viewport.
QPoint TestDebugMarks::lineCentre(int line, int x) const {
  const long position = sci()->positionFromLineIndex(line - 1, 0);
  const int top = int(sci()->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position));
  const int height = int(sci()->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, line - 1));
  return {x, top + height / 2};
}

// The index counts characters, which QScintilla turns into a byte position, so text before it may
// be non-ASCII.
QPoint TestDebugMarks::overCharacter(int line, int index) const {
  const long position = sci()->positionFromLineIndex(line - 1, index);
  const int x = int(sci()->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, position));
  // Two pixels to the right of the character's left edge, so that the point is inside it and not
  // on the border with the one before.
  return lineCentre(line, x + 2);
}

QColor TestDebugMarks::backgroundOf(int line) const {
  // A grab paints the view as it is now; callers wait with QTRY_ macros where a change reaches the
  // view later.
  const QImage image = sci()->viewport()->grab().toImage();
  // Far right, past the text, where only the line's background shows.
  return image.pixelColor(lineCentre(line, image.width() - 4));
}

int TestDebugMarks::darkestTextPixel(int line) const { return textLightness(line).first; }

// Scans the text area of one line up to the right edge, so the background counts as well as the
// letters: on a highlighted line with white text the darkest pixel is the background itself.
std::pair<int, int> TestDebugMarks::textLightness(int line) const {
  const QImage image = sci()->viewport()->grab().toImage();
  int textLeft = 0;
  // The text starts to the right of the three margins, so their widths are added up.
  for (int margin = 0; margin < 3; ++margin) {
    textLeft += int(sci()->SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, margin));
  }
  const int height = int(sci()->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, line - 1));
  const int top = lineCentre(line, 0).y() - height / 2;
  // Each starts at the opposite extreme, so the first pixel read replaces both.
  int darkest = 255;
  int lightest = 0;
  // The top and bottom pixel rows are left out so that a neighbouring line's colour does not
  // count.
  for (int y = top + 1; y < top + height - 1; ++y) {
    for (int x = textLeft + 2; x < image.width(); ++x) {
      darkest = std::min(darkest, image.pixelColor(x, y).lightness());
      lightest = std::max(lightest, image.pixelColor(x, y).lightness());
    }
  }
  return {darkest, lightest};
}

// Needs the engine and the server from init(). Breakpoints to be sent at the start of the session
// have to be set before the call. A failing QVERIFY here ends only this helper, not the calling
// test.
void TestDebugMarks::startSession(TDbgpPeer& xdebug) {
  // Port 0 lets the system choose a free port, which Port() then tells. A server that already
  // listens is used as it is.
  if (!server_->IsListening()) QVERIFY(server_->Listen(QHostAddress::LocalHost, 0));
  QVERIFY(xdebug.Connect(server_->Port()));
  // The answer to this "run" stays outstanding while the script runs; breakAt() gives it later.
  runCommand_ = xdebug.AnswerSessionStart();
  QVERIFY(!runCommand_.isEmpty());
  QCOMPARE(engine_->State(), dsRunning);
}

// Reads one command, answers it, then reads the next. The count has to match what the engine
// sends: with too few, the rest is left for whoever reads next.
QList<QByteArray> TestDebugMarks::answerCommands(TDbgpPeer& xdebug, int count) {
  QList<QByteArray> commands;
  for (int i = 0; i < count; ++i) {
    commands << xdebug.NextCommand();
    xdebug.SendPacket(SessionAnswer(commands.last()));
  }
  return commands;
}

// The break is the answer to the command in runCommand_. That is set by startSession() only, so a
// second break in the same session would first need the new "run" stored there.
void TestDebugMarks::breakAt(TDbgpPeer& xdebug, int line, const QString& file) {
  xdebug.SendPacket(BreakAnswer(runCommand_, file, line));
  // Created before the questions are answered, since the answers are what lets the inspector
  // finish.
  QSignalSpy inspected(inspector_.get(), &TBreakInspector::inspected);
  xdebug.AnswerBreakQuestions(file, "context_get_nested.xml");
  // Returning only after the inspection leaves the connection free of the break's own questions,
  // so the next command read is one the test caused.
  QTRY_COMPARE(inspected.size(), 1);
  QCOMPARE(engine_->State(), dsBreak);
}

void TestDebugMarks::codeLinesShowDotsWhileTheServerListens() {
  using G = TGutterGlyph;
  // The starting point and the end of the test: without a listening server not even code lines
  // have a glyph.
  const QList<G> none(editor_->LineCount(), G::None);
  debugger_->RepaintGutter();
  QCOMPARE(glyphs(), none);
  QVERIFY(server_->Listen(QHostAddress::LocalHost, 0));
  debugger_->RepaintGutter();
  // Not on "<?php", the comment or the blank line.
  QCOMPARE(glyphs(), (QList<G>{G::None, G::None, G::CodeLine, G::None, G::CodeLine, G::CodeLine,
                               G::CodeLine, G::None}));
  // Nothing differs now: a refresh changes nothing, so it causes no repaint that would refresh
  // again.
  QSignalSpy changes(sci(), &QsciScintilla::SCN_MODIFIED);
  debugger_->RepaintGutter();
  QCOMPARE(changes.size(), 0);
  // Text typed into a line makes it a code line at the next refresh of the view.
  sci()->setCursorPosition(3, 0);
  QTest::keyClicks(sci(), QStringLiteral("$n = 1;"));
  QTRY_COMPARE(gutter().GlyphAt(4), G::CodeLine);
  // Closing the server takes all dots away, also the one on the line just typed.
  server_->Close();
  debugger_->RepaintGutter();
  QCOMPARE(glyphs(), none);
}

// Lines without code still take a breakpoint, but in grey instead of red.
void TestDebugMarks::breakpointShowsGlyphAndColours_data() {
  QTest::addColumn<int>("line");
  QTest::addColumn<TGutterGlyph>("glyph");
  QTest::addColumn<TLineHighlight>("highlight");
  QTest::addColumn<QColor>("background");
  const QColor red(255, 0, 0);
  const QColor grey(128, 128, 128);
  QTest::newRow("code line") << 3 << TGutterGlyph::Breakpoint << TLineHighlight::Breakpoint << red;
  QTest::newRow("open tag") << 1 << TGutterGlyph::NonCodeBreakpoint
                            << TLineHighlight::NonCodeBreakpoint << grey;
  QTest::newRow("comment") << 2 << TGutterGlyph::NonCodeBreakpoint
                           << TLineHighlight::NonCodeBreakpoint << grey;
  QTest::newRow("blank line") << 4 << TGutterGlyph::NonCodeBreakpoint
                              << TLineHighlight::NonCodeBreakpoint << grey;
}

void TestDebugMarks::breakpointShowsGlyphAndColours() {
  QFETCH(int, line);
  QFETCH(TGutterGlyph, glyph);
  QFETCH(TLineHighlight, highlight);
  QFETCH(QColor, background);
  // Measured before the breakpoint is set, to compare with the other lines now and with this line
  // after the removal.
  const QColor paper = backgroundOf(line);
  sci()->setCursorPosition(line - 1, 0);
  debugger_->ToggleBreakpointAtCaret();
  QCOMPARE(BreakpointLines(*engine_), QList<int>{line});
  QCOMPARE(gutter().GlyphAt(line), glyph);
  QCOMPARE(gutter().HighlightAt(line), highlight);
  QCOMPARE(gutter().TextColouredAt(line), !lineText(line).isEmpty());
  // The gutter's state changes at once, the painted background only with the next paint, hence the
  // wait.
  QTRY_COMPARE(backgroundOf(line), background);
  // The other lines keep the highlighter's colours.
  QCOMPARE(backgroundOf(line == 3 ? 5 : 3), paper);
  // Its text is white, also where text is added at either end of the line or the line below
  // is joined to it; the caret, drawn in black, stays on the "echo" line.
  const int echoLine = editor_->LineCount() - 1;
  // LineCount() includes the empty last line, so echoLine is 7. The caret is moved there because
  // its black pixels would spoil the measurement on the marked line.
  sci()->setCursorPosition(echoLine - 1, 0);
  // Red has a lightness of about 127 and grey 128, so above 100 means that no dark letter is left
  // on the line.
  const auto white = [this, line] { return darkestTextPixel(line) > 100; };
  QTRY_VERIFY(white());
  // Proves that the measure works: a line in the highlighter's own colours does have dark pixels.
  QVERIFY(darkestTextPixel(echoLine) < 100);
  sci()->insertAt(QStringLiteral("$a;"), line - 1, 0);
  QTRY_VERIFY(white());
  // Read after "$a;" was inserted, so it already includes that text.
  const long lineEnd = sci()->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line - 1);
  sci()->SendScintilla(QsciScintilla::SCI_INSERTTEXT, lineEnd, "$b;");
  QTRY_VERIFY(white());
  // "$b;" takes 3 bytes, so the line break now sits at lineEnd + 3; deleting that one byte joins
  // the next line to this one.
  sci()->SendScintilla(QsciScintilla::SCI_DELETERANGE, lineEnd + 3, 1);
  QTRY_VERIFY(white());

  sci()->setCursorPosition(line - 1, 0);
  debugger_->ToggleBreakpointAtCaret();
  QVERIFY(!engine_->HasBreakpoints());
  QCOMPARE(gutter().GlyphAt(line), TGutterGlyph::None);
  QCOMPARE(gutter().HighlightAt(line), TLineHighlight::None);
  QVERIFY(!gutter().TextColouredAt(line));
  // The joined text stays, but the colour far to the right has to be the plain paper again.
  QTRY_COMPARE(backgroundOf(line), paper);
}

void TestDebugMarks::highlightFollowsThePalette() {
  const int line = 3;
  sci()->setCursorPosition(line - 1, 0);
  debugger_->ToggleBreakpointAtCaret();
  QTRY_COMPARE(backgroundOf(line), QColor(255, 0, 0));
  ApplyColourTheme(kColourThemeDark);
  // Expected colours are taken from the same dark palette, so changing a shade there does not
  // break the test.
  const TThemeColours dark = TThemeColours::FromPalette(DarkPalette());
  QTRY_COMPARE(backgroundOf(line), dark.breakpointLine);
  // The other lines have the dark paper, the marked one light text on its dark red.
  QCOMPARE(backgroundOf(5), dark.paper);
  // Some pixel has to be light, which the dark red background alone would not give.
  QTRY_VERIFY(textLightness(line).second > 180);
  // Back again, to see that the mark's colours are not left over from the dark theme.
  ApplyColourTheme(kColourThemeSystem);
  QTRY_COMPARE(backgroundOf(line), QColor(255, 0, 0));
}

void TestDebugMarks::breakpointSettingsShowInTheMargin() {
  const int line = 3;
  TBreakPoint breakpoint;
  breakpoint.FileName = path_;
  breakpoint.Line = line;
  // The serial identifies the breakpoint through all the changes below.
  const int serial = engine_->AddBreakpoint(breakpoint);
  // No repaint is asked for here: the glyph comes through the OnBreakpointChange connection made
  // in init().
  QCOMPARE(gutter().GlyphAt(line), TGutterGlyph::Breakpoint);
  const QColor red = backgroundOf(line);
  // Each setting the engine takes shows at once, as the window's editors repaint it.
  const auto change = [this, serial](auto edit) {
    // Works on a copy and hands the whole set back, so settings made by earlier calls stay: the
    // condition is still there when the log message is added.
    TBreakPoint settings = *engine_->FindBreakpoint(serial);
    edit(settings);
    engine_->ChangeBreakpoint(serial, settings);
  };
  change([](TBreakPoint& b) { b.Condition = QStringLiteral("$obj->x > 2"); });
  QCOMPARE(gutter().GlyphAt(line), TGutterGlyph::ConditionalBreakpoint);
  QCOMPARE(gutter().HighlightAt(line), TLineHighlight::Breakpoint);
  change([](TBreakPoint& b) { b.LogMessage = QStringLiteral("x is {$obj->x}"); });
  // The condition is still set; the log message has priority over it.
  QCOMPARE(gutter().GlyphAt(line), TGutterGlyph::LogPoint);
  // Disabled: grey, and the line keeps the highlighter's colours.
  change([](TBreakPoint& b) { b.Enabled = false; });
  // Condition and log message are still set as well, and being disabled beats both.
  QCOMPARE(gutter().GlyphAt(line), TGutterGlyph::DisabledBreakpoint);
  QCOMPARE(gutter().HighlightAt(line), TLineHighlight::None);
  QVERIFY(!gutter().TextColouredAt(line));
  QTRY_VERIFY(backgroundOf(line) != red);
  // Enabling alone would bring the log point back, so both texts are cleared to return to the
  // plain look.
  change([](TBreakPoint& b) {
    b.Enabled = true;
    b.Condition.clear();
    b.LogMessage.clear();
  });
  QCOMPARE(gutter().GlyphAt(line), TGutterGlyph::Breakpoint);
  QVERIFY(gutter().TextColouredAt(line));
  QTRY_COMPARE(backgroundOf(line), red);
}

void TestDebugMarks::unverifiedBreakpointsAreHollowDuringASession() {
  // Set before the session starts, so it is sent to Xdebug among the starting commands.
  engine_->ToggleBreakpoint(6, path_);
  TDbgpPeer xdebug;
  startSession(xdebug);
  debugger_->RepaintGutter();  // as TEditorDebuggerSet does when a session starts
  // Xdebug took it without saying where it placed it.
  QCOMPARE(engine_->XdebugId(engine_->Breakpoints().first().Serial), QStringLiteral("260350001"));
  // Having an id is not enough: the breakpoint counts as verified only once Xdebug reports where
  // it placed it.
  QCOMPARE(gutter().GlyphAt(6), TGutterGlyph::UnverifiedBreakpoint);
  QCOMPARE(gutter().HighlightAt(6), TLineHighlight::Breakpoint);
  // Now it does, on the line it has.
  QByteArray resolved =
      AtFile(DbgpFixture(QStringLiteral("notify_breakpoint_resolved.xml")), path_);
  resolved.replace("lineno=\"22\"", "lineno=\"6\"").replace("260350003", "260350001");
  xdebug.SendPacket(resolved);
  QTRY_COMPARE(gutter().GlyphAt(6), TGutterGlyph::Breakpoint);
  // After the session nothing is verified, and nothing hollow.
  xdebug.socket.disconnectFromHost();
  // The engine notices the lost connection only when events are processed.
  QTRY_COMPARE(engine_->State(), dsStopped);
  debugger_->RepaintGutter();
  QCOMPARE(gutter().GlyphAt(6), TGutterGlyph::Breakpoint);
}

// Margin 0 holds bookmarks and margin 1 the debugger's marks. A document without a file name takes
// no breakpoint, and the click must not turn into a bookmark either.
void TestDebugMarks::marginClickTogglesBreakpointOrBookmark_data() {
  QTest::addColumn<int>("margin");
  QTest::addColumn<bool>("saved");
  QTest::addColumn<int>("bookmarks");
  QTest::addColumn<QList<int>>("breakpoints");
  QTest::newRow("bookmark margin") << 0 << true << 1 << QList<int>{};
  QTest::newRow("debug margin") << 1 << true << 0 << QList<int>{5};
  QTest::newRow("debug margin of a document never saved") << 1 << false << 0 << QList<int>{};
}

void TestDebugMarks::marginClickTogglesBreakpointOrBookmark() {
  QFETCH(int, margin);
  QFETCH(bool, saved);
  QFETCH(int, bookmarks);
  QFETCH(QList<int>, breakpoints);
  if (!saved) editor_->SetFileName(QString());
  // Adds the margins to the left and half of the wanted one: for margin 1 that is the width of
  // margin 0 plus half of its own.
  int x = 0;
  for (int left = 0; left < margin; ++left) {
    x += int(sci()->SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, left));
  }
  x += int(sci()->SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, margin)) / 2;
  // QScintilla draws its margins inside the viewport, so that is what gets the click.
  QTest::mouseClick(sci()->viewport(), Qt::LeftButton, {}, lineCentre(5, x));
  QCOMPARE(editor_->Bookmarks().Count(), bookmarks);
  QCOMPARE(BreakpointLines(*engine_), breakpoints);
  QCOMPARE(gutter().GlyphAt(5),
           breakpoints.isEmpty() ? TGutterGlyph::None : TGutterGlyph::Breakpoint);
  // A second click takes it away again.
  QTest::mouseClick(sci()->viewport(), Qt::LeftButton, {}, lineCentre(5, x) + QPoint(0, 1));
  // Holds for all rows, including the one where the first click did nothing.
  QCOMPARE(editor_->Bookmarks().Count(), 0);
  QVERIFY(!engine_->HasBreakpoints());
  QCOMPARE(gutter().GlyphAt(5), TGutterGlyph::None);
}

// Marks are kept only for the visible part, so that a refresh of a long document does not have to
// go through all its lines.
void TestDebugMarks::onlyLinesOnScreenCarryMarks() {
  QStringList lines;
  for (int i = 1; i <= 20000; ++i) lines << QStringLiteral("$a%1 = %1;").arg(i);
  editor_->SetText(lines.join(QLatin1Char('\n')));
  engine_->ToggleBreakpoint(15000, path_);
  QVERIFY(server_->Listen(QHostAddress::LocalHost, 0));
  debugger_->RepaintGutter();
  // Each line is code and the server listens, so every line that has been refreshed while visible
  // has a glyph and the list shows exactly which ones carry marks.
  const auto marked = [this] {
    QList<int> result;
    for (int line = 1; line <= editor_->LineCount(); ++line) {
      if (gutter().GlyphAt(line) != TGutterGlyph::None) result << line;
    }
    return result;
  };
  const int onScreen = int(sci()->SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
  // With only a line or two visible, the limits below would prove little.
  QVERIFY(onScreen > 2);
  QList<int> shown = marked();
  // One more than the full lines, for a line cut off at the bottom edge.
  QVERIFY2(shown.size() <= onScreen + 1, qPrintable(QString::number(shown.size())));
  QCOMPARE(shown.first(), 1);

  sci()->setFirstVisibleLine(14990);
  QTRY_COMPARE(marked().first(), 14991);
  shown = marked();
  QVERIFY2(shown.size() <= onScreen + 1, qPrintable(QString::number(shown.size())));
  QCOMPARE(gutter().GlyphAt(15000), TGutterGlyph::Breakpoint);
  QCOMPARE(gutter().HighlightAt(15000), TLineHighlight::Breakpoint);

  // Back at the top, the lines below lose their marks.
  sci()->setFirstVisibleLine(0);
  QTRY_COMPARE(gutter().GlyphAt(15000), TGutterGlyph::None);
  QCOMPARE(gutter().HighlightAt(15000), TLineHighlight::None);
  shown = marked();
  QVERIFY2(shown.size() <= onScreen + 1, qPrintable(QString::number(shown.size())));
  QCOMPARE(shown.first(), 1);

  // A taller window shows more lines, and they get their marks.
  editor_->resize(editor_->width(), editor_->height() * 2);
  // Twice the height has to bring clearly more lines than the one of tolerance allowed above.
  QTRY_VERIFY(marked().size() > shown.size() + 2);
}

void TestDebugMarks::breakpointsFollowEdits_data() {
  // Passed as int, since TEdit is not declared as a meta type. The two lists belong together by
  // index: a breakpoint now on lines[i] has the text that was on fromLines[i].
  QTest::addColumn<int>("edit");
  QTest::addColumn<QList<int>>("lines");      // where the breakpoints are afterwards
  QTest::addColumn<QList<int>>("fromLines");  // the lines whose text they stand on
  QTest::newRow("Enter inside a line above")
      << int(EnterInsideALineAbove) << QList<int>{3, 7} << QList<int>{3, 6};
  QTest::newRow("Enter at the start of the line")
      << int(EnterAtTheStartOfTheLine) << QList<int>{3, 7} << QList<int>{3, 6};
  QTest::newRow("Enter after the indent of the line")
      << int(EnterAfterTheIndentOfTheLine) << QList<int>{3, 7} << QList<int>{3, 6};
  QTest::newRow("Enter inside the line")
      << int(EnterInsideTheLine) << QList<int>{3, 6} << QList<int>{3, 6};
  QTest::newRow("paste of lines above")
      << int(PasteLinesAbove) << QList<int>{3, 9} << QList<int>{3, 6};
  QTest::newRow("delete lines above")
      << int(DeleteLinesAbove) << QList<int>{3, 4} << QList<int>{3, 6};
  // A breakpoint goes with its line and does not pass to the line that moves up.
  QTest::newRow("delete the line") << int(DeleteTheLine) << QList<int>{3} << QList<int>{3};
  QTest::newRow("undo a paste above")
      << int(UndoPasteAbove) << QList<int>{3, 6} << QList<int>{3, 6};
  QTest::newRow("undo a delete above")
      << int(UndoDeleteAbove) << QList<int>{3, 6} << QList<int>{3, 6};
}

void TestDebugMarks::edit(TEdit edit) {
  const auto select = [this](int fromLine, int toLine) {
    sci()->setSelection(fromLine - 1, 0, toLine - 1, 0);
  };
  switch (edit) {
    case EnterInsideALineAbove:
      sci()->setCursorPosition(4, 6);
      QTest::keyClick(sci(), Qt::Key_Return);
      break;
    case EnterAtTheStartOfTheLine:
      sci()->setCursorPosition(5, 0);
      QTest::keyClick(sci(), Qt::Key_Return);
      break;
    case EnterAfterTheIndentOfTheLine:
      sci()->setCursorPosition(5, 2);
      QTest::keyClick(sci(), Qt::Key_Return);
      break;
    case EnterInsideTheLine:
      // After "  $total", 8 characters, so that " = 3;" moves to the next line.
      sci()->setCursorPosition(5, 8);
      QTest::keyClick(sci(), Qt::Key_Return);
      break;
    case PasteLinesAbove:
    case UndoPasteAbove:
      QApplication::clipboard()->setText(QStringLiteral("$p = 1;\n$q = 2;\n$r = 3;\n"));
      sci()->setCursorPosition(3, 0);
      editor_->Paste();
      if (edit == UndoPasteAbove) editor_->Undo();
      break;
    case DeleteLinesAbove:
    case UndoDeleteAbove:
      select(4, 6);
      QTest::keyClick(sci(), Qt::Key_Delete);
      if (edit == UndoDeleteAbove) editor_->Undo();
      break;
    case DeleteTheLine:
      select(6, 7);
      QTest::keyClick(sci(), Qt::Key_Delete);
      break;
  }
}

void TestDebugMarks::breakpointsFollowEdits() {
  QFETCH(int, edit);
  QFETCH(QList<int>, lines);
  QFETCH(QList<int>, fromLines);
  // Line 6 indented, so there is an indent to press Enter after.
  sci()->setCursorPosition(5, 0);
  QTest::keyClicks(sci(), QStringLiteral("  "));
  // Taken after the indent and before the edit, as the text that the breakpoints have to stay
  // with.
  QStringList before;
  for (int line = 1; line <= editor_->LineCount(); ++line) before << lineText(line);
  for (int line : {3, 6}) {
    sci()->setCursorPosition(line - 1, 0);
    debugger_->ToggleBreakpointAtCaret();
  }

  // The local variable of the same name hides the method, hence this->.
  this->edit(TEdit(edit));
  // Checked without waiting: the engine's lines move with the edit itself, only the marks come
  // later.
  QCOMPARE(BreakpointLines(*engine_), lines);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // The breakpoint stays with the start of its text, which a break inside it leaves alone.
    const QString text = lineText(lines[i]);
    QVERIFY2(!text.isEmpty() && before[fromLines[i] - 1].startsWith(text), qPrintable(text));
  }
  // The marks follow once the view has caught up with the change.
  QStringList expected;
  // The server does not listen in this test, so code lines without a breakpoint carry no dot and
  // any other mark is a leftover.
  for (int line = 1; line <= editor_->LineCount(); ++line) {
    expected << (lines.contains(line)
                     ? mark(TGutterGlyph::Breakpoint, TLineHighlight::Breakpoint, true)
                     : mark(TGutterGlyph::None, TLineHighlight::None, false));
  }
  QTRY_COMPARE(marks(), expected);
}

void TestDebugMarks::loadingTextKeepsBreakpointLines() {
  engine_->ToggleBreakpoint(6, path_);
  // A file read again replaces the whole text: its breakpoints are not edits to follow.
  editor_->SetText(kScript + QStringLiteral("// more\n"));
  // Had the replacement been followed as an edit, the old line's removal would have taken the
  // breakpoint with it.
  QCOMPARE(BreakpointLines(*engine_), QList<int>{6});
  QTRY_COMPARE(gutter().GlyphAt(6), TGutterGlyph::Breakpoint);
}

void TestDebugMarks::breakpointsMovedInASessionAreSetAgain() {
  // Both are set before the session, so both have been sent to Xdebug when the edits begin.
  for (int line : {3, 6}) engine_->ToggleBreakpoint(line, path_);
  TDbgpPeer xdebug;
  startSession(xdebug);
  const QByteArray uri = QUrl::fromLocalFile(path_).toEncoded();

  // A line added inside line 5: the breakpoint of line 6 moves to 7. Xdebug cannot move one,
  // so it is removed and set again.
  sci()->setCursorPosition(4, 6);
  QTest::keyClick(sci(), Qt::Key_Return);
  QCOMPARE(BreakpointLines(*engine_), (QList<int>{3, 7}));
  // The numbers after -i continue the engine's count from the start of the session, so a change in
  // the starting commands shifts them. The scripted Xdebug gives each breakpoint the same id,
  // which is why every removal here names 260350001.
  QCOMPARE(answerCommands(xdebug, 2),
           (QList<QByteArray>{"breakpoint_remove -i 15 -d 260350001",
                              "breakpoint_set -i 16 -t line -f " + uri + " -n 7"}));
  // Taken (its answer read), but the scripted Xdebug does not say where it placed it: hollow
  // while the session runs.
  QTRY_VERIFY(!engine_->XdebugId(engine_->BreakpointAt(7, path_)->Serial).isEmpty());
  QCOMPARE(gutter().GlyphAt(7), TGutterGlyph::UnverifiedBreakpoint);
  QCOMPARE(gutter().GlyphAt(6), TGutterGlyph::CodeLine);

  // The line holding the other breakpoint deleted: that one is removed from Xdebug, and the
  // one below moves up again.
  sci()->setSelection(2, 0, 3, 0);
  QTest::keyClick(sci(), Qt::Key_Delete);
  // Two commands for the breakpoint that moves from 7 back to 6, then one for the breakpoint whose
  // line is gone, which is not set again.
  QCOMPARE(answerCommands(xdebug, 3),
           (QList<QByteArray>{"breakpoint_remove -i 17 -d 260350001",
                              "breakpoint_set -i 18 -t line -f " + uri + " -n 6",
                              "breakpoint_remove -i 19 -d 260350001"}));
  // Neither edit may cause commands beyond the five read.
  QVERIFY(xdebug.Silent());
  QCOMPARE(BreakpointLines(*engine_), QList<int>{6});
  QCOMPARE(lineText(6), QStringLiteral("$total = 3;"));
  QTRY_COMPARE(gutter().GlyphAt(6), TGutterGlyph::UnverifiedBreakpoint);
  QCOMPARE(gutter().GlyphAt(3), TGutterGlyph::None);  // now the blank line
}

void TestDebugMarks::executionPointShowsInItsOwnFile_data() {
  QTest::addColumn<bool>("ownFile");
  QTest::newRow("this document") << true;
  QTest::newRow("another file") << false;
}

void TestDebugMarks::executionPointShowsInItsOwnFile() {
  QFETCH(bool, ownFile);
  engine_->ToggleBreakpoint(5, path_);
  debugger_->RepaintLine(5);  // as TEditorDebuggerSet does on every breakpoint change
  TDbgpPeer xdebug;
  startSession(xdebug);
  breakAt(xdebug, 5, ownFile ? path_ : dir_->filePath(QStringLiteral("other.php")));
  sci()->setCursorPosition(0, 3);
  debugger_->ShowCurrentLine();
  if (!ownFile) {
    QCOMPARE(debugger_->HighlightedLine(), -1);
    // CaretPos() gives the column as x and the line as y, both from 1: the caret is still where
    // the test put it.
    QCOMPARE(editor_->CaretPos(), QPoint(4, 1));
    // Not confirmed by the scripted Xdebug: hollow, with the line highlighted all the same.
    QCOMPARE(gutter().GlyphAt(5), TGutterGlyph::UnverifiedBreakpoint);
    QCOMPARE(gutter().HighlightAt(5), TLineHighlight::Breakpoint);
    return;
  }
  QCOMPARE(debugger_->HighlightedLine(), 5);
  QCOMPARE(editor_->CaretPos(), QPoint(1, 5));
  // The breakpoint is as unverified as in the other row, but under the arrow its own look does not
  // show.
  QCOMPARE(gutter().GlyphAt(5), TGutterGlyph::BreakpointUnderExecutionPoint);
  QCOMPARE(gutter().HighlightAt(5), TLineHighlight::ExecutionPoint);
  QVERIFY(gutter().TextColouredAt(5));
  QTRY_COMPARE(backgroundOf(5), QColor(0, 0, 255));
}

void TestDebugMarks::executionPointGoesWhenTheScriptRuns() {
  TDbgpPeer xdebug;
  startSession(xdebug);
  breakAt(xdebug, 6, path_);
  debugger_->ShowCurrentLine();
  QCOMPARE(gutter().GlyphAt(6), TGutterGlyph::ExecutionPoint);
  engine_->Run();
  // Reading the command proves that the script was really resumed and not only the engine's state
  // changed.
  QVERIFY(xdebug.NextCommand().startsWith("run "));
  debugger_->ShowCurrentLine();
  // The mark goes as soon as the script runs on; -1 stands for no line in this document.
  QCOMPARE(debugger_->HighlightedLine(), -1);
  // The session ends: no execution point, no dots.
  xdebug.socket.disconnectFromHost();
  QTRY_COMPARE(engine_->State(), dsStopped);
  server_->Close();
  debugger_->ShowCurrentLine();
  // ShowCurrentLine() is about the execution point; the dots of the closed server need the whole
  // gutter refreshed.
  debugger_->RepaintGutter();
  QCOMPARE(glyphs(), QList<TGutterGlyph>(editor_->LineCount(), TGutterGlyph::None));
  QCOMPARE(gutter().HighlightAt(6), TLineHighlight::None);
  QVERIFY(!gutter().TextColouredAt(6));
}

void TestDebugMarks::valueHintShowsThePopup_data() {
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("index");  // of the character under the mouse, from 0
  QTest::addColumn<QString>("expression");
  QTest::addColumn<QByteArray>("answer");
  QTest::addColumn<QString>("popup");  // its rows; empty: no popup
  QTest::newRow("property")
      << 5 << 13 << "$obj->x"
      << QByteArray(
             "<response xmlns='urn:debugger_protocol_v1' command='property_get' "
             "transaction_id=\"1\"><property name='$obj-&gt;x' fullname='$obj-&gt;x' "
             "type='int'><![CDATA[3]]></property></response>")
      << "  $obj->x|int|3||||$obj->x\n";
  // Character 20 is inside "$nothere"; Xdebug answers with an error, which gives no popup.
  QTest::newRow("variable that does not exist")
      << 5 << 20 << "$nothere" << DbgpFixture("error_response.xml") << "";
  // Character 17 is the "t" of "$utf". The six umlauts before it take two bytes each in UTF-8, so
  // its byte offset is 23; mixing up the two would ask for something else.
  QTest::newRow("after non-ASCII text") << 7 << 17 << "$utf" << DbgpFixture("property_get_utf.xml")
                                        << "  $utf|string|\"Grüße €\"||||$utf\n";
}

void TestDebugMarks::valueHintShowsThePopup() {
  QFETCH(int, line);
  QFETCH(int, index);
  QFETCH(QString, expression);
  QFETCH(QByteArray, answer);
  QFETCH(QString, popup);
  TDbgpPeer xdebug;
  startSession(xdebug);
  breakAt(xdebug, 5, path_);
  // Moving the pointer is all the test does; the question to Xdebug has to follow by itself.
  QTest::mouseMove(sci()->viewport(), overCharacter(line, index));
  const QByteArray question = xdebug.NextCommand();
  QVERIFY2(question.startsWith("property_get ") &&
               question.contains(" -n \"" + expression.toUtf8() + "\""),
           question.constData());
  // The prepared answers carry an id of their own, so each gets that of the question it replies
  // to.
  xdebug.SendPacket(WithTransactionId(answer, CommandTransactionId(question)));
  // Gives an empty string both when no popup exists and when it is hidden, so the checks need not
  // tell the two apart.
  const auto shown = [this] {
    const auto* hint = sci()->findChild<TValuePopup*>();
    return hint && hint->isVisible() ? hint->Tree().Dump() : QString();
  };
  if (popup.isEmpty()) {
    // An error must not lead to a second question either.
    QVERIFY(xdebug.Silent());
    QCOMPARE(shown(), QString());
    return;
  }
  QTRY_COMPARE(shown(), popup);
  // A key in the editor closes it.
  QTest::keyClick(sci(), Qt::Key_Shift);
  QCOMPARE(shown(), QString());
}

void TestDebugMarks::noValueHintWhileTheScriptRuns() {
  // Found by its object name, so renaming the timer in the editor's code makes this test fail at
  // the next line.
  auto* timer = editor_->findChild<QTimer*>(QStringLiteral("varhinttimer"));
  QVERIFY(timer);
  TDbgpPeer xdebug;
  startSession(xdebug);
  QTest::mouseMove(sci()->viewport(), overCharacter(5, 13));
  // The timer is what leads to the question, so while the script runs it must not even start.
  QVERIFY(!timer->isActive());
  breakAt(xdebug, 5, path_);
  // One character to the left of the first place, so that the pointer really moves; it is still
  // over "$obj->x".
  QTest::mouseMove(sci()->viewport(), overCharacter(5, 12));
  QVERIFY(timer->isActive());
}

void TestDebugMarks::frameMarkShowsOnItsLineOnly() {
  using G = TGutterGlyph;
  using H = TLineHighlight;
  engine_->ToggleBreakpoint(3, path_);
  debugger_->RepaintLine(3);
  const QString breakpointLine = mark(G::Breakpoint, H::Breakpoint, true);
  const QString plain = mark(G::None, H::None, false);
  const QColor paper = backgroundOf(5);

  // Needs no session: the line is given directly, and the caret goes to its start.
  debugger_->ShowFrameLine(5);
  QCOMPARE(gutter().FrameLine(), 5);
  QCOMPARE(editor_->CaretPos(), QPoint(1, 5));
  // Eight entries, one per line. With no server listening, the lines without a mark are plain.
  QCOMPARE(marks(), (QStringList{plain, plain, breakpointLine, plain,
                                 mark(G::Frame, H::Frame, true), plain, plain, plain}));
  QTRY_COMPARE(backgroundOf(5), QColor(0, 128, 0));
  // White text on the green: nothing darker than the green, once the caret, drawn in black, is
  // on another line.
  sci()->setCursorPosition(6, 0);
  // This green has a lightness of only 64, so the limit of 100 used for the red line would not do;
  // the green itself is the limit.
  const int green = QColor(0, 128, 0).lightness();
  QTRY_VERIFY(textLightness(5).first >= green && textLightness(5).second > 180);

  // Another frame: the mark moves, over the breakpoint's disc, and the caret goes with it.
  debugger_->ShowFrameLine(3);
  QCOMPARE(editor_->CaretPos(), QPoint(1, 3));
  QCOMPARE(marks(), (QStringList{plain, plain, mark(G::BreakpointUnderFrame, H::Frame, true), plain,
                                 plain, plain, plain, plain}));
  // The old line has to lose its mark, as only one line at a time is the selected frame's.
  QTRY_COMPARE(backgroundOf(5), paper);
  QTRY_COMPARE(backgroundOf(3), QColor(0, 128, 0));

  // No frame here any more: the breakpoint shows as before, the caret stays.
  debugger_->ShowFrameLine(-1);
  // -1 takes the frame mark away without putting it on another line.
  QCOMPARE(gutter().FrameLine(), -1);
  QCOMPARE(editor_->CaretPos(), QPoint(1, 3));
  QCOMPARE(marks(), (QStringList{plain, plain, breakpointLine, plain, plain, plain, plain, plain}));
  QTRY_COMPARE(backgroundOf(3), QColor(255, 0, 0));
}

// The frame's counterpart of highlightFollowsThePalette(): to the dark theme and back, with the
// mark left in place.
void TestDebugMarks::frameMarkFollowsThePalette() {
  debugger_->ShowFrameLine(6);
  QTRY_COMPARE(backgroundOf(6), QColor(0, 128, 0));
  ApplyColourTheme(kColourThemeDark);
  const TThemeColours dark = TThemeColours::FromPalette(DarkPalette());
  QTRY_COMPARE(backgroundOf(6), dark.frameLine);
  QTRY_VERIFY(textLightness(6).second > 180);
  ApplyColourTheme(kColourThemeSystem);
  QTRY_COMPARE(backgroundOf(6), QColor(0, 128, 0));
}

// The class is defined in a .cpp file, so its moc output has to be included after it; without that
// its meta-object is undefined at link time.
QTEST_MAIN(TestDebugMarks)
#include "tst_debug_marks.moc"
