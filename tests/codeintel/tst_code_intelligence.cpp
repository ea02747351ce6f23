#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <memory>

#include "app/main_window.h"
#include "codeintel/code_intelligence.h"
#include "codeintel/editor_completion.h"
#include "codeintel/editor_signature_help.h"
#include "codeintel/problem_marks.h"
#include "codeintel/problem_set.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "editor/function_hints.h"
#include "lsp/language_server_command.h"
#include "lsp/lsp_client.h"
#include "project/project_commands.h"
#include "settings/app_settings.h"
#include "support/project_files.h"
#include "support/test_environment.h"

namespace {

// intelephense starts in seconds but indexes a project a while longer on a busy machine.
constexpr int kServerMs = 60000;

const char kCart[] =
    "<?php\n"
    "class Cart {\n"
    "    private array $items = [];\n"
    "    /** Puts `count` of `name` into the cart. */\n"
    "    public function addItem(string $name, int $count): void {\n"
    "        $this->items[$name] = $count;\n"
    "    }\n"
    "    public function total(): int { return array_sum($this->items); }\n"
    "}\n"
    "function addTwo(int $first, string $second): string { return $second . $first; }\n";

const char kShop[] =
    "<?php\n"
    "require_once __DIR__ . '/Cart.php';\n"
    "$cart = new Cart();\n";

void write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

// The language server in the editors of the real main window, against the intelephense the
// build installs: completion across the files of a project, signature help, diagnostics as
// problems, and the window without a server.
class TestCodeIntelligence : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void completionProposesAMethodOfAnotherFile_data();
  void completionProposesAMethodOfAnotherFile();
  void signatureHelpHighlightsTheParameter();
  void anUnclosedCallOfAPhpFunctionHasTheTablesHint();
  void hoverShowsTheDocumentationAtTheCaret();
  void undefinedFunctionIsAProblemUntilTheDocumentCloses();
  void anotherFolderWithoutAProjectGetsItsOwnServer();
  void aRenamedDocumentIsKnownByItsNewName();
  void aServerThatCannotStartIsToldOnce();
  void anotherServerCommandTakesOverAtTheNextChange();
  void withoutAServerOneMessageSaysHowToGetOne();

 private:
  // Opens the project of the folder and its document `name`, and waits until the server
  // knows it. Null (with a failure) when it does not come.
  Tfeditor* OpenInProject(const QString& name);
  // Types at the end of the document, then asks for completion until the list holds `label`
  // (the server may still be indexing the project when first asked).
  void CompleteUntilListed(Tfeditor* editor, const QString& typed, const QString& label);

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<Tfmain> window_;
};

void TestCodeIntelligence::initTestCase() {
  // Not a skip: without the server these tests test nothing, and the build installs it.
  QVERIFY2(!LanguageServerCommand(QString()).isEmpty(),
           "no language server: ./build.sh installs intelephense");
}

