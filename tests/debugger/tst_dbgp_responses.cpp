/*
 * Tests that feed DBGp packets, some captured and loaded by DbgpFixture, some written inline, to
 * the response classes and compare the fields that come out. Bytes go into Packet, its root node
 * goes to a response constructor, and the test reads the response's plain fields and its tree of
 * TxProperty. Numbers and required attributes are checked while the response is constructed,
 * whereas a property's texts are decoded when first asked for, so some tests depend on when a text
 * is read. ParseResponse picks the class by command, Dump flattens a property tree into text, and
 * ParseError turns the thrown error into a string the tables can hold.
 */
#include <QtTest>
#include <cstring>
#include <memory>
#include <pugixml.hpp>

#include "debugger/dbgp_responses.h"
#include "debugger/dbgp_text.h"
#include "support/dbgp_peer.h"

namespace {

// One packet parsed the way the engine parses it: UTF-8 whatever the XML declaration says.
class Packet {
 public:
  // load_buffer copies the bytes, so a temporary QByteArray may be passed. Naming the encoding
  // keeps pugixml from detecting or converting it: a byte such as 0xE9 that is not UTF-8 reaches
  // the response classes unchanged.
  explicit Packet(const QByteArray& bytes)
      : result_(doc_.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default,
                                 pugi::encoding_utf8)) {}

  // A packet has to be well-formed for pugixml before a test says anything about the response
  // classes, so the tests check this first and print error() when it fails.
  bool ok() const { return bool(result_); }
  const char* error() const { return result_.description(); }
  // The node is a handle into doc_, so it may be used only while this Packet lives.
  pugi::xml_node root() const { return doc_.document_element(); }

 private:
  // The order of these two members matters: members are initialized in the order they are
  // declared, and the initializer of result_ calls load_buffer on doc_, which must be constructed
  // by then.
  pugi::xml_document doc_;
  pugi::xml_parse_result result_;
};

// The size is passed because a literal converted without one ends at its first NUL: "A\0B" would
// become "A" instead of three characters.
QString Nul(const char* text, qsizetype size) { return QString::fromUtf8(text, size); }

// Makes a NUL visible in a dump as a backslash and a zero, so the three characters A, NUL, B print
// as four. The parameter is a copy, so the property's own text stays as it is.
QString Escaped(QString text) { return text.replace(QChar(0), QLatin1String("\\0")); }

// One line per property, children indented below their parent.
QString Dump(const QList<TxProperty>& properties, int depth = 0) {
  // Texts are joined with + and only numbers go through arg(), so a percent sign in a name or
  // value cannot be taken for a placeholder. The expected dumps repeat this format to the space,
  // so a change here means changing the rows of properties_data too.
  QString dump;
  for (const TxProperty& p : properties) {
    dump += QString(depth * 2, QLatin1Char(' ')) + Escaped(p.Name()) + " full=" + p.FullName() +
            " enc=" + p.encoding +
            QStringLiteral(" kids=%1/%2").arg(p.children).arg(p.numchildren) +
            QStringLiteral(" page=%1/%2").arg(p.page).arg(p.pagesize) +
            " value=" + Escaped(p.Value()) + '\n';
    // The parent's line is already written, so children follow it in document order, two spaces
    // further in. An empty list adds nothing, which ends the recursion.
    dump += Dump(p.Children, depth + 1);
  }
  return dump;
}

// Takes the names of one level only; children are not descended into.
QStringList Names(const QList<TxProperty>& properties) {
  QStringList names;
  for (const TxProperty& p : properties) names << p.Name();
  return names;
}

// The object the engine's dispatch builds for a response, chosen by its command.
std::unique_ptr<TxCmdResponse> ParseResponse(const pugi::xml_node& root) {
  // A missing attribute reads as an empty string in pugixml, matches no branch and ends at the
  // base class, whose constructor then reports the missing command.
  const QString command = QString::fromUtf8(root.attribute("command").value());
  if (command == "context_get") return std::make_unique<TxContextGet>(root);
  if (command == "breakpoint_set") return std::make_unique<TxBreakPointSet>(root);
  if (command == "breakpoint_remove") return std::make_unique<TxBreakPointRemove>(root);
  if (command == "breakpoint_update") return std::make_unique<TxBreakPointUpdate>(root);
  // These five commands share one class. The comparison is exact, and a command without a branch,
  // such as eval or source, gets a plain TxCmdResponse; tests that want more from those construct
  // the class themselves.
  if (QStringList{"run", "step_into", "step_over", "step_out", "stop"}.contains(command)) {
    return std::make_unique<TxRun>(root);
  }
  if (command == "property_get") return std::make_unique<TxPropertyGet>(root);
  if (command == "feature_set") return std::make_unique<TxFeatureSet>(root);
  if (command == "feature_get") return std::make_unique<TxFeatureGet>(root);
  return std::make_unique<TxCmdResponse>(root);
}

// The message of the parse error that reading the packet throws; empty when it throws none.
QString ParseError(const pugi::xml_node& root) {
  // The objects are built only for what their constructors throw and are dropped at once. An
  // exception of another type is not caught here, so it does not pass for a parse error.
  try {
    // The root element's name separates the two kinds of packet. Everything that is not <init> is
    // read as a response, including a <stream>, which then fails for want of a command.
    if (std::strcmp(root.name(), "init") == 0) {
      const TxInitResponse init(root);
    } else {
      ParseResponse(root);
    }
  } catch (const TDbgpParseError& error) {
    return QString::fromUtf8(error.what());
  }
  return {};
}

// Supplies the attributes a context_get must have, so a row built with it can fail or differ only
// by its properties.
QByteArray ContextGet(const QByteArray& properties) {
  return "<response command='context_get' transaction_id='9' context='0'>" + properties +
         "</response>";
}

// Status and reason are there because a run response without them is a parse error. The xdebug
// prefix that callers use is not declared as a namespace, which pugixml does not mind: to it
// "xdebug:message" is just a name.
QByteArray Run(const QByteArray& children) {
  return "<response command='run' transaction_id='4' status='break' reason='ok'>" + children +
         "</response>";
}

QByteArray BreakpointRemove(const QByteArray& breakpoints) {
  return "<response command='breakpoint_remove' transaction_id='6'>" + breakpoints + "</response>";
}

}  // namespace

