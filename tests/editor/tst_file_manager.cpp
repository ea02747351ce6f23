/*
 * Drives a TFileManager through its public calls and compares the files on disk, the tab captions,
 * the document list and the messages with what is expected. A test queues its answers in messages_
 * and dialogs_ before the call that will ask, then reads back what was shown or offered. init
 * builds a new folder, window and manager for each test or table row, and cleanup takes them down
 * in dependency order, so rows share no documents or queued answers. Background saves report their
 * outcome later, so those tests wait with savesEnded before they look at the file, except where
 * closing itself has to do the waiting.
 */
#include <Qsci/qsciscintilla.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <cerrno>
#include <csignal>
#include <memory>

#include "base/config_dir.h"
#include "base/sys_error.h"
#include "base/text_list_file.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "editor/recovery_store.h"
#include "support/fifo_watch.h"
#include "support/file_bytes.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_messages.h"
#include "support/small_disk.h"
#include "support/test_environment.h"

using TSaveChoice = TFileDialogs::TSaveChoice;

// The open-document manager in a real tab widget, on real files: creating, opening, saving
// with encodings, closing with the save prompts, renaming, the recent list and the recovery
// copies.
class TestFileManager : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test finds the tests by these private slots and runs them in the order declared.
  // initTestCase runs once, init and cleanup run around each test and around each row of its
  // table. A slot whose name ends in _data is no test: it fills the table for the slot of the same
  // name without that ending, so the two names must change together.
  void initTestCase();
  void init();
  void cleanup();

  void untitledNumbersAreNotReused();
  void openingAnOpenFileActivatesItWithoutReading();
  void missingFileIsRefused();
  void unreadableFileLeavesNoTab_data();
  void unreadableFileLeavesNoTab();
  void recentListKeepsElevenMostRecent();

  void saveAsOffersTheDocumentsEncoding_data();
  void saveAsOffersTheDocumentsEncoding();
  void saveKeepsEncodingAndLineBreaks_data();
  void saveKeepsEncodingAndLineBreaks();
  void newDocumentSavesAsUtf8WithoutMark();
  void moveDeletesOnlyAnOldFileOfAnotherName_data();
  void moveDeletesOnlyAnOldFileOfAnotherName();
  void failedSaveKeepsTheDocument_data();
  void failedSaveKeepsTheDocument();
  void lossyAnsiSaveAsksFirst_data();
  void lossyAnsiSaveAsksFirst();
  void saveAllStopsAtTheFirstFailure_data();
  void saveAllStopsAtTheFirstFailure();
  void tabCaptionsMarkModifiedDocuments();
  void commandsWithoutDocumentTellTheUser();

  void closeActiveAsksAndActivatesThePreviousDocument();
  void closeAllStopsAtCancel_data();
  void closeAllStopsAtCancel();
  void closeAllAsksAboutTheFirstDocumentFirst();
  void closeOthersKeepsTheActiveDocument();
  void closeDocumentByPathDoesNotAsk();
  void renameDocument();
  void renameDocumentsUnderTakesWholeComponents_data();
  void renameDocumentsUnderTakesWholeComponents();
  void recoveryCopiesComeBackModified();

  void nulBytesSurviveEditingAndSaving_data();
  void nulBytesSurviveEditingAndSaving();
  void binaryFileOpensOnlyWhenWanted_data();
  void binaryFileOpensOnlyWhenWanted();
  void loadingIsNoEdit();
  void recoveryCopiesKeepNulBytes();
  void specialFilesAreRefused_data();
  void specialFilesAreRefused();
  void fullDiskSaveTellsTheReason();

  void backgroundSaveFailureKeepsTheDocument_data();
  void backgroundSaveFailureKeepsTheDocument();
  void editWhileSavingKeepsTheDocumentModified();
  void savesOfOneDocumentLandInOrder();
  void saveAfterASaveAsUnderWayGoesWhereItGoes();
  void backgroundLossyAnsiSaveAsks_data();
  void backgroundLossyAnsiSaveAsks();
  void saveThenCloseWritesFirst_data();
  void saveThenCloseWritesFirst();
  void backgroundSaveKeepsLineBreaks_data();
  void backgroundSaveKeepsLineBreaks();

 private:
  QString path(const QString& name) const { return dir_->filePath(name); }
  void newManager();
  // Writes `bytes` to `name` (folders created) and opens it; returns the full path.
  QString openWith(const QString& name, const QByteArray& bytes);
  // Null while nothing is open, so tests call it after NewFile or openWith, both of which make
  // their document the active one.
  Tfeditor* active() const { return files_->ActiveEditor(); }
  // In the order the manager keeps its documents. One that was never saved appears under its bare
  // name, such as Untitled1.php, without a folder.
  QStringList documentNames() const;
  QStringList tabTexts() const;
  // Waits until every save started has ended.
  bool savesEnded() const;
  // The bodies of tests that save in both ways: waiting, or in the background.
  void checkSaveKeepsEncodingAndLineBreaks(bool background);
  void checkLossyAnsiSaveAsks(bool background);

  // The working directory before the tests, kept because one test moves into its temporary folder
  // and cleanup has to leave that folder before deleting it.
  QString startDir_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<QWidget> window_;
  // Owned by window_ as a child widget, so it dangles once window_ is reset. files_ works on it
  // and must therefore end first.
  QTabWidget* tabs_ = nullptr;
  std::unique_ptr<TFileManager> files_;
  std::unique_ptr<TScriptedMessages> messages_;
  std::unique_ptr<TScriptedFileDialogs> dialogs_;
};

