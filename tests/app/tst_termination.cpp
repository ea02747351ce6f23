/*
 * Raises a real SIGTERM in the test process while a main window is open, then builds a second
 * window and checks what it gets back. Each test wires TTerminationSignals to the window's
 * TerminateWithoutAsking, makes its changes, queues the signal and enters the event loop. The
 * first window lives in an inner block, so it is destroyed before the second one is built, as
 * between two runs of the program. One test follows the text of a changed document, the other the
 * list of breakpoints.
 */
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "app/main_window.h"
#include "app/termination_signals.h"
#include "debugger/ide_debugger.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "editor/recovery_store.h"
#include "support/file_bytes.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

// SIGTERM with unsaved work, as at logout: nothing is asked, the work is kept, and the next
// start offers it back.
class TestTermination : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function and each data row, so the counts of kept copies
  // below start anew.
  void init() { FreshConfigDir(); }

  void unsavedDocumentsSurviveATermination_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("open the kept copy") << QMessageBox::Yes;
    QTest::newRow("discard it") << QMessageBox::No;
  }
  void unsavedDocumentsSurviveATermination() {
    QFETCH(QMessageBox::StandardButton, answer);
    // Outlives both windows, so its list of shown messages covers the whole test.
    TScriptedMessages messages;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shop.php"));
    QVERIFY(WriteBytes(path, "<?php echo 1;\r\n"));
    {
      Tfmain window;
      TTerminationSignals termination;
      connect(&termination, &TTerminationSignals::terminationRequested, &window,
              &Tfmain::TerminateWithoutAsking);
      QVERIFY(window.OpenEditableFile(path));
      // The caret is still at the start of the file just opened, so this text lands before
      // "<?php".
      window.FileManager()->ActiveEditor()->InsertText(QStringLiteral("// Grüße\r\n"));
      window.FileManager()->NewFile();  // untouched: nothing to keep

      // The program's own event loop, which the signal must end.
      QTimer::singleShot(0, [] { ::raise(SIGTERM); });
      QCOMPARE(QCoreApplication::exec(), 0);
      QVERIFY(messages.shown.isEmpty());
    }
    QCOMPARE(ReadBytes(path), QByteArray("<?php echo 1;\r\n"));  // the file itself untouched
    QCOMPARE(RecoveryCopies().size(), 1);

    messages.answers << answer;
    Tfmain next;
    next.OfferRecoveredDocuments();
    // The list is not cleared after the first window, so one entry means one question in both runs
    // together.
    QCOMPARE(messages.shown.size(), 1);
    // Holds for either answer: a copy that was opened or refused is not offered again.
    QVERIFY(RecoveryCopies().isEmpty());
    const QList<TOpenFileInfo>& documents = next.FileManager()->Documents();
    if (answer == QMessageBox::Yes) {
      QCOMPARE(documents.size(), 1);
      QCOMPARE(documents.first().FileName, path);
      // The file on disk still has the old text, so the recovered document must count as changed.
      QVERIFY(documents.first().Editor->IsModified());
      QCOMPARE(documents.first().Editor->Text(), QStringLiteral("// Grüße\r\n<?php echo 1;\r\n"));
    } else {
      QVERIFY(documents.isEmpty());
    }
  }

  // Breakpoints of every kind, with their settings, and moved by an edit, come back at the
  // next start of the program.
  void breakpointsSurviveATermination() {
    TScriptedMessages messages;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cart.php"));
    QVERIFY(WriteBytes(path, "<?php\n$a = 1;\n$b = 2;\n$c = 3;\n"));
    TBreakPoint logPoint;
    logPoint.FileName = path;
    logPoint.Line = 3;
    logPoint.Condition = QStringLiteral("$a === \"Grüße\"");
    logPoint.HitValue = 2;
    logPoint.HitCondition = QStringLiteral("%");
    logPoint.LogMessage = QStringLiteral("a={$a}");
    TBreakPoint warnings;
    warnings.Kind = TBreakpointKind::Exception;
    warnings.Name = QStringLiteral("Warning");
    TBreakPoint call;
    call.Kind = TBreakpointKind::Call;
    call.Name = QStringLiteral("App\\Cart::total");
    call.Enabled = false;
    {
      Tfmain window;
      TTerminationSignals termination;
      connect(&termination, &TTerminationSignals::terminationRequested, &window,
              &Tfmain::TerminateWithoutAsking);
      QVERIFY(window.OpenEditableFile(path));
      TIDEDebugger& engine = *window.Debugger();
      engine.ToggleBreakpoint(2, path);
      engine.AddBreakpoint(logPoint);
      engine.AddBreakpoint(warnings);
      engine.AddBreakpoint(call);
      window.FileManager()->ActiveEditor()->InsertText(QStringLiteral("// moved\n"));
      // Queued, so the signal is raised only once exec() runs the loop that has to end.
      QTimer::singleShot(0, [] { ::raise(SIGTERM); });
      QCOMPARE(QCoreApplication::exec(), 0);
    }
    Tfmain next;
    QStringList kept;
    for (const TBreakPoint& b : next.Debugger()->Breakpoints()) {
      kept.append(QStringList{QString::number(int(b.Kind)),
                              QFileInfo(b.FileName).fileName() + ':' + QString::number(b.Line),
                              b.Name, b.Enabled ? "on" : "off", b.Condition,
                              b.HitCondition + QString::number(b.HitValue), b.LogMessage}
                      .join(' '));
    }
    // In the order they were added. Empty fields still get their separators, hence the double
    // spaces, and the two kinds without a file show an empty name and line -1.
    QCOMPARE(kept,
             (QStringList{"0 cart.php:3  on  >=0 ", "0 cart.php:4  on $a === \"Grüße\" %2 a={$a}",
                          "3 :-1 Warning on  >=0 ", "1 :-1 App\\Cart::total off  >=0 "}));
  }
};

QTEST_MAIN(TestTermination)
#include "tst_termination.moc"
