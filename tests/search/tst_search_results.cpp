/*
 * Drives the search results page from request to opened hit, using small files written to a
 * temporary folder for each test. A request goes to Run or FindInFiles, the engine reports back
 * through the event loop, and the model's rows are turned into plain text that can be compared
 * with one string. Most tests use a page standing alone, while those about messages, tabs and
 * editors build the whole main window. Results arrive only while events are processed, so checks
 * made straight after a call see the state before any result, and later ones must wait first.
 */
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "app/main_window.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "search/hit_model.h"
#include "search/hit_texts.h"
#include "search/search_results.h"
#include "support/file_bytes.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

namespace {

using TFiles = QList<std::pair<QString, QByteArray>>;

// Missing parent folders are made on the way, so "sub/deep/c.inc" needs no preparation. The first
// failure ends the loop with false and leaves the files already written; callers wrap the call in
// QVERIFY.
bool MakeFiles(const QString& root, const TFiles& files) {
  for (const auto& [relative, bytes] : files) {
    const QString path = root + QLatin1Char('/') + relative;
    if (!QDir().mkpath(QFileInfo(path).path()) || !WriteBytes(path, bytes)) return false;
  }
  return true;
}

// Enough files that a search is still busy when the test stops it.
TFiles ManyFiles(int count) {
  QByteArray text;
  // One hit per line and 50 lines per file: the 300 files that the tests ask for hold 15000 hits
  // of "needle".
  for (int i = 0; i < 50; ++i) text += "function f" + QByteArray::number(i) + "() { $needle; }\n";
  TFiles files;
  for (int i = 0; i < count; ++i)
    files.append({QStringLiteral("m%1/f%2.php").arg(i % 10).arg(i), text});
  return files;
}

// The extension list is part of what the tests check: an "e.txt" holding the searched word must
// not turn up. Options not set here keep the request's defaults, and callers change them before
// the run.
TFindRequest FolderRequest(const QString& folder, const QString& text) {
  TFindRequest request;
  request.text = text;
  request.folder = folder;
  request.extensions = QStringLiteral(".php;.inc");
  return request;
}

// A hit row's text with its marked part in brackets.
QString Marked(const QModelIndex& index) {
  const QString text = index.data().toString();
  const int start = index.data(THitModel::MarkStartRole).toInt();
  const int length = index.data(THitModel::MarkLengthRole).toInt();
  // A row without a mark comes back bare; otherwise an empty "[]" would appear in it.
  if (length == 0) return text;
  return text.left(start) + QLatin1Char('[') + text.mid(start, length) + QLatin1Char(']') +
         text.mid(start + length);
}

// Every file row with its hit rows below it, files sorted (the engine's workers finish files
// in any order), "+" before an expanded file row.
QString Dump(const TSearchResults& page) {
  const THitModel& model = *page.Model();
  QStringList files;
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex file = model.index(row, 0);
    // The sign is part of the compared text, so a file row that was left collapsed fails a test
    // even when its hits are right.
    QString block = (page.View()->isExpanded(file) ? QStringLiteral("+") : QStringLiteral("-")) +
                    file.data().toString() + QLatin1Char('\n');
    for (int hit = 0; hit < model.rowCount(file); ++hit) {
      block += QStringLiteral("  ") + Marked(model.index(hit, 0, file)) + QLatin1Char('\n');
    }
    files << block;
  }
  // Whole blocks are sorted, not lines, so hits stay below their file and in the model's order. A
  // wrong order of hits within a file therefore still shows, while the order of the files is not
  // checked.
  files.sort();
  return files.join(QString());
}

// Waiting runs the event loop, which lets the results come in. The result is false if the search
// is still busy after 60 seconds, so callers must check it.
bool WaitDone(const TSearchResults& page) {
  return QTest::qWaitFor([&page] { return !page.IsRunning(); }, 60000);
}

// Finds the first hit on a line, counted from 1 as in the rows. With no such hit the index
// returned is invalid, which callers test before they use it. The path must equal the hit's path
// exactly; it is not the shortened label that the file row shows.
QModelIndex HitRow(const THitModel& model, const QString& path, int line) {
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex file = model.index(row, 0);
    for (int hit = 0; hit < model.rowCount(file); ++hit) {
      const QModelIndex index = model.index(hit, 0, file);
      if (model.Hit(index)->path == path && model.Hit(index)->line == line) return index;
    }
  }
  return {};
}

}  // namespace

