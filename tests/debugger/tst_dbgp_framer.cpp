/*
 * Checks both directions of the debugger protocol as raw bytes: cutting a received stream into
 * packets, and the text of the commands to send. The stream tests build packets with frame(), feed
 * them to a TDbgpFramer in pieces and call TakePacket until it stops returning Packet; the framer
 * carries unfinished bytes from one Append to the next. The command tests compare what the builder
 * functions return with the expected bytes and use no framer.
 */
#include <QtTest>

#include "debugger/dbgp_commands.h"
#include "debugger/dbgp_framer.h"

namespace {

// The wire form is the XML's size in bytes as decimal digits, a NUL, the XML and a closing NUL.
// The NULs are added as chars; a "\0" string literal would append nothing.
QByteArray frame(const QByteArray& xml) {
  return QByteArray::number(xml.size()) + '\0' + xml + '\0';
}

// Feeds `stream` in chunks of `chunk` bytes and collects every packet.
QList<QByteArray> packetsOf(const QByteArray& stream, qsizetype chunk) {
  TDbgpFramer framer;
  QList<QByteArray> packets;
  // The chunk size must be above zero, or the loop would not advance. mid() shortens the last
  // chunk to what is left.
  for (qsizetype at = 0; at < stream.size(); at += chunk) {
    framer.Append(stream.mid(at, chunk));
    // One chunk can complete several packets, so they are drained before the next Append. NeedMore
    // and Overflow both end the inner loop.
    QByteArray xml;
    while (framer.TakePacket(xml) == TDbgpFramer::TResult::Packet) packets << xml;
  }
  return packets;
}

}  // namespace

class TestDbgpFramer : public QObject {
  Q_OBJECT