void TestCodeIntelligence::init() {
  FreshConfigDir();
  appSettings.languageServer.clear();
  folder_ = std::make_unique<QTemporaryDir>();
  QVERIFY(folder_->isValid());
  write(folder_->filePath(QStringLiteral("Cart.php")), kCart);
  write(folder_->filePath(QStringLiteral("shop.php")), kShop);
  QVERIFY(WriteProjectFile(QStringLiteral("new"), folder_->filePath(QStringLiteral("shop.prj"))));
  window_ = std::make_unique<Tfmain>();
  window_->resize(1000, 700);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestCodeIntelligence::cleanup() {
  window_.reset();
  folder_.reset();
  appSettings.languageServer.clear();
}

Tfeditor* TestCodeIntelligence::OpenInProject(const QString& name) {
  [&] { QVERIFY(window_->ProjectCommands()->OpenProject(folder_->filePath("shop.prj"))); }();
  const QString path = folder_->filePath(name);
  if (!window_->OpenEditableFile(path)) return nullptr;
  Tfeditor* editor = window_->FileManager()->ActiveEditor();
  TCodeIntelligence* intelligence = window_->CodeIntelligence();
  [&] {
    QTRY_VERIFY_WITH_TIMEOUT(intelligence->Client() && intelligence->IsSynced(editor), kServerMs);
    QCOMPARE(intelligence->Client()->WorkspaceFolder(), QDir::cleanPath(folder_->path()));
  }();
  editor->SynEditor()->setFocus();
  return QTest::currentTestFailed() ? nullptr : editor;
}

void TestCodeIntelligence::CompleteUntilListed(Tfeditor* editor, const QString& typed,
                                               const QString& label) {
  QsciScintilla* control = editor->SynEditor();
  control->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  QTest::keyClicks(control, typed);
  TEditorCompletion* completion = TEditorCompletion::Of(editor);
  const auto listed = [&] {
    for (const TLspCompletionItem& item : completion->ShownItems()) {
      if (item.label == label) return true;
    }
    return false;
  };
  QElapsedTimer waited;
  waited.start();
  QSignalSpy shown(completion, &TEditorCompletion::listShown);
  while (!listed() && waited.elapsed() < kServerMs) {
    if (shown.isEmpty() || !listed()) {
      shown.clear();
      // Ctrl+Space, as the user would ask again.
      QTest::keyClick(control, Qt::Key_Space, Qt::ControlModifier);
      shown.wait(2000);
    }
  }
  QVERIFY2(listed(), qPrintable(label + QStringLiteral(" was not proposed")));
  QVERIFY(control->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
}

void TestCodeIntelligence::completionProposesAMethodOfAnotherFile_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("after");  // the line's text after `before`, once the key is in
  const QString chosen = QStringLiteral("$cart->addItem");
  QTest::newRow("Enter chooses") << QString() << int(Qt::Key_Return) << chosen;
  QTest::newRow("Tab chooses") << QString() << int(Qt::Key_Tab) << chosen;
  QTest::newRow("Esc leaves what was typed")
      << QString() << int(Qt::Key_Escape) << QStringLiteral("$cart->ad");
  // The server counts UTF-16 units: a position counted in bytes or code points would stand
  // elsewhere on the line.
  QTest::newRow("after an emoji") << QStringLiteral("$s = \"😀😀\"; ") << int(Qt::Key_Return)
                                  << chosen;
}

void TestCodeIntelligence::completionProposesAMethodOfAnotherFile() {
  QFETCH(QString, before);
  QFETCH(int, key);
  QFETCH(QString, after);
  Tfeditor* editor = OpenInProject(QStringLiteral("shop.php"));
  QVERIFY(editor);
  QTRY_VERIFY(window_->action("actCompleteCode")->isEnabled());
  editor->SynEditor()->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  editor->InsertText(before);
  CompleteUntilListed(editor, QStringLiteral("$cart->"), QStringLiteral("addItem"));
  if (QTest::currentTestFailed()) return;
  // The list narrows as the user types; the key chooses or closes it.
  QTest::keyClicks(editor->SynEditor(), "ad");
  QVERIFY(editor->SynEditor()->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
  QTest::keyClick(editor->SynEditor(), Qt::Key(key));
  QVERIFY(!editor->SynEditor()->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
  const QString line = editor->LineText(editor->LineCount());
  QCOMPARE(line, before + after);
  QCOMPARE(editor->LineCount(), 4);  // the key made no new line, nor a tab
}

void TestCodeIntelligence::signatureHelpHighlightsTheParameter() {
  Tfeditor* editor = OpenInProject(QStringLiteral("shop.php"));
  QVERIFY(editor);
  TEditorSignatureHelp* help = TEditorSignatureHelp::Of(editor);
  QSignalSpy shown(help, &TEditorSignatureHelp::tipShown);
  QsciScintilla* control = editor->SynEditor();
  control->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  // Between the parentheses of a whole statement, as a closing one typed at once leaves it.
  QTest::keyClicks(control, "addTwo();");
  QTest::keyClick(control, Qt::Key_Left);
  QTest::keyClick(control, Qt::Key_Left);
  // The server may still be reading the project: Ctrl+Shift+Space asks again.
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        if (shown.isEmpty() && !control->SendScintilla(QsciScintilla::SCI_CALLTIPACTIVE)) {
          QTest::keyClick(control, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
        }
        return !shown.isEmpty();
      }(),
      kServerMs);
  const auto highlighted = [help] {
    const auto& tip = help->ShownTip();
    return tip.text.mid(tip.start, tip.end - tip.start);
  };
  QVERIFY2(help->ShownTip().text.contains(QStringLiteral("int $first, string $second")),
           qPrintable(help->ShownTip().text));
  QCOMPARE(highlighted(), QStringLiteral("int $first"));
  QVERIFY(control->SendScintilla(QsciScintilla::SCI_CALLTIPACTIVE));
  shown.clear();
  QTest::keyClicks(control, "1, ");
  QTRY_COMPARE_WITH_TIMEOUT(highlighted(), QStringLiteral("string $second"), kServerMs);
  QVERIFY(control->SendScintilla(QsciScintilla::SCI_CALLTIPACTIVE));
}

// intelephense finds no call in a call statement that is not closed yet (as one is while it is
// typed): for PHP's own functions the hint table answers then.
void TestCodeIntelligence::anUnclosedCallOfAPhpFunctionHasTheTablesHint() {
  // Editors with the hint table the program ships, which the window of a test has not.
  TFunctionHintDatabase hints;
  QString error;
  QVERIFY2(hints.Open(QStringLiteral(HINT_DB), &error), qPrintable(error));
  QWidget window;
  auto* tabs = new QTabWidget;
  (new QVBoxLayout(&window))->addWidget(tabs);
  window.resize(600, 400);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  TFileManager files(tabs, &hints, &window);
  TProblemSet problems;
  TCodeIntelligence intelligence(
      &files, &problems, [] { return LanguageServerCommand(QString()); }, [] { return QString(); },
      nullptr);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("tool.php"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("<?php\n");
  file.close();
  QVERIFY(files.OpenFile(path));
  Tfeditor* editor = files.ActiveEditor();
  QTRY_VERIFY_WITH_TIMEOUT(intelligence.Client() && intelligence.IsSynced(editor), kServerMs);
  QsciScintilla* control = editor->SynEditor();
  control->setFocus();
  control->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  QTest::keyClicks(control, "str_repeat(");
  QTRY_VERIFY_WITH_TIMEOUT(control->SendScintilla(QsciScintilla::SCI_CALLTIPACTIVE), kServerMs);
  QVERIFY(TEditorSignatureHelp::Of(editor)->ShownTip().text.isEmpty());  // not the server's
}

void TestCodeIntelligence::hoverShowsTheDocumentationAtTheCaret() {
  Tfeditor* editor = OpenInProject(QStringLiteral("shop.php"));
  QVERIFY(editor);
  editor->SynEditor()->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  editor->InsertText(QStringLiteral("$cart->addItem('pear', 2);"));
  editor->SynEditor()->SendScintilla(QsciScintilla::SCI_VCHOME);
  for (int i = 0; i < 9; ++i) QTest::keyClick(editor->SynEditor(), Qt::Key_Right);  // in addItem
  QAction* hover = window_->action("actShowHover");
  QTRY_VERIFY_WITH_TIMEOUT(hover->isEnabled(), kServerMs);
  // The server may still be reading the project: asked again until it knows the method.
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        if (!QToolTip::isVisible()) QTest::keySequence(editor->SynEditor(), hover->shortcut());
        return QToolTip::text().contains(QStringLiteral("Puts `count` of `name`"));
      }(),
      kServerMs);

  // The mouse resting on the symbol with Ctrl held shows the same; without Ctrl nothing.
  QToolTip::hideText();
  QTRY_VERIFY(!QToolTip::isVisible());
  QsciScintilla* control = editor->SynEditor();
  const long total = control->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 3) + 12;
  const QPoint at(int(control->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, total)),
                  int(control->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, total)) + 2);
  const auto rest = [&](Qt::KeyboardModifiers modifiers) {
    QMouseEvent move(QEvent::MouseMove, at, control->viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, modifiers);
    QApplication::sendEvent(control->viewport(), &move);
  };
  rest(Qt::NoModifier);
  QVERIFY(!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 1500));
  rest(Qt::ControlModifier);
  QTRY_VERIFY_WITH_TIMEOUT(QToolTip::text().contains(QStringLiteral("Puts `count` of `name`")),
                           kServerMs);
}