// The Search Results page on real folders: the rows it lists while a search runs and after,
// its header, stopping, and opening a hit in the main window's editor.
class TestSearchResults : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void hitRow_data();
  void hitRow();
  void fileLabel_data();
  void fileLabel();
  void listsFilesWithCountsAndMarks_data();
  void listsFilesWithCountsAndMarks();
  void headerSaysWhatAndHowFar_data();
  void headerSaysWhatAndHowFar();
  void secondRunReplacesTheFirst();
  void hitsFromElsewhereTakeThePlaceOfASearch();
  void stopEndsTheSearch_data();
  void stopEndsTheSearch();
  void findInFilesShowsThePageOrTheError_data();
  void findInFilesShowsThePageOrTheError();
  void activatingAHitSelectsTheMatch_data();
  void activatingAHitSelectsTheMatch();
  void activatingAHitOfAModifiedDocumentKeepsItsEdits();

 private:
  // Usable only between init and cleanup, as each test has a folder of its own.
  QString path(const QString& name) const { return dir_->filePath(name); }
  void showWindow();
  // The page inside the main window, so showWindow must have run. It is a different object from
  // alone_, and a search in one says nothing about the other.
  TSearchResults* page() const { return window_->SearchResults(); }

  // The declaration order matters: members are destroyed in reverse, so the widgets go before the
  // messages and the folder, the same order that cleanup uses.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TScriptedMessages> messages_;
  std::unique_ptr<Tfmain> window_;
  std::unique_ptr<TSearchResults> alone_;
};

// Qt Test calls this before every test and again for every data row, so no row sees the files,
// settings or results of another. The configuration folder is renewed before any widget is made.
void TestSearchResults::init() {
  FreshConfigDir();
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  messages_ = std::make_unique<TScriptedMessages>();
  alone_ = std::make_unique<TSearchResults>();
  alone_->resize(600, 300);
  alone_->show();
  QVERIFY(QTest::qWaitForWindowExposed(alone_.get()));
}

// The page and the window go first, while the message recorder and the folder they may still use
// exist. Resetting window_ does nothing in tests that never called showWindow.
void TestSearchResults::cleanup() {
  alone_.reset();
  window_.reset();
  messages_.reset();
  dir_.reset();
}

