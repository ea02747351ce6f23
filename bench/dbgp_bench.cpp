// In-process DBGp figures: break responses through the framer and the engine, and a large
// context_get through the engine against pugixml's bare parse of the same bytes (the floor).
#include <benchmark/benchmark.h>

#include <QFile>
#include <pugixml.hpp>

#include "debugger/dbgp_framer.h"
#include "debugger/ide_debugger.h"

namespace {

constexpr int kBreaks = 1000;
constexpr int kProperties = 10000;

QByteArray Framed(const QByteArray& xml) {
  return QByteArray::number(xml.size()) + '\0' + xml + '\0';
}

QByteArray BreakStream() {
  QFile file(QStringLiteral(DBGP_FIXTURES "/run_break.xml"));
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(file.fileName()));
  return Framed(file.readAll()).repeated(kBreaks);
}

QByteArray Cdata(const QByteArray& text) { return "<![CDATA[" + text + "]]>"; }

QByteArray Base64Element(const char* name, const QString& text) {
  return QByteArray("<") + name + " encoding=\"base64\">" + Cdata(text.toUtf8().toBase64()) + "</" +
         name + ">";
}

QByteArray Property(const QByteArray& attributes, const QByteArray& content) {
  return "<property " + attributes + ">" + content + "</property>";
}

// What Xdebug writes for a large scope: groups of an int, a UTF-8 string and an array holding an
// int and a string whose key needs the extended_properties form, five properties per group.
QByteArray ContextResponse() {
  QByteArray xml =
      "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
      "<response xmlns=\"urn:debugger_protocol_v1\" "
      "xmlns:xdebug=\"https://xdebug.org/dbgp/xdebug\" "
      "command=\"context_get\" transaction_id=\"7\" context=\"0\">";
  for (int group = 0; group < kProperties / 5; ++group) {
    const QByteArray n = QByteArray::number(group);
    const QString text = QStringLiteral("Grüße € %1").arg(group);
    xml += Property("name=\"$i" + n + "\" fullname=\"$i" + n + "\" type=\"int\"", Cdata(n));
    xml += Property(
        "name=\"$s" + n + "\" fullname=\"$s" + n + "\" type=\"string\" encoding=\"base64\"",
        Cdata(text.toUtf8().toBase64()));
    const QByteArray children =
        Property("name=\"0\" fullname=\"$a" + n + "[0]\" type=\"int\"", Cdata("1")) +
        Property("type=\"string\"",
                 Base64Element("name", QString::fromUtf8("k\0ey", 4)) +
                     Base64Element("fullname", QStringLiteral("$a%1[\"k\\0ey\"]").arg(group)) +
                     Base64Element("value", text));
    xml += Property(
        "name=\"$a" + n + "\" fullname=\"$a" + n +
            "\" type=\"array\" children=\"1\" numchildren=\"2\" page=\"0\" pagesize=\"32\"",
        children);
  }
  return xml + "</response>";
}

void SetCounters(benchmark::State& state, qsizetype bytes, int items) {
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
  state.SetItemsProcessed(int64_t(state.iterations()) * items);
}

void BM_BreakResponses(benchmark::State& state) {
  const QByteArray stream = BreakStream();
  TDbgpFramer framer;
  TIDEDebugger engine;
  QByteArray xml;
  for (auto _ : state) {
    framer.Append(stream);
    while (framer.TakePacket(xml) == TDbgpFramer::TResult::Packet) engine.ProcessPacket(xml);
  }
  if (engine.CurrentLine() != 5) state.SkipWithError("the break was not read");
  SetCounters(state, stream.size(), kBreaks);
}
BENCHMARK(BM_BreakResponses);

void BM_ContextGet(benchmark::State& state) {
  const QByteArray xml = ContextResponse();
  TIDEDebugger engine;
  qsizetype received = 0;
  QObject::connect(&engine, &TIDEDebugger::OnContext,
                   [&](const QList<TxProperty>& properties) { received = properties.size(); });
  for (auto _ : state) engine.ProcessPacket(xml);
  if (received != kProperties / 5 * 3) state.SkipWithError("the context was not read");
  SetCounters(state, xml.size(), kProperties);
}
BENCHMARK(BM_ContextGet)->Unit(benchmark::kMillisecond);

void BM_ContextGetPugixmlFloor(benchmark::State& state) {
  const QByteArray xml = ContextResponse();
  for (auto _ : state) {
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_buffer(xml.constData(), size_t(xml.size()),
                                                  pugi::parse_default, pugi::encoding_utf8));
  }
  SetCounters(state, xml.size(), kProperties);
}
BENCHMARK(BM_ContextGetPugixmlFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
