/*
 * Drives the editor window as a user would, with keys and clicks, and compares active file, caret,
 * result list or text with what small PHP files written for each test must give. A test opens one
 * of them through OpenInProject, puts the caret on a symbol and presses the key. Answers arrive
 * through the event loop, so results are polled, and RepeatUntil asks again where an early answer
 * may be incomplete. An action must be enabled before its key is pressed, and the editor must have
 * the focus. Window and folder are shared by the helpers and last for one test run.
 */
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "codeintel/code_intelligence.h"
#include "codeintel/code_navigation.h"
#include "codeintel/symbol_picker.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "lsp/language_server_command.h"
#include "lsp/lsp_client.h"
#include "search/hit_model.h"
#include "search/search_results.h"
#include "settings/app_settings.h"
#include "support/file_bytes.h"
#include "support/project_files.h"
#include "support/synced_document.h"
#include "support/test_environment.h"

namespace {

const char kCalc[] =
    "<?php\n"
    "class Calc {\n"
    "    public function total(int $a, int $b): int {\n"
    "        return $a + $b;\n"
    "    }\n"
    "    public function twice(int $a): int { return $this->total($a, $a); }\n"
    "}\n";

const char kUse[] =
    "<?php\n"
    "require_once __DIR__ . '/Calc.php';\n"
    "$c = new Calc();\n"
    "echo $c->total(1, 2);\n";

const char kBadlyIndented[] =
    "<?php\n"
    "if (true) {\n"
    "echo 'ä';\n"
    "      $x=1;\n"
    "}\n";

// Does `action` until `done` holds, waiting a while after each time: the server may still be
// indexing the project when first asked, and then answers with nothing.
bool RepeatUntil(const std::function<void()>& action, const std::function<bool()>& done) {
  // The action runs at least once, even if `done` holds already, and may run many times, so it
  // must be harmless to repeat. The limit is checked only between rounds, so the last wait may run
  // up to 2 seconds past it.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < kLanguageServerMs) {
    action();
    // qWaitFor keeps the event loop running, without which no answer could arrive, and returns as
    // soon as `done` holds.
    if (QTest::qWaitFor(done, 2000)) return true;
  }
  return done();
}

}  // namespace

// Navigation and structure from the language server in the real main window, against the
// intelephense the build installs: definitions with Back and Forward, references in Search
// Results, the symbol pickers and formatting, each reached by its key from the focused editor.
class TestCodeNavigation : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  // Qt Test calls init and cleanup around each data row too, so "F12" and "Ctrl+click" both start
  // with a new window and an empty history.
  void init();
  void cleanup();

  void definitionOpensTheOtherFileAndBackReturns_data();
  void definitionOpensTheOtherFileAndBackReturns();
  void noDefinitionIsAStatusNote();
  void referencesAreListedInSearchResults();
  void documentSymbolsAreFilteredAndChosen();
  void workspaceSymbolsFindAClassOfAnotherFile();
  void formatDocumentIsOneUndoStep();
  void formatSelectionChangesTheSelectedLines();

 private:
  // Opens the project of the folder and its document `name` (see OpenSyncedDocument).
  Tfeditor* OpenInProject(const QString& name);
  QString ActiveName() const;
  QPoint ActiveCaret() const;
  // Presses `key` in the focused editor.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

  // Declared before the window so that it is destroyed after it: the window has files of this
  // folder open.
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<Tfmain> window_;
};

void TestCodeNavigation::initTestCase() {
  // Not a skip: without the server these tests test nothing, and the build installs it.
  QVERIFY2(!LanguageServerCommand(QString()).isEmpty(),
           "no language server: ./build.sh installs intelephense");
}