void TestSearchResults::showWindow() {
  window_ = std::make_unique<Tfmain>();
  window_->resize(1000, 700);
  window_->show();
  window_->activateWindow();
  // The window must be active and not merely visible, because keyboard focus is checked later and
  // a widget in an inactive window does not have it.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void TestSearchResults::hitRow_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("match");  // its first occurrence in the line is the hit
  QTest::addColumn<QString>("row");    // marked part in brackets

  // The long rows expect a cut, so these 300 characters must stay longer than what kHitRowMaxChars
  // leaves for them. Raising that constant far enough means lengthening these strings too.
  const QString longTail = QString(300, QLatin1Char('b'));
  const QString longHead = QString(300, QLatin1Char('a'));
  QTest::newRow("short line") << "$foo = 1;"
                              << "foo"
                              << "7: $[foo] = 1;";
  QTest::newRow("indentation left out") << "\t    return $foo;"
                                        << "foo"
                                        << "7: return $[foo];";
  // Each tab becomes exactly one blank, so the mark's offset and length stay right without being
  // recomputed.
  QTest::newRow("tabs inside show as blanks") << "a\tfoo\tb"
                                              << "foo"
                                              << "7: a [foo] b";
  // The match is the first two of three leading blanks. Dropping the indentation as usual would
  // drop the match with it, so the row starts at the match, and the third blank follows the mark.
  QTest::newRow("blank match keeps its blanks") << "   x"
                                                << "  "
                                                << "7: [  ] x";
  // The match counts towards the limit: 3 characters of "foo" leave kHitRowMaxChars - 3 for the
  // tail. The ellipsis comes on top of the limit.
  QTest::newRow("long line, match near the start")
      << QStringLiteral("foo") + longTail << "foo"
      << QStringLiteral("7: [foo]") + longTail.left(kHitRowMaxChars - 3) + QChar(0x2026);
  // Text is cut on both sides here. The part before the match, its 3 characters and the tail add
  // up to kHitRowMaxChars, with neither ellipsis counted.
  QTest::newRow("long line, match in the middle")
      << longHead + QStringLiteral("foo") + longTail << "foo"
      << QStringLiteral("7: ") + QChar(0x2026) + longHead.left(kHitRowCharsBefore) +
             QStringLiteral("[foo]") + longTail.left(kHitRowMaxChars - kHitRowCharsBefore - 3) +
             QChar(0x2026);
  // The room left over after the match is not given to the text before it, which stays at
  // kHitRowCharsBefore characters. Nothing is cut at the end, so no ellipsis follows.
  QTest::newRow("long line, match at the end")
      << longHead + QStringLiteral("foo") << "foo"
      << QStringLiteral("7: ") + QChar(0x2026) + longHead.left(kHitRowCharsBefore) +
             QStringLiteral("[foo]");
  // The mark shrinks to the part of the match that is shown, and the closing ellipsis stays
  // outside it.
  QTest::newRow("match longer than the window is cut")
      << QString(400, QLatin1Char('z')) << QString(400, QLatin1Char('z'))
      << QStringLiteral("7: [") + QString(kHitRowMaxChars, QLatin1Char('z')) + QStringLiteral("]") +
             QChar(0x2026);
  // A character outside the BMP is two QString units: no cut may split them.
  const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
  // Going back kHitRowCharsBefore units from "foo" passes all the c's and lands on the second half
  // of the emoji. The start moves forward past it, which leaves one character fewer before the
  // match and one more after it, hence the - 2 where the row cut in the middle has - 3.
  QTest::newRow("cut before keeps a whole emoji")
      << longHead + emoji + QString(kHitRowCharsBefore - 1, QLatin1Char('c')) +
             QStringLiteral("foo") + longTail
      << "foo"
      << QStringLiteral("7: ") + QChar(0x2026) + QString(kHitRowCharsBefore - 1, QLatin1Char('c')) +
             QStringLiteral("[foo]") + longTail.left(kHitRowMaxChars - kHitRowCharsBefore - 2) +
             QChar(0x2026);
}

void TestSearchResults::hitRow() {
  QFETCH(QString, line);
  QFETCH(QString, match);
  QFETCH(QString, row);
  const TFindHit hit{QStringLiteral("/x/a.php"), 7, line, int(line.indexOf(match)),
                     int(match.size())};
  const THitRowText text = HitLineRow(hit);
  // The mark's start counts from the beginning of the whole row, line number included: in "7: $foo
  // = 1;" it is 4, three for "7: " and one for the dollar sign.
  const QString marked = text.text.left(text.markStart) + QLatin1Char('[') +
                         text.text.mid(text.markStart, text.markLength) + QLatin1Char(']') +
                         text.text.mid(text.markStart + text.markLength);
  QCOMPARE(marked, row);
}

void TestSearchResults::fileLabel_data() {
  QTest::addColumn<QString>("filePath");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("label");
  QTest::newRow("below the folder") << "/w/site/src/a.php"
                                    << "/w/site"
                                    << "src/a.php";
  QTest::newRow("folder with a trailing slash") << "/w/site/a.php"
                                                << "/w/site/"
                                                << "a.php";
  // The root already ends in a slash, so only that one character goes. Adding another slash before
  // comparing would match nothing.
  QTest::newRow("folder is the root") << "/w/a.php"
                                      << "/"
                                      << "w/a.php";
  // "/w/site2/a.php" begins with "/w/site" as a string but lies outside that folder, so the
  // comparison has to end at a slash. The full path is kept.
  QTest::newRow("a sibling that shares the prefix") << "/w/site2/a.php"
                                                    << "/w/site"
                                                    << "/w/site2/a.php";
  QTest::newRow("open files have no folder") << "/w/a.php"
                                             << ""
                                             << "/w/a.php";
  QTest::newRow("a document never saved") << "Untitled1.php"
                                          << ""
                                          << "Untitled1.php";
}

void TestSearchResults::fileLabel() {
  QFETCH(QString, filePath);
  QFETCH(QString, folder);
  QFETCH(QString, label);
  QCOMPARE(HitFileLabel(filePath, folder), label);
}

