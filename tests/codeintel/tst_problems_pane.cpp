/*
 * Runs the whole path in the real main window: saving a PHP document starts php -l, the report
 * goes into the problem set, and from there to the rows of the page, its tab text and the marks in
 * the editor. The way back is tested too, from a row to the caret in the document. Some tests put
 * problems straight into the set, so they do not depend on php. init builds a new window with
 * fresh settings for every test, and since php runs beside the window, results of a lint are
 * awaited.
 */
#include <Qsci/qsciscintilla.h>

#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "codeintel/php_lint.h"
#include "codeintel/problem_marks.h"
#include "codeintel/problem_model.h"
#include "codeintel/problem_reporting.h"
#include "codeintel/problem_set.h"
#include "codeintel/problems_view.h"
#include "debugger/editor_debugger.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "settings/app_settings.h"
#include "support/file_bytes.h"
#include "support/problem_records.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

// php -l on save, the page Problems and the marks, in the real main window with the real php.
class TestProblemsPane : public QObject {
  Q_OBJECT

 private slots:
  // The order matters: the empty configuration directory must be there before the window reads its
  // settings, and the scripted messages before the window could show any.
  void init() {
    FreshConfigDir();
    QVERIFY(dir_.isValid());
    messages_ = std::make_unique<TScriptedMessages>();
    window_ = std::make_unique<Tfmain>();
    window_->resize(1000, 700);
    window_->show();
    // Later checks of keyboard focus hold only in an active window.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // After the window read Settings.ini: the php of this machine, no php.ini.
    appSettings.phpCli = QStandardPaths::findExecutable(QStringLiteral("php"));
    appSettings.phpIni.clear();
    QVERIFY(!appSettings.phpCli.isEmpty());
  }
  // The window goes first, so the scripted messages are still there while it closes.
  void cleanup() {
    window_.reset();
    messages_.reset();
  }

  // Follows one error through its life: saved, listed, marked, visited from its row, corrected and
  // gone.
  void aSavedSyntaxErrorIsListedMarkedAndShownThenFixed() {
    const QString path = dir_.filePath(QStringLiteral("bad é.php"));
    const QString other = dir_.filePath(QStringLiteral("other.php"));
    QVERIFY(WriteBytes(path, "<?php\necho 'é';\n"));
    QVERIFY(WriteBytes(other, "<?php\n"));
    TFileManager* files = window_->FileManager();
    QVERIFY(files->OpenFile(path));
    Tfeditor* editor = files->ActiveEditor();
    editor->ReplaceAllText(QStringLiteral("<?php\n$s = 'é😀';\necho 1\n$a = 2;\n"));
    // Saving is what starts the lint; opening the file and changing the text are not relied on for
    // it.
    QVERIFY(files->SaveActive());

    QAbstractItemModel* model = View()->model();
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 1, 60000);
    QCOMPARE(model->index(0, TProblemModel::Severity).data().toString(), QString("Error"));
    QVERIFY(model->index(0, TProblemModel::Message).data().toString().startsWith("syntax error"));
    QCOMPARE(model->index(0, TProblemModel::File).data().toString(), QString("bad é.php"));
    QCOMPARE(model->index(0, TProblemModel::Place).data().toString(), QString("4:1"));
    QCOMPARE(model->index(0, TProblemModel::Source).data().toString(), QString("php -l"));
    QCOMPARE(TabText(), QString("Problems (1)"));
    QCOMPARE(window_->Problems()->Files(), QStringList{path});
    TProblemMarks* marks = TProblemMarks::Of(editor);
    QVERIFY(marks);
    const int errorMark = 1 << marks->MarkerOf(TProblem::TSeverity::Error);
    QCOMPARE(editor->SynEditor()->markerFindNext(0, errorMark), 3);