void TestCodeIntelligence::undefinedFunctionIsAProblemUntilTheDocumentCloses() {
  Tfeditor* editor = OpenInProject(QStringLiteral("shop.php"));
  QVERIFY(editor);
  editor->SynEditor()->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  QTest::keyClicks(editor->SynEditor(), "noSuchFunction(1);");
  QTest::keyClick(editor->SynEditor(), Qt::Key_Return);
  const QString path = editor->FileName();
  TProblemSet* problems = window_->Problems();
  const auto fromServer = [&] {
    QList<TProblem> found;
    for (const TProblem& problem : problems->ProblemsOf(path)) {
      if (problem.source == QLatin1String("intelephense")) found << problem;
    }
    return found;
  };
  QTRY_VERIFY_WITH_TIMEOUT(!fromServer().isEmpty(), kServerMs);
  const TProblem problem = fromServer().first();
  QCOMPARE(problem.line, 4);
  QCOMPARE(problem.column, 1);
  QVERIFY2(problem.message.contains(QStringLiteral("noSuchFunction")), qPrintable(problem.message));
  QCOMPARE(problem.severity, TProblem::TSeverity::Error);
  // The editor marks it: a squiggle under the call.
  QsciScintilla* control = editor->SynEditor();
  const int squiggle = TProblemMarks::Of(editor)->IndicatorOf(TProblem::TSeverity::Error);
  const long callStart = control->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 3);
  QTRY_VERIFY(control->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, squiggle, callStart));
  // Closed, the document has no problems from the server.
  editor->SetModified(false);
  QVERIFY(window_->FileManager()->CloseActive());
  QVERIFY(fromServer().isEmpty());
}