namespace {

// Writes `bytes` to `path`, creating its folders.
void writeFile(const QString& path, const QByteArray& bytes) {
  // A failed QVERIFY returns from this helper only. The test is marked as failed, but its caller
  // runs on with the next statement.
  QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
  QVERIFY(WriteBytes(path, bytes));
}

// `text` as a file in the named encoding: "ansi" (the texts here hold Latin-1 letters
// only), "utf8", "utf8bom", "utf16le", "utf16be" (these two with their mark).
QByteArray encodeAs(const QString& encoding, const QString& text) {
  if (encoding == QLatin1String("ansi")) return text.toLatin1();
  if (encoding == QLatin1String("utf8")) return text.toUtf8();
  if (encoding == QLatin1String("utf8bom")) return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
  // Any name not matched above ends here, and anything but "utf16le" is written big endian. The
  // encoder adds no mark by default, so the two mark bytes are put in front by hand: "a" becomes
  // FF FE 61 00 in little endian and FE FF 00 61 in big endian.
  const bool little = encoding == QLatin1String("utf16le");
  QStringEncoder encoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
  return QByteArray(little ? "\xFF\xFE" : "\xFE\xFF", 2) + QByteArray(encoder(text));
}

// Root passes the permission checks of the file system, so rows that take permissions away would
// see the call succeed. They skip themselves when this is true.
bool runningAsRoot() { return ::geteuid() == 0; }

// While it lives, writing a file past `bytes` fails with EFBIG, as on a full disk. Unlike
// permissions this also stops root.
class TFileSizeLimit {
 public:
  // The limit holds for the whole process and for any regular file it writes, so an object of this
  // type should live only as long as the one save under test.
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process. Only when it is ignored does the write come back with
    // an error that the manager can report.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit goes down. The hard limit stays as it was, because a process without
    // privileges could not raise it again and the destructor would fail to restore the old state.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    // The limit goes back before the handler does. The other way round, a write in between could
    // still meet the low limit with the old action in place and end the process.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

const QString kTemplate = QStringLiteral("<?php\n\n\n\n\n?>");

}  // namespace

void TestFileManager::initTestCase() { startDir_ = QDir::currentPath(); }

// The config folder is prepared first because a manager reads its recent list from there when it
// is made. The manager comes last, since it needs the tab widget and may ask through the scripted
// messages and dialogs. The window is shown and waited for because several tests send key presses
// to the editor inside it.
void TestFileManager::init() {
  FreshConfigDir();
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  messages_ = std::make_unique<TScriptedMessages>();
  dialogs_ = std::make_unique<TScriptedFileDialogs>();
  window_ = std::make_unique<QWidget>();
  tabs_ = new QTabWidget(window_.get());
  (new QVBoxLayout(window_.get()))->addWidget(tabs_);
  window_->resize(700, 500);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  newManager();
}

void TestFileManager::cleanup() {
  // The manager goes first, while the tab widget, the dialogs and the messages it may still use
  // exist. A test may have reset it already, and then this does nothing.
  files_.reset();
  window_.reset();
  dialogs_.reset();
  messages_.reset();
  // Leaves the temporary folder before it is removed, so that the next test does not start in a
  // working directory that is gone.
  QDir::setCurrent(startDir_);
  dir_.reset();
}

void TestFileManager::newManager() {
  // The old manager has to end before the new one is made. The assignment below would by itself
  // build the new one first, which would then read the recent list before the old one had written
  // it, and both would work on the same tab widget for a moment.
  files_.reset();
  files_ = std::make_unique<TFileManager>(tabs_, nullptr, window_.get());
}

QString TestFileManager::openWith(const QString& name, const QByteArray& bytes) {
  const QString full = path(name);
  writeFile(full, bytes);
  // A refused open is only logged, and the path is returned all the same. The checks that follow
  // in the test then fail on the missing document.
  if (!files_->OpenFile(full)) qWarning("could not open %s", qPrintable(full));
  return full;
}

QStringList TestFileManager::documentNames() const {
  QStringList names;
  for (const TOpenFileInfo& document : files_->Documents()) names << document.FileName;
  return names;
}

bool TestFileManager::savesEnded() const {
  // qWaitFor runs the event loop while it waits, so results of background work can reach the
  // manager in the meantime. It gives up after 60000 ms and returns false, which is why callers
  // wrap the call in QVERIFY.
  return QTest::qWaitFor([this] { return !files_->IsSaving(); }, 60000);
}

QStringList TestFileManager::tabTexts() const {
  QStringList texts;
  for (int i = 0; i < tabs_->count(); ++i) texts << tabs_->tabText(i);
  return texts;
}

void TestFileManager::untitledNumbersAreNotReused() {
  files_->NewFile();
  files_->NewFile();
  QCOMPARE(documentNames(), (QStringList{"Untitled1.php", "Untitled2.php"}));
  QCOMPARE(tabTexts(), (QStringList{"Untitled1.php", "Untitled2.php"}));
  QCOMPARE(files_->ActiveFileName(), QStringLiteral("Untitled2.php"));
  const TOpenFileInfo* document = files_->ActiveDocument();
  QVERIFY(document->IsNew);
  QCOMPARE(document->Editor->Text(), kTemplate);
  QVERIFY(!document->Editor->IsModified());
  QVERIFY(document->Editor->FileName().isEmpty());

  // The second document is closed and another one made. The counter goes on, so the new name is
  // Untitled3.php although number 2 is free again. An untouched new document closes without a
  // question, and unsaved documents never enter the recent list.
  QVERIFY(files_->CloseActive());
  QVERIFY(messages_->shown.isEmpty());
  QCOMPARE(files_->ActiveFileName(), QStringLiteral("Untitled1.php"));
  files_->NewFile();
  QCOMPARE(files_->ActiveFileName(), QStringLiteral("Untitled3.php"));
  QVERIFY(files_->RecentFiles().isEmpty());
}

void TestFileManager::openingAnOpenFileActivatesItWithoutReading() {
  const QString a = openWith(QStringLiteral("a.php"), "one");
  QCOMPARE(active()->FileName(), a);
  QVERIFY(!files_->ActiveDocument()->IsNew);
  active()->SynEditor()->append(QStringLiteral(" two"));
  const QString b = openWith(QStringLiteral("b.php"), "bee");
  // Now three texts could be told apart: "one" as first read, "one two" in the editor and this one
  // on disk. Reading the file again would show this text and lose the edit.
  writeFile(a, "changed on disk");
  const QStringList recent = files_->RecentFiles();
  QCOMPARE(recent, (QStringList{b, a}));

  // Activating an open document leaves the recent list alone: it stays b, a although a was the
  // last one asked for.
  QVERIFY(files_->OpenFile(a));
  QCOMPARE(files_->ActiveFileName(), a);
  QCOMPARE(tabs_->count(), 2);
  QCOMPARE(active()->Text(), QStringLiteral("one two"));
  QVERIFY(active()->IsModified());
  QCOMPARE(files_->RecentFiles(), recent);
}

void TestFileManager::missingFileIsRefused() {
  // An empty path is refused without a message. A path that names nothing is refused with one.
  QVERIFY(!files_->OpenFile(QString()));
  QVERIFY(messages_->shown.isEmpty());
  QVERIFY(!files_->OpenFile(path(QStringLiteral("none.php"))));
  QCOMPARE(messages_->shown, QStringList{"The file does not exist."});
  QCOMPARE(tabs_->count(), 0);
  QVERIFY(files_->RecentFiles().isEmpty());
}

void TestFileManager::unreadableFileLeavesNoTab_data() {
  QTest::addColumn<bool>("folder");
  QTest::newRow("a folder") << true;
  QTest::newRow("no read permission") << false;
}

void TestFileManager::unreadableFileLeavesNoTab() {
  QFETCH(bool, folder);
  const QString target = path(QStringLiteral("target.php"));
  if (folder) {
    // A folder passes a plain test for existence, so this row reaches the failure of reading and
    // not the message about a missing file.
    QVERIFY(QDir().mkpath(target));
  } else {
    if (runningAsRoot()) QSKIP("root reads files without read permission");
    writeFile(target, "secret");
    // Only the owner's write permission remains. cleanup can still delete the file, because
    // deleting needs permission on the folder and not on the file.
    QVERIFY(QFile::setPermissions(target, QFileDevice::WriteOwner));
  }
  QVERIFY(!files_->OpenFile(target));
  QCOMPARE(messages_->shown.size(), 1);
  QVERIFY2(messages_->shown.first().contains(target), qPrintable(messages_->shown.first()));
  QCOMPARE(tabs_->count(), 0);
  QVERIFY(files_->Documents().isEmpty());
  QVERIFY(files_->RecentFiles().isEmpty());
}

void TestFileManager::recentListKeepsElevenMostRecent() {
  QStringList paths;
  // Twelve files for a list of eleven: paths[0] is f1.php and paths[11] is f12.php. The expected
  // list runs from f12.php down to f2.php, and f1.php has dropped off the end.
  for (int i = 1; i <= 12; ++i) paths << openWith(QStringLiteral("f%1.php").arg(i), "x");
  QStringList expected;
  for (int i = 11; i >= 1; --i) expected << paths[i];
  QCOMPARE(files_->RecentFiles(), expected);

  // Everything is closed first because opening a file that is still open only activates it and
  // does not touch the list. Opened anew, f5.php moves from the middle to the front, and the list
  // stays at eleven without a duplicate.
  QVERIFY(files_->CloseAll());
  QVERIFY(files_->OpenFile(paths[4]));
  expected.removeOne(paths[4]);
  expected.prepend(paths[4]);
  QCOMPARE(files_->RecentFiles(), expected);

  // Written when the manager ends; read back without the files that are gone.
  files_.reset();
  const QString listFile = GetConfigDir() + QStringLiteral("recently.txt");
  QCOMPARE(ReadTextLines(listFile), expected);
  // f12.php is deleted between the two managers, so the new one reads eleven lines and keeps ten.
  QVERIFY(QFile::remove(paths[11]));
  expected.removeOne(paths[11]);
  newManager();
  QCOMPARE(files_->RecentFiles(), expected);
}

void TestFileManager::saveAsOffersTheDocumentsEncoding_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("text");
  // "offered" and "chosen" are positions in the dialog's list: 0 ANSI, 1 UTF8, 2 UTF8 (without
  // BOM), 3 Unicode. "offered" is what the dialog must preselect for the file as opened, "chosen"
  // is what the test answers, and "to" names the bytes that must then be in the target.
  QTest::addColumn<int>("offered");
  QTest::addColumn<int>("chosen");
  QTest::addColumn<QString>("to");
  const QString cafe = QStringLiteral("café\r\nzwei");
  QTest::newRow("ANSI to Unicode") << "ansi" << cafe << 0 << 3 << "utf16le";
  QTest::newRow("UTF8 to UTF8 without BOM") << "utf8bom" << cafe << 1 << 2 << "utf8";
  QTest::newRow("UTF8 without BOM to UTF8") << "utf8" << cafe << 2 << 1 << "utf8bom";
  QTest::newRow("Unicode to ANSI") << "utf16le" << cafe << 3 << 0 << "ansi";
  // The list has no entry for big endian UTF-16, so the first one is preselected.
  QTest::newRow("UTF-16 BE shows ANSI") << "utf16be" << cafe << 0 << 0 << "ansi";
  // Plain 7-bit bytes are the same in ANSI and in UTF-8 without a mark. Nothing in the file tells
  // the two apart, and the manager settles on ANSI.
  QTest::newRow("7-bit text is ANSI") << "ansi"
                                      << "plain\n"
                                      << 0 << 2 << "utf8";
  QTest::newRow("empty file is ANSI") << "ansi"
                                      << "" << 0 << 1 << "utf8bom";
}