void TestSearchResults::listsFilesWithCountsAndMarks_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("caseSensitive");
  QTest::addColumn<bool>("wholeWords");
  QTest::addColumn<bool>("regex");
  QTest::addColumn<QString>("dump");
  QTest::newRow("literal, any case")
      << "foo" << false << false << false
      << "+a.php (3)\n  2: $[foo] = 1;\n  3: echo $[Foo] . foobar;\n  3: echo $Foo . [foo]bar;\n"
         "+sub/deep/c.inc (1)\n  1: x [foo]\n";
  QTest::newRow("whole words, case sensitive")
      << "foo" << true << true << false
      << "+a.php (1)\n  2: $[foo] = 1;\n+sub/deep/c.inc (1)\n  1: x [foo]\n";
  QTest::newRow("regular expression")
      << "f[o]+bar" << false << false << true << "+a.php (1)\n  3: echo $Foo . [foobar];\n";
  // In "$grüße = 'x';" the match starts at character 10 but at byte 12 of the UTF-8 file, as ü and
  // ß take two bytes each. A mark placed by bytes would sit two characters too far right.
  QTest::newRow("non-ASCII before the match")
      << "x" << true << true << false
      << "+sub/deep/c.inc (1)\n  1: [x] foo\n+utf.php (1)\n  1: $grüße = '[x]';\n";
  // Files without a hit get no row, so the dump is empty.
  QTest::newRow("nothing found") << "nowhere" << false << false << false << "";
}

void TestSearchResults::listsFilesWithCountsAndMarks() {
  QFETCH(QString, text);
  QFETCH(bool, caseSensitive);
  QFETCH(bool, wholeWords);
  QFETCH(bool, regex);
  QFETCH(QString, dump);
  // The literal for utf.php is split before the "e" because a hex escape takes in every hex digit
  // that follows, and "\x9fe" would be read as one escape.
  QVERIFY(MakeFiles(dir_->path(), {{"a.php", "<?php\n$foo = 1;\necho $Foo . foobar;\n"},
                                   {"sub/deep/c.inc", "x foo\n"},
                                   {"utf.php",
                                    "$gr\xc3\xbc\xc3\x9f"
                                    "e = 'x';\n"},
                                   {"e.txt", "foo\n"}}));
  TFindRequest request = FolderRequest(dir_->path(), text);
  request.caseSensitive = caseSensitive;
  request.wholeWords = wholeWords;
  request.regularExpression = regex;
  QVERIFY(alone_->Run(request));
  QVERIFY(WaitDone(*alone_));
  QCOMPARE(Dump(*alone_), dump);
}

void TestSearchResults::headerSaysWhatAndHowFar_data() {
  QTest::addColumn<bool>("documents");
  QTest::addColumn<bool>("regex");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("title");  // "DIR" stands for the searched folder
  QTest::addColumn<QString>("progress");
  // The three files searched include c.php, which has no hit: a.php brings 3 hits and b.php 1, so
  // 4 hits in 2 files.
  QTest::newRow("folder") << false << false << "foo"
                          << "Searching for \"foo\" in DIR"
                          << "3 files searched, 4 hits in 2 files";
  QTest::newRow("one hit") << false << false << "bar"
                           << "Searching for \"bar\" in DIR"
                           << "3 files searched, 1 hit in 1 file";
  // Without hits the "in ... files" part is left out.
  QTest::newRow("no hit") << false << false << "zzz"
                          << "Searching for \"zzz\" in DIR"
                          << "3 files searched, 0 hits";
  // The request still names the folder, but searchDocuments wins: the two open texts are searched
  // and the three files on disk are not. All 3 hits are in the first text.
  QTest::newRow("open files with options")
      << true << true << "fo+"
      << "Searching for \"fo+\" in the open files (regular expression)"
      << "2 files searched, 3 hits in 1 file";
}

