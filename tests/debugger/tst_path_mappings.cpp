#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "debugger/break_inspector.h"
#include "debugger/debug_commands.h"
#include "debugger/debug_server.h"
#include "debugger/editor_debugger.h"
#include "debugger/editor_debugger_set.h"
#include "debugger/ide_debugger.h"
#include "debugger/path_mapping_keeper.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "project/project_commands.h"
#include "project/project_settings.h"
#include "project/session_keeper.h"
#include "support/file_bytes.h"
#include "support/php_debug_session.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

namespace {

// Line numbers matter: the tests name them.
const char kMain[] =
    "<?php\n"                                 // 1
    "require __DIR__ . '/lib/helper.php';\n"  // 2
    "$total = add(2, 3);\n"                   // 3
    "echo $total, \"\\n\";\n";                // 4
const char kHelper[] =
    "<?php\n"                   // 1
    "function add($a, $b) {\n"  // 2
    "    $sum = $a + $b;\n"     // 3  the breakpoint
    "    return $sum;\n"        // 4
    "}\n";                      // 5

// Writes the two scripts below `folder`.
bool WriteScripts(const QString& folder) {
  return QDir().mkpath(folder + QStringLiteral("/lib")) &&
         WriteBytes(folder + QStringLiteral("/main.php"), kMain) &&
         WriteBytes(folder + QStringLiteral("/lib/helper.php"), kHelper);
}

// The frames as "level where file:line".
QStringList FrameTexts(const QList<TStackFrame>& frames) {
  QStringList texts;
  for (const TStackFrame& frame : frames) {
    texts << QStringLiteral("%1 %2 %3:%4")
                 .arg(frame.level)
                 .arg(frame.where, frame.fileName)
                 .arg(frame.line);
  }
  return texts;
}

// Runs a command line in a mount namespace of its own in which `source` is seen at `target`
// (which must exist): as a container sees the code, and nothing else does. Empty when this
// machine cannot make one.
QStringList MountedAt(const QString& source, const QString& target) {
  return {QStringLiteral("unshare"),
          QStringLiteral("-Urm"),
          QStringLiteral("sh"),
          QStringLiteral("-c"),
          QStringLiteral("mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\""),
          QStringLiteral("sh"),
          source,
          target};
}

bool CanMountInANamespace(const QTemporaryDir& folder) {
  const QString target = folder.filePath(QStringLiteral("probe"));
  if (!QDir().mkpath(target)) return false;
  QProcess probe;
  QStringList command = MountedAt(folder.path(), target) + QStringList{QStringLiteral("true")};
  probe.start(command.takeFirst(), command);
  return probe.waitForFinished() && probe.exitStatus() == QProcess::NormalExit &&
         probe.exitCode() == 0;
}

}  // namespace