void TestFileManager::saveAsOffersTheDocumentsEncoding() {
  QFETCH(QString, from);
  QFETCH(QString, text);
  QFETCH(int, offered);
  QFETCH(int, chosen);
  QFETCH(QString, to);
  const QByteArray original = encodeAs(from, text);
  const QString source = openWith(QStringLiteral("source.txt"), original);
  QCOMPARE(active()->Text(), text);
  const QString target = path(QStringLiteral("target.php"));
  // The row "ANSI to Unicode" reads "caf\xE9\r\nzwei", must be offered 0, answers 3, and must find
  // the same text in the target as little endian UTF-16 with its mark.
  dialogs_->saveAnswers << TSaveChoice{target, chosen};
  QVERIFY(files_->SaveActiveAs(false));

  QCOMPARE(dialogs_->saveOffers.size(), 1);
  QCOMPARE(dialogs_->saveOffers[0].suggested, source);
  QCOMPARE(dialogs_->saveOffers[0].encodings,
           (QStringList{"ANSI", "UTF8", "UTF8 (without BOM)", "Unicode"}));
  QCOMPARE(dialogs_->saveOffers[0].encodingIndex, offered);
  QCOMPARE(ReadBytes(target), encodeAs(to, text));
  // With false as its argument SaveActiveAs makes a copy and goes on with it. The source keeps its
  // bytes, unlike the move in moveDeletesOnlyAnOldFileOfAnotherName.
  QCOMPARE(ReadBytes(source), original);
  QVERIFY(messages_->shown.isEmpty());

  const TOpenFileInfo* document = files_->ActiveDocument();
  QCOMPARE(document->FileName, target);
  QCOMPARE(document->Editor->FileName(), target);
  QVERIFY(!document->IsNew);
  QVERIFY(!document->Editor->IsModified());
  QCOMPARE(tabs_->tabText(tabs_->currentIndex()), QStringLiteral("target.php"));

  // The next Save As offers what was chosen.
  QVERIFY(!files_->SaveActiveAs(false));
  // No answer was queued for this second dialog, so the call returns false as if cancelled. The
  // offer is recorded even so, and that is all this check needs.
  QCOMPARE(dialogs_->saveOffers.last().encodingIndex, chosen);
}

void TestFileManager::saveKeepsEncodingAndLineBreaks_data() {
  QTest::addColumn<QString>("encoding");
  QTest::addColumn<QString>("text");
  // What the file must hold after Ctrl+End, Return and "x" have been typed: the old text, one new
  // line break in the style of the document, and the letter.
  QTest::addColumn<QString>("saved");
  QTest::newRow("ANSI, CR LF") << "ansi"
                               << "café\r\nb"
                               << "café\r\nb\r\nx";
  QTest::newRow("UTF8 without BOM, LF") << "utf8"
                                        << "café\nb"
                                        << "café\nb\nx";
  QTest::newRow("UTF8, CR") << "utf8bom"
                            << "café\rb"
                            << "café\rb\rx";
  QTest::newRow("Unicode, CR LF") << "utf16le"
                                  << "café\r\nb"
                                  << "café\r\nb\r\nx";
  QTest::newRow("UTF-16 BE, LF") << "utf16be"
                                 << "café\nb"
                                 << "café\nb\nx";
  // The breaks already there are not unified on saving: the CR LF and the lone LF both stay. The
  // new break is a CR LF.
  QTest::newRow("mixed breaks stay") << "utf8"
                                     << "é\r\na\nb"
                                     << "é\r\na\nb\r\nx";
}

void TestFileManager::saveKeepsEncodingAndLineBreaks() {
  checkSaveKeepsEncodingAndLineBreaks(false);
}