void TestCodeIntelligence::anotherFolderWithoutAProjectGetsItsOwnServer() {
  QTemporaryDir other;
  write(other.filePath(QStringLiteral("tool.php")), "<?php\necho 1;\n");
  TCodeIntelligence* intelligence = window_->CodeIntelligence();
  QVERIFY(window_->OpenEditableFile(folder_->filePath(QStringLiteral("shop.php"))));
  Tfeditor* shop = window_->FileManager()->ActiveEditor();
  QTRY_VERIFY_WITH_TIMEOUT(intelligence->Client(), kServerMs);
  const QPointer<TLspClient> first = intelligence->Client();
  QCOMPARE(first->WorkspaceFolder(), QDir::cleanPath(folder_->path()));
  // A document of the same folder keeps the server.
  QVERIFY(window_->OpenEditableFile(folder_->filePath(QStringLiteral("Cart.php"))));
  QCOMPARE(intelligence->Client(), first.data());
  QVERIFY(window_->OpenEditableFile(other.filePath(QStringLiteral("tool.php"))));
  Tfeditor* tool = window_->FileManager()->ActiveEditor();
  QTRY_VERIFY_WITH_TIMEOUT(intelligence->Client(), kServerMs);
  QCOMPARE(intelligence->Client()->WorkspaceFolder(), QDir::cleanPath(other.path()));
  QTRY_VERIFY(!first);  // the old server went
  // Every open document is known to the new one.
  QVERIFY(intelligence->IsSynced(shop));
  QVERIFY(intelligence->IsSynced(tool));
}

void TestCodeIntelligence::aRenamedDocumentIsKnownByItsNewName() {
  Tfeditor* editor = OpenInProject(QStringLiteral("shop.php"));
  QVERIFY(editor);
  TLspClient* client = window_->CodeIntelligence()->Client();
  const QString oldPath = folder_->filePath(QStringLiteral("shop.php"));
  const QString newPath = folder_->filePath(QStringLiteral("store.php"));
  QVERIFY(client->IsOpen(oldPath));
  QVERIFY(QFile::rename(oldPath, newPath));
  window_->FileManager()->RenameDocument(oldPath, newPath);
  QVERIFY(!client->IsOpen(oldPath));
  QVERIFY(client->IsOpen(newPath));
  QVERIFY(window_->CodeIntelligence()->IsSynced(editor));
  // Completion goes on under the new name.
  CompleteUntilListed(editor, QStringLiteral("$cart->"), QStringLiteral("total"));
}