// Debugging code that PHP runs from another place than the project, against Debian's php with
// Xdebug on 127.0.0.1: the project lives in one folder, PHP runs a copy of it in another (as a
// container would see it), and the path mappings lead between the two. A file that PHP runs and
// that is not on this machine at all is shown read-only from the source Xdebug sends; that case
// runs php in a mount namespace of its own, where the copy is seen at a folder that is empty
// here.
class TestPathMappings : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QString why;
    php_ = TDebuggedScript::PhpWithXdebug(&why);
    if (php_.isEmpty()) QSKIP(qPrintable(why));
  }

  void init() {
    FreshConfigDir();
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    // Blanks and UTF-8 in both places: every path travels as a percent-encoded URI.
    project_ = folder_->filePath(QStringLiteral("Projekt Grüße"));
    copy_ = folder_->filePath(QStringLiteral("srv/my app"));
    QVERIFY(WriteScripts(project_));
    QVERIFY(WriteScripts(copy_));
    messages_ = std::make_unique<TScriptedMessages>();
  }

  void cleanup() {
    messages_.reset();
    folder_.reset();
  }

  void breaksInTheCopyNameTheLocalFiles_data() {
    QTest::addColumn<bool>("mapped");
    QTest::newRow("mapped") << true;
    // The breakpoint names a file PHP does not run: it never stops.
    QTest::newRow("not mapped") << false;
  }
  void breaksInTheCopyNameTheLocalFiles() {
    QFETCH(bool, mapped);
    TPhpDebugSession session;
    if (mapped) session.engine.SetPathMapping(TPathMapping({{copy_ + "/", project_}}));
    const QString helper = project_ + QStringLiteral("/lib/helper.php");
    session.engine.ToggleBreakpoint(3, helper);
    QSignalSpy inspected(&session.inspector, &TBreakInspector::inspected);
    QVERIFY(session.script.Start(php_, copy_ + QStringLiteral("/main.php"), session.server.Port()));
    if (!mapped) {
      QVERIFY(session.WaitForEnd());
      QVERIFY(inspected.isEmpty());
      QCOMPARE(session.script.ReadOutput(), QByteArray("5\n"));
      return;
    }
    QVERIFY(QTest::qWaitFor([&] { return !inspected.isEmpty(); }, kDebuggedPhpWait));
    // Xdebug took the breakpoint at the copy's path, and the break comes back at the local one.
    QVERIFY(!session.engine.XdebugId(session.engine.Breakpoints().first().Serial).isEmpty());
    QCOMPARE(session.engine.CurrentFile(), helper);
    QCOMPARE(session.engine.CurrentLine(), 3);
    QCOMPARE(FrameTexts(session.inspector.Frames()),
             (QStringList{"0 add " + helper + ":3", "1 {main} " + project_ + "/main.php:3"}));

    // Run to the cursor in the local main script: its temporary breakpoint goes out mapped too.
    inspected.clear();
    session.engine.RunToCursor(4, project_ + QStringLiteral("/main.php"));
    QVERIFY(QTest::qWaitFor([&] { return !inspected.isEmpty(); }, kDebuggedPhpWait));
    QCOMPARE(session.engine.CurrentFile(), project_ + QStringLiteral("/main.php"));
    QCOMPARE(session.engine.CurrentLine(), 4);
    QCOMPARE(FrameTexts(session.inspector.Frames()),
             QStringList{"0 {main} " + project_ + "/main.php:4"});
    session.engine.Run();
    QVERIFY(session.WaitForEnd());
    QVERIFY(session.script.EndedNormally());
  }

  void aFileNotHereIsShownReadOnly_data() {
    QTest::addColumn<bool>("inNamespace");
    // The mapping leads to the project, which lacks the helper (only the server has it).
    QTest::newRow("mapped, but not copied here") << false;
    // No mapping at all: PHP runs a folder that is empty here.
    QTest::newRow("not on this machine") << true;
  }
  void aFileNotHereIsShownReadOnly() {
    QFETCH(bool, inNamespace);
    if (inNamespace && !CanMountInANamespace(*folder_)) {
      QSKIP("this machine cannot run php in a mount namespace of its own (unshare -Urm)");
    }
    // Where PHP runs the code from, and where the IDE looks for the files.
    const QString server = inNamespace ? folder_->filePath(QStringLiteral("server")) : copy_;
    const QString local = inNamespace ? server : project_;
    QVERIFY(QDir().mkpath(server));
    const QString helper = local + QStringLiteral("/lib/helper.php");
    QString note;
    Tfmain window;
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList wrapper;
    if (inNamespace) {
      // The project is open: the note proposes the mapping that leads to it.
      TProjectSettings project;
      QString error;
      QVERIFY2(project.Open(project_ + QStringLiteral("/shop.prj"), error), qPrintable(error));
      QVERIFY(window.ProjectCommands()->OpenProject(project_ + QStringLiteral("/shop.prj")));
      wrapper = MountedAt(copy_, server);
      note = QStringLiteral(
                 "The script runs %1, which is not on this machine; it is shown read-only as the "
                 "debugger sent it.\nA path mapping from the server folder %2 to %3 (File > Path "
                 "Mappings...) would open the local file.")
                 .arg(helper, server, project_);
    } else {
      QVERIFY(QFile::remove(helper));
      QVERIFY(window.PathMappingKeeper()->Save({{copy_, project_}}));
      note = QStringLiteral(
                 "The script runs %1, which the path mappings place at %2; that file is not on "
                 "this machine, so it is shown read-only as the debugger sent it.\nTo debug a copy "
                 "on this machine, map the server folder %3 to the folder that holds helper.php "
                 "here (File > Path Mappings...).")
                 .arg(copy_ + QStringLiteral("/lib/helper.php"), helper, copy_ + "/lib");
    }
    QVERIFY(!QFileInfo::exists(helper));
    TIDEDebugger* engine = window.Debugger();
    engine->ToggleBreakpoint(3, helper);
    QVERIFY(window.DebugServer()->Listen(QHostAddress::LocalHost, 0));
    TDebuggedScript script;
    QVERIFY(script.Start(php_, server + QStringLiteral("/main.php"), window.DebugServer()->Port(),
                         wrapper));

    // The break opens the source Xdebug sends, read-only, with the execution point in it.
    TFileManager* files = window.FileManager();
    QTRY_COMPARE_WITH_TIMEOUT(files->ActiveFileName(), helper, kDebuggedPhpWait);
    Tfeditor* editor = files->ActiveEditor();
    QCOMPARE(editor->Text(), QString::fromUtf8(kHelper));
    QVERIFY(editor->IsReadOnly());
    QVERIFY(files->IsActiveReadOnlyCopy());
    QTRY_COMPARE(TEditorDebugger::Of(editor)->HighlightedLine(), 3);
    QCOMPARE(engine->CurrentLine(), 3);
    QVERIFY(window.controls().mmmsg->toPlainText().contains(note));
    QCOMPARE(window.controls().mmmsg->toPlainText().count(QStringLiteral("read-only")), 1);

    // The user cannot change it nor save it.
    editor->SynEditor()->setFocus();
    QTest::keyClicks(editor->SynEditor(), QStringLiteral("x = 1;"));
    QTest::keyClick(editor->SynEditor(), Qt::Key_Return);
    QCOMPARE(editor->Text(), QString::fromUtf8(kHelper));
    QVERIFY(!editor->IsModified());
    window.ScheduleActionUpdate();
    QTRY_VERIFY(!window.action(QStringLiteral("actFileSaveAs"))->isEnabled());
    QVERIFY(!window.action(QStringLiteral("actFileSave"))->isEnabled());
    QVERIFY(!files->SaveActive());
    QCOMPARE(messages_->shown.last(),
             QStringLiteral("helper.php is a read-only copy and cannot be saved."));
    QVERIFY(!QFileInfo::exists(helper));
    // Nor is it opened again at the next start: there is no file here to open.
    for (const TSessionDocument& document : CaptureSession(*files, nullptr).documents) {
      QVERIFY2(document.path != helper, qPrintable(document.path));
    }

    // The caller's frame: the project's own file when it is here, otherwise its source too.
    QTRY_COMPARE_WITH_TIMEOUT(window.Inspector()->Frames().size(), 2, kDebuggedPhpWait);
    window.Inspector()->SelectFrame(1);
    QTRY_COMPARE_WITH_TIMEOUT(files->ActiveFileName(), local + QStringLiteral("/main.php"),
                              kDebuggedPhpWait);
    QCOMPARE(files->ActiveEditor()->Text(), QString::fromUtf8(kMain));
    QCOMPARE(files->IsActiveReadOnlyCopy(), inNamespace);
    QTRY_COMPARE(files->ActiveEditor()->CaretPos().y(), 3);

    engine->Run();
    QTRY_VERIFY_WITH_TIMEOUT(script.Ended(), kDebuggedPhpWait);
    QVERIFY(script.EndedNormally());
    QCOMPARE(script.ReadOutput(), QByteArray("5\n"));
  }

 private:
  QString php_;
  std::unique_ptr<QTemporaryDir> folder_;
  QString project_;  // the project's folder on this machine
  QString copy_;     // the copy that PHP runs
  std::unique_ptr<TScriptedMessages> messages_;
};

QTEST_MAIN(TestPathMappings)
#include "tst_path_mappings.moc"