void TestCodeNavigation::init() {
  FreshConfigDir();
  // With the setting empty the window looks for the same server that initTestCase checked. This
  // comes before the window is made, so that it starts with these settings.
  appSettings.languageServer.clear();
  folder_ = std::make_unique<QTemporaryDir>();
  QVERIFY(folder_->isValid());
  QVERIFY(WriteBytes(folder_->filePath(QStringLiteral("Calc.php")), kCalc));
  QVERIFY(WriteBytes(folder_->filePath(QStringLiteral("use.php")), kUse));
  QVERIFY(WriteBytes(folder_->filePath(QStringLiteral("messy.php")), kBadlyIndented));
  QVERIFY(WriteProjectFile(QStringLiteral("new"), folder_->filePath(QStringLiteral("calc.prj"))));
  window_ = std::make_unique<Tfmain>();
  window_->resize(1000, 700);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestCodeNavigation::cleanup() {
  // The window goes first, while the files it has open still exist.
  window_.reset();
  folder_.reset();
}

Tfeditor* TestCodeNavigation::OpenInProject(const QString& name) {
  return OpenSyncedDocument(*window_, folder_->filePath(QStringLiteral("calc.prj")),
                            folder_->filePath(name));
}

QString TestCodeNavigation::ActiveName() const {
  return QFileInfo(window_->FileManager()->ActiveFileName()).fileName();
}

QPoint TestCodeNavigation::ActiveCaret() const {
  // x is the column and y the line, both counted from 1, unlike the offsets given to SelectInLine,
  // which count from 0.
  return window_->FileManager()->ActiveEditor()->CaretPos();
}

void TestCodeNavigation::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWidget* focused = QApplication::focusWidget();
  // Also proves that the last jump left the focus in the editor it opened. A failure here returns
  // from this helper only; the calling test runs on, already marked as failed.
  QVERIFY(focused == window_->FileManager()->ActiveEditor()->SynEditor());
  QTest::keyClick(focused, key, modifiers);
}

void TestCodeNavigation::definitionOpensTheOtherFileAndBackReturns_data() {
  QTest::addColumn<bool>("click");
  QTest::newRow("F12") << false;
  QTest::newRow("Ctrl+click") << true;
}

void TestCodeNavigation::definitionOpensTheOtherFileAndBackReturns() {
  QFETCH(bool, click);
  Tfeditor* use = OpenInProject(QStringLiteral("use.php"));
  QVERIFY(use);
  QsciScintilla* control = use->SynEditor();
  // On "total" of "echo $c->total(1, 2);".
  use->SelectInLine(4, 11, 0);
  // Taken before the jump, as this is the exact place Back has to return to.
  const QPoint call = use->CaretPos();
  const long position = control->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const auto jump = [&] {
    if (!click) {
      Press(Qt::Key_F12);
      return;
    }
    // The position gives the top left corner of the character; a few pixels right and down put the
    // click inside it instead of on its edge.
    const QPoint at(
        int(control->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position)) + 2,
        int(control->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, position)) + 4);
    QTest::mouseClick(control->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
  };
  QVERIFY(RepeatUntil(jump, [this] { return ActiveName() == QStringLiteral("Calc.php"); }));
  QCOMPARE(ActiveCaret(), QPoint(21, 3));  // on the method's name in its declaration
  QCOMPARE(QApplication::focusWidget(), window_->FileManager()->ActiveEditor()->SynEditor());
  // Enabled states follow at the next idle moment, as they do for a user's next key.
  QTRY_VERIFY(window_->action("actNavigateBack")->isEnabled());

  // Back is checked to be enabled first because the shortcut of a disabled action does not trigger
  // it.
  Press(Qt::Key_Left, Qt::AltModifier);
  QCOMPARE(ActiveName(), QStringLiteral("use.php"));
  QCOMPARE(ActiveCaret(), call);
  QTRY_VERIFY(window_->action("actNavigateForward")->isEnabled());
  Press(Qt::Key_Right, Qt::AltModifier);
  QCOMPARE(ActiveName(), QStringLiteral("Calc.php"));
  QCOMPARE(ActiveCaret(), QPoint(21, 3));
}

void TestCodeNavigation::noDefinitionIsAStatusNote() {
  Tfeditor* use = OpenInProject(QStringLiteral("use.php"));
  QVERIFY(use);
  QTRY_VERIFY_WITH_TIMEOUT(window_->action("actGotoDefinition")->isEnabled(), kLanguageServerMs);
  use->SelectInLine(4, 1, 0);  // in "echo"
  // One press is enough here: a keyword has no definition, so the answer is the same whether or
  // not the project is indexed yet.
  Press(Qt::Key_F12);
  QTRY_COMPARE_WITH_TIMEOUT(window_->controls().StatusBar->currentMessage(),
                            QStringLiteral("No definition found"), kLanguageServerMs);
  QCOMPARE(ActiveName(), QStringLiteral("use.php"));
}