void TestSearchResults::headerSaysWhatAndHowFar() {
  QFETCH(bool, documents);
  QFETCH(bool, regex);
  QFETCH(QString, text);
  QFETCH(QString, title);
  QFETCH(QString, progress);
  QVERIFY(MakeFiles(dir_->path(),
                    {{"a.php", "foo foo\nfoo\n"}, {"b.php", "foo bar\n"}, {"c.php", "none\n"}}));
  TFindRequest request = FolderRequest(dir_->path(), text);
  request.regularExpression = regex;
  request.searchDocuments = documents;
  request.documents = {{QStringLiteral("Untitled1.php"), QStringLiteral("foo\nfoo foo\n")},
                       {QStringLiteral("Untitled2.php"), QStringLiteral("bar\n")}};
  QVERIFY(alone_->Run(request));
  // From here to the Stop button check nothing may process events, since the first progress report
  // would replace the zero counts expected here.
  QCOMPARE(alone_->TitleLabel()->text(), title.replace(QStringLiteral("DIR"), dir_->path()));
  QCOMPARE(alone_->ProgressLabel()->text(), QStringLiteral("0 of 0 files searched, 0 hits"));
  QVERIFY(alone_->StopButton()->isEnabled());
  QVERIFY(WaitDone(*alone_));
  QCOMPARE(alone_->ProgressLabel()->text(), progress);
  QVERIFY(!alone_->StopButton()->isEnabled());
}

void TestSearchResults::secondRunReplacesTheFirst() {
  QVERIFY(MakeFiles(path(QStringLiteral("first")), ManyFiles(300)));
  QVERIFY(MakeFiles(path(QStringLiteral("second")), {{"s.php", "needle\n"}}));
  QVERIFY(alone_->Run(FolderRequest(path(QStringLiteral("first")), QStringLiteral("needle"))));
  // The first search must have listed something before the second starts, or the emptied list
  // checked below would prove nothing.
  QVERIFY(QTest::qWaitFor([this] { return alone_->Model()->FileCount() > 0; }, 60000));
  QVERIFY(alone_->Run(FolderRequest(path(QStringLiteral("second")), QStringLiteral("needle"))));
  // Checked before any event is processed: Run itself empties the list and does not leave that to
  // the new search's first result.
  QCOMPARE(alone_->Model()->FileCount(), 0);
  QVERIFY(WaitDone(*alone_));
  QTest::qWait(50);  // anything the first search had sent on its way has arrived by now
  QCOMPARE(Dump(*alone_), QStringLiteral("+s.php (1)\n  1: [needle]\n"));
  QCOMPARE(alone_->ProgressLabel()->text(), QStringLiteral("1 file searched, 1 hit in 1 file"));
}

void TestSearchResults::hitsFromElsewhereTakeThePlaceOfASearch() {
  QVERIFY(MakeFiles(path(QStringLiteral("many")), ManyFiles(300)));
  QVERIFY(alone_->Run(FolderRequest(path(QStringLiteral("many")), QStringLiteral("needle"))));
  // As a language server may list them: not grouped by file, nor in line order.
  const QString b = path(QStringLiteral("src/b.php"));
  const QString a = path(QStringLiteral("a.php"));
  // The columns count from 0 in the untrimmed line: in "  $c->total();" the name starts at 6,
  // after two blanks and "$c->". The last argument is the folder that the file labels are
  // shortened by.
  alone_->ShowHits(QStringLiteral("References of \"total\""),
                   {{b, 9, QStringLiteral("  $c->total();"), 6, 5},
                    {a, 4, QStringLiteral("function total() {}"), 9, 5},
                    {b, 2, QStringLiteral("total();"), 0, 5}},
                   dir_->path());
  QVERIFY(!alone_->IsRunning());
  QVERIFY(!alone_->StopButton()->isEnabled());
  QCOMPARE(alone_->TitleLabel()->text(), QStringLiteral("References of \"total\""));
  // These hits did not come from a search here, so the header gives no number of files searched.
  QCOMPARE(alone_->ProgressLabel()->text(), QStringLiteral("3 hits in 2 files"));
  const QString listed = QStringLiteral(
      "+a.php (1)\n  4: function [total]() {}\n"
      "+src/b.php (2)\n  2: [total]();\n  9: $c->[total]();\n");
  QCOMPARE(Dump(*alone_), listed);
  QTest::qWait(50);  // nothing of the cancelled search comes after them
  QCOMPARE(Dump(*alone_), listed);
}

void TestSearchResults::stopEndsTheSearch_data() {
  QTest::addColumn<bool>("escape");
  QTest::newRow("stop button") << false;
  QTest::newRow("Esc in the list") << true;
}

