#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/main_window.h"
#include "debugger/debug_commands.h"
#include "debugger/debug_gutter.h"
#include "debugger/debug_server.h"
#include "debugger/editor_debugger.h"
#include "debugger/ide_debugger.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "running/run_dialog.h"
#include "settings/app_settings.h"
#include "settings/options_dialog.h"
#include "support/dbgp_peer.h"
#include "support/file_bytes.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

// The debug commands of the window with a scripted Xdebug on a real socket: what each command
// is allowed to do when, the questions it asks, and what the window shows of the session. The
// end-to-end runs with the real php and Apache are in tst_debug_window.
class TestDebugCommands : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    FreshConfigDir();
    QVERIFY(folder.isValid());
    script = folder.filePath(QStringLiteral("page.php"));
    QVERIFY(WriteBytes(script, "<?php\n$a = 1;\n$b = 2;\necho $a + $b;\n"));
    window = std::make_unique<Tfmain>();
    // A php that starts and ends at once: the session comes from the scripted peer.
    appSettings.phpCli = QStringLiteral("/bin/true");
    appSettings.phpIni = script;
    appSettings.phpExtensions = QStringLiteral(".php");
    appSettings.xdebugHost = QStringLiteral("127.0.0.1");
    appSettings.xdebugPort = FreePort();
    QVERIFY(window->OpenEditableFile(script));
  }
  void cleanup() {
    window.reset();
    QTRY_VERIFY(!QApplication::activeModalWidget());
  }

  void stepCommandsOnlyAtABreak() {
    TDbgpPeer xdebug;
    startDebugRun();
    startSession(xdebug);
    update();
    for (const char* step : {"actDebugStepInto", "actDebugStepOver", "actDebugStepOut"}) {
      QVERIFY2(!window->action(QLatin1String(step))->isEnabled(), step);
    }
    QVERIFY(!window->action("actDebugRun")->isEnabled());  // running, not at a break
    QVERIFY(!window->action("actDebugRunWithoutDebug")->isEnabled());
    QCOMPARE(window->StateText(), QString("Program is running"));

    breakAt(xdebug);
    update();
    for (const char* step :
         {"actDebugStepInto", "actDebugStepOver", "actDebugStepOut", "actDebugRun"}) {
      QVERIFY2(window->action(QLatin1String(step))->isEnabled(), step);
    }
    QCOMPARE(window->StateText(), QString("Program is at a break"));
    QCOMPARE(window->controls().statusPanels[0]->text(), QString("Program is at a break"));
    // Xdebug cannot interrupt a running script, and the hint says so.
    QVERIFY(!window->action("actDebugPause")->isEnabled());
    QVERIFY(window->action("actDebugPause")->toolTip().contains("cannot interrupt"));

    // F9 at a break continues; pressed again while the script runs it sends nothing.
    window->action("actDebugRun")->trigger();
    QVERIFY(xdebug.NextCommand().startsWith("run -i "));
    // The questions about the next break go out with it.
    for (QByteArray question = xdebug.NextCommand(300); !question.isEmpty();
         question = xdebug.NextCommand(300)) {
      QVERIFY2(question.startsWith("stack_get ") || question.startsWith("context_get "),
               question.constData());
    }
    QVERIFY(window->Debugger()->IsRunning());
    window->DebugCommands()->DebugRun();
    QVERIFY(xdebug.Silent());
  }

  // Reading a FIFO as a document would never end: the place is named in the messages pane,
  // and the session goes on.
  void aBreakAtAFifoIsNotOpened() {
    const QString fifo = folder.filePath(QStringLiteral("fifo.php"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TDbgpPeer xdebug;
    startDebugRun();
    startSession(xdebug);
    xdebug.SendPacket(BreakAnswer(run, fifo, 3));
    xdebug.AnswerBreakQuestions(fifo, "context_get.xml");
    QTRY_COMPARE(window->Debugger()->State(), dsBreak);
    QVERIFY(window->controls().mmmsg->toPlainText().contains("The break location " + fifo +
                                                             " is not a regular file"));
    QCOMPARE(window->FileManager()->Documents().size(), 1);
    update();
    window->action("actDebugStepOver")->trigger();
    QVERIFY(xdebug.NextCommand().startsWith("step_over -i "));
  }

  void runWithoutDebuggingIsRefusedDuringASession() {
    TScriptedMessages messages;
    startDebugRun();  // php never connects: the session stays marked
    QVERIFY(window->DebugCommands()->DebugSessionActive());
    update();
    QVERIFY(window->action("actDebugRunWithoutDebug")->isEnabled());
    window->action("actDebugRunWithoutDebug")->trigger();
    QCOMPARE(messages.shown, QStringList{"A file is being debugged. Please stop or finish the "
                                         "current debugging session first."});
    // Run does nothing more until Stop.
    window->action("actDebugRun")->trigger();
    QVERIFY(!QApplication::activeModalWidget());

    window->action("actDebugStop")->trigger();
    QVERIFY(!window->DebugCommands()->DebugSessionActive());
    QVERIFY(!window->DebugServer()->IsListening());
    update();
    QVERIFY(!window->action("actDebugStop")->isEnabled());
    // A new F9 goes through the whole debug run again: the dialog comes back.
    QCOMPARE(startDebugRun(), 1);
  }

  void saveQuestionCancelStartsNothing() {
    TScriptedMessages messages;
    messages.answers = {QMessageBox::Cancel};
    window->FileManager()->ActiveEditor()->InsertText(QStringLiteral("// edit\n"));
    update();
    window->action("actDebugRun")->trigger();
    QCOMPARE(messages.shown,
             QStringList{"One or more files are not saved. Do you want to save them now?"});
    QVERIFY(!window->DebugServer()->IsListening());
    QVERIFY(!window->DebugCommands()->DebugSessionActive());
  }

  void listeningFailureOpensTheXdebugPage() {
    TScriptedMessages messages;
    QTcpServer occupier;
    QVERIFY(occupier.listen(QHostAddress::LocalHost));
    appSettings.xdebugPort = occupier.serverPort();
    int page = -1;
    QTimer cancelOptions;
    connect(&cancelOptions, &QTimer::timeout, this, [&] {
      if (auto* dialog = qobject_cast<Tfoptions*>(QApplication::activeModalWidget())) {
        page = dialog->findChild<QTabWidget*>()->currentIndex();
        dialog->reject();
      }
    });
    cancelOptions.start(20);
    update();
    window->action("actDebugRun")->trigger();
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown.first().startsWith("The debug server could not be started: "));
    QVERIFY(messages.shown.first().endsWith(
        "\r\nPlease check whether another program (another debugger, or PHP-FPM) uses the port."));
    QCOMPARE(page, 1);
    QVERIFY(!window->DebugCommands()->DebugSessionActive());
  }

  void sessionStartQueryOnlyWhileTheServerStartsListening() {
    TRecordingDesktop desktop;
    appSettings.webBrowser = 0;  // the desktop's browser
    QCOMPARE(startDebugRun(true), 1);
    QCOMPARE(desktop.opened.size(), 1);
    QCOMPARE(desktop.opened.at(0).toString(),
             QString("http://example.test/page.php?XDEBUG_SESSION_START=QUENDRAL_DBGP"));
    // The page's session comes and goes; the server keeps listening.
    {
      TDbgpPeer xdebug;
      startSession(xdebug);
      QVERIFY(window->DebugCommands()->DebugSessionActive());
    }
    QTRY_VERIFY(!window->DebugCommands()->DebugSessionActive());
    QVERIFY(window->DebugServer()->IsListening());
    QCOMPARE(startDebugRun(true), 1);
    QCOMPARE(desktop.opened.size(), 2);
    QCOMPARE(desktop.opened.at(1).toString(), QString("http://example.test/page.php"));
  }

  void closingWhileRunningStopsInstead() {
    TDbgpPeer xdebug;
    startDebugRun();
    startSession(xdebug);
    QVERIFY(!window->close());
    QVERIFY(xdebug.NextCommand().startsWith("stop -i "));
    breakAt(xdebug);  // at a break the window closes
    QVERIFY(window->close());
  }

  void clearAllBreakpointsClearsEveryEditor() {
    const QString other = folder.filePath(QStringLiteral("other.php"));
    QVERIFY(WriteBytes(other, "<?php\n$c = 3;\n"));
    window->FileManager()->ActiveEditor()->GotoLine(2);
    update();
    window->action("actToggleBreakpoint")->trigger();
    QVERIFY(window->OpenEditableFile(other));
    window->FileManager()->ActiveEditor()->GotoLine(2);
    window->action("actToggleBreakpoint")->trigger();
    QCOMPARE(window->Debugger()->Breakpoints().size(), 2);
    QCOMPARE(TEditorDebugger::Of(window->FileManager()->ActiveEditor())->Gutter().GlyphAt(2),
             TGutterGlyph::Breakpoint);
    update();
    QVERIFY(window->action("actClearAllBreakpoints")->isEnabled());
    window->action("actClearAllBreakpoints")->trigger();
    QVERIFY(!window->Debugger()->HasBreakpoints());
    for (const TOpenFileInfo& document : window->FileManager()->Documents()) {
      QCOMPARE(TEditorDebugger::Of(document.Editor)->Gutter().GlyphAt(2), TGutterGlyph::None);
    }
  }

 private:
  void update() {
    window->ScheduleActionUpdate();
    QTest::qWait(0);
    QCoreApplication::processEvents();
  }

  // Presses F9 and answers the run dialog with "PHP script", or with a page of an external
  // server; returns how many dialogs came.
  int startDebugRun(bool page = false) {
    int dialogs = 0;
    QTimer answerDialog;
    connect(&answerDialog, &QTimer::timeout, this, [&] {
      if (auto* dialog = qobject_cast<Tfrun*>(QApplication::activeModalWidget())) {
        ++dialogs;
        if (page) {
          dialog->rbphpwebpage->click();
          dialog->rbexternalserver->click();
          dialog->cmbserver->setCurrentText(QStringLiteral("http://example.test"));
          dialog->cmburl->setCurrentText(QStringLiteral("page.php"));
        } else {
          dialog->rbphpcli->click();
        }
        dialog->btnok->click();
      }
    });
    answerDialog.start(20);
    update();
    window->action("actDebugRun")->trigger();
    return dialogs;
  }

  // Connects as Xdebug and answers the start of the session; the script then runs.
  void startSession(TDbgpPeer& xdebug) {
    QVERIFY(xdebug.Connect(window->DebugServer()->Port()));
    run = xdebug.AnswerSessionStart();
    QVERIFY(!run.isEmpty());
    QTRY_COMPARE(window->Debugger()->State(), dsRunning);
  }

  // A break at line 3 of the open script.
  void breakAt(TDbgpPeer& xdebug) {
    // Answers the "run" that started the script: the engine takes nothing else.
    xdebug.SendPacket(BreakAnswer(run, script, 3));
    xdebug.AnswerBreakQuestions(script, "context_get.xml");
    QTRY_COMPARE(window->Debugger()->State(), dsBreak);
  }

  QTemporaryDir folder;
  QString script;
  std::unique_ptr<Tfmain> window;
  QByteArray run;  // the command that ended the start of the session
};

QTEST_MAIN(TestDebugCommands)
#include "tst_debug_commands.moc"