void TestFileManager::checkSaveKeepsEncodingAndLineBreaks(bool background) {
  QFETCH(QString, encoding);
  QFETCH(QString, text);
  QFETCH(QString, saved);
  const QString file = openWith(QStringLiteral("doc.php"), encodeAs(encoding, text));
  active()->SynEditor()->setFocus();
  // Real key presses are used here and not append, because Return lets the editor choose the kind
  // of line break. Appended text would carry its own break and prove nothing about that choice.
  QTest::keyClick(active()->SynEditor(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(active()->SynEditor(), Qt::Key_Return);
  QTest::keyClicks(active()->SynEditor(), QStringLiteral("x"));
  QVERIFY(files_->IsActiveModified());
  if (background) {
    // A true result means only that the save was started. Whether it worked shows in the checks
    // after the wait.
    QVERIFY(files_->StartSaveActive());
    QVERIFY(savesEnded());
  } else {
    QVERIFY(files_->SaveActive());
  }
  QCOMPARE(ReadBytes(file), encodeAs(encoding, saved));
  QVERIFY(!files_->IsActiveModified());
  QVERIFY(dialogs_->saveOffers.isEmpty());
  QVERIFY(messages_->shown.isEmpty());
}

void TestFileManager::newDocumentSavesAsUtf8WithoutMark() {
  files_->NewFile();
  // Lines and columns count from 0, so this fills the empty line right below the opening tag. The
  // euro sign has no place in Latin-1, so a save in that encoding could not give the bytes
  // expected below.
  active()->SynEditor()->insertAt(QStringLiteral("echo 'ä€';"), 1, 0);
  const QString target = path(QStringLiteral("new.php"));
  dialogs_->saveAnswers << TSaveChoice{target, 2};
  QVERIFY(files_->SaveActive());
  QCOMPARE(dialogs_->saveOffers.size(), 1);
  QCOMPARE(dialogs_->saveOffers[0].suggested, QStringLiteral("Untitled1.php"));
  QCOMPARE(dialogs_->saveOffers[0].encodingIndex, 2);
  QCOMPARE(ReadBytes(target), QStringLiteral("<?php\necho 'ä€';\n\n\n\n?>").toUtf8());
  QCOMPARE(files_->ActiveFileName(), target);
  QVERIFY(!files_->ActiveDocument()->IsNew);
  // Saved once, a plain Save asks no more.
  active()->SynEditor()->append(QStringLiteral("\n"));
  QVERIFY(files_->SaveActive());
  QCOMPARE(dialogs_->saveOffers.size(), 1);
}

void TestFileManager::moveDeletesOnlyAnOldFileOfAnotherName_data() {
  QTest::addColumn<bool>("untitled");
  QTest::addColumn<bool>("sameName");
  QTest::addColumn<bool>("oldRemains");
  QTest::newRow("saved document, other name") << false << false << false;
  QTest::newRow("saved document, same name") << false << true << true;
  QTest::newRow("never saved") << true << false << true;
}

void TestFileManager::moveDeletesOnlyAnOldFileOfAnotherName() {
  QFETCH(bool, untitled);
  QFETCH(bool, sameName);
  QFETCH(bool, oldRemains);
  // An untitled document's name has no folder: a careless delete would hit this file.
  QVERIFY(QDir::setCurrent(dir_->path()));
  // A file in the working directory that has the name the untitled document will get. For the
  // untitled row "old" keeps pointing at it, so the check at the end proves it was spared. The
  // other rows point "old" at their own source file.
  QString old = path(QStringLiteral("Untitled1.php"));
  writeFile(old, "bystander");
  if (untitled) {
    files_->NewFile();
  } else {
    old = openWith(QStringLiteral("old.php"), "old text");
  }
  active()->ReplaceAllText(QStringLiteral("moved text"));
  // With the same name the target is the old file itself. Deleting the old file after the write
  // would destroy what was just saved, so here it must remain.
  const QString target = sameName ? old : path(QStringLiteral("moved.php"));
  dialogs_->saveAnswers << TSaveChoice{target, 2};
  QVERIFY(files_->SaveActiveAs(true));
  QCOMPARE(ReadBytes(target), QByteArray("moved text"));
  QCOMPARE(QFile::exists(old), oldRemains);
  QCOMPARE(files_->ActiveFileName(), target);
}

void TestFileManager::failedSaveKeepsTheDocument_data() {
  QTest::addColumn<QString>("failure");
  QTest::newRow("save as below a regular file") << "below a file";
  QTest::newRow("save as into a read-only folder") << "read-only folder";
  QTest::newRow("save with the disk full") << "size limit";
}

void TestFileManager::failedSaveKeepsTheDocument() {
  QFETCH(QString, failure);
  const QByteArray original = "<?php echo 'kept';";
  const QString file = openWith(QStringLiteral("doc.php"), original);
  active()->ReplaceAllText(QStringLiteral("<?php echo 'a much longer text that needs space';"));
  // Kept for comparison, because the Save As rows answer with encoding 1 while this 7-bit file was
  // opened as ANSI. A failed save must leave the document with its old format and its old name.
  const TDocumentFormat format = files_->ActiveDocument()->Format;
  bool saved = true;
  if (failure == QLatin1String("size limit")) {
    // Four bytes are far less than the edited text, so the write breaks off. The limit ends with
    // this block, before the checks below read files and print.
    const TFileSizeLimit limit(4);
    saved = files_->SaveActive();
  } else {
    QString target;
    if (failure == QLatin1String("below a file")) {
      writeFile(path(QStringLiteral("plain.txt")), "I am a file");
      target = path(QStringLiteral("plain.txt/doc.php"));
    } else {
      if (runningAsRoot()) QSKIP("root writes into read-only folders");
      const QString folder = path(QStringLiteral("readonly"));
      QVERIFY(QDir().mkpath(folder));
      // 0555: nobody but root may write here.
      const QFileDevice::Permissions readAndEnter = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                    QFileDevice::ReadOther | QFileDevice::ExeOther;
      QVERIFY(QFile::setPermissions(folder, readAndEnter));
      target = folder + QStringLiteral("/doc.php");
    }
    dialogs_->saveAnswers << TSaveChoice{target, 1};
    saved = files_->SaveActiveAs(false);
    // Write permission comes back before any check can end the test, so that the temporary folder
    // can be removed with whatever is in it. The result is ignored, because in the row "below a
    // file" this folder does not exist.
    QFile::setPermissions(path(QStringLiteral("readonly")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  QVERIFY(!saved);
  QCOMPARE(messages_->shown.size(), 1);
  QVERIFY2(messages_->shown.first().startsWith(QStringLiteral("Cannot write")),
           qPrintable(messages_->shown.first()));
  QVERIFY(files_->IsActiveModified());
  QCOMPARE(files_->ActiveFileName(), file);
  QCOMPARE(active()->FileName(), file);
  QVERIFY(files_->ActiveDocument()->Format == format);
  QCOMPARE(ReadBytes(file), original);
  // No temporary file is left behind.
  QStringList expectedFiles{"doc.php"};
  // The listing is sorted by name and leaves out folders, so "readonly" does not appear. Hidden
  // files are included, as a temporary file may have a name that starts with a dot.
  if (failure == QLatin1String("below a file")) expectedFiles << "plain.txt";
  QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), expectedFiles);
}

void TestFileManager::lossyAnsiSaveAsksFirst_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("saved");
  QTest::newRow("yes") << int(QMessageBox::Yes) << true;
  QTest::newRow("no") << int(QMessageBox::No) << false;
}

void TestFileManager::lossyAnsiSaveAsksFirst() { checkLossyAnsiSaveAsks(false); }

// Shared by the waiting and the background test, whose tables have the same columns. The lone byte
// E9 is not valid UTF-8, so the file opens as ANSI, and the letter appended has no place there.
// Yes writes "caf\xE9?" and clears the modified mark. No leaves "caf\xE9" on disk and the document
// modified.
void TestFileManager::checkLossyAnsiSaveAsks(bool background) {
  QFETCH(int, answer);
  QFETCH(bool, saved);
  const QString file = openWith(QStringLiteral("ansi.php"), "caf\xE9");
  active()->SynEditor()->append(QStringLiteral("ā"));
  messages_->answers << QMessageBox::StandardButton(answer);
  const QSignalSpy savedSpy(files_.get(), &TFileManager::documentSaved);
  if (background) {
    // This must be true for both answers, since the save is started either way. A save declined
    // shows only later, as no documentSaved signal and an unchanged file.
    QVERIFY(files_->StartSaveActive());
    QVERIFY(savesEnded());
  } else {
    QCOMPARE(files_->SaveActive(), saved);
  }
  QCOMPARE(messages_->shown.size(), 1);
  QVERIFY(messages_->shown.first().contains(QStringLiteral("ansi.php")));
  QCOMPARE(ReadBytes(file), saved ? QByteArray("caf\xE9?") : QByteArray("caf\xE9"));
  QCOMPARE(files_->IsActiveModified(), !saved);
  QCOMPARE(messages_->shown,
           QStringList{QStringLiteral("Some characters of ansi.php cannot be stored as ANSI and "
                                      "would be written as '?'. Save anyway?")});
  QCOMPARE(savedSpy.count(), saved ? 1 : 0);
  // The temporary file of a save declined is gone.
  QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ansi.php"});
}

void TestFileManager::saveAllStopsAtTheFirstFailure_data() {
  QTest::addColumn<QString>("first");
  QTest::newRow("write fails") << "fails";
  QTest::newRow("dialog cancelled") << "untitled";
  QTest::newRow("all saved") << "saves";
}

void TestFileManager::saveAllStopsAtTheFirstFailure() {
  QFETCH(QString, first);
  const QString unmodified = openWith(QStringLiteral("unmodified.php"), "same");
  QString firstFile;
  if (first == QLatin1String("untitled")) {
    // No answer is queued for the dialog, which then counts as cancelled. firstFile stays empty in
    // this row and is read only in the row where everything is saved.
    files_->NewFile();
  } else {
    firstFile = openWith(QStringLiteral("sub/first.php"), "first");
  }
  active()->ReplaceAllText(QStringLiteral("first edited"));
  const QString second = openWith(QStringLiteral("second.php"), "second");
  active()->ReplaceAllText(QStringLiteral("second edited"));
  if (first == QLatin1String("fails")) {
    // The folder is replaced by a file: no one, root included, can write below it.
    QVERIFY(QDir(path(QStringLiteral("sub"))).removeRecursively());
    writeFile(path(QStringLiteral("sub")), "now a file");
  }
  const bool allSaved = first == QLatin1String("saves");
  // The documents are saved in their order: unmodified, first, second. When the first one fails or
  // is cancelled, the second must not have been tried: it stays modified and its file still holds
  // "second".
  QCOMPARE(files_->SaveAll(), allSaved);
  QCOMPARE(ReadBytes(second), allSaved ? QByteArray("second edited") : QByteArray("second"));
  QCOMPARE(files_->Documents().last().Editor->IsModified(), !allSaved);
  QCOMPARE(files_->Documents()[1].Editor->IsModified(), !allSaved);
  if (allSaved) QCOMPARE(ReadBytes(firstFile), QByteArray("first edited"));
  QCOMPARE(messages_->shown.size(), first == QLatin1String("fails") ? 1 : 0);
  QCOMPARE(dialogs_->saveOffers.size(), first == QLatin1String("untitled") ? 1 : 0);
  QCOMPARE(ReadBytes(unmodified), QByteArray("same"));
}

void TestFileManager::tabCaptionsMarkModifiedDocuments() {
  openWith(QStringLiteral("a.php"), "a");
  openWith(QStringLiteral("b.php"), "b");
  QVERIFY(!files_->UpdateTabCaptions());
  active()->SynEditor()->append(QStringLiteral("!"));
  QVERIFY(files_->UpdateTabCaptions());
  QCOMPARE(tabTexts(), (QStringList{"a.php", "* b.php"}));
  QVERIFY(files_->SaveActive());
  // The result says whether a document is modified, not whether a caption changed. After the save
  // this call takes the star off b.php and still returns false.
  QVERIFY(!files_->UpdateTabCaptions());
  QCOMPARE(tabTexts(), (QStringList{"a.php", "b.php"}));
}

void TestFileManager::commandsWithoutDocumentTellTheUser() {
  QVERIFY(!files_->SaveActive());
  QVERIFY(!files_->SaveActiveAs(false));
  QVERIFY(!files_->CloseActive());
  QCOMPARE(messages_->shown,
           (QStringList{"Please specify a file to be saved.", "Please specify a file to be saved.",
                        "Please specify the file to be closed."}));
  QVERIFY(dialogs_->saveOffers.isEmpty());
  QVERIFY(!files_->HasActiveDocument());
  QVERIFY(!files_->IsActiveModified());
  QVERIFY(!files_->ActiveHasText());
  QVERIFY(files_->ActiveFileName().isEmpty());
  // With no documents there is nothing that could fail, so the commands for all documents succeed,
  // while those for the active one are refused with a message.
  QVERIFY(files_->SaveAll());
  QVERIFY(files_->CloseAll());
}

void TestFileManager::closeActiveAsksAndActivatesThePreviousDocument() {
  const QString a = openWith(QStringLiteral("a.php"), "a");
  const QString b = openWith(QStringLiteral("b.php"), "b");
  const QString c = openWith(QStringLiteral("c.php"), "c");
  // The middle one of three tabs, so that it shows which neighbour takes over. After b.php is
  // closed a.php on its left is active, not c.php.
  tabs_->setCurrentIndex(1);
  active()->SynEditor()->append(QStringLiteral("!"));
  messages_->answers << QMessageBox::Cancel;
  QVERIFY(!files_->CloseActive());
  QCOMPARE(messages_->shown, QStringList{"Save changes to b.php?"});
  QCOMPARE(documentNames(), (QStringList{a, b, c}));
  // No closes the document and drops the edit, so the file still holds "b". The Cancel before it
  // left all three documents open.
  messages_->answers << QMessageBox::No;
  QVERIFY(files_->CloseActive());
  QCOMPARE(ReadBytes(b), QByteArray("b"));
  QCOMPARE(documentNames(), (QStringList{a, c}));
  QCOMPARE(files_->ActiveFileName(), a);
  QCOMPARE(tabs_->count(), 2);
}

void TestFileManager::closeAllStopsAtCancel_data() {
  QTest::addColumn<int>("firstAnswer");
  QTest::addColumn<QByteArray>("firstFile");
  QTest::newRow("first saved") << int(QMessageBox::Yes) << QByteArray("a!");
  QTest::newRow("first discarded") << int(QMessageBox::No) << QByteArray("a");
}

void TestFileManager::closeAllStopsAtCancel() {
  QFETCH(int, firstAnswer);
  QFETCH(QByteArray, firstFile);
  QStringList paths;
  for (const char* name : {"a", "b", "c"}) {
    paths << openWith(QLatin1String(name) + QStringLiteral(".php"), name);
    active()->SynEditor()->append(QStringLiteral("!"));
  }
  // The first answer is for a.php, the Cancel for b.php, and c.php is not asked about any more.
  // What was closed before the Cancel stays closed: a.php is gone from the list and, after Yes,
  // written. The other two stay open and modified.
  messages_->answers << QMessageBox::StandardButton(firstAnswer) << QMessageBox::Cancel;
  QVERIFY(!files_->CloseAll());
  QCOMPARE(messages_->shown, (QStringList{"Save changes to a.php?", "Save changes to b.php?"}));
  QCOMPARE(documentNames(), (QStringList{paths[1], paths[2]}));
  QCOMPARE(ReadBytes(paths[0]), firstFile);
  QCOMPARE(ReadBytes(paths[1]), QByteArray("b"));
  QCOMPARE(ReadBytes(paths[2]), QByteArray("c"));
  for (const TOpenFileInfo& document : files_->Documents()) QVERIFY(document.Editor->IsModified());
}

void TestFileManager::closeAllAsksAboutTheFirstDocumentFirst() {
  QStringList paths;
  for (const char* name : {"a", "b", "c"}) {
    paths << openWith(QLatin1String(name) + QStringLiteral(".php"), name);
    active()->SynEditor()->append(QStringLiteral("!"));
  }
  // The last document is the active one, so questions that started with the active document would
  // begin with c.php and fail the order expected below.
  QCOMPARE(files_->ActiveFileName(), paths[2]);
  messages_->answers << QMessageBox::Yes << QMessageBox::No << QMessageBox::No;
  QVERIFY(files_->CloseAll());
  QCOMPARE(messages_->shown, (QStringList{"Save changes to a.php?", "Save changes to b.php?",
                                          "Save changes to c.php?"}));
  QCOMPARE(ReadBytes(paths[0]), QByteArray("a!"));
  QCOMPARE(ReadBytes(paths[2]), QByteArray("c"));
  QVERIFY(files_->Documents().isEmpty());
  QCOMPARE(tabs_->count(), 0);
  QVERIFY(!files_->ActiveEditor());
}

void TestFileManager::closeOthersKeepsTheActiveDocument() {
  QStringList paths;
  for (const char* name : {"a", "b", "c"}) {
    paths << openWith(QLatin1String(name) + QStringLiteral(".php"), name);
    active()->SynEditor()->append(QStringLiteral("!"));
  }
  tabs_->setCurrentIndex(1);
  // This first try stops at a.php and closes nothing. Messages add up over both tries, which is
  // why a.php appears twice in the list checked below. The active b.php is never asked about and
  // stays open, modified and unwritten.
  messages_->answers << QMessageBox::Cancel;
  QVERIFY(!files_->CloseOthers());
  QCOMPARE(documentNames(), paths);
  messages_->answers << QMessageBox::Yes << QMessageBox::No;
  QVERIFY(files_->CloseOthers());
  QCOMPARE(messages_->shown, (QStringList{"Save changes to a.php?", "Save changes to a.php?",
                                          "Save changes to c.php?"}));
  QCOMPARE(documentNames(), QStringList{paths[1]});
  QCOMPARE(files_->ActiveFileName(), paths[1]);
  QCOMPARE(ReadBytes(paths[0]), QByteArray("a!"));
  QCOMPARE(ReadBytes(paths[1]), QByteArray("b"));
  QVERIFY(files_->IsActiveModified());
}

void TestFileManager::closeDocumentByPathDoesNotAsk() {
  const QString a = openWith(QStringLiteral("a.php"), "a");
  active()->SynEditor()->append(QStringLiteral("!"));
  const QString b = openWith(QStringLiteral("b.php"), "b");
  // A path that belongs to no open document changes nothing and gives no message.
  files_->CloseDocumentByPath(path(QStringLiteral("none.php")));
  QCOMPARE(documentNames(), (QStringList{a, b}));
  tabs_->setCurrentIndex(0);
  // The document is modified and active, yet it closes without a question and its edit is lost. A
  // caller that wants to keep the edit has to save first.
  files_->CloseDocumentByPath(a);
  QVERIFY(messages_->shown.isEmpty());
  QCOMPARE(documentNames(), QStringList{b});
  QCOMPARE(ReadBytes(a), QByteArray("a"));
  QCOMPARE(files_->ActiveFileName(), b);
}

void TestFileManager::renameDocument() {
  const QString a = openWith(QStringLiteral("a.php"), "a");
  const QString other = openWith(QStringLiteral("other.php"), "o");
  const QString renamed = path(QStringLiteral("sub/renamed.php"));
  // Only the document gets the new name, in the list, the editor and the tab. No file is moved:
  // the folder "sub" is never created here.
  files_->RenameDocument(a, renamed);
  QCOMPARE(documentNames(), (QStringList{renamed, other}));
  QCOMPARE(files_->Documents().first().Editor->FileName(), renamed);
  QCOMPARE(tabTexts(), (QStringList{"renamed.php", "other.php"}));
  // No document has the old path any more, so this second call finds nothing to rename.
  files_->RenameDocument(a, path(QStringLiteral("again.php")));
  QCOMPARE(documentNames(), (QStringList{renamed, other}));
}

void TestFileManager::renameDocumentsUnderTakesWholeComponents_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("to");
  QTest::newRow("plain folder names") << "shop"
                                      << "store";
  QTest::newRow("with trailing separators") << "shop/"
                                            << "store/";
}

void TestFileManager::renameDocumentsUnderTakesWholeComponents() {
  QFETCH(QString, from);
  QFETCH(QString, to);
  const QString x = openWith(QStringLiteral("shop/x.php"), "x");
  // "shopping" begins with the letters of "shop" but is another folder. Comparing paths as plain
  // text would turn this file into store + "ping/y.php".
  const QString y = openWith(QStringLiteral("shopping/y.php"), "y");
  const QString z = openWith(QStringLiteral("shop/sub/z.php"), "z");
  files_->NewFile();
  files_->RenameDocumentsUnder(path(from), path(to));
  const QStringList expected{path(QStringLiteral("store/x.php")), y,
                             path(QStringLiteral("store/sub/z.php")),
                             QStringLiteral("Untitled1.php")};
  QCOMPARE(documentNames(), expected);
  QStringList editorNames;
  for (const TOpenFileInfo& document : files_->Documents())
    editorNames << document.Editor->FileName();
  // The untitled document has a name in the list but none in its editor, and renaming a folder
  // must leave both as they are.
  QCOMPARE(editorNames, (QStringList{expected[0], y, expected[2], QString()}));
  QCOMPARE(tabTexts(), (QStringList{"x.php", "y.php", "z.php", "Untitled1.php"}));
  Q_UNUSED(x);
  Q_UNUSED(z);
}

void TestFileManager::recoveryCopiesComeBackModified() {
  const QString kept = openWith(QStringLiteral("kept.php"), encodeAs("utf16le", "one"));
  active()->SynEditor()->append(QStringLiteral(" two"));
  openWith(QStringLiteral("clean.php"), "clean");
  files_->NewFile();
  active()->ReplaceAllText(QStringLiteral("draft ä"));
  const QString gone = openWith(QStringLiteral("gone.php"), "gone");
  active()->SynEditor()->append(QStringLiteral(" edited"));
  // Three of the four documents are modified: kept.php, the untitled one and gone.php. clean.php
  // matches its file and needs no copy.
  QCOMPARE(files_->WriteRecoveryCopies(), 3);
  QCOMPARE(RecoveryCopies().size(), 3);

  // The next run: nothing was saved, the copies are opened again.
  newManager();
  QVERIFY(files_->Documents().isEmpty());
  // The copy of gone.php now belongs to a file that no longer exists. Its text comes back as an
  // untitled document with the next number, Untitled2.php, while kept.php returns under its own
  // path.
  QVERIFY(QFile::remove(gone));
  for (const TRecoveryEntry& entry : RecoveryCopies()) files_->OpenRecovered(entry);
  QCOMPARE(documentNames(), (QStringList{kept, "Untitled1.php", "Untitled2.php"}));
  QStringList texts;
  for (const TOpenFileInfo& document : files_->Documents()) {
    QVERIFY(document.Editor->IsModified());
    texts << document.Editor->Text();
  }
  QCOMPARE(texts, (QStringList{"one two", "draft ä", "gone edited"}));
  QCOMPARE(tabTexts(), (QStringList{"* kept.php", "* Untitled1.php", "* Untitled2.php"}));
  QVERIFY(files_->Documents()[1].IsNew);
  // The file keeps its own encoding.
  tabs_->setCurrentIndex(0);
  QVERIFY(files_->SaveActive());
  QCOMPARE(ReadBytes(kept), encodeAs("utf16le", "one two"));
}

namespace {

// The example of a PHP file with a NUL byte in its middle.
const QByteArray kNulPhp("<?php\n// a\n\0\n// b\necho 2;\n", 26);

QString binaryQuestion(const QString& path) {
  return path + QStringLiteral(" looks like a binary file: it holds NUL bytes. Open it anyway?");
}

}  // namespace

void TestFileManager::nulBytesSurviveEditingAndSaving_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("asks");
  QTest::addColumn<bool>("typeAndRemove");
  QTest::addColumn<bool>("saveAs");

  QFile ls(QStringLiteral("/usr/bin/ls"));
  // Any real program holds NULs and bytes of all kinds. If this one cannot be read the rows get
  // empty bytes, and the test fails on its first check instead of passing with nothing tested.
  const QByteArray program = ls.open(QIODevice::ReadOnly) ? ls.readAll() : QByteArray();
  QTest::newRow("PHP with a NUL, one character typed") << kNulPhp << true << false << false;
  QTest::newRow("PHP with a NUL, saved as") << kNulPhp << true << false << true;
  // The first NUL stands at offset 8194, after 8192 spaces and the two bytes of one letter. That
  // far into the file it raises no question, but it must survive the save like the others.
  QTest::newRow("NUL after 8 KB of UTF-8")
      << QByteArray(8192, ' ') + "\xC3\xA9" + QByteArray("\0\0", 2) << false << false << false;
  QTest::newRow("a program, a character typed and removed") << program << true << true << false;
  QTest::newRow("a program, a character typed") << program << true << false << false;
  QTest::newRow("a program, saved as") << program << true << false << true;
}