void TestCodeIntelligence::aServerThatCannotStartIsToldOnce() {
  appSettings.languageServer = folder_->filePath(QStringLiteral("no-such-server"));
  write(folder_->filePath(QStringLiteral("other.php")), "<?php\necho strlen('x');\n");
  QVERIFY(window_->OpenEditableFile(folder_->filePath(QStringLiteral("shop.php"))));
  QPlainTextEdit* messages = window_->controls().mmmsg;
  QTRY_VERIFY_WITH_TIMEOUT(messages->toPlainText().contains(QStringLiteral("no-such-server")),
                           kServerMs);
  // Another document of the same folder tries no other start.
  QSignalSpy restarted(window_->CodeIntelligence(), &TCodeIntelligence::clientChanged);
  QVERIFY(window_->OpenEditableFile(folder_->filePath(QStringLiteral("other.php"))));
  QCOMPARE(restarted.count(), 0);
  QCOMPARE(messages->toPlainText().count(QStringLiteral("no-such-server")), 1);
  QVERIFY(!window_->CodeIntelligence()->Client());
  // The editor works as without code intelligence.
  Tfeditor* editor = window_->FileManager()->ActiveEditor();
  window_->ScheduleActionUpdate();
  QTRY_VERIFY(!window_->action("actCompleteCode")->isEnabled());
  editor->SynEditor()->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  QTest::keyClicks(editor->SynEditor(), "strlen(");
  QVERIFY(editor->Text().endsWith(QStringLiteral("strlen(")));
}

// However the options were changed (Options, Settings or the dialog a run opens first), the
// next change of the documents starts the command they now name.
void TestCodeIntelligence::anotherServerCommandTakesOverAtTheNextChange() {
  write(folder_->filePath(QStringLiteral("other.php")), "<?php\necho 1;\n");
  QVERIFY(window_->OpenEditableFile(folder_->filePath(QStringLiteral("shop.php"))));
  TCodeIntelligence* intelligence = window_->CodeIntelligence();
  QTRY_VERIFY_WITH_TIMEOUT(intelligence->Client(), kServerMs);
  const QPointer<TLspClient> first = intelligence->Client();
  appSettings.languageServer = folder_->filePath(QStringLiteral("no-such-server"));
  QVERIFY(window_->OpenEditableFile(folder_->filePath(QStringLiteral("other.php"))));
  QTRY_VERIFY(!first);
  QTRY_VERIFY_WITH_TIMEOUT(
      window_->controls().mmmsg->toPlainText().contains(QStringLiteral("no-such-server")),
      kServerMs);
}

void TestCodeIntelligence::withoutAServerOneMessageSaysHowToGetOne() {
  QTabWidget tabs;
  QWidget owner;
  TFileManager files(&tabs, nullptr, &owner);
  TProblemSet problems;
  TCodeIntelligence intelligence(
      &files, &problems, [] { return QStringList(); }, [] { return QString(); }, nullptr);
  QSignalSpy messages(&intelligence, &TCodeIntelligence::message);
  write(folder_->filePath(QStringLiteral("other.php")), "<?php\n");
  QVERIFY(files.OpenFile(folder_->filePath(QStringLiteral("shop.php"))));
  QVERIFY(files.OpenFile(folder_->filePath(QStringLiteral("other.php"))));
  QCOMPARE(messages.count(), 1);
  QVERIFY(messages.first().first().toString().contains(QStringLiteral("intelephense")));
  QVERIFY(!intelligence.Client());
  QVERIFY(!intelligence.IsSynced(files.ActiveEditor()));
}

QTEST_MAIN(TestCodeIntelligence)
#include "tst_code_intelligence.moc"
