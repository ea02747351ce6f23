// The Content-Length framing: whole messages out of bytes cut anywhere, and a broken stream
// for headers that cannot be trusted.
#include <QtTest>

#include "lsp/lsp_framer.h"

namespace {

// The stream cut into pieces of `size` bytes (0: one piece), fed piece by piece; the bodies
// taken after each piece.
QList<QByteArray> FeedInPieces(TLspFramer& framer, const QByteArray& stream, int size) {
  QList<QByteArray> bodies;
  const qsizetype step = size > 0 ? size : std::max<qsizetype>(1, stream.size());
  for (qsizetype at = 0; at < stream.size(); at += step) {
    // mid cuts the last piece short when fewer bytes are left than the step.
    framer.Feed(stream.mid(at, step));
    // One piece can complete several messages or none, so Next is asked until it has no more.
    QByteArray body;
    while (framer.Next(body)) bodies.append(body);
  }
  return bodies;
}

}  // namespace

// The tests drive the framer by hand, without a process: Feed gives it bytes, Next takes out
// finished bodies, and Broken and Error tell of a stream given up.
class TstLspFramer : public QObject {
  Q_OBJECT

 private slots:
  void splitsAndJoins_data();
  void splitsAndJoins();
  void breaksOnBadHeaders_data();
  void breaksOnBadHeaders();
  void waitsForTheRestOfABody();
  void framesWhatItReads();
};

void TstLspFramer::splitsAndJoins_data() {
  QTest::addColumn<QByteArray>("stream");
  QTest::addColumn<int>("pieceSize");
  QTest::addColumn<QList<QByteArray>>("bodies");

  const QByteArray one = "Content-Length: 7\r\n\r\n{\"a\":1}";
  const QByteArray two = "Content-Length: 2\r\n\r\n[]";
  const QList<QByteArray> oneBody{"{\"a\":1}"};
  const QList<QByteArray> bothBodies{"{\"a\":1}", "[]"};
  QTest::newRow("whole") << one << 0 << oneBody;
  QTest::newRow("one byte at a time") << one << 1 << oneBody;
  // "Content-Length: 7" is 17 bytes, so a cut after 19 falls between the two line ends that close
  // the header.
  QTest::newRow("header cut inside its terminator") << one << 19 << oneBody;
  // The cut comes right after the 7. Until the line ends another digit could follow, so the length
  // must not be used yet.
  QTest::newRow("header cut inside the number") << one << 17 << oneBody;
  QTest::newRow("two in one read") << one + two << 0 << bothBodies;
  // The first message is 28 bytes long. The sixth piece, bytes 25 to 29, thus holds the last three
  // of its body and the first two of the next header.
  QTest::newRow("two, cut across both") << one + two << 5 << bothBodies;
  QTest::newRow("two, a byte at a time") << one + two << 1 << bothBodies;
  QTest::newRow("Content-Type ignored")
      << QByteArray(
             "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n"
             "Content-Length: 2\r\n\r\n[]")
      << 3 << QList<QByteArray>{"[]"};
  QTest::newRow("name in any case, no space")
      << QByteArray("content-length:2\r\n\r\n[]") << 0 << QList<QByteArray>{"[]"};
  // An empty body is still a message: it must be handed out, and the one after it found.
  QTest::newRow("empty body") << QByteArray("Content-Length: 0\r\n\r\n") + two << 0
                              << QList<QByteArray>{"", "[]"};
  // One quote, then 2, 3 and 4 bytes, and one quote make the 11. Counted as 5 characters, the body
  // would be cut short.
  const QByteArray utf8 = "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"";  // é € 😀, 11 bytes
  QTest::newRow("length in bytes, not characters")
      << "Content-Length: 11\r\n\r\n" + utf8 << 1 << QList<QByteArray>{utf8};
}

void TstLspFramer::splitsAndJoins() {
  QFETCH(QByteArray, stream);
  QFETCH(int, pieceSize);
  QFETCH(QList<QByteArray>, bodies);
  TLspFramer framer;
  QCOMPARE(FeedInPieces(framer, stream, pieceSize), bodies);
  QVERIFY2(!framer.Broken(), qPrintable(framer.Error()));
}

void TstLspFramer::breaksOnBadHeaders_data() {
  QTest::addColumn<QByteArray>("stream");
  QTest::addColumn<QString>("error");
  QTest::newRow("no length") << QByteArray("Content-Type: x\r\n\r\n{}") << "without Content-Length";
  QTest::newRow("length not a number")
      << QByteArray("Content-Length: twelve\r\n\r\n{}") << "invalid Content-Length";
  QTest::newRow("negative length")
      << QByteArray("Content-Length: -5\r\n\r\n{}") << "invalid Content-Length";
  QTest::newRow("line without a colon") << QByteArray("Content-Length 2\r\n\r\n[]") << "malformed";
  // No body follows, because the length in the header must be enough to refuse it.
  QTest::newRow("body over the limit")
      << "Content-Length: " + QByteArray::number(TLspFramer::kMaxBody + 1) + "\r\n\r\n"
      << "more than the limit";
  // Without a limit, a header that has no end would be collected forever.
  QTest::newRow("header that never ends")
      << QByteArray(TLspFramer::kMaxHeader + 1, 'x') << "longer than";
}

void TstLspFramer::breaksOnBadHeaders() {
  QFETCH(QByteArray, stream);
  QFETCH(QString, error);
  // The outcome must not depend on whether the bad header comes at once or byte by byte.
  for (int pieceSize : {0, 1}) {
    TLspFramer framer;
    // A good message before the bad one still comes out.
    const QList<QByteArray> bodies =
        FeedInPieces(framer, "Content-Length: 2\r\n\r\n{}" + stream, pieceSize);
    QCOMPARE(bodies, QList<QByteArray>{"{}"});
    QVERIFY(framer.Broken());
    QVERIFY2(framer.Error().contains(error), qPrintable(framer.Error()));
    // Broken for good: what follows is not read.
    framer.Feed("Content-Length: 2\r\n\r\n[]");
    QByteArray body;
    QVERIFY(!framer.Next(body));
    // Reset is the way out of the broken state, so a framer can be used again for a new stream.
    framer.Reset();
    QVERIFY(!framer.Broken());
  }
}

void TstLspFramer::waitsForTheRestOfABody() {
  TLspFramer framer;
  framer.Feed("Content-Length: 10\r\n\r\n12345");
  QByteArray body;
  // Five of ten bytes are there: no message yet, but no error either.
  QVERIFY(!framer.Next(body));
  QVERIFY(!framer.Broken());
  // Completes the body and begins the next header; the body must stop at its tenth byte and leave
  // the rest in the framer.
  framer.Feed("67890Content-Len");
  QVERIFY(framer.Next(body));
  QCOMPARE(body, QByteArray("1234567890"));
  QVERIFY(!framer.Next(body));
}

// Frame and Next must agree on the length. The 😀 takes four bytes, so a length counted in
// characters would be noticed, and the second message shows that the first ended in the right
// place.
void TstLspFramer::framesWhatItReads() {
  const QByteArray body = "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":\"\xf0\x9f\x98\x80\"}";
  TLspFramer framer;
  QCOMPARE(FeedInPieces(framer, TLspFramer::Frame(body) + TLspFramer::Frame("[]"), 1),
           (QList<QByteArray>{body, "[]"}));
}

QTEST_GUILESS_MAIN(TstLspFramer)
#include "tst_lsp_framer.moc"