void TestFileManager::nulBytesSurviveEditingAndSaving() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, asks);
  QFETCH(bool, typeAndRemove);
  QFETCH(bool, saveAs);
  QVERIFY(!bytes.isEmpty());

  // Queued for each row, also for the one that does not ask. There it stays unused and goes away
  // with messages_ in cleanup.
  messages_->answers << QMessageBox::Yes;
  const QString file = openWith(QStringLiteral("x.php"), bytes);
  QCOMPARE(messages_->shown, asks ? QStringList{binaryQuestion(file)} : QStringList());
  QVERIFY(!files_->IsActiveModified());
  // Both sides count UTF-8 bytes. If the text were fetched as a string that ends at the first NUL,
  // the left side would be 11 for the PHP example and the right side 26.
  QCOMPARE(active()->Utf8Text().size(), active()->SynEditor()->length());
  QTest::keyClick(active()->SynEditor(), 'x');
  if (typeAndRemove) QTest::keyClick(active()->SynEditor(), Qt::Key_Backspace);
  QVERIFY(files_->IsActiveModified());
  // The cursor stands at the start after opening, so the typed letter becomes the first byte. With
  // the letter removed again the bytes are the original ones, though the document still counts as
  // modified.
  const QByteArray expected = typeAndRemove ? bytes : "x" + bytes;
  QString target = file;
  if (saveAs) {
    target = path(QStringLiteral("copy.php"));
    // Answers with the encoding the document already has, so that the copy can be compared with
    // the source byte for byte.
    dialogs_->saveAnswers << TSaveChoice{target, EncodingIndex(files_->ActiveDocument()->Format)};
    QVERIFY(files_->SaveActiveAs(false));
  } else {
    QVERIFY(files_->SaveActive());
  }
  QCOMPARE(messages_->shown.size(), asks ? 1 : 0);
  // Byte for byte; QCOMPARE would print megabytes.
  QCOMPARE(ReadBytes(target).size(), expected.size());
  QVERIFY(ReadBytes(target) == expected);
}