 private slots:
  void packetsSurviveAnySplit_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<QByteArray>>("packets");
    const QByteArray a = "<response command=\"run\"/>";
    const QByteArray b = "<init fileuri=\"file:///a%20b.php\">Grüße</init>";
    const QByteArray big(300000, 'x');
    QTest::newRow("one") << frame(a) << QList<QByteArray>{a};
    QTest::newRow("three coalesced")
        << frame(a) + frame(b) + frame(a) << QList<QByteArray>{a, b, a};
    // The length field says 3, yet the whole XML must come out: the closing NUL ends a packet, not
    // the announced length.
    QTest::newRow("wrong length field") << QByteArray("3\0", 2) + a + '\0' << QList<QByteArray>{a};
    QTest::newRow("empty length field") << QByteArray("\0", 1) + a + '\0' << QList<QByteArray>{a};
    // The stream begins with "0" and two NULs. An empty packet still counts as a Packet, not as
    // NeedMore, and must not swallow the one behind it.
    QTest::newRow("empty xml") << frame(QByteArray()) + frame(a)
                               << QList<QByteArray>{QByteArray(), a};
    QTest::newRow("large") << frame(b) + frame(big) << QList<QByteArray>{b, big};
  }
  void packetsSurviveAnySplit() {
    QFETCH(QByteArray, stream);
    QFETCH(QList<QByteArray>, packets);
    // The small chunks split the stream inside the length field, at the NULs and inside the XML;
    // the last size delivers it in one piece.
    for (const qsizetype chunk :
         {qsizetype(1), qsizetype(2), qsizetype(7), qsizetype(4096), stream.size()}) {
      QCOMPARE(packetsOf(stream, chunk), packets);
    }
  }

  void incompletePacketWaits() {
    TDbgpFramer framer;
    QByteArray xml;
    framer.Append(QByteArray("5\0<a/", 5));
    QCOMPARE(framer.TakePacket(xml), TDbgpFramer::TResult::NeedMore);
    framer.Append(
        QByteArray(">\0"
                   "9\0<b",
                   6));
    QCOMPARE(framer.TakePacket(xml), TDbgpFramer::TResult::Packet);
    QCOMPARE(xml, QByteArray("<a/>"));
    QCOMPARE(framer.TakePacket(xml), TDbgpFramer::TResult::NeedMore);
    // What is left is the start of the second packet: the digit 9, its NUL and the two bytes "<b".
    QCOMPARE(framer.Buffered(), 4);
  }

  // The search for a packet's end resumes where the last read left off; after a packet it must
  // start over, or a short packet behind a long one has its end skipped and joins the next.
  void shortPacketsAfterALongSplitOneStayApart() {
    const QByteArray longXml(2000, 'L');
    const QByteArray shortXml = "<response command=\"run\"/>";
    const QByteArray nextXml(1500, 'N');
    const QByteArray longPacket = frame(longXml);
    TDbgpFramer framer;
    QByteArray xml;
    // These 1000 bytes hold the length field and its NUL but not the closing NUL. The short
    // packet's end later lies at offset 28 of the remaining buffer, well before the point where
    // this search stopped.
    framer.Append(longPacket.left(1000));
    QCOMPARE(framer.TakePacket(xml), TDbgpFramer::TResult::NeedMore);
    framer.Append(longPacket.mid(1000) + frame(shortXml) + frame(nextXml));
    QList<QByteArray> packets;
    while (framer.TakePacket(xml) == TDbgpFramer::TResult::Packet) packets << xml;
    QCOMPARE(packets, (QList<QByteArray>{longXml, shortXml, nextXml}));
    QCOMPARE(framer.Buffered(), 0);
  }

  void oversizedPacketIsDropped() {
    TDbgpFramer framer(1000);
    QByteArray xml;
    // 900 bytes of XML are under the limit of 1000, so the framer waits although 5000 are
    // announced. The next 200 make 1100 and trigger the overflow, which empties the buffer.
    framer.Append(QByteArray("5000\0", 5) + QByteArray(900, 'x'));
    QCOMPARE(framer.TakePacket(xml), TDbgpFramer::TResult::NeedMore);
    framer.Append(QByteArray(200, 'x'));
    QCOMPARE(framer.TakePacket(xml), TDbgpFramer::TResult::Overflow);
    QCOMPARE(framer.Buffered(), 0);
    // Arriving whole in one read does not make it acceptable.
    framer.Append(frame(QByteArray(1001, 'z')));
    QCOMPARE(framer.TakePacket(xml), TDbgpFramer::TResult::Overflow);
    // A packet just under the limit still passes.
    framer.Append(frame(QByteArray(1000, 'y')));
    // The limit is inclusive and counts the XML alone: with its length field and two NULs this
    // packet takes 1006 bytes.
    QCOMPARE(framer.TakePacket(xml), TDbgpFramer::TResult::Packet);
    QCOMPARE(xml.size(), 1000);
  }

  void commandTexts_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("feature_set") << FeatureSetCommand(1, "multiple_sessions", "1")
                                 << QByteArray("feature_set -i 1 -n multiple_sessions -v 1");
    QTest::newRow("feature_get names first") << FeatureGetCommand(2, "supports_async")
                                             << QByteArray("feature_get -n supports_async -i 2");
    QTest::newRow("breakpoint_set")
        << BreakpointSetCommand(3, "/srv/a.php", 12)
        << QByteArray("breakpoint_set -i 3 -t line -f file:///srv/a.php -n 12");
    QTest::newRow("space and percent")
        << BreakpointSetCommand(4, "/srv/my site/100%.php", 5)
        << QByteArray("breakpoint_set -i 4 -t line -f file:///srv/my%20site/100%25.php -n 5");
    // The byte 0x1F is encoded as %1F, which begins like the %1 marker of QString::arg. Filling in
    // the line number must not touch it.
    QTest::newRow("encoded bytes are not placeholders")
        << BreakpointSetCommand(4, "/srv/a\x1F.php", 5)
        << QByteArray("breakpoint_set -i 4 -t line -f file:///srv/a%1F.php -n 5");
    QTest::newRow("temporary") << BreakpointSetCommand(5, "/a.php", 7, true)
                               << QByteArray(
                                      "breakpoint_set -i 5 -t line -f file:///a.php -n 7 -r 1");
    QTest::newRow("breakpoint_remove")
        << BreakpointRemoveCommand(6, "170001") << QByteArray("breakpoint_remove -i 6 -d 170001");
    QTest::newRow("property_get page") << PropertyGetCommand(9, "$arr", 1)
                                       << QByteArray("property_get -i 9 -d 0 -n \"$arr\" -p 1");
    // Inside the quoted name each quote and each backslash gets a backslash in front, and a
    // literal %1 in the key stays as it is.
    QTest::newRow("property_get quoted key")
        << PropertyGetCommand(10, "$a[\"x \\\" %1\"]", 0)
        << QByteArray("property_get -i 10 -d 0 -n \"$a[\\\"x \\\\\\\" %1\\\"]\" -p 0");
    QTest::newRow("property_get of a frame and context")
        << PropertyGetCommand(11, "$_GET['q']", 0, 2, 1)
        << QByteArray("property_get -i 11 -d 2 -c 1 -n \"$_GET['q']\" -p 0");
    // A context of 0 is written as -c 0, while the -1 in the property_set row below leaves the
    // option out.
    QTest::newRow("property_value") << PropertyValueCommand(12, "$s", 1, 0)
                                    << QByteArray("property_value -i 12 -m 0 -d 1 -c 0 -n \"$s\"");
    // The text "40 + 2" travels as base64, not its result 42.
    QTest::newRow("property_set evaluates the value")
        << PropertySetCommand(13, "$a", 0, -1, "40 + 2")
        << QByteArray("property_set -i 13 -d 0 -n \"$a\" -- NDAgKyAy");
    // The five bytes are a quote, two for é, a NUL and a quote. The explicit size keeps the NUL
    // from ending the string early.
    QTest::newRow("eval of any bytes")
        << EvalCommand(14, QString::fromUtf8("\"é\0\"", 5)) << QByteArray("eval -i 14 -- IsOpACI=");
    QTest::newRow("context_get") << ContextGetCommand(15, 2, 1)
                                 << QByteArray("context_get -i 15 -d 1 -c 2");
    QTest::newRow("stdout") << StdoutCommand(16, 1) << QByteArray("stdout -i 16 -c 1");
    QTest::newRow("run") << PlainCommand("run", 7) << QByteArray("run -i 7");
    QTest::newRow("source of a path with a space and UTF-8")
        << SourceCommand(17, QString::fromUtf8("/srv/my site/Grüße.php"))
        << QByteArray("source -i 17 -f file:///srv/my%20site/Gr%C3%BC%C3%9Fe.php");
  }
  void commandTexts() {
    QFETCH(QByteArray, command);
    QTEST(command, "text");
  }

  void longCommandIsWhole() {
    const QString path =
        QStringLiteral("/srv/") + QString(3000, QLatin1Char('d')) + QStringLiteral("/a.php");
    const QByteArray command = BreakpointSetCommand(9, path, 1);
    QVERIFY(command.size() > 3000);
    QVERIFY(command.endsWith("/a.php -n 1"));
  }
};

// No widgets are used, so the test runs without a display.
QTEST_GUILESS_MAIN(TestDbgpFramer)
#include "tst_dbgp_framer.moc"
