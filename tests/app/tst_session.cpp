#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "base/session_file.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "editor/recovery_store.h"
#include "project/project_settings.h"
#include "settings/app_settings.h"
#include "support/file_bytes.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_messages.h"
#include "support/test_environment.h"

namespace {

// 300 lines, each with letters of two bytes in UTF-8 before the columns the tests use.
QByteArray LongFile() {
  QByteArray text("<?php\n");
  for (int i = 2; i <= 300; ++i)
    text += "echo '\xc3\xa4\xc3\xb6 line " + QByteArray::number(i) + "';\n";
  return text;
}

}  // namespace

// The last session in real main windows on real files: what one window had open when it closed
// comes back in the next, as far as it still exists and the option says so.
class TestSession : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void documentsCaretsAndProjectComeBack();
  void missingFileIsNamedInMessages();
  void optionOffRestoresNothing();
  void newDocumentsAreNotPartOfIt();
  void recoveredDocumentOpensOnce();
  void cancelledCloseKeepsNoSession();

 private:
  struct TPlaced {
    QString name;
    int line;
    int column;
    int firstVisibleLine;
  };
  QString path(const QString& name) const { return dir_->filePath(QStringLiteral("shop/") + name); }
  std::unique_ptr<Tfmain> newWindow() const;
  // A window with the project and a.php, b.php and c.php open at kPlaces, b.php active.
  std::unique_ptr<Tfmain> windowWithSession();
  // The open documents as "name line:column first", in tab order, the active one marked '>'.
  static QStringList places(const Tfmain& window);
  static QString messagesPane(const Tfmain& window) {
    return window.controls().mmmsg->toPlainText();
  }

  const QList<TPlaced> kPlaces{{"a.php", 120, 9, 100}, {"b.php", 7, 3, 1}, {"c.php", 300, 1, 250}};

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TScriptedMessages> messages_;
  std::unique_ptr<TScriptedFileDialogs> dialogs_;
};

void TestSession::init() {
  FreshConfigDir();
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  QVERIFY(QDir().mkpath(dir_->filePath(QStringLiteral("shop"))));
  for (const char* name : {"a.php", "b.php", "c.php"}) {
    QVERIFY(WriteBytes(path(QLatin1String(name)), LongFile()));
  }
  messages_ = std::make_unique<TScriptedMessages>();
  dialogs_ = std::make_unique<TScriptedFileDialogs>();
}

void TestSession::cleanup() {
  dialogs_.reset();
  messages_.reset();
  dir_.reset();
}

std::unique_ptr<Tfmain> TestSession::newWindow() const {
  auto window = std::make_unique<Tfmain>();
  window->resize(1000, 700);
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) qWarning("window not shown");
  return window;
}

std::unique_ptr<Tfmain> TestSession::windowWithSession() {
  auto window = newWindow();
  dialogs_->openAnswers << path(QStringLiteral("shop.prj"));
  window->action(QStringLiteral("actProjectOpen"))->trigger();
  for (const TPlaced& placed : kPlaces) {
    if (!window->OpenEditableFile(path(placed.name))) return window;
    QsciScintilla* editor = window->FileManager()->ActiveEditor()->SynEditor();
    editor->setCursorPosition(placed.line - 1, placed.column - 1);
    editor->setFirstVisibleLine(placed.firstVisibleLine - 1);
  }
  window->controls().pcmain->setCurrentIndex(1);
  return window;
}

QStringList TestSession::places(const Tfmain& window) {
  QStringList texts;
  const TOpenFileInfo* active = window.FileManager()->ActiveDocument();
  for (const TOpenFileInfo& document : window.FileManager()->Documents()) {
    int line = 0;
    int index = 0;
    document.Editor->SynEditor()->getCursorPosition(&line, &index);
    texts << QStringLiteral("%1%2 %3:%4 %5")
                 .arg(&document == active ? QStringLiteral(">") : QString(),
                      QFileInfo(document.FileName).fileName())
                 .arg(line + 1)
                 .arg(index + 1)
                 .arg(document.Editor->SynEditor()->firstVisibleLine() + 1);
  }
  return texts;
}