// QtTest calls each private slot by name. Where a slot X has a partner X_data, that one runs first
// to fill the table, and X then runs once for each row; a slot without a partner runs once. The
// column names are the link between the two, so renaming one means changing its QFETCH or QTEST as
// well.
class TestDbgpResponses : public QObject {
  Q_OBJECT

 private slots:
  // The rows expect a byte that belongs to no valid UTF-8 sequence to become the character of the
  // same number, 0xE9 becoming U+00E9, while valid sequences around it are still decoded. No byte
  // is dropped or replaced by U+FFFD.
  void dbgpText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("ASCII") << QByteArray("$arr") << "$arr";
    // The literal is split before the "e" because a hex escape takes every hex digit that follows:
    // "\x9Fe" would be one escape, too large for a char.
    QTest::newRow("two-byte sequences") << QByteArray(
                                               "Gr\xC3\xBC\xC3\x9F"
                                               "e")
                                        << "Grüße";
    QTest::newRow("three-byte sequence") << QByteArray("\xE2\x82\xAC") << "€";
    QTest::newRow("four-byte sequence") << QByteArray("\xF0\x9F\x98\x80") << "\U0001F600";
    QTest::newRow("NUL kept") << QByteArray("A\0B", 3) << Nul("A\0B", 3);
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xE9") << "café";
    // 0xE2 announces three bytes but only one continuation byte follows. Both stand for
    // themselves, and the "A" after them is kept instead of being swallowed as the third byte.
    QTest::newRow("truncated sequence before ASCII") << QByteArray(
                                                            "\xE2\x82"
                                                            "A")
                                                     << "\u00E2\u0082A";
    // 0xF0 announces four bytes and the input ends after three, so decoding must not read past the
    // end.
    QTest::newRow("truncated sequence at the end")
        << QByteArray("a\xF0\x9F\x98") << "a\u00F0\u009F\u0098";
    // These two bytes would give U+002F, a slash, which has a one-byte form. UTF-8 forbids the
    // longer one, so the bytes are taken singly; the next row does the same with three bytes.
    QTest::newRow("overlong two-byte") << QByteArray("\xC0\xAF") << "\u00C0\u00AF";
    QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << "\u00E0\u0080\u00AF";
    QTest::newRow("lone continuation byte") << QByteArray("\x80x") << "\u0080x";
    // The bytes would give U+D800, half of a surrogate pair, which is not a character on its own.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << "\u00ED\u00A0\u0080";
    // The bytes would give 0x110000, one past the last code point.
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << "\u00F4\u0090\u0080\u0080";
    // One bad byte does not turn the whole text into Latin-1: 0xFF becomes U+00FF, and 0xC3 0xBC
    // after it is still read as ü.
    QTest::newRow("valid after invalid") << QByteArray("\xFF\xC3\xBC") << "\u00FFü";
  }
  void dbgpText() {
    QFETCH(QByteArray, bytes);
    QTEST(DbgpText(bytes), "text");
  }

  void initPackets_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("fileUri");
    QTest::addColumn<QString>("appId");
    // The file URI is expected as it was sent, with %20 still in it, unlike the file name of a
    // breakpoint, which comes out as a decoded path.
    QTest::newRow("cli") << DbgpFixture("init.xml")
                         << "file:///tmp/xdbgprobe/dir%20with%20space/test.php"
                         << "26035";
    QTest::newRow("apache") << DbgpFixture("init_http_apache.xml")
                            << "file:///tmp/xdbgprobe/dir%20with%20space/index.php"
                            << "26063";
  }
  void initPackets() {
    QFETCH(QByteArray, packet);
    const Packet xml(packet);
    QVERIFY2(xml.ok(), xml.error());
    const TxInitResponse init(xml.root());
    QTEST(init.FileUri, "fileUri");
    QTEST(init.AppId, "appId");
    QCOMPARE(init.Language, "PHP");
    QCOMPARE(init.ProtocolVersion, "1.0");
    QCOMPARE(init.IdeKey, "QUENDRAL_DBGP");
  }

  void breakpointSet_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<int>("transactionId");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<QString>("errorMessage");
    QTest::newRow("set") << DbgpFixture("breakpoint_set.xml") << 22 << "260350001"
                         << ""
                         << "";
    QTest::newRow("resolved") << DbgpFixture("breakpoint_set_resolved.xml") << 27 << "260350003"
                              << ""
                              << "";
    QTest::newRow("quoted URI") << DbgpFixture("breakpoint_set_unescaped_quoted_uri.xml") << 24
                                << "260350002"
                                << ""
                                << "";
    // In an error response the command is still known, but the transaction id and the breakpoint
    // id keep their defaults, 0 and empty.
    QTest::newRow("error: unquoted URI with spaces")
        << DbgpFixture("error_breakpoint_set_unescaped_unquoted_uri.xml") << 0 << ""
        << "1"
        << "parse error in command";
  }
  void breakpointSet() {
    QFETCH(QByteArray, packet);
    QFETCH(QString, errorCode);
    const Packet xml(packet);
    QVERIFY2(xml.ok(), xml.error());
    const TxBreakPointSet response(xml.root());
    QCOMPARE(response.Command, "breakpoint_set");
    // Whether an error is expected follows from the errorCode column: a row with an empty code
    // expects a normal response, so there is no separate flag to keep in step.
    QCOMPARE(response.IsError, !errorCode.isEmpty());
    QCOMPARE(response.ErrorCode, errorCode);
    QTEST(response.ErrorMessage, "errorMessage");
    QTEST(response.TransactionId, "transactionId");
    QTEST(response.BreakpointId, "id");
  }

  void runResponses_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("transactionId");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("lineNo");
    // The run rows expect the URI unchanged, percent escapes included.
    const QString test = "file:///tmp/xdbgprobe/dir%20with%20space/test.php";
    QTest::newRow("run to a break")
        << DbgpFixture("run_break.xml") << "run" << 38 << "break" << test << 5;
    QTest::newRow("step into") << DbgpFixture("step_into.xml") << "step_into" << 73 << "break"
                               << test << 21;
    QTest::newRow("step over") << DbgpFixture("step_over.xml") << "step_over" << 79 << "break"
                               << test << 23;
    QTest::newRow("step out") << DbgpFixture("step_out.xml") << "step_out" << 80 << "break" << test
                              << 11;
    QTest::newRow("stop") << DbgpFixture("stop.xml") << "stop" << 3 << "stopped"
                          << "" << 0;
    QTest::newRow("stop, second answer")
        << DbgpFixture("stop_second_response_stopping.xml") << "stop" << 3 << "stopping"
        << "" << 0;
    QTest::newRow("run to the end")
        << DbgpFixture("run_to_end_stopping.xml") << "run" << 94 << "stopping"
        << "" << 0;
    // Only the first child element is looked at. The message here is complete, yet the file and
    // line stay empty because <other/> stands before it.
    QTest::newRow("message not the first child")
        << Run("<other/><xdebug:message filename='file:///a.php' lineno='3'/>") << "run" << 4
        << "break"
        << "" << 0;
    // The element is matched by its full name, prefix included, so a bare <message> gives no
    // place.
    QTest::newRow("message without its prefix")
        << Run("<message filename='file:///a.php' lineno='3'/>") << "run" << 4 << "break"
        << "" << 0;
    // A missing lineno reads as 0 and the file name is still taken. An empty one is a parse error
    // instead, as a row of parseErrors_data shows.
    QTest::newRow("message without lineno")
        << Run("<xdebug:message filename='file:///a.php'/>") << "run" << 4 << "break"
        << "file:///a.php" << 0;
  }
  void runResponses() {
    QFETCH(QByteArray, packet);
    const Packet xml(packet);
    QVERIFY2(xml.ok(), xml.error());
    const TxRun run(xml.root());
    QVERIFY(!run.IsError);
    QTEST(run.Command, "command");
    QTEST(run.TransactionId, "transactionId");
    QTEST(run.Status, "status");
    QCOMPARE(run.Reason, "ok");
    QTEST(run.MessageFileName, "fileName");
    QTEST(run.MessageLineNo, "lineNo");
  }

  void breakpointChanges_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("lineNo");
    const QString test = "/tmp/xdbgprobe/dir with space/test.php";
    QTest::newRow("update without options")
        << DbgpFixture("breakpoint_update_no_options.xml") << "line" << test << 10;
    QTest::newRow("remove") << DbgpFixture("sessions/cli-full/breakpoint_remove.xml") << "line"
                            << test << 3;
    QTest::newRow("remove of an unknown id")
        << DbgpFixture("sessions/cli-full/error_breakpoint_remove_unknown_id.xml") << ""
        << "" << 0;
    // Each breakpoint element replaces what the one before it left, so a.php and 3 give way to
    // /b.php and 7.
    QTest::newRow("the last breakpoint counts")
        << BreakpointRemove(
               "<breakpoint type='line' filename='file:///a.php' lineno='3'/>"
               "<breakpoint type='line' filename='file:///b.php' lineno='7'/>")
        << "line"
        << "/b.php" << 7;
    // The second element has neither file nor line, and nothing of the first may remain: the
    // result is an empty name and 0, not /a.php and 3.
    QTest::newRow("a call breakpoint has no place")
        << BreakpointRemove(
               "<breakpoint type='line' filename='file:///a.php' lineno='3'/>"
               "<breakpoint type='call' function='f'/>")
        << "call"
        << "" << 0;
    // %C3%BC and %C3%9F are two bytes each and must be joined before they are read as UTF-8,
    // giving ü and ß. %25 gives a percent sign and %20 a space.
    QTest::newRow("escapes decoded")
        << BreakpointRemove(
               "<breakpoint type='line' lineno='2' "
               "filename='file:///tmp/Gr%C3%BC%C3%9Fe/a%25b%20c.php'/>")
        << "line"
        << "/tmp/Grüße/a%b c.php" << 2;
  }
  void breakpointChanges() {
    QFETCH(QByteArray, packet);
    const Packet xml(packet);
    QVERIFY2(xml.ok(), xml.error());
    const std::unique_ptr<TxCmdResponse> response = ParseResponse(xml.root());
    // The cast succeeds when ParseResponse built a TxBreakPointRemove or a class derived from it,
    // so the row with an update relies on TxBreakPointUpdate being such a class. QVERIFY leaves
    // the test on a null pointer before it is used.
    const auto* change = dynamic_cast<const TxBreakPointRemove*>(response.get());
    QVERIFY(change);
    QTEST(change->BreakpointType, "type");
    QTEST(change->FileName, "fileName");
    QTEST(change->LineNo, "lineNo");
  }

  void featureGet_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("supported");
    QTest::addColumn<QString>("text");
    // The flag and the text are separate fields: this feature is supported, "1", while the
    // element's text is "0". Both stay strings, so neither is turned into a bool.
    QTest::newRow("supports_async")
        << DbgpFixture("sessions/cli-full/feature_get_supports_async.xml") << "supports_async"
        << "1"
        << "0";
    QTest::newRow("unsupported, no text")
        << DbgpFixture("sessions/cli-full/feature_get_data_encoding.xml") << "data_encoding"
        << "0"
        << "";
    QTest::newRow("text with spaces")
        << DbgpFixture("sessions/cli-full/feature_get_breakpoint_types.xml") << "breakpoint_types"
        << "1"
        << "line conditional call return exception";
  }
  void featureGet() {
    QFETCH(QByteArray, packet);
    const Packet xml(packet);
    QVERIFY2(xml.ok(), xml.error());
    const TxFeatureGet response(xml.root());
    QTEST(response.FeatureName, "name");
    QTEST(response.Supported, "supported");
    QTEST(response.ElementText, "text");
  }

  void featureSet_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("feature");
    QTest::newRow("multiple_sessions")
        << DbgpFixture("sessions/cli-full/feature_set_multiple_sessions.xml")
        << "multiple_sessions";
    QTest::newRow("extended_properties")
        << DbgpFixture("sessions/cli-extended-properties/feature_set_extended_properties.xml")
        << "extended_properties";
  }
  void featureSet() {
    QFETCH(QByteArray, packet);
    const Packet xml(packet);
    QVERIFY2(xml.ok(), xml.error());
    const TxFeatureSet response(xml.root());
    QTEST(response.Feature, "feature");
    QCOMPARE(response.Success, "1");
    // This response carries its result in attributes, so the text of the element is expected to be
    // empty.
    QVERIFY(response.ElementText.isEmpty());
  }

  void contextGet() {
    const Packet xml(DbgpFixture("context_get.xml"));
    QVERIFY2(xml.ok(), xml.error());
    const TxContextGet response(xml.root());
    QCOMPARE(response.TransactionId, 5);
    QCOMPARE(response.Context, "0");
    // Comparing the whole list also fixes the number and order of the properties, so the indexes
    // used below are known to exist.
    QCOMPARE(Names(response.Properties),
             QStringList({"$arr", "$i", "$n", "$nul", "$obj", "$sum", "$tick", "$utf"}));
    QCOMPARE(response.Properties[0].type, "uninitialized");
    QCOMPARE(response.Properties[0].Value(), "");
    QCOMPARE(response.Properties[3].Value(), Nul("A\0B", 3));
    QCOMPARE(response.Properties[7].Value(), "Grüße €");
    // The encoding still reads as it was sent although Value() returns decoded text, so it does
    // not tell a caller that decoding is left to do.
    QCOMPARE(response.Properties[7].encoding, "base64");
  }

  // Xdebug writes a NUL in an array key as "&#0;", which XML forbids. pugixml accepts it and
  // stores a NUL byte, so the key reads as the text before it.
  void contextGetNested() {
    const Packet xml(DbgpFixture("context_get_nested.xml"));
    QVERIFY2(xml.ok(), xml.error());
    const TxContextGet response(xml.root());
    QCOMPARE(Names(response.Properties).join(' '), "$arr $i $n $nul $obj $sum $tick $utf");
    const TxProperty& arr = response.Properties[0];
    QVERIFY(arr.children);
    QCOMPARE(arr.numchildren, 49);
    QCOMPARE(arr.page, 0);
    QCOMPARE(arr.pagesize, 32);
    QCOMPARE(arr.Value(), "");
    // The array has 49 elements but a page holds 32, so only 32 children are in the packet. Code
    // that loops over the children must use the size of the list, not numchildren.
    QCOMPARE(arr.Children.size(), 32);
    QCOMPARE(Names(arr.Children.mid(0, 4)), QStringList({"nested", "utf", "nul", "Grüße"}));
    QCOMPARE(arr.Children[1].Value(), "Grüße €");
    // The full name holds the NUL as a backslash and a zero, two ordinary characters, so it is
    // complete where the name above stops at "nul".
    QCOMPARE(arr.Children[2].FullName(), "$arr[\"nul\\0key\"]");
    QCOMPARE(arr.Children[2].Value(), "1");
    QCOMPARE(arr.Children[3].FullName(), "$arr[\"Grüße\"]");
    QCOMPARE(arr.Children[3].Value(), "non-ascii-key");
    const TxProperty& obj = response.Properties[4];
    QCOMPARE(obj.classname, "Point");
    QCOMPARE(obj.Children.size(), 6);
    QCOMPARE(obj.Children[0].facet, "static public");
    QCOMPARE(obj.Children[3].FullName(), "$obj->prot");
    QCOMPARE(obj.Children[3].Value(), "protected-val");
    QCOMPARE(obj.Children[5].type, "null");
  }

  void contextGetExtendedProperties() {
    const Packet xml(DbgpFixture("context_get_extended_properties.xml"));
    QVERIFY2(xml.ok(), xml.error());
    const TxContextGet response(xml.root());
    QCOMPARE(Names(response.Properties).join(' '), "$arr $i $n $nul $obj $sum $tick $utf");
    const TxProperty& arr = response.Properties[0];
    QCOMPARE(arr.numchildren, 49);
    QCOMPARE(arr.pagesize, 100);
    // With a page size of 100 all 49 elements fit in one page, so this time the list and
    // numchildren agree.
    QCOMPARE(arr.Children.size(), 49);
    const TxProperty& nested = arr.Children[0];
    QCOMPARE(nested.Name(), "nested");
    QVERIFY(nested.children);
    QCOMPARE(nested.numchildren, 1);
    QCOMPARE(arr.Children[1].Name(), "utf");
    QCOMPARE(arr.Children[1].FullName(), "$arr[\"utf\"]");
    QCOMPARE(arr.Children[1].Value(), "Grüße €");
    // With extended properties the key arrives in a name element of its own and keeps its NUL:
    // seven characters, three before it and three after it, where the plain form gave only "nul".
    QCOMPARE(arr.Children[2].Name(), Nul("nul\0key", 7));
    QCOMPARE(arr.Children[2].type, "int");
    QCOMPARE(arr.Children[2].Value(), "1");
    QCOMPARE(arr.Children[2].encoding, "");  // as sent: only the child elements carry one
    QCOMPARE(arr.Children[3].Name(), "Grüße");
    QCOMPARE(arr.Children[3].Value(), "non-ascii-key");
    QCOMPARE(response.Properties[3].Value(), Nul("A\0B", 3));
    QCOMPARE(response.Properties[7].Value(), "Grüße €");
  }

  void propertyGetPages_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("firstAndLast");
    QTest::addColumn<int>("count");
    // Pages count from 0. The first is full with 32 children, and the second holds the other 17,
    // k28 to k44, which makes the 49 that numchildren reports on both pages.
    QTest::newRow("page 0") << DbgpFixture("property_get_page0.xml") << 0
                            << QStringList{"nested", "k27"} << 32;
    QTest::newRow("page 1") << DbgpFixture("property_get_page1.xml") << 1
                            << QStringList{"k28", "k44"} << 17;
  }
  void propertyGetPages() {
    QFETCH(QByteArray, packet);
    const Packet xml(packet);
    QVERIFY2(xml.ok(), xml.error());
    const TxPropertyGet response(xml.root());
    QVERIFY(!response.IsError);
    QCOMPARE(response.Status, "");  // Xdebug leaves status and reason out here
    // Checked before Properties[0] is read: a failed QCOMPARE leaves the test, so an empty list is
    // not indexed.
    QCOMPARE(response.Properties.size(), 1);
    const TxProperty& arr = response.Properties[0];
    QCOMPARE(arr.Name(), "$arr");
    QCOMPARE(arr.numchildren, 49);
    QCOMPARE(arr.pagesize, 32);
    QTEST(arr.page, "page");
    // QTEST needs the exact type of the column, which is int, while size() returns a qsizetype;
    // hence the cast.
    QTEST(int(arr.Children.size()), "count");
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument
    // in two.
    QTEST((QStringList{arr.Children.first().Name(), arr.Children.last().Name()}), "firstAndLast");
  }

  void propertyValues_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("UTF-8 string") << DbgpFixture("property_get_utf.xml") << "property_get"
                                  << "$utf"
                                  << "Grüße €";
    QTest::newRow("NUL in a string") << DbgpFixture("property_get_nul.xml") << "property_get"
                                     << "$nul" << Nul("A\0B", 3);
    // eval answers in the same shape, with an unnamed property
    QTest::newRow("eval") << DbgpFixture("eval.xml") << "eval"
                          << ""
                          << "Grüße € / 3";
  }
  void propertyValues() {
    QFETCH(QByteArray, packet);
    const Packet xml(packet);
    QVERIFY2(xml.ok(), xml.error());
    // Constructed directly because ParseResponse has no branch for eval and would build a plain
    // TxCmdResponse without properties.
    const TxPropertyGet response(xml.root());
    QTEST(response.Command, "command");
    QCOMPARE(response.Properties.size(), 1);
    QTEST(response.Properties[0].Name(), "name");
    QTEST(response.Properties[0].Value(), "value");
    QCOMPARE(response.Properties[0].type, "string");
  }

  void sourceResponses_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("isError");
    QTest::addColumn<QByteArray>("bytes");
    // A source file is kept as bytes and not turned into text. The backslash and zero in the
    // script are two characters of its code, so they must not become a NUL.
    QTest::newRow("captured: UTF-8 and a backslash zero kept as bytes")
        << DbgpFixture("sessions/cli-full/source.xml") << false
        << QByteArray(
               "<?php\n// DBGp probe script (directory name contains a space)\n$utf = "
               "\"Gr\xC3\xBC\xC3\x9F"
               "e \xE2\x82\xAC\";\n$nul = \"A\\0B\";\n");
    // The four bytes are a, 0xE9, NUL and b. Converting them to text and back would change 0xE9,
    // and a length taken from the first NUL would lose the b.
    QTest::newRow("bytes that are not UTF-8, and NUL")
        << QByteArray("<response command='source' transaction_id='3' encoding='base64'>" +
                      QByteArray("a\xE9\0b", 4).toBase64() + "</response>")
        << false << QByteArray("a\xE9\0b", 4);
    // An empty file and one that cannot be opened both give empty bytes, so IsError is what tells
    // them apart.
    QTest::newRow("empty file") << QByteArray(
                                       "<response command='source' transaction_id='3' "
                                       "encoding='base64'></response>")
                                << false << QByteArray();
    QTest::newRow("file Xdebug cannot open")
        << QByteArray(
               "<response command='source' transaction_id='3'><error code='100'><message>"
               "<![CDATA[can not open file]]></message></error></response>")
        << true << QByteArray();
  }
  void sourceResponses() {
    QFETCH(QByteArray, packet);
    const Packet xml(packet);
    QVERIFY2(xml.ok(), xml.error());
    const TxSource response(xml.root());
    QTEST(response.IsError, "isError");
    QTEST(response.Bytes, "bytes");
  }

  void errorResponses_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("isError");
    QTest::addColumn<int>("transactionId");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<QString>("errorMessage");
    QTest::newRow("undefined property") << DbgpFixture("error_response.xml") << true << 0 << "300"
                                        << "can not get property";
    QTest::newRow("unimplemented command") << DbgpFixture("break_async.xml") << true << 0 << "4"
                                           << "unimplemented command";
    QTest::newRow("no transaction id on an error")
        << DbgpFixture(
               "sessions/cli-unknown-command-missing-i-large-packet/"
               "error_missing_transaction_id.xml")
        << true << 0 << "3"
        << "invalid or missing options";
    // A context_get normally needs a context attribute. Once an error is found the rest is not
    // read, so its absence raises nothing, and the transaction id stays 0 although the packet says
    // 2.
    QTest::newRow("fields of the command not required")
        << QByteArray(
               "<response command='context_get' transaction_id='2'>"
               "<error code='5'><message>command is not available</message></error>"
               "</response>")
        << true << 0 << "5"
        << "command is not available";
    // Without a message element the text directly inside <error> serves as the message.
    QTest::newRow("message as plain text")
        << QByteArray(
               "<response command='run' transaction_id='2'><error code='7'>plain</error>"
               "</response>")
        << true << 0 << "7"
        << "plain";
    // An empty code leaves IsError false, so the response is read like any other: the transaction
    // id is 2, and status and reason must be present. The message is still filled, so a message
    // alone does not mean an error.
    QTest::newRow("empty code is no error")
        << QByteArray(
               "<response command='stop' transaction_id='2' status='stopped' reason='ok'>"
               "<error code=''><message>x</message></error></response>")
        << false << 2 << ""
        << "x";
  }
  void errorResponses() {
    QFETCH(QByteArray, packet);
    const Packet xml(packet);
    QVERIFY2(xml.ok(), xml.error());
    // Going through ParseResponse tests the error handling of the class that belongs to each
    // command, not just that of the base class.
    const std::unique_ptr<TxCmdResponse> response = ParseResponse(xml.root());
    QTEST(response->IsError, "isError");
    QTEST(response->TransactionId, "transactionId");
    QTEST(response->ErrorCode, "errorCode");
    QTEST(response->ErrorMessage, "errorMessage");
  }

  void errorResponseLeavesFieldsEmpty() {
    const Packet xml(DbgpFixture("error_response.xml"));
    QVERIFY2(xml.ok(), xml.error());
    const TxPropertyGet response(xml.root());
    QVERIFY(response.IsError);
    QCOMPARE(response.Status, "");  // the packet has one, but an error response is not read
    QCOMPARE(response.Reason, "");
  }

  // A stream packet is well-formed XML but has no command, so reading it as a response throws.
  void streamIsNoResponse() {
    const Packet xml(DbgpFixture("stream.xml"));
    QVERIFY2(xml.ok(), xml.error());
    QCOMPARE(xml.root().name(), "stream");
    QCOMPARE(ParseError(xml.root()), "Required attribute \"command\" missing in <stream>");
  }

  void properties_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("dump");
    // children and numchildren are independent: the second is 2 here while the missing first one
    // reads as 0.
    QTest::newRow("pagesize defaults to 32") << ContextGet("<property name='a' numchildren='2'/>")
                                             << "a full= enc= kids=0/2 page=0/32 value=\n";
    QTest::newRow("base64 decoded")
        << ContextGet("<property name='s' encoding='base64'>aGVsbG8=</property>")
        << "s full= enc=base64 kids=0/0 page=0/32 value=hello\n";
    QTest::newRow("without encoding kept as sent")
        << ContextGet("<property name='s'>aGVsbG8=</property>")
        << "s full= enc= kids=0/0 page=0/32 value=aGVsbG8=\n";
    // Only "base64" in lower case switches decoding on; with "Base64" the text is returned as
    // sent.
    QTest::newRow("encoding name compared exactly")
        << ContextGet("<property name='s' encoding='Base64'>aGVsbG8=</property>")
        << "s full= enc=Base64 kids=0/0 page=0/32 value=aGVsbG8=\n";
    QTest::newRow("base64 of nothing")
        << ContextGet("<property name='s' encoding='base64'></property>")
        << "s full= enc=base64 kids=0/0 page=0/32 value=\n";
    // The text decodes to the bytes 63 61 66 E9. The last is not valid UTF-8 and falls back to
    // U+00E9, as in the dbgpText rows.
    QTest::newRow("decoded bytes that are not UTF-8")
        << ContextGet("<property name='s' encoding='base64'>Y2Fm6Q==</property>")
        << "s full= enc=base64 kids=0/0 page=0/32 value=café\n";
    // The text decodes to the bytes 41 00 42. Their length has to travel with them, because a C
    // string would end after the first.
    QTest::newRow("decoded NUL keeps the rest")
        << ContextGet("<property name='s' encoding='base64'>QQBC</property>")
        << "s full= enc=base64 kids=0/0 page=0/32 value=A\\0B\n";
    QTest::newRow("attribute bytes that are not UTF-8")
        << ContextGet("<property name='caf\xE9'/>")
        << "café full= enc= kids=0/0 page=0/32 value=\n";
    // The attribute counts as set only when it is the number 1; a 2 is a valid integer and so no
    // error, but reads as not set.
    QTest::newRow("children only when 1")
        << ContextGet("<property name='a' children='2'/><property name='b' children='1'/>")
        << "a full= enc= kids=0/0 page=0/32 value=\n"
           "b full= enc= kids=1/0 page=0/32 value=\n";
    QTest::newRow("document order")
        << ContextGet(
               "<property name='a'/><property name='b' children='1' numchildren='2'>"
               "<property name='b1'>1</property><property name='b2'>2</property>"
               "</property><property name='c'/>")
        << "a full= enc= kids=0/0 page=0/32 value=\n"
           "b full= enc= kids=1/2 page=0/32 value=\n"
           "  b1 full= enc= kids=0/0 page=0/32 value=1\n"
           "  b2 full= enc= kids=0/0 page=0/32 value=2\n"
           "c full= enc= kids=0/0 page=0/32 value=\n";
    // Once a property contains child properties, text beside them is ignored.
    QTest::newRow("no value beside children")
        << ContextGet("<property name='o'>stray<property name='x'/></property>")
        << "o full= enc= kids=0/0 page=0/32 value=\n"
           "  x full= enc= kids=0/0 page=0/32 value=\n";
    // "]]>" cannot stand inside one CDATA section, so it arrives split over two, "a]]" and ">b",
    // and the pieces must be joined without a gap.
    QTest::newRow("text in pieces")
        << ContextGet("<property name='t'><![CDATA[a]]]]><![CDATA[>b]]></property>")
        << "t full= enc= kids=0/0 page=0/32 value=a]]>b\n";
    // The two pieces hold "hel" and "lo"; taking just the first text node would lose the end.
    QTest::newRow("base64 in pieces")
        << ContextGet(
               "<property name='s' encoding='base64'><![CDATA[aGVs]]><![CDATA[bG8=]]>"
               "</property>")
        << "s full= enc=base64 kids=0/0 page=0/32 value=hello\n";
    // Decoding reuses one buffer: a short value after a longer one keeps none of its bytes.
    QTest::newRow("base64 after a longer one")
        << ContextGet(
               "<property name='a' encoding='base64'>bG9uZ2VyIHRleHQ=</property>"
               "<property name='b' encoding='base64'>eA==</property>")
        << "a full= enc=base64 kids=0/0 page=0/32 value=longer text\n"
           "b full= enc=base64 kids=0/0 page=0/32 value=x\n";
    // The loose text would decode to "value", but a property with a name element takes its value
    // from a value element, and there is none here.
    QTest::newRow("text beside an extended name is no value")
        << ContextGet(
               "<property encoding='base64'><name encoding='base64'>bmFtZQ==</name>dmFsdWU="
               "</property>")
        << "name full= enc=base64 kids=0/0 page=0/32 value=\n";
    QTest::newRow("first name element counts")
        << ContextGet("<property><name>a</name><name>b</name></property>")
        << "a full= enc= kids=0/0 page=0/32 value=\n";
    // Each child element states its own encoding: name and value are base64, while fullname has
    // none and is taken literally. The property itself has no encoding attribute, so the dump
    // shows an empty one.
    QTest::newRow("extended properties")
        << ContextGet(
               "<property type='int'><name encoding='base64'>bnVsAGtleQ==</name>"
               "<fullname>$a[\"k\"]</fullname><value encoding='base64'>MQ==</value>"
               "</property>")
        << "nul\\0key full=$a[\"k\"] enc= kids=0/0 page=0/32 value=1\n";
    // A name element and child properties may stand side by side; the name is not mistaken for a
    // child, and the child is still read.
    QTest::newRow("extended name of a parent")
        << ContextGet(
               "<property children='1' numchildren='1'><name encoding='base64'>JGE="
               "</name><property name='x'>5</property></property>")
        << "$a full= enc= kids=1/1 page=0/32 value=\n"
           "  x full= enc= kids=0/0 page=0/32 value=5\n";
  }
  void properties() {
    QFETCH(QByteArray, packet);
    const Packet xml(packet);
    QVERIFY2(xml.ok(), xml.error());
    const TxContextGet response(xml.root());
    QTEST(Dump(response.Properties), "dump");
  }

  void stringCutByMaxData_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("cut");
    QTest::newRow("whole")
        << ContextGet("<property type='string' size='5' encoding='base64'>aGVsbG8=</property>")
        << false;
    // The size says 9 but the value decodes to 5 bytes, so the string was cut.
    QTest::newRow("cut")
        << ContextGet("<property type='string' size='9' encoding='base64'>aGVsbG8=</property>")
        << true;
    // The size counts bytes: four characters of UTF-8 that are six bytes are whole.
    QTest::newRow("whole in UTF-8")
        << ContextGet("<property type='string' size='6' encoding='base64'>R3LDvMOf</property>")
        << false;
    // The size stands on the property and the encoding on the value element; the comparison still
    // uses the decoded value, 5 bytes against 9.
    QTest::newRow("cut in a value element")
        << ContextGet(
               "<property type='string' size='9'><value encoding='base64'>aGVsbG8=</value>"
               "</property>")
        << true;
    // Without a size there is nothing to compare with, so the string counts as whole.
    QTest::newRow("no size") << ContextGet(
                                    "<property type='string' encoding='base64'>aGVsbG8=</property>")
                             << false;
    // The test for a cut applies to strings: an array with size 9 and no text is not cut.
    QTest::newRow("not a string") << ContextGet("<property type='array' size='9'/>") << false;
  }
  void stringCutByMaxData() {
    QFETCH(QByteArray, packet);
    const Packet xml(packet);
    QVERIFY2(xml.ok(), xml.error());
    const TxContextGet response(xml.root());
    QTEST(response.Properties[0].Cut(), "cut");
  }

  // A property decodes its texts when first asked, from its response's own copy of them: it
  // reads the same after the response and the packet are gone and their memory is used again.
  void propertyOutlivesItsResponse() {
    QList<TxProperty> kept;
    {
      // The first child uses attributes and CDATA, the second the extended elements with a NUL in
      // name and full name, so both ways of storing undecoded text are covered. The first value
      // decodes to 11 bytes, as its size says.
      const Packet xml(ContextGet(
          "<property name='$a' fullname='$a' type='array' children='1' numchildren='2'>"
          "<property name='0' fullname='$a[0]' type='string' size='11' encoding='base64'>"
          "<![CDATA[R3LDvMOfZSDigqw=]]></property>"
          "<property type='string' size='3'><name encoding='base64'>awBleQ==</name>"
          "<fullname encoding='base64'>JGFbImsAZXkiXQ==</fullname>"
          "<value encoding='base64'>YWJj</value></property>"
          "</property>"));
      QVERIFY2(xml.ok(), xml.error());
      // The response is a temporary that ends with this statement, and the packet ends with the
      // block. No text has been asked for yet, so the reads below are the first and must decode
      // from memory the properties hold themselves.
      kept = TxContextGet(xml.root()).Properties;
    }
    // Likely in the memory the first packet and its document held.
    const Packet other(ContextGet(QByteArray(4000, ' ') + "<property name='$zzzzzzzzzzzz'/>"));
    QVERIFY2(other.ok(), other.error());
    const TxContextGet overwriting(other.root());
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept[0].Name(), "$a");
    QCOMPARE(kept[0].Children.size(), 2);
    const TxProperty& utf = kept[0].Children[0];
    QCOMPARE(utf.FullName(), "$a[0]");
    QCOMPARE(utf.Value(), "Grüße €");
    QVERIFY(!utf.Cut());
    const TxProperty& extended = kept[0].Children[1];
    QCOMPARE(extended.Name(), Nul("k\0ey", 4));
    QCOMPARE(extended.FullName(), Nul("$a[\"k\0ey\"]", 10));
    QCOMPARE(extended.Value(), "abc");
  }

  // Each text is decoded once and kept; copies taken before that decode their own.
  void valueDecodedOnce() {
    // The value decodes to 11 bytes and the size says 12, so Cut() has to return true.
    const Packet xml(
        ContextGet("<property name='$s' type='string' size='12' encoding='base64'>"
                   "R3LDvMOfZSDigqw=</property>"));
    QVERIFY2(xml.ok(), xml.error());
    const TxContextGet response(xml.root());
    const TxProperty& property = response.Properties[0];
    // Taken before any text is read, so this copy holds the undecoded text and must decode it for
    // itself later.
    const TxProperty copyBefore = property;
    const QString& value = property.Value();
    QCOMPARE(value, "Grüße €");
    QCOMPARE(property.Value().constData(), value.constData());  // the same text, not a new one
    QVERIFY(property.Cut());                                    // decided by the same decoding
    // Taken after decoding, so it shares the decoded string; the equal data pointers below prove
    // that the value was not decoded again.
    const TxProperty copyAfter = property;
    QCOMPARE(copyAfter.Value().constData(), value.constData());
    QCOMPARE(copyBefore.Value(), "Grüße €");
    QCOMPARE(copyBefore.Name(), "$s");
    QVERIFY(copyBefore.Cut());
  }

  // A name that is also the full name is decoded once for both; each can still be set alone.
  void nameSharedWithFullName_data() {
    QTest::addColumn<QByteArray>("packet");
    // Both attribute orders are tried, because the shared text must be recognized whichever of the
    // two is read first.
    QTest::newRow("name first") << ContextGet("<property name='$s' fullname='$s' type='int'/>");
    QTest::newRow("full name first")
        << ContextGet("<property fullname='$s' name='$s' type='int'/>");
  }
  void nameSharedWithFullName() {
    QFETCH(QByteArray, packet);
    const Packet xml(packet);
    QVERIFY2(xml.ok(), xml.error());
    const TxContextGet response(xml.root());
    // A copy, because the response is const and SetName changes the property.
    TxProperty property = response.Properties[0];
    QCOMPARE(property.FullName(), "$s");
    // Equal data pointers mean that both names share one decoded string; equal text alone would
    // not show it.
    QCOMPARE(property.Name().constData(), property.FullName().constData());
    // Setting the name must detach it from the shared text, or the full name would change with it.
    property.SetName(QStringLiteral("$t"));
    QCOMPARE(property.Name(), "$t");
    QCOMPARE(property.FullName(), "$s");
  }

  // Broken and hostile texts decode on first use as they did when read at once.
  void hostileTextsDecodedLazily_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("cut");
    // "Zm9v" gives foo and "YmFy" gives bar; the three characters between them are skipped without
    // shifting the groups. Six bytes match the size, so it is not cut.
    QTest::newRow("characters outside base64 skipped")
        << ContextGet(
               "<property name='$s' type='string' size='6' encoding='base64'>"
               "Zm9v!!*YmFy</property>")
        << "$s"
        << "foobar" << false;
    // The second group gives the bytes E9 20 FF. The size is compared with these 6 raw bytes; the
    // same text written out again as UTF-8 would take 8 and no longer match.
    QTest::newRow("base64 bytes that are not UTF-8")
        << ContextGet(
               "<property name='$s' type='string' size='6' encoding='base64'>"
               "Y2Fm6SD/</property>")
        << "$s"
        << "caf\u00E9 \u00FF" << false;
    QTest::newRow("a name element that is not UTF-8")
        << ContextGet(
               "<property type='int'><name encoding='base64'>a+l5</name>"
               "<value>1</value></property>")
        << "k\u00E9y"
        << "1" << false;
    // The value has no encoding and is three bytes that become two characters. It is whole by its
    // size of 3, so bytes are counted here too, not characters.
    QTest::newRow("attribute and text bytes that are not UTF-8")
        << ContextGet("<property name='caf\xE9' type='string' size='3'>\xFF\xC3\xBC</property>")
        << "caf\u00E9"
        << "\u00FF\u00FC" << false;
    // This is the largest value an int holds. It is accepted and compared as it is, so anything
    // computed from the size must not overflow; one more is a parse error, tested in
    // parseErrors_data.
    QTest::newRow("size at the top of int")
        << ContextGet(
               "<property name='$s' type='string' size='2147483647' encoding='base64'>"
               "YWJj</property>")
        << "$s"
        << "abc" << true;
    // A negative size is a valid integer, so it raises no error, and being smaller than the 3
    // bytes present it does not mark the string as cut.
    QTest::newRow("a negative size")
        << ContextGet("<property name='$s' type='string' size='-5'>abc</property>") << "$s"
        << "abc" << false;
    // The value has 1048576 bytes and the size below says one more, so a single missing byte is
    // enough for a cut, even in a long text.
    const QByteArray large(1 << 20, 'x');
    QTest::newRow("a megabyte of base64")
        << ContextGet("<property name='$s' type='string' size='1048577' encoding='base64'>" +
                      large.toBase64() + "</property>")
        << "$s" << QString::fromLatin1(large) << true;
  }
  void hostileTextsDecodedLazily() {
    QFETCH(QByteArray, packet);
    const Packet xml(packet);
    QVERIFY2(xml.ok(), xml.error());
    const TxContextGet response(xml.root());
    QCOMPARE(response.Properties.size(), 1);
    QTEST(response.Properties[0].Name(), "name");
    QTEST(response.Properties[0].Value(), "value");
    QTEST(response.Properties[0].Cut(), "cut");
  }

  void parseErrors_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("message");
    QTest::newRow("numchildren not a number")
        << ContextGet("<property name='a' numchildren='abc'/>")
        << "Attribute \"numchildren\" of <property> is not a decimal integer: \"abc\"";
    // The number is not trimmed: one trailing space makes it invalid. The fault is in a child, so
    // the constructor must check the whole tree and pass the error up.
    QTest::newRow("page of a child with a trailing space")
        << ContextGet("<property name='a'><property name='b' page='1 '/></property>")
        << "Attribute \"page\" of <property> is not a decimal integer: \"1 \"";
    // One past the largest int. The size is checked while the response is constructed, not when
    // Cut() is first called.
    QTest::newRow("size past int")
        << ContextGet("<property name='$s' type='string' size='2147483648'>abc</property>")
        << "Attribute \"size\" of <property> is not a decimal integer: \"2147483648\"";
    QTest::newRow("hexadecimal children")
        << ContextGet("<property name='a' children='0x1'/>")
        << "Attribute \"children\" of <property> is not a decimal integer: \"0x1\"";
    QTest::newRow("empty lineno")
        << Run("<xdebug:message filename='file:///a.php' lineno=''/>")
        << "Attribute \"lineno\" of <xdebug:message> is not a decimal integer: \"\"";
    // The number is 2 to the power of 32, which would wrap to 0 if it were squeezed into 32 bits,
    // so the range has to be checked.
    QTest::newRow("transaction id out of range")
        << QByteArray("<response command='stop' transaction_id='4294967296'/>")
        << "Attribute \"transaction_id\" of <response> is not a decimal integer: \"4294967296\"";
    QTest::newRow("no command") << QByteArray("<response transaction_id='1'/>")
                                << "Required attribute \"command\" missing in <response>";
    QTest::newRow("no transaction id")
        << QByteArray("<response command='status'/>")
        << "Required attribute \"transaction_id\" missing in <response>";
    QTest::newRow("breakpoint_set without id")
        << QByteArray("<response command='breakpoint_set' transaction_id='1'/>")
        << "Required attribute \"id\" missing in <response>";
    QTest::newRow("run without reason")
        << QByteArray("<response command='run' transaction_id='1' status='break'/>")
        << "Required attribute \"reason\" missing in <response>";
    QTest::newRow("context_get without context")
        << QByteArray("<response command='context_get' transaction_id='1'/>")
        << "Required attribute \"context\" missing in <response>";
    // feature_name is given, so the message names the next attribute that is missing. The rows
    // around this one likewise leave out a single required attribute each.
    QTest::newRow("feature_get without supported")
        << QByteArray("<response command='feature_get' transaction_id='1' feature_name='x'/>")
        << "Required attribute \"supported\" missing in <response>";
    QTest::newRow("feature_set without success")
        << QByteArray("<response command='feature_set' transaction_id='1' feature='x'/>")
        << "Required attribute \"success\" missing in <response>";
    // A line breakpoint must have a line; the call breakpoint in breakpointChanges_data has none
    // and is accepted.
    QTest::newRow("line breakpoint without lineno")
        << BreakpointRemove("<breakpoint type='line' filename='file:///a.php'/>")
        << "Required attribute \"lineno\" missing in <breakpoint>";
    QTest::newRow("breakpoint without type")
        << BreakpointRemove("<breakpoint/>")
        << "Required attribute \"type\" missing in <breakpoint>";
    QTest::newRow("init without idekey")
        << QByteArray(
               "<init fileuri='file:///a.php' language='PHP' protocol_version='1.0'"
               " appid='1'/>")
        << "Required attribute \"idekey\" missing in <init>";
    // The response lacks a transaction id as well, but the missing code is what gets reported, so
    // the error element is read before the id is required.
    QTest::newRow("error without code")
        << QByteArray("<response command='run'><error><message>m</message></error></response>")
        << "Required attribute \"code\" missing in <error>";
    // There is neither a message element nor text inside <error>, so nothing is left to fall back
    // on, and reading it throws.
    QTest::newRow("error without message")
        << QByteArray("<response command='run' transaction_id='1'><error code='5'/></response>")
        << "An <error> element of a response has no message";
  }
  void parseErrors() {
    QFETCH(QByteArray, packet);
    const Packet xml(packet);
    QVERIFY2(xml.ok(), xml.error());
    QTEST(ParseError(xml.root()), "message");
  }
};

// Runs the tests under a QCoreApplication, so no display is needed. The include below it is the
// moc output for this class; Q_OBJECT in a .cpp file needs it here, after the class is defined.
QTEST_GUILESS_MAIN(TestDbgpResponses)
#include "tst_dbgp_responses.moc"