void TestFileManager::binaryFileOpensOnlyWhenWanted_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("answer");  // 0: no question
  QTest::addColumn<bool>("opened");

  QTest::newRow("open anyway") << kNulPhp << int(QMessageBox::Yes) << true;
  QTest::newRow("not opened") << kNulPhp << int(QMessageBox::No) << false;
  // Each of these letters is stored with a zero byte, but the mark at the start shows that the
  // file is text. It opens without a question.
  QTest::newRow("UTF-16 is full of NULs") << encodeAs("utf16le", "<?php echo 1;") << 0 << true;
  QTest::newRow("no NUL") << QByteArray("<?php echo 1;") << 0 << true;
}

void TestFileManager::binaryFileOpensOnlyWhenWanted() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, answer);
  QFETCH(bool, opened);

  const QString file = path(QStringLiteral("x.php"));
  writeFile(file, bytes);
  if (answer != 0) messages_->answers << QMessageBox::StandardButton(answer);
  QCOMPARE(files_->OpenFile(file), opened);
  QCOMPARE(messages_->shown, answer != 0 ? QStringList{binaryQuestion(file)} : QStringList());
  QCOMPARE(tabs_->count(), opened ? 1 : 0);
  // A file that was turned down leaves no trace: no tab and no entry in the recent list.
  QCOMPARE(files_->RecentFiles(), opened ? QStringList{file} : QStringList());
}