void TestSearchResults::stopEndsTheSearch() {
  QFETCH(bool, escape);
  QVERIFY(MakeFiles(dir_->path(), ManyFiles(300)));
  QVERIFY(alone_->Run(FolderRequest(dir_->path(), QStringLiteral("needle"))));
  // Stopped before the event loop ran: the search cannot have ended by itself.
  if (escape) {
    // The key goes to the list and not to the button, so this row fails if Esc works only when
    // some other widget has the focus.
    QTest::keyClick(alone_->View(), Qt::Key_Escape);
  } else {
    QTest::mouseClick(alone_->StopButton(), Qt::LeftButton);
  }
  QVERIFY(!alone_->IsRunning());
  QVERIFY(!alone_->StopButton()->isEnabled());
  // Only the beginning is compared, because how far the search got before the stop differs from
  // run to run.
  QVERIFY2(alone_->ProgressLabel()->text().startsWith(QStringLiteral("Cancelled after ")),
           qPrintable(alone_->ProgressLabel()->text()));
  // The count need not be zero. What matters is that it no longer changes once events run again,
  // so results already on their way must be dropped.
  const int hits = alone_->Model()->HitCount();
  QTest::qWait(50);
  QCOMPARE(alone_->Model()->HitCount(), hits);
}

void TestSearchResults::findInFilesShowsThePageOrTheError_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("regex");
  QTest::addColumn<QString>("message");  // empty: the search runs
  QTest::newRow("runs") << "needle" << false << "";
  // The message box shows the reason alone, with no text around it, as the whole message is
  // compared.
  QTest::newRow("invalid regular expression") << "needle(" << true << "missing closing parenthesis";
  QTest::newRow("nothing to search for") << "" << false << "Nothing to search for.";
}

void TestSearchResults::findInFilesShowsThePageOrTheError() {
  QFETCH(QString, text);
  QFETCH(bool, regex);
  QFETCH(QString, message);
  showWindow();
  QVERIFY(MakeFiles(dir_->path(), {{"a.php", "needle\n"}}));
  const TMainWindowUi& ui = window_->controls();
  // Start with the panel hidden and the first tab in front, so that a visible panel and a changed
  // tab can only come from FindInFiles. In the error rows the tab must stay where it was.
  ui.plmessage->hide();
  ui.pcinfo->setCurrentIndex(0);
  TFindRequest request = FolderRequest(dir_->path(), text);
  request.regularExpression = regex;
  window_->FindInFiles(request);
  QWidget* tab = ui.pcinfo->findChild<QWidget*>(QStringLiteral("tssearchresults"));
  QVERIFY(tab);
  if (message.isEmpty()) {
    QVERIFY(messages_->shown.isEmpty());
    QCOMPARE(ui.pcinfo->currentWidget(), tab);
    QVERIFY(ui.plmessage->isVisible());
    QVERIFY(WaitDone(*page()));
    QCOMPARE(Dump(*page()), QStringLiteral("+a.php (1)\n  1: [needle]\n"));
    // The menu item's check mark may follow the panel a little later, hence the wait.
    QTRY_VERIFY(window_->action(QStringLiteral("actViewMessage"))->isChecked());
  } else {
    QCOMPARE(messages_->shown, QStringList{message});
    QCOMPARE(ui.pcinfo->currentIndex(), 0);
    QVERIFY(!page()->IsRunning());
  }
}

void TestSearchResults::activatingAHitSelectsTheMatch_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("line");
  QTest::addColumn<bool>("doubleClick");
  QByteArray many;
  for (int i = 0; i < 200; ++i) many += "// filler\n";
  QTest::newRow("ASCII, Enter") << QByteArray("<?php\n$a = needle();\n") << 2 << false;
  QTest::newRow("non-ASCII before the match, Enter") << QByteArray(
                                                            "<?php\n$gr\xc3\xbc\xc3\x9f"
                                                            "e = 'x'; $b = needle;\n")
                                                     << 2 << false;
  // The emoji is one character to the editor, two units in a QString and four bytes in UTF-8. The
  // right text is selected only if the hit's column is converted between these counts.
  QTest::newRow("emoji before the match, double-click")
      << QByteArray("<?php\n$e = '\xf0\x9f\x98\x80'; needle();\n") << 2 << true;
  QTest::newRow("far down the file, double-click") << "<?php\n" + many + "needle;\n" << 202 << true;
}