void TestSession::documentsCaretsAndProjectComeBack() {
  {
    auto window = windowWithSession();
    QVERIFY(window->CurrentProject());
    QCOMPARE(places(*window), (QStringList{"a.php 120:9 100", ">b.php 7:3 1", "c.php 300:1 250"}));
    QVERIFY(window->close());
  }
  auto window = newWindow();
  QVERIFY(window->FileManager()->Documents().isEmpty());
  window->RestoreSession();
  QCOMPARE(places(*window), (QStringList{"a.php 120:9 100", ">b.php 7:3 1", "c.php 300:1 250"}));
  QVERIFY(window->CurrentProject());
  QCOMPARE(window->CurrentProject()->FilePath(), path(QStringLiteral("shop.prj")));
  QCOMPARE(window->controls().tvproject->topLevelItem(0)->text(0), QStringLiteral("shop"));
  QCOMPARE(window->windowTitle(), QStringLiteral("b.php — shop — Talvenix for PHP"));
  QCOMPARE(messagesPane(*window), QString());
  QCOMPARE(messages_->shown, QStringList());
}

void TestSession::missingFileIsNamedInMessages() {
  windowWithSession()->close();
  QVERIFY(QFile::remove(path(QStringLiteral("c.php"))));
  QVERIFY(QFile::remove(path(QStringLiteral("a.php"))));
  auto window = newWindow();
  window->RestoreSession();
  QCOMPARE(places(*window), QStringList{">b.php 7:3 1"});
  // One line in the pane, no box.
  QCOMPARE(messagesPane(*window),
           QStringLiteral("Skipped from the last session (no longer there): %1, %2")
               .arg(path(QStringLiteral("a.php")), path(QStringLiteral("c.php"))));
  QCOMPARE(messages_->shown, QStringList());
}

void TestSession::optionOffRestoresNothing() {
  windowWithSession()->close();
  QVERIFY(WriteBytes(SettingsIniPath(), "[Session]\nrestore=0\n"));
  auto window = newWindow();
  QVERIFY(!appSettings.restoreSession);
  window->RestoreSession();
  QVERIFY(window->FileManager()->Documents().isEmpty());
  QVERIFY(!window->CurrentProject());
  // Kept all the same, for when the option is turned on again.
  QCOMPARE(ReadSessionFile(SessionFilePath()).documents.size(), 3);
}

void TestSession::newDocumentsAreNotPartOfIt() {
  {
    auto window = newWindow();
    QVERIFY(window->OpenEditableFile(path(QStringLiteral("a.php"))));
    window->action(QStringLiteral("actFileNew"))->trigger();
    QVERIFY(window->close());
  }
  const TSession session = ReadSessionFile(SessionFilePath());
  QCOMPARE(session.documents.size(), 1);
  QCOMPARE(session.documents.first().path, path(QStringLiteral("a.php")));
  // The active document was the new one, which is not kept.
  QCOMPARE(session.active, -1);
  QCOMPARE(session.project, QString());
}

void TestSession::recoveredDocumentOpensOnce() {
  {
    auto window = windowWithSession();
    window->controls().pcmain->setCurrentIndex(0);
    window->FileManager()->ActiveEditor()->ReplaceAllText(QStringLiteral("<?php // unsaved\n"));
    // Ended without anyone to ask: the copy is kept and the window goes without closing.
    QCOMPARE(window->FileManager()->WriteRecoveryCopies(), 1);
  }
  auto window = newWindow();
  messages_->answers << QMessageBox::Yes;
  window->OfferRecoveredDocuments();
  window->RestoreSession();
  QStringList texts;
  for (const TOpenFileInfo& document : window->FileManager()->Documents()) {
    texts << QFileInfo(document.FileName).fileName() +
                 (document.Editor->IsModified() ? QStringLiteral(" modified") : QString());
  }
  QCOMPARE(texts, (QStringList{"a.php modified", "b.php", "c.php"}));
  QCOMPARE(window->FileManager()->Documents().first().Editor->Text(),
           QStringLiteral("<?php // unsaved\n"));
  QCOMPARE(window->FileManager()->ActiveFileName(), path(QStringLiteral("a.php")));
  DiscardRecoveryCopies();
}

void TestSession::cancelledCloseKeepsNoSession() {
  auto window = windowWithSession();
  window->FileManager()->ActiveEditor()->ReplaceAllText(QStringLiteral("<?php // edited\n"));
  // a.php closes, then Cancel at the question about b.php keeps the window.
  messages_->answers << QMessageBox::Cancel;
  QVERIFY(!window->close());
  QCOMPARE(messages_->shown, QStringList{"Save changes to b.php?"});
  // What is left when the window goes is the session, not what was open at the cancelled close.
  window.reset();
  const TSession session = ReadSessionFile(SessionFilePath());
  QCOMPARE(session.documents.size(), 2);
  QCOMPARE(session.documents.first().path, path(QStringLiteral("b.php")));
  QCOMPARE(session.project, path(QStringLiteral("shop.prj")));
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"
