/*
 * Drives the whole main window through its actions and menus and watches which project is current,
 * what the project tree and the recent list show, and which questions appear. For each test,
 * init() makes a fresh config folder, a temporary folder, the scripted dialogs and then the
 * window, and cleanup() takes them down in reverse. A test queues its answers before it triggers a
 * command, because the dialogs are answered while the command runs. Start-up behaviour is tested
 * by closing the window, preparing files and building a new one.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "app/main_window.h"
#include "base/config_dir.h"
#include "base/sqlite_db.h"
#include "base/text_list_file.h"
#include "editor/file_manager.h"
#include "project/project_commands.h"
#include "project/project_settings.h"
#include "project/project_tree.h"
#include "support/file_bytes.h"
#include "support/project_files.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

namespace {

// The question before a fresh project file takes the place of `file`: the error, what the
// user gets, and the name the old file is kept under, which the first group captures.
QRegularExpression FreshFileQuestion(const QString& error, const QString& fresh,
                                     const QString& file) {
  // The paths are escaped because their dots would otherwise match any character, and the pattern
  // is anchored so that extra text in the message fails. The kept name ends in eight digits, a
  // hyphen and six digits, with a further number allowed after them. That last part is a
  // non-capturing group, so group 1 is the whole path of the kept file.
  return QRegularExpression(QRegularExpression::anchoredPattern(
      QRegularExpression::escape(
          error + QStringLiteral("\n\nStart %1? The old file is kept as ").arg(fresh)) +
      QStringLiteral("(") + QRegularExpression::escape(file + QStringLiteral(".broken-")) +
      QStringLiteral("\\d{8}-\\d{6}(?:-\\d+)?)\\.")));
}

}  // namespace

// Which project is current: Open Project, the Recent Projects list and menu, the question
// before a project command, Close Project and Close All Files.
class TestProjectOpen : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void openProjectShowsAndRemembersIt();
  void openProjectStops_data();
  void openProjectStops();
  void brokenProjectFileOffersAFreshOne_data();
  void brokenProjectFileOffersAFreshOne();
  void lockedDefaultProjectIsNotReplaced();
  void twelfthProjectDropsTheOldest();
  void reopeningMovesToTheTop();
  void recentEntryOpens_data();
  void recentEntryOpens();
  void confirmCloseClosesDocuments_data();
  void confirmCloseClosesDocuments();
  void closeCommandsReleaseTheProject_data();
  void closeCommandsReleaseTheProject();
  void runCommandsSeeTheCurrentProject();

 private:
  // Both places take the same number, so project(3) is p3/p3.prj in the temporary folder. Only the
  // folders are made in advance; the project file itself comes into being when it is first opened.
  QString project(int i) const { return dir_->filePath(QStringLiteral("p%1/p%1.prj").arg(i)); }
  void newWindow();
  void open(const QString& path);
  QStringList menu() const;
  // The top item of the tree carries the project's name, or a fixed text when none is loaded.
  QString root() const { return window_->controls().tvproject->topLevelItem(0)->text(0); }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TScriptedMessages> messages_;
  std::unique_ptr<TScriptedFileDialogs> dialogs_;
  std::unique_ptr<Tfmain> window_;
};

void TestProjectOpen::init() {
  FreshConfigDir();
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  for (int i = 1; i <= 12; ++i) QVERIFY(QDir().mkpath(QFileInfo(project(i)).path()));
  messages_ = std::make_unique<TScriptedMessages>();
  dialogs_ = std::make_unique<TScriptedFileDialogs>();
  // Comes last, so that questions asked during start-up already meet the scripted answers.
  newWindow();
}

void TestProjectOpen::cleanup() {
  // The window goes first, so that whatever it does while closing still finds the scripted dialogs
  // and the folder with its project file.
  window_.reset();
  dialogs_.reset();
  messages_.reset();
  dir_.reset();
}

void TestProjectOpen::newWindow() {
  // Assigning alone would build the new window while the old one still exists. The old one has to
  // be finished with the config files before the new one reads them.
  window_.reset();
  window_ = std::make_unique<Tfmain>();
}

void TestProjectOpen::open(const QString& path) {
  // Queued first, because the file dialog runs inside trigger(). When a project is already loaded,
  // the caller must also have queued a Yes for the question about closing it.
  dialogs_->openAnswers << path;
  window_->action(QStringLiteral("actProjectOpen"))->trigger();
}

QStringList TestProjectOpen::menu() const {
  QStringList entries;
  for (QAction* entry : window_->controls().mmRecentProjects->actions()) entries << entry->text();
  return entries;
}

void TestProjectOpen::openProjectShowsAndRemembersIt() {
  QVERIFY(window_->action(QStringLiteral("actProjectOpen"))->isEnabled());
  QVERIFY(!window_->action(QStringLiteral("actProjectClose"))->isEnabled());
  open(project(1));
  // A single entry also shows that the file dialog was opened just once.
  QCOMPARE(dialogs_->filterOffers,
           (QList<QStringList>{{"prj", "PHP projects (*.prj)", "Any files (*)"}}));
  QVERIFY(window_->CurrentProject());
  QCOMPARE(window_->CurrentProject()->Name(), QStringLiteral("p1"));
  QCOMPARE(root(), QStringLiteral("p1"));
  QVERIFY(window_->controls().tvproject->topLevelItem(0)->isExpanded());
  QCOMPARE(menu(), QStringList{project(1)});
  // Polled, because the enabled state need not have changed yet when open() returns.
  QTRY_VERIFY(window_->action(QStringLiteral("actProjectClose"))->isEnabled());
  // The stored list is read only after the window is gone, so this checks what the next start will
  // find.
  window_.reset();
  QCOMPARE(ReadTextLines(GetConfigDir() + QStringLiteral("recently_projects.txt")),
           QStringList{project(1)});
}

void TestProjectOpen::openProjectStops_data() {
  // Names are relative and the message keeps its %1, because data functions run before init(),
  // when there is no temporary folder to build a path from.
  QTest::addColumn<QString>("chosen");  // "" cancels the dialog
  QTest::addColumn<QString>("message");
  QTest::newRow("cancelled") << ""
                             << "";
  QTest::newRow("not a project file") << "p1/notes.txt"
                                      << "";
  QTest::newRow("not a database") << "p1/bad.prj"
                                  << "Cannot open the project file %1: file is not a database.";
}

void TestProjectOpen::openProjectStops() {
  QFETCH(QString, chosen);
  QFETCH(QString, message);
  QFile bad(dir_->filePath(QStringLiteral("p1/bad.prj")));
  QVERIFY(bad.open(QIODevice::WriteOnly));
  // SQLite expects its own signature at the start of a file, so a page full of x is refused as not
  // being a database.
  bad.write(QByteArray(4096, 'x'));
  bad.close();
  // An empty answer must stay empty to count as cancelled; joined to the folder it would become a
  // path.
  open(chosen.isEmpty() ? QString() : dir_->filePath(chosen));
  QVERIFY(!window_->CurrentProject());
  QCOMPARE(root(), QStringLiteral("No project loaded"));
  if (message.isEmpty()) {
    QCOMPARE(messages_->shown, QStringList());
  } else {
    // Asked whether to start afresh; the scripted answer is no.
    QCOMPARE(messages_->shown.size(), 1);
    QVERIFY2(FreshFileQuestion(message.arg(bad.fileName()), QStringLiteral("a fresh project file"),
                               bad.fileName())
                 .match(messages_->shown[0])
                 .hasMatch(),
             qPrintable(messages_->shown[0]));
  }
  // A file that could not be opened must not enter the recent list.
  QVERIFY(menu().isEmpty());
}

void TestProjectOpen::brokenProjectFileOffersAFreshOne_data() {
  QTest::addColumn<bool>("atStart");  // Default.prj at start-up, or a project being opened
  QTest::addColumn<QString>("kind");  // see support/project_files.h
  QTest::addColumn<QString>("reason");
  QTest::addColumn<bool>("yes");
  const QString view = QStringLiteral("tblprojectinfo is a view, not an ordinary table");
  // Two places and two answers give four rows for the recursive view. The rows after the loop each
  // pair another kind of damage with one place and one answer.
  for (const bool atStart : {false, true}) {
    const char* where = atStart ? "Default.prj at start" : "project";
    QTest::addRow("%s, recursive view, yes", where) << atStart << "recursive-view" << view << true;
    QTest::addRow("%s, recursive view, no", where) << atStart << "recursive-view" << view << false;
  }
  QTest::newRow("project, foreign database, yes") << false << "foreign"
                                                  << "no such table: dbver" << true;
  QTest::newRow("project, truncated, no") << false << "truncated"
                                          << "database disk image is malformed" << false;
  QTest::newRow("Default.prj at start, not a database, yes") << true << "not-a-database"
                                                             << "file is not a database" << true;
  QTest::newRow("Default.prj at start, empty, no") << true << "empty"
                                                   << "no such table: dbver" << false;
}

void TestProjectOpen::brokenProjectFileOffersAFreshOne() {
  QFETCH(bool, atStart);
  QFETCH(QString, kind);
  QFETCH(QString, reason);
  QFETCH(bool, yes);
  // The default project is read at start-up, and init() has already started one window. It must be
  // gone before its file is replaced, and the new window below then meets the broken one.
  if (atStart) window_.reset();
  const QString file = atStart ? GetConfigDir() + QStringLiteral("Default.prj")
                               : dir_->filePath(QStringLiteral("p1/site.prj"));
  QVERIFY(WriteProjectFile(kind, file));
  const QByteArray before = ReadBytes(file);
  // With nothing queued the scripted answer is no, so only the yes rows need an entry.
  if (yes) messages_->answers << QMessageBox::Yes;
  if (atStart) {
    newWindow();
  } else {
    open(file);
  }

  // The same sentence opens the question and, after a refusal at start-up, appears in the log, so
  // it is built once for both checks.
  const QString error = QStringLiteral("Cannot open the project file %1: %2.").arg(file, reason);
  QCOMPARE(messages_->shown.size(), 1);
  const QRegularExpressionMatch question =
      FreshFileQuestion(error,
                        atStart ? QStringLiteral("a fresh default project")
                                : QStringLiteral("a fresh project file"),
                        file)
          .match(messages_->shown[0]);
  QVERIFY2(question.hasMatch(), qPrintable(messages_->shown[0]));
  // The name contains the time of the attempt, so the test can learn it only from the question
  // itself.
  const QString aside = question.captured(1);
  const QString log = window_->controls().mmmsg->toPlainText();
  if (yes) {
    // After a yes the old bytes must sit unchanged under the kept name, and the original path must
    // hold a project that a separate TProjectSettings can open.
    QCOMPARE(ReadBytes(aside), before);
    TProjectSettings reopened;
    QString reopenError;
    QVERIFY2(reopened.Open(file, reopenError), qPrintable(reopenError));
  } else {
    // After a no the broken file stays as it was, and no copy of it may appear.
    QCOMPARE(ReadBytes(file), before);
    QVERIFY(!QFile::exists(aside));
  }
  if (atStart) {
    // Declined, the program starts without a default project, as before, and says why in
    // its log.
    QCOMPARE(log.contains(error), !yes);
  } else {
    // Only an accepted fresh file becomes current, is named site after site.prj and enters the
    // recent list. After a refusal all three stay empty.
    QCOMPARE(bool(window_->CurrentProject()), yes);
    QCOMPARE(root(), yes ? QStringLiteral("site") : QStringLiteral("No project loaded"));
    QCOMPARE(menu(), yes ? QStringList{file} : QStringList());
  }
}

void TestProjectOpen::lockedDefaultProjectIsNotReplaced() {
  window_.reset();
  const QString file = GetConfigDir() + QStringLiteral("Default.prj");
  // The file is a valid project this time, so the lock alone can make opening it fail.
  QVERIFY(WriteProjectFile(QStringLiteral("new"), file));
  TSQLiteDB holder;
  QVERIFY(holder.Open(file));
  // An exclusive transaction keeps other connections from reading the file, so the window's own
  // attempt ends with "database is locked". It has to be held until the window has started.
  QVERIFY(holder.Exec(QStringLiteral("begin exclusive")));
  newWindow();
  // A locked file is not a broken one: replacing it must not even be offered, and the reason goes
  // only to the log.
  QCOMPARE(messages_->shown, QStringList());
  QVERIFY(window_->controls().mmmsg->toPlainText().contains(
      QStringLiteral("Cannot open the project file %1: database is locked.").arg(file)));
  QVERIFY(holder.Exec(QStringLiteral("commit")));
}

void TestProjectOpen::twelfthProjectDropsTheOldest() {
  for (int i = 1; i <= 12; ++i) {
    // From the second round on, a project is loaded and opening the next one asks first. The first
    // round has nothing to close and does not need its answer.
    messages_->answers << QMessageBox::Yes;
    open(project(i));
  }
  QStringList expected;
  // The list holds eleven entries, newest first: opening p12 pushes out p1 and leaves p12 down to
  // p2.
  for (int i = 12; i >= 2; --i) expected << project(i);
  QCOMPARE(window_->ProjectCommands()->RecentProjects(), expected);
  QCOMPARE(menu(), expected);
}

void TestProjectOpen::reopeningMovesToTheTop() {
  // After 1, 2, 3 the list reads 3, 2, 1. Opening p1 again moves its entry up instead of adding a
  // second one, which gives 1, 3, 2.
  for (int i : {1, 2, 3, 1}) {
    messages_->answers << QMessageBox::Yes;
    open(project(i));
  }
  QCOMPARE(menu(), (QStringList{project(1), project(3), project(2)}));
  // At the next start, projects that are gone are dropped.
  QVERIFY(QFile::remove(project(3)));
  newWindow();
  QCOMPARE(menu(), (QStringList{project(1), project(2)}));
}

void TestProjectOpen::recentEntryOpens_data() {
  QTest::addColumn<bool>("projectLoaded");
  QTest::addColumn<bool>("ampersand");  // the file's name holds a '&'
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("current");
  QTest::newRow("opens") << false << false << ""
                         << "p1";
  QTest::newRow("project loaded") << true << false
                                  << "Please close the current project to open a new one."
                                  << "p2";
  QTest::newRow("ampersand is dropped") << false << true << "%1 not found"
                                        << "";
}

void TestProjectOpen::recentEntryOpens() {
  QFETCH(bool, projectLoaded);
  QFETCH(bool, ampersand);
  QFETCH(QString, message);
  QFETCH(QString, current);
  const QString path = ampersand ? dir_->filePath(QStringLiteral("a&b.prj")) : project(1);
  open(path);
  // Leaves the entry in the menu but no project loaded, so that the rows differ only in whether p2
  // is opened next.
  window_->ProjectCommands()->CloseProject();
  if (projectLoaded) {
    messages_->answers << QMessageBox::Yes;
    open(project(2));
  }
  // Drops what the preparation may have shown, so that only the menu entry's own message is
  // compared.
  messages_->shown.clear();
  // The newest project is on top, so the last entry is the one opened first: path itself, even
  // when p2 has been added above it.
  window_->controls().mmRecentProjects->actions().constLast()->trigger();
  QCOMPARE(messages_->shown,
           message.isEmpty() ? QStringList() : QStringList{message.arg(QString(path).remove('&'))});
  QCOMPARE(window_->CurrentProject() ? window_->CurrentProject()->Name() : QString(), current);
}

void TestProjectOpen::confirmCloseClosesDocuments_data() {
  QTest::addColumn<bool>("projectLoaded");
  QTest::addColumn<bool>("documentOpen");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("goesOn");
  // Cancel is queued on purpose: if a question did appear, it would stop the command and the row
  // would fail.
  QTest::newRow("nothing open: no question") << false << false << int(QMessageBox::Cancel) << true;
  QTest::newRow("document, yes") << false << true << int(QMessageBox::Yes) << true;
  QTest::newRow("document, cancel") << false << true << int(QMessageBox::Cancel) << false;
  QTest::newRow("project, yes") << true << false << int(QMessageBox::Yes) << true;
}

void TestProjectOpen::confirmCloseClosesDocuments() {
  QFETCH(bool, projectLoaded);
  QFETCH(bool, documentOpen);
  QFETCH(int, answer);
  QFETCH(bool, goesOn);
  if (projectLoaded) open(project(1));
  if (documentOpen) window_->FileManager()->NewFile();
  // Opening the project or the document is preparation, and only the question from ConfirmClose()
  // is to be counted.
  messages_->shown.clear();
  messages_->answers << QMessageBox::StandardButton(answer);
  QCOMPARE(window_->ProjectCommands()->ConfirmClose(), goesOn);
  const bool asked = projectLoaded || documentOpen;
  QCOMPARE(messages_->shown,
           asked ? QStringList{"The open files and the project will be closed. Continue?"}
                 : QStringList());
  // Going on means the documents are already closed when ConfirmClose() returns. After Cancel the
  // new document must still be open.
  QCOMPARE(window_->FileManager()->Documents().isEmpty(), goesOn);
}

void TestProjectOpen::closeCommandsReleaseTheProject_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("Close Project") << "actProjectClose";
  QTest::newRow("Close All Files") << "actFileCloseAll";
}

void TestProjectOpen::closeCommandsReleaseTheProject() {
  QFETCH(QString, command);
  open(project(1));
  // With a document beside the project, each command has both kinds of thing open when it runs,
  // and either command must let go of the project.
  window_->FileManager()->NewFile();
  // Triggering a disabled action does nothing, so the test waits until the command is available.
  QTRY_VERIFY(window_->action(command)->isEnabled());
  window_->action(command)->trigger();
  QVERIFY(!window_->CurrentProject());
  QCOMPARE(root(), QStringLiteral("No project loaded"));
  QTRY_VERIFY(!window_->action(QStringLiteral("actProjectClose"))->isEnabled());
}

void TestProjectOpen::runCommandsSeeTheCurrentProject() {
  open(project(1));
  // The project's directory ends with a slash, while QFileInfo::path() gives none, so it is added
  // for the comparison.
  QCOMPARE(window_->CurrentProject()->Directory(), QFileInfo(project(1)).path() + QLatin1Char('/'));
  // The project's database must be available for as long as the project is current, not just
  // during opening.
  QVERIFY(window_->CurrentProject()->Database());
}

QTEST_MAIN(TestProjectOpen)
#include "tst_project_open.moc"