void TestFileManager::loadingIsNoEdit() {
  openWith(QStringLiteral("a.php"), "<?php echo 1;\n");
  QVERIFY(!active()->IsModified());
  // If filling the editor counted as an edit, one Undo right after opening would empty the
  // document.
  QVERIFY(!active()->CanUndo());
  QTest::keyClick(active()->SynEditor(), 'x');
  QVERIFY(active()->CanUndo());
  active()->Undo();
  // Undoing the edit goes back to the file's text, and no further.
  QVERIFY(!active()->CanUndo());
  QVERIFY(!active()->IsModified());
  QCOMPARE(active()->Text(), QStringLiteral("<?php echo 1;\n"));
}

void TestFileManager::recoveryCopiesKeepNulBytes() {
  messages_->answers << QMessageBox::Yes;
  const QString file = openWith(QStringLiteral("nul.php"), kNulPhp);
  QTest::keyClick(active()->SynEditor(), 'x');
  files_->NewFile();
  // fromLatin1 takes the whole byte array with its length, so the NUL is part of the text. The
  // untitled document covers a copy that has no file behind it.
  active()->ReplaceAllText(QString::fromLatin1(kNulPhp));
  QCOMPARE(files_->WriteRecoveryCopies(), 2);

  newManager();
  // A new answer, as the one queued at the top was for opening the file. Whether it is used is not
  // checked; what counts is that both documents come back whole.
  messages_->answers << QMessageBox::Yes;
  for (const TRecoveryEntry& entry : RecoveryCopies()) files_->OpenRecovered(entry);
  QCOMPARE(documentNames(), (QStringList{file, "Untitled1.php"}));
  QCOMPARE(files_->Documents()[0].Editor->Text(), QString::fromLatin1("x" + kNulPhp));
  QCOMPARE(files_->Documents()[1].Editor->Text(), QString::fromLatin1(kNulPhp));
  tabs_->setCurrentIndex(0);
  QVERIFY(files_->SaveActive());
  QVERIFY(ReadBytes(file) == "x" + kNulPhp);
}

void TestFileManager::specialFilesAreRefused_data() {
  // "kind" says what to put at the path, or is itself a path when it starts with a slash. "entry"
  // picks the way in, OpenFile or OpenRecovered, and "what" is the wording the message must
  // contain.
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("what");

  const QString fifo = QStringLiteral("a named pipe (FIFO)");
  QTest::newRow("FIFO") << "fifo"
                        << "open" << fifo;
  QTest::newRow("link to a FIFO") << "link"
                                  << "open" << fifo;
  QTest::newRow("socket") << "socket"
                          << "open"
                          << "a socket";
  QTest::newRow("character device") << "/dev/null"
                                    << "open"
                                    << "a character device";
  QTest::newRow("FIFO as a recovery copy") << "fifo"
                                           << "recovery" << fifo;
}

void TestFileManager::specialFilesAreRefused() {
  QFETCH(QString, kind);
  QFETCH(QString, entry);
  QFETCH(QString, what);

  const QString fifoPath = path(QStringLiteral("pipe.php"));
  const TFifoWatch fifo(fifoPath);
  QVERIFY(fifo.IsValid());
  // Lives until the end of the test, so the socket file is still there when the manager looks at
  // the path.
  QLocalServer socket;
  QString target = fifoPath;
  if (kind == QLatin1String("link")) {
    target = path(QStringLiteral("link.php"));
    // The message must name the link but describe what it leads to, so the kind has to be found by
    // following the link.
    QVERIFY(QFile::link(fifoPath, target));
  } else if (kind == QLatin1String("socket")) {
    target = path(QStringLiteral("socket.php"));
    QVERIFY(socket.listen(target));
  } else if (kind.startsWith(QLatin1Char('/'))) {
    target = kind;
  }

  if (entry == QLatin1String("recovery")) {
    files_->OpenRecovered(TRecoveryEntry{target, QString()});
  } else {
    QVERIFY(!files_->OpenFile(target));
  }
  QCOMPARE(messages_->shown,
           QStringList{
               QStringLiteral("Cannot read %1: it is %2, not a regular file").arg(target, what)});
  QCOMPARE(tabs_->count(), 0);
  QVERIFY(files_->RecentFiles().isEmpty());
  // Opening a FIFO for reading normally blocks until someone writes to it, which would hang the
  // program. The manager must therefore learn the kind of file without opening it.
  QCOMPARE(fifo.Readers(), 0);
}

void TestFileManager::fullDiskSaveTellsTheReason() {
  const TSmallDisk disk(64 * 1024);
  if (!disk.IsMounted()) QSKIP(qPrintable(disk.Error()));
  const QString file = disk.FilePath(QStringLiteral("doc.php"));
  writeFile(file, "<?php echo 'kept';");
  QVERIFY(files_->OpenFile(file));
  // 262144 characters for a disk made with 65536, so the text cannot fit. The message must give
  // the system's own text for ENOSPC, and the old file must still be whole afterwards.
  active()->ReplaceAllText(QString(256 * 1024, QLatin1Char('x')));
  QVERIFY(!files_->SaveActive());
  QCOMPARE(messages_->shown,
           QStringList{QStringLiteral("Cannot write %1: %2").arg(file, SysErrorText(ENOSPC))});
  QVERIFY(files_->IsActiveModified());
  QCOMPARE(ReadBytes(file), QByteArray("<?php echo 'kept';"));
}