void TestSearchResults::activatingAHitSelectsTheMatch() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, line);
  QFETCH(bool, doubleClick);
  showWindow();
  QVERIFY(MakeFiles(dir_->path(), {{"hit.php", bytes}}));
  const QString file = path(QStringLiteral("hit.php"));
  window_->FindInFiles(FolderRequest(dir_->path(), QStringLiteral("needle")));
  QVERIFY(WaitDone(*page()));
  const QModelIndex row = HitRow(*page()->Model(), file, line);
  QVERIFY(row.isValid());

  // The spy must exist before the row is clicked, since it records only what is emitted from then
  // on.
  QSignalSpy activated(page(), &TSearchResults::hitActivated);

  QTreeView* view = page()->View();
  // A row scrolled out of view has its rectangle outside the viewport, and a click at its centre
  // would miss it.
  view->scrollTo(row);
  if (doubleClick) {
    // The order a desktop delivers: the second press comes as the double-click.
    QWidget* viewport = view->viewport();
    const QPoint at = view->visualRect(row).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &twice);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
  } else {
    view->setFocus();
    view->setCurrentIndex(row);
    QTest::keyClick(view, Qt::Key_Return);
  }
  // The click and the double-click that follows it must together count as one activation, not two.
  QCOMPARE(activated.count(), 1);

  QCOMPARE(window_->FileManager()->ActiveFileName(), file);
  Tfeditor* editor = window_->FileManager()->ActiveEditor();
  QVERIFY(editor);
  QCOMPARE(editor->SelectedText(), QStringLiteral("needle"));
  int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
  editor->SynEditor()->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
  QCOMPARE(lineFrom, line - 1);
  QCOMPARE(lineTo, line - 1);
  // Selecting is not enough: the line must also lie between the first visible line and the number
  // of lines that fit on the screen.
  const int first = editor->SynEditor()->firstVisibleLine();
  QVERIFY(first <= line - 1 &&
          line - 1 < first + editor->SynEditor()->SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
  QTRY_VERIFY(editor->SynEditor()->hasFocus());
}

void TestSearchResults::activatingAHitOfAModifiedDocumentKeepsItsEdits() {
  showWindow();
  QVERIFY(MakeFiles(dir_->path(), {{"a.php", "<?php\n$x = needle;\n"}, {"b.php", "<?php\n"}}));
  const QString file = path(QStringLiteral("a.php"));
  QVERIFY(window_->OpenEditableFile(file));
  Tfeditor* edited = window_->FileManager()->ActiveEditor();
  const QString text = QStringLiteral("<?php\n// gr\u00fc\u00dfe\n$y = 1; $x = needle;\n");
  edited->ReplaceAllText(text);
  // Opening a second file puts it in front, so activating the hit has to bring the edited document
  // back.
  QVERIFY(window_->OpenEditableFile(path(QStringLiteral("b.php"))));

  TFindRequest request;
  request.text = QStringLiteral("needle");
  request.searchDocuments = true;
  // The texts are taken from the editors as they are now, unsaved edits included, and go under the
  // same names that the hits will carry.
  for (const TOpenFileInfo& document : window_->FileManager()->Documents()) {
    request.documents.push_back({document.FileName, document.Editor->Text()});
  }
  window_->FindInFiles(request);
  QVERIFY(WaitDone(*page()));
  const QModelIndex row = HitRow(*page()->Model(), file, 3);
  QVERIFY(row.isValid());
  // The view's signal is emitted directly, as mouse and keyboard have a test of their own.
  emit page()->View()->activated(row);

  // Still two documents and the same editor object: the file was neither opened twice nor
  // reloaded, which would have lost the edits.
  QCOMPARE(window_->FileManager()->Documents().size(), 2);
  QCOMPARE(window_->FileManager()->ActiveEditor(), edited);
  QVERIFY(edited->IsModified());
  QCOMPARE(edited->Text(), text);
  QCOMPARE(edited->SelectedText(), QStringLiteral("needle"));
  // CaretPos counts lines from 1, unlike the editor's getSelection.
  QCOMPARE(edited->CaretPos().y(), 3);
  QVERIFY(messages_->shown.isEmpty());
}

// Widgets need the full QApplication that this macro creates. The moc file is included below it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSearchResults)
#include "tst_search_results.moc"
