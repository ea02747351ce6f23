#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "editor/document_file.h"
#include "editor/lent_text.h"
#include "editor/save_queue.h"
#include "editor/windows1252.h"
#include "support/file_bytes.h"

// Saving on a worker thread: text lent without a copy and kept when its owner changes it, the
// writer's two steps, and the queue that runs saves in order and asks before it keeps a save that
// lost characters. Real files in a temporary folder, a real worker thread.
class TestSaveQueue : public QObject {
  Q_OBJECT

 private slots:
  void init();

  void lentTextKeepsItsMomentWhileAReaderRuns();
  void ansiFromUtf8IsTheStringWay_data();
  void ansiFromUtf8IsTheStringWay();
  void savesLandInOrder();
  void failedSaveTellsWhy();
  void lossySaveAsksBeforeItKeeps_data();
  void lossySaveAsksBeforeItKeeps();
  void resultsComeThroughTheEventLoop();

 private:
  QString path(const QString& name) const { return dir_->filePath(name); }
  // A request to save `text` (lent from `owner`, which must outlive it) as UTF-8 to `name`;
  // `outcomes` collects how it ended.
  TSaveQueue::TRequest request(const QString& name, const QByteArray& owner,
                               QList<TSaveOutcome>* outcomes, QStringList* errors = nullptr);

  std::unique_ptr<QTemporaryDir> dir_;
};

void TestSaveQueue::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
}

TSaveQueue::TRequest TestSaveQueue::request(const QString& name, const QByteArray& owner,
                                            QList<TSaveOutcome>* outcomes, QStringList* errors) {
  TSaveQueue::TRequest request;
  request.path = path(name);
  request.format = TDocumentFormat();  // UTF-8 without mark
  request.text = std::make_shared<TLentText>(owner);
  request.finished = [outcomes, errors](TSaveOutcome outcome, const QString& error) {
    *outcomes << outcome;
    if (errors) *errors << error;
  };
  return request;
}

void TestSaveQueue::lentTextKeepsItsMomentWhileAReaderRuns() {
  // The owner changes its bytes while a reader on another thread is half way: the reader must
  // see the bytes of the moment they were lent, to the end.
  QByteArray owner(4 << 20, Qt::Uninitialized);
  for (qsizetype i = 0; i < owner.size(); ++i) owner[i] = char('a' + i % 26);
  const QByteArray original = owner;
  TLentText lent(owner);
  QByteArray read;
  std::atomic<qsizetype> progress = 0;
  std::thread reader([&] {
    while (!lent.AtEnd()) {
      progress += lent.Take(4096, [&](QByteArrayView piece) {
        read += piece;
        return piece.size();
      });
    }
  });
  while (progress < owner.size() / 4) std::this_thread::yield();
  lent.Keep();
  std::memset(owner.data(), 'x', size_t(owner.size()));
  reader.join();
  QCOMPARE(read.size(), original.size());
  QVERIFY(read == original);
  // Once kept, keeping again copies nothing more and changes nothing.
  lent.Keep();
  QVERIFY(lent.AtEnd());
}

void TestSaveQueue::ansiFromUtf8IsTheStringWay_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("ASCII longer than a word") << "<?php echo 'abcdefghijklmnop';";
  QTest::newRow("Latin-1 letters") << "Grüße, café";
  QTest::newRow("the row 0x80-0x9F") << QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
  QTest::newRow("C1 controls with and without a byte")
      << QString(QChar(0x81)) + QChar(0x80) + QChar(0x9D) + QChar(0x9E);
  QTest::newRow("not in Windows-1252") << "ā Ω 日本";
  QTest::newRow("outside the basic plane, one '?' each") << QString::fromUtf8("a😀b😀");
  QTest::newRow("U+FEFF first is a character") << QString(QChar(0xFEFF)) + "x";
  QTest::newRow("NUL") << QString::fromLatin1("a\0b", 3);
}

void TestSaveQueue::ansiFromUtf8IsTheStringWay() {
  QFETCH(QString, text);
  const QByteArray utf8 = text.toUtf8();
  bool lossy = false;
  const QByteArray expected = EncodeWindows1252(text, &lossy);
  QByteArray out(utf8.size(), Qt::Uninitialized);
  const TWindows1252Piece piece = EncodeUtf8AsWindows1252(utf8, out.data());
  QVERIFY(!piece.invalid);
  QCOMPARE(out.first(piece.written), expected);
  QCOMPARE(piece.lossy, lossy);
  // Bytes that are no UTF-8 are not guessed at.
  for (const QByteArray& bad : {QByteArray("a\xC3"), QByteArray("\xED\xA0\x80"),
                                QByteArray("\xC0\xAF"), QByteArray("\xFF")}) {
    QByteArray room(bad.size(), Qt::Uninitialized);
    QVERIFY2(EncodeUtf8AsWindows1252(bad, room.data()).invalid, bad.toHex().constData());
  }
}