void TestCodeNavigation::referencesAreListedInSearchResults() {
  Tfeditor* calc = OpenInProject(QStringLiteral("Calc.php"));
  QVERIFY(calc);
  calc->SelectInLine(3, 22, 0);  // in "total" of the declaration
  const THitModel* model = window_->SearchResults()->Model();
  // Waits for the full count, since an answer given during indexing may lack the other file. The
  // three are the declaration, the call inside "twice" and the call in use.php.
  QVERIFY(RepeatUntil([this] { Press(Qt::Key_F12, Qt::ShiftModifier); },
                      [model] { return model->HitCount() == 3; }));
  QCOMPARE(window_->SearchResults()->TitleLabel()->text(),
           QStringLiteral("References of \"total\""));
  QCOMPARE(model->FileCount(), 2);
  QVERIFY(window_->SearchResults()->isVisible());
  QStringList hits;
  QModelIndex used;
  // The model is a tree of two levels: files at the top, their hits as children.
  for (int row = 0; row < model->rowCount(); ++row) {
    const QModelIndex file = model->index(row, 0);
    for (int hit = 0; hit < model->rowCount(file); ++hit) {
      const TFindHit* found = model->Hit(model->index(hit, 0, file));
      // Cutting the hit out of its line text checks start and length too: a wrong column would
      // give something other than "total".
      hits << QStringLiteral("%1:%2 %3")
                  .arg(QFileInfo(found->path).fileName())
                  .arg(found->line)
                  .arg(found->lineText.mid(found->start, found->length));
      // Valid only if a hit in use.php was found, which the comparison of the whole list below
      // ensures before it is used.
      if (found->path.endsWith(QStringLiteral("use.php"))) used = model->index(hit, 0, file);
    }
  }
  QCOMPARE(hits, (QStringList{"Calc.php:3 total", "Calc.php:6 total", "use.php:4 total"}));
  // use.php is not open: its line was read from the file.
  QCOMPARE(model->Hit(used)->lineText, QStringLiteral("echo $c->total(1, 2);"));

  QTreeView* view = window_->SearchResults()->View();
  view->setFocus();
  view->setCurrentIndex(used);
  QTest::keyClick(view, Qt::Key_Return);
  QCOMPARE(ActiveName(), QStringLiteral("use.php"));
  QCOMPARE(ActiveCaret().y(), 4);
  // Opening a hit from the list counts as a jump, so Back must lead from it as well.
  QVERIFY(window_->CodeNavigation()->History().CanGoBack());
}