    // Enter on the row brings the document back, the caret on the problem's line.
    QVERIFY(files->OpenFile(other));
    // Makes sure another document is in front, or the Enter below would have nothing to bring
    // back.
    QCOMPARE(files->ActiveFileName(), other);
    // The page has to be the current tab, as a hidden view cannot take the focus for the key
    // press.
    window_->controls().pcinfo->setCurrentWidget(window_->ProblemReporting()->Page());
    View()->setFocus();
    View()->setCurrentIndex(model->index(0, 0));
    QTest::keyClick(View(), Qt::Key_Return);
    QCOMPARE(files->ActiveFileName(), path);
    // x is the column and y the line, both from 1: the problem's place 4:1 becomes QPoint(1, 4).
    QCOMPARE(editor->CaretPos(), QPoint(1, 4));
    QTRY_VERIFY(editor->SynEditor()->hasFocus());

    // Fixed and saved again: the row and the marks go.
    editor->ReplaceAllText(QStringLiteral("<?php\n$s = 'é😀';\necho 1;\n$a = 2;\n"));
    QVERIFY(files->SaveActive());
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 0, 60000);
    QCOMPARE(TabText(), QString("Problems"));
    QCOMPARE(editor->SynEditor()->markerFindNext(0, errorMark), -1);
    // Nothing in all this may have asked or told the user through a message box.
    QCOMPARE(messages_->shown, QStringList());
  }

  // The problem goes directly into the set for a file that no editor holds, so the double click
  // has to open it first.
  void aDoubleClickOpensAFileThatIsNotOpen() {
    const QString path = dir_.filePath(QStringLiteral("closed.php"));
    QVERIFY(WriteBytes(path, "<?php\n\n\n$x = 1;\n"));
    window_->Problems()->SetProblems(
        path, "intelephense",
        {ProblemAt(4, 3, 4, 4, TProblem::TSeverity::Error, "from the server")});
    QAbstractItemModel* model = View()->model();
    QCOMPARE(model->rowCount(), 1);
    window_->controls().pcinfo->setCurrentWidget(window_->ProblemReporting()->Page());
    QTRY_VERIFY(View()->isVisible());
    // The rectangle is useful only once the view is visible and laid out, hence the wait before
    // it.
    const QRect row = View()->visualRect(model->index(0, TProblemModel::Message));
    // A widget gets only the double-click event from QTest; a real one is preceded by a click.
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, row.center());
    TFileManager* files = window_->FileManager();
    QCOMPARE(files->ActiveFileName(), path);
    QCOMPARE(files->ActiveEditor()->CaretPos(), QPoint(3, 4));
    // The editor that opened draws what the set holds of its file.
    Tfeditor* editor = files->ActiveEditor();
    QCOMPARE(editor->SynEditor()->markerFindNext(
                 0, 1 << TProblemMarks::Of(editor)->MarkerOf(TProblem::TSeverity::Error)),
             3);
    // Closing the document takes its problems away.
    QVERIFY(files->CloseActive());
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(window_->Problems()->Files().isEmpty());
  }

  // Puts a warning and a breakpoint on the same line, then removes the breakpoint. Neither may
  // hide or delete the other.
  void marksAndBreakpointsShareTheMarginWithoutClashing() {
    const QString path = dir_.filePath(QStringLiteral("both.php"));
    QVERIFY(WriteBytes(path, "<?php\n$a = 1;\n"));
    TFileManager* files = window_->FileManager();
    QVERIFY(files->OpenFile(path));
    Tfeditor* editor = files->ActiveEditor();
    window_->Problems()->SetProblems(
        path, "intelephense", {ProblemAt(2, 1, 2, 3, TProblem::TSeverity::Warning, "warned")});
    editor->GotoLine(2);
    TEditorDebugger::Of(editor)->ToggleBreakpointAtCaret();
    const TProblemMarks* marks = TProblemMarks::Of(editor);
    const int problemMark = 1 << marks->MarkerOf(TProblem::TSeverity::Warning);
    QsciScintilla* sci = editor->SynEditor();
    QTRY_VERIFY(sci->markersAtLine(1) & ~problemMark);  // the breakpoint's own marker
    QVERIFY(sci->markersAtLine(1) & problemMark);
    QCOMPARE(sci->markersAtLine(0), 0);
    // Both show in the margin kept for others' marks (the breakpoint's line colour does not).
    const int shown = sci->marginMarkerMask(Tfeditor::kLineMarkMargin);
    QVERIFY(shown & problemMark);
    // Of the markers on the line other than the problem's, at least one must be among those this
    // margin shows.
    QVERIFY(shown & sci->markersAtLine(1) & ~problemMark);
    TEditorDebugger::Of(editor)->ToggleBreakpointAtCaret();
    // Exact equality: the breakpoint's markers are all gone and the problem's is untouched.
    QTRY_COMPARE(sci->markersAtLine(1), problemMark);
  }

  // The style sheet is given broken PHP text on purpose. Were it checked all the same, a row would
  // appear.
  void onlyPhpDocumentsAreChecked() {
    const QString css = dir_.filePath(QStringLiteral("style.css"));
    const QString php = dir_.filePath(QStringLiteral("page.php"));
    QVERIFY(WriteBytes(css, "a { color: red }\n"));
    QVERIFY(WriteBytes(php, "<?php\n"));
    TFileManager* files = window_->FileManager();
    TPhpLint* lint = window_->ProblemReporting()->Lint();
    QVERIFY(files->OpenFile(css));
    files->ActiveEditor()->ReplaceAllText(QStringLiteral("<?php $a = ;\n"));
    QVERIFY(files->SaveActive());
    // For a PHP file IsLinting is true right after the save, as seen below, so false at this point
    // means that no lint was started.
    QVERIFY(!lint->IsLinting(css));
    QVERIFY(files->OpenFile(php));
    files->ActiveEditor()->ReplaceAllText(QStringLiteral("<?php\n$a = 1;\n"));
    QVERIFY(files->SaveActive());
    QVERIFY(lint->IsLinting(php));
    QTRY_VERIFY_WITH_TIMEOUT(!lint->IsLinting(php), 60000);
    // By now the lint of page.php is over, and its correct text gives no row either.
    QCOMPARE(View()->model()->rowCount(), 0);
  }

  void aPhpThatCannotRunIsToldOnceInMessages() {
    // Set after init has filled in the real php, so the saves below use a path where there is no
    // file.
    appSettings.phpCli = dir_.filePath(QStringLiteral("no-php"));
    const QString path = dir_.filePath(QStringLiteral("a.php"));
    QVERIFY(WriteBytes(path, "<?php\n"));
    TFileManager* files = window_->FileManager();
    QVERIFY(files->OpenFile(path));
    for (int save = 0; save < 3; ++save) {
      // Changes the text each time, so that every save has something to write.
      files->ActiveEditor()->InsertText(QStringLiteral("\n"));
      QVERIFY(files->SaveActive());
    }
    // Read without waiting: a missing file is noticed at the call itself, before any process is
    // started.
    const QString told = window_->controls().mmmsg->toPlainText();
    // Three saves, one message. It belongs in the message pane and not in a box, which would
    // interrupt each save.
    QCOMPARE(told.count(QLatin1String("php -l")), 1);
    QVERIFY2(told.contains(QLatin1String("The path of php is not set or wrong")), qPrintable(told));
    QCOMPARE(messages_->shown, QStringList());
  }

 private:
  TProblemsView* View() const { return window_->ProblemReporting()->View(); }
  // Looks the tab up by its page, so the test does not depend on the order of the tabs.
  QString TabText() const {
    const QTabWidget* pcinfo = window_->controls().pcinfo;
    return pcinfo->tabText(pcinfo->indexOf(window_->ProblemReporting()->Page()));
  }

  // Shared by all tests of the class and not emptied between them, so each test uses file names of
  // its own.
  QTemporaryDir dir_;
  std::unique_ptr<TScriptedMessages> messages_;
  // Declared last and so destroyed first, in the same order as in cleanup.
  std::unique_ptr<Tfmain> window_;
};

// The main window needs a full QApplication.
QTEST_MAIN(TestProblemsPane)
#include "tst_problems_pane.moc"