namespace {

// PHP source of about `bytes` bytes, so that a save takes a while.
QByteArray largeSource(qsizetype bytes) {
  // One line is 40 bytes, and only whole lines are added, so the result can pass the size asked
  // for by up to 39 bytes. 8 << 20 is 8388608 and gives 209716 lines or 8388640 bytes. The reserve
  // covers that extra line.
  const QByteArray line = "<?php echo 'a line of a large file'; ?>\n";
  QByteArray source;
  source.reserve(bytes + line.size());
  while (source.size() < bytes) source += line;
  return source;
}

}  // namespace

void TestFileManager::backgroundSaveFailureKeepsTheDocument_data() {
  QTest::addColumn<QString>("failure");
  QTest::newRow("the file became a folder") << "folder";
  QTest::newRow("the folder became read-only") << "read-only";
}

void TestFileManager::backgroundSaveFailureKeepsTheDocument() {
  QFETCH(QString, failure);
  const QString file = openWith(QStringLiteral("sub/doc.php"), "kept");
  active()->ReplaceAllText(QStringLiteral("edited"));
  const QString folder = path(QStringLiteral("sub"));
  if (failure == QLatin1String("folder")) {
    // A folder now has the name of the file, which stops the write for root too.
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkpath(file));
  } else {
    if (runningAsRoot()) QSKIP("root writes into read-only folders");
    // Only the folder loses its write permission; the file keeps its own. The save must fail even
    // so, with a message that names the file.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  }
  const QSignalSpy saved(files_.get(), &TFileManager::documentSaved);
  QVERIFY(files_->StartSaveActive());
  QVERIFY(savesEnded());
  // Needed for the second save further down and for removing the temporary folder. It comes after
  // the wait, since a save still running could otherwise succeed.
  QFile::setPermissions(folder,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QCOMPARE(messages_->shown.size(), 1);
  QVERIFY2(messages_->shown.first().startsWith(QStringLiteral("Cannot write ") + file),
           qPrintable(messages_->shown.first()));
  QVERIFY(files_->IsActiveModified());
  QCOMPARE(files_->ActiveFileName(), file);
  QCOMPARE(saved.count(), 0);
  // Nothing is left behind; the next save works once the file can be written again.
  QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
           failure == QLatin1String("folder") ? QStringList() : QStringList{"doc.php"});
  // Clears the way for the repeated save. The document still holds "edited", so a plain save is
  // enough, and the message count stays at one.
  if (failure == QLatin1String("folder")) QVERIFY(QDir(file).removeRecursively());
  QVERIFY(files_->SaveActive());
  QCOMPARE(ReadBytes(file), QByteArray("edited"));
  QCOMPARE(messages_->shown.size(), 1);
}

void TestFileManager::editWhileSavingKeepsTheDocumentModified() {
  const QByteArray original = largeSource(8 << 20);
  const QString file = openWith(QStringLiteral("large.php"), original);
  // Marks the document without changing its text, so the file must hold exactly the original bytes
  // after the save.
  active()->SetModified(true);
  const QSignalSpy saved(files_.get(), &TFileManager::documentSaved);
  QVERIFY(files_->StartSaveActive());
  // Typed while the save runs: in the editor, not in the file.
  QTest::keyClick(active()->SynEditor(), 'z');
  QVERIFY(savesEnded());
  // The save counts as done, yet the document stays modified, because its text has moved on since
  // the save began. Clearing the mark here would let the "z" be lost on closing without a
  // question.
  QCOMPARE(saved.count(), 1);
  QVERIFY(ReadBytes(file) == original);
  QVERIFY(files_->IsActiveModified());
  QVERIFY(active()->Utf8Text() == "z" + original);
  QVERIFY(messages_->shown.isEmpty());
}

void TestFileManager::savesOfOneDocumentLandInOrder() {
  const QString file = openWith(QStringLiteral("doc.php"), "old");
  // The first saves are large, so the later ones are asked for while they run.
  const QString large = QString::fromLatin1(largeSource(8 << 20));
  active()->ReplaceAllText(large);
  QVERIFY(files_->StartSaveActive());
  active()->ReplaceAllText(large + QStringLiteral("more"));
  QVERIFY(files_->StartSaveActive());
  active()->ReplaceAllText(QStringLiteral("third"));
  // Far smaller than the two before it. If the saves ran side by side this one could finish first,
  // and a large one would then overwrite it with older text.
  QVERIFY(files_->StartSaveActive());
  QVERIFY(savesEnded());
  QCOMPARE(ReadBytes(file), QByteArray("third"));
  QVERIFY(!files_->IsActiveModified());
  QVERIFY(messages_->shown.isEmpty());
}

void TestFileManager::saveAfterASaveAsUnderWayGoesWhereItGoes() {
  files_->NewFile();
  active()->ReplaceAllText(QString::fromLatin1(largeSource(8 << 20)));
  const QString target = path(QStringLiteral("named.php"));
  // One answer for two saves. If the second save opened a dialog as well, the offers would count
  // two.
  dialogs_->saveAnswers << TSaveChoice{target, 2};
  QVERIFY(files_->StartSaveActiveAs(false));
  active()->ReplaceAllText(QStringLiteral("later"));
  // The name is not the document's yet, but the second save asks for none.
  QVERIFY(files_->StartSaveActive());
  QVERIFY(savesEnded());
  QCOMPARE(dialogs_->saveOffers.size(), 1);
  QCOMPARE(ReadBytes(target), QByteArray("later"));
  QCOMPARE(files_->ActiveFileName(), target);
  QVERIFY(!files_->ActiveDocument()->IsNew);
  QVERIFY(!files_->IsActiveModified());
  // Nothing is modified once both saves have ended. The call also refreshes the captions, so the
  // tab shows the new name without a star.
  QVERIFY(!files_->UpdateTabCaptions());
  QCOMPARE(tabTexts(), QStringList{"named.php"});
}

// The shared body fetches its values by column name, so both tests have to use the same table.
void TestFileManager::backgroundLossyAnsiSaveAsks_data() { lossyAnsiSaveAsksFirst_data(); }

void TestFileManager::backgroundLossyAnsiSaveAsks() { checkLossyAnsiSaveAsks(true); }

void TestFileManager::saveThenCloseWritesFirst_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("save, close") << "close";
  QTest::newRow("save all, close all as on quitting") << "close all";
  QTest::newRow("save all, the manager goes with the window") << "manager goes";
}

void TestFileManager::saveThenCloseWritesFirst() {
  QFETCH(QString, how);
  const QByteArray large = largeSource(8 << 20);
  const QString a = openWith(QStringLiteral("a.php"), "a");
  active()->ReplaceAllText(QString::fromLatin1(large));
  const QString b = openWith(QStringLiteral("b.php"), "b");
  active()->ReplaceAllText(QStringLiteral("b edited"));
  if (how == QLatin1String("close")) {
    QVERIFY(files_->StartSaveActive());
    // Called while the save may still run. Closing must wait for it and must not ask, although the
    // document was modified when the save began. The file is checked right after, with no wait in
    // the test itself.
    QVERIFY(files_->CloseActive());
    QCOMPARE(ReadBytes(b), QByteArray("b edited"));
    QCOMPARE(documentNames(), QStringList{a});
  } else {
    QVERIFY(files_->StartSaveAll());
    if (how == QLatin1String("close all")) {
      QVERIFY(files_->CloseAll());
    } else {
      // Ending the manager must finish the saves already started. From here on files_ is null, and
      // the checks below look only at the disk.
      files_.reset();
    }
    QVERIFY(ReadBytes(a) == large);
    QCOMPARE(ReadBytes(b), QByteArray("b edited"));
  }
  // Nothing was left to ask about.
  QVERIFY(messages_->shown.isEmpty());
}

void TestFileManager::backgroundSaveKeepsLineBreaks_data() {
  saveKeepsEncodingAndLineBreaks_data();
}

void TestFileManager::backgroundSaveKeepsLineBreaks() { checkSaveKeepsEncodingAndLineBreaks(true); }

// Supplies main with the application object that widgets need. The include after it brings in the
// generated code for the class, which is required because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TestFileManager)
#include "tst_file_manager.moc"
