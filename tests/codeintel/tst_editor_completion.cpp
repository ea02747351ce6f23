#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "codeintel/code_intelligence.h"
#include "codeintel/editor_completion.h"
#include "codeintel/problem_set.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "lsp/lsp_client.h"

namespace {

constexpr int kServerMs = 30000;

}  // namespace

// How typing goes on in a completion list: a complete list narrows in the editor without asking
// the server again, an incomplete one is asked for at each character. The server is the
// scripted stand-in of the client's tests (the real one cannot be made to call its list
// incomplete on purpose), which records what it is asked.
class TestEditorCompletion : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void typingNarrowsTheListOrAsksAgain_data();
  void typingNarrowsTheListOrAsksAgain();

 private:
  // How many completion requests the server has had.
  int Requests() const;

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<QWidget> window_;
  QTabWidget* tabs_ = nullptr;
  QString record_;
};

void TestEditorCompletion::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  QVERIFY(folder_->isValid());
  record_ = folder_->filePath(QStringLiteral("record.jsonl"));
  QFile file(folder_->filePath(QStringLiteral("a.php")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("<?php\n");
  window_ = std::make_unique<QWidget>();
  tabs_ = new QTabWidget;
  (new QVBoxLayout(window_.get()))->addWidget(tabs_);
  window_->resize(600, 400);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestEditorCompletion::cleanup() {
  window_.reset();
  folder_.reset();
}

int TestEditorCompletion::Requests() const {
  QFile file(record_);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return int(file.readAll().count("\"method\":\"textDocument/completion\""));
}

void TestEditorCompletion::typingNarrowsTheListOrAsksAgain_data() {
  QTest::addColumn<QString>("list");
  QTest::addColumn<int>("requests");  // after "$", "a", "p" and Ctrl+Space
  QTest::newRow("complete") << QStringLiteral("--words") << 2;
  QTest::newRow("incomplete") << QStringLiteral("--incomplete") << 4;
}

void TestEditorCompletion::typingNarrowsTheListOrAsksAgain() {
  QFETCH(QString, list);
  QFETCH(int, requests);
  TFileManager files(tabs_, nullptr, window_.get());
  TProblemSet problems;
  TCodeIntelligence intelligence(
      &files, &problems,
      [&] {
        return QStringList{QStringLiteral(SCRIPTED_LSP_SERVER), "--record", record_, list};
      },
      [] { return QString(); }, nullptr);
  QVERIFY(files.OpenFile(folder_->filePath(QStringLiteral("a.php"))));
  Tfeditor* editor = files.ActiveEditor();
  QTRY_VERIFY_WITH_TIMEOUT(intelligence.Client() && intelligence.IsSynced(editor), kServerMs);
  QsciScintilla* control = editor->SynEditor();
  control->setFocus();
  control->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  TEditorCompletion* completion = TEditorCompletion::Of(editor);

  QTest::keyClick(control, '$');  // a trigger character
  QTRY_COMPARE_WITH_TIMEOUT(completion->ShownItems().size(), 3, kServerMs);
  QTest::keyClicks(control, "ap");
  QVERIFY(control->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
  // Only what starts with the word typed is listed: the server leaves that to the client.
  QTRY_COMPARE_WITH_TIMEOUT(completion->ShownItems().size(), 2, kServerMs);
  // Ctrl+Space asks in any case: once the server has that question, it has all before it.
  intelligence.Complete(editor);
  QTRY_COMPARE_WITH_TIMEOUT(Requests(), requests, kServerMs);

  // Deleting what was typed widens the list again.
  QTest::keyClick(control, Qt::Key_Backspace);
  QTest::keyClick(control, Qt::Key_Backspace);
  QTRY_COMPARE_WITH_TIMEOUT(completion->ShownItems().size(), 3, kServerMs);
  QTest::keyClicks(control, "ap");
  QTRY_COMPARE_WITH_TIMEOUT(completion->ShownItems().size(), 2, kServerMs);

  // Choosing puts the item in place of the word typed.
  QTRY_VERIFY_WITH_TIMEOUT(control->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE), kServerMs);
  QTest::keyClick(control, Qt::Key_Return);
  QCOMPARE(editor->LineText(2), QStringLiteral("$apple"));
}

QTEST_MAIN(TestEditorCompletion)
#include "tst_editor_completion.moc"