void TestSaveQueue::savesLandInOrder() {
  // The first saves are large, so the later ones are asked for while they run and wait together.
  const QByteArray first(8 << 20, 'a');
  const QByteArray second(8 << 20, 'b');
  const QByteArray third("third");
  QList<TSaveOutcome> outcomes;
  TSaveQueue queue;
  queue.Add(request(QStringLiteral("doc.php"), first, &outcomes));
  queue.Add(request(QStringLiteral("doc.php"), second, &outcomes));
  queue.Add(request(QStringLiteral("doc.php"), third, &outcomes));
  QVERIFY(queue.IsBusy());
  QVERIFY(queue.WaitForAll());
  QVERIFY(!queue.IsBusy());
  QCOMPARE(outcomes, QList<TSaveOutcome>(3, TSaveOutcome::Saved));
  QCOMPARE(ReadBytes(path(QStringLiteral("doc.php"))), third);
}

void TestSaveQueue::failedSaveTellsWhy() {
  // A folder where the file was: the temporary file is written, putting it in place fails.
  QVERIFY(QDir().mkpath(path(QStringLiteral("doc.php"))));
  QList<TSaveOutcome> outcomes;
  QStringList errors;
  TSaveQueue queue;
  queue.Add(request(QStringLiteral("doc.php"), "text", &outcomes, &errors));
  QVERIFY(queue.WaitForAll());
  QCOMPARE(outcomes, QList<TSaveOutcome>{TSaveOutcome::Failed});
  QVERIFY2(errors.first().startsWith(QStringLiteral("Cannot write ") + path("doc.php")),
           qPrintable(errors.first()));
  QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestSaveQueue::lossySaveAsksBeforeItKeeps_data() {
  QTest::addColumn<bool>("allowed");
  QTest::newRow("allowed") << true;
  QTest::newRow("declined") << false;
}

void TestSaveQueue::lossySaveAsksBeforeItKeeps() {
  QFETCH(bool, allowed);
  const QString file = path(QStringLiteral("ansi.php"));
  QVERIFY(WriteBytes(file, "old"));
  const QByteArray text = QStringLiteral("café ā").toUtf8();
  const QByteArray later = "later";
  QList<TSaveOutcome> outcomes;
  int questions = 0;
  TSaveQueue queue;
  TSaveQueue::TRequest lossy = request(QStringLiteral("ansi.php"), text, &outcomes);
  lossy.format = TDocumentFormat();
  lossy.format.utf8NoBom = false;  // ANSI
  lossy.allowLoss = [&] {
    ++questions;
    // The save after this one has not landed meanwhile.
    [&] { QCOMPARE(ReadBytes(file), QByteArray("old")); }();
    return allowed;
  };
  queue.Add(std::move(lossy));
  TSaveQueue::TRequest next = request(QStringLiteral("next.php"), later, &outcomes);
  queue.Add(std::move(next));
  QVERIFY(queue.WaitForAll());
  QCOMPARE(questions, 1);
  const TSaveOutcome first = allowed ? TSaveOutcome::Saved : TSaveOutcome::Declined;
  QCOMPARE(outcomes, (QList<TSaveOutcome>{first, TSaveOutcome::Saved}));
  QCOMPARE(ReadBytes(file), allowed ? QByteArray("caf\xE9 ?") : QByteArray("old"));
  QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
           (QStringList{"ansi.php", "next.php"}));
}

void TestSaveQueue::resultsComeThroughTheEventLoop() {
  QList<TSaveOutcome> outcomes;
  TSaveQueue queue;
  queue.Add(request(QStringLiteral("doc.php"), "text", &outcomes));
  QTRY_VERIFY_WITH_TIMEOUT(!queue.IsBusy(), 30000);
  QCOMPARE(outcomes, QList<TSaveOutcome>{TSaveOutcome::Saved});
  QCOMPARE(ReadBytes(path(QStringLiteral("doc.php"))), QByteArray("text"));
  // Reported once: waiting afterwards reports nothing again.
  QVERIFY(queue.WaitForAll());
  QCOMPARE(outcomes.size(), 1);
}

QTEST_GUILESS_MAIN(TestSaveQueue)
#include "tst_save_queue.moc"