void TestCodeNavigation::documentSymbolsAreFilteredAndChosen() {
  Tfeditor* calc = OpenInProject(QStringLiteral("Calc.php"));
  QVERIFY(calc);
  QTRY_VERIFY_WITH_TIMEOUT(window_->action("actDocumentSymbols")->isEnabled(), kLanguageServerMs);
  Press(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
  TSymbolPicker* picker = window_->CodeNavigation()->Picker();
  QVERIFY(picker);
  // The picker is there at once, but its rows come with the server's answer.
  QTRY_VERIFY_WITH_TIMEOUT(!picker->Rows().isEmpty(), kLanguageServerMs);
  const QStringList rows = picker->Rows();
  QVERIFY2(rows.contains(QStringLiteral("class Calc")), qPrintable(rows.join('|')));
  // The methods indented below their class, which is named beside them.
  QVERIFY2(rows.contains(QStringLiteral("method   total Calc")), qPrintable(rows.join('|')));
  QVERIFY2(rows.contains(QStringLiteral("method   twice Calc")), qPrintable(rows.join('|')));
  QTest::keyClicks(picker->FilterLine(), "twi");
  // A filtered list is flat: the two extra spaces that indented the method under its class are
  // gone, while the class is still named beside it.
  QCOMPARE(picker->Rows().first(), QStringLiteral("method twice Calc"));
  QTest::keyClick(picker->FilterLine(), Qt::Key_Return);
  QCOMPARE(ActiveCaret().y(), 6);
  // Polled, since the picker need not be gone by the time the key press returns.
  QTRY_VERIFY(!window_->CodeNavigation()->Picker());
  QVERIFY(window_->CodeNavigation()->History().CanGoBack());
}

void TestCodeNavigation::workspaceSymbolsFindAClassOfAnotherFile() {
  Tfeditor* use = OpenInProject(QStringLiteral("use.php"));
  QVERIFY(use);
  // intelephense asked for workspace symbols while it first indexes a project leaves the
  // classes out of every later answer: the project is indexed once a definition in another
  // file is found.
  use->SelectInLine(3, 10, 0);  // in "Calc" of "new Calc()"
  QVERIFY(RepeatUntil([this] { Press(Qt::Key_F12); },
                      [this] { return ActiveName() == QStringLiteral("Calc.php"); }));
  QTRY_VERIFY(window_->action("actNavigateBack")->isEnabled());
  Press(Qt::Key_Left, Qt::AltModifier);
  QCOMPARE(ActiveName(), QStringLiteral("use.php"));
  QTRY_VERIFY(window_->action("actWorkspaceSymbols")->isEnabled());
  Press(Qt::Key_T, Qt::ControlModifier);
  TSymbolPicker* picker = window_->CodeNavigation()->Picker();
  QVERIFY(picker);
  const auto listed = [picker] {
    return picker->Rows().contains(QStringLiteral("class Calc Calc.php:2"));
  };
  QVERIFY2(RepeatUntil(
               [picker] {
                 // Clearing and typing again makes the filter change, which asks the server anew;
                 // leaving the same text in place would not.
                 picker->FilterLine()->clear();
                 QTest::keyClicks(picker->FilterLine(), "Cal");
               },
               listed),
           qPrintable(picker->Rows().join('|')));
  // The wanted row need not be the first, so it is made current before Return chooses it. Rows()
  // and the top level items of the list must have the same order for this index to fit.
  picker->List()->setCurrentItem(picker->List()->topLevelItem(
      int(picker->Rows().indexOf(QStringLiteral("class Calc Calc.php:2")))));
  QTest::keyClick(picker->FilterLine(), Qt::Key_Return);
  QCOMPARE(ActiveName(), QStringLiteral("Calc.php"));
  QCOMPARE(ActiveCaret().y(), 2);
}

void TestCodeNavigation::formatDocumentIsOneUndoStep() {
  Tfeditor* messy = OpenInProject(QStringLiteral("messy.php"));
  QVERIFY(messy);
  const QString before = messy->Text();
  QTRY_VERIFY_WITH_TIMEOUT(window_->action("actFormatDocument")->isEnabled(), kLanguageServerMs);
  // Offset 8 is six spaces and the two characters of "$x".
  messy->SelectInLine(4, 8, 0);  // after "$x"
  Press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  QTRY_VERIFY_WITH_TIMEOUT(messy->Text() != before, kLanguageServerMs);
  // Indented by the editor's tab width, with spaces.
  const QString indent(messy->SynEditor()->tabWidth(), QLatin1Char(' '));
  QVERIFY2(messy->Text().contains(indent + QStringLiteral("echo 'ä';\n") + indent +
                                  QStringLiteral("$x = 1;\n")),
           qPrintable(messy->Text()));
  // The caret has to stay behind "$x" although the text before it changed length. With a tab width
  // of 4 it would move from column 9 to column 7.
  QCOMPARE(messy->LineText(messy->CaretPos().y()).left(messy->CaretPos().x() - 1),
           indent + QStringLiteral("$x"));
  // A single undo must bring back the whole text, however many edits the server sent.
  Press(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(messy->Text(), before);
}

void TestCodeNavigation::formatSelectionChangesTheSelectedLines() {
  Tfeditor* messy = OpenInProject(QStringLiteral("messy.php"));
  QVERIFY(messy);
  const QString before = messy->Text();
  QsciScintilla* control = messy->SynEditor();
  // From the start of "echo" to the end of "$x=1;".
  control->SendScintilla(QsciScintilla::SCI_SETSEL,
                         control->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 2UL),
                         control->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, 3UL));
  QTRY_VERIFY_WITH_TIMEOUT(window_->action("actFormatSelection")->isEnabled(), kLanguageServerMs);
  window_->action("actFormatSelection")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(messy->Text() != before, kLanguageServerMs);
  const QString indent(control->tabWidth(), QLatin1Char(' '));
  // Shows both kinds of change on a selected line: the six spaces became one indent, and "=" got
  // its spaces.
  QCOMPARE(messy->LineText(4), indent + QStringLiteral("$x = 1;"));
  QCOMPARE(messy->LineText(1), QStringLiteral("<?php"));  // outside the selection
  // As with the whole document, one undo has to take back all edits.
  messy->Undo();
  QCOMPARE(messy->Text(), before);
}

QTEST_MAIN(TestCodeNavigation)
#include "tst_code_navigation.moc"
