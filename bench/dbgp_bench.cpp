// In-process DBGp figures: break responses through the framer and the engine, and a large
// context_get through the engine against pugixml's bare parse of the same bytes (the floor).
// The engine takes only answers to the commands it sent, so each response answers one.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QIODevice>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <pugixml.hpp>
#include <vector>

#include "dbgp_context.h"
#include "debugger/dbgp_commands.h"
#include "debugger/dbgp_framer.h"
#include "debugger/ide_debugger.h"
#include "median.h"

namespace {

constexpr int kBreaks = 1000;

QByteArray Framed(const QByteArray& xml) {
  return QByteArray::number(xml.size()) + '\0' + xml + '\0';
}

// The engine's connection: takes the commands it sends.
class TDiscard final : public QIODevice {
 public:
  TDiscard() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 size) override { return size; }
};

// Writes `id` into the packet's transaction_id, which holds ten digits, in place.
void SetTransactionId(QByteArray& xml, int id) {
  const QByteArray attribute = "transaction_id=\"";
  const QByteArray digits = QByteArray::number(id).rightJustified(10, '0');
  std::copy(digits.begin(), digits.end(), xml.begin() + xml.indexOf(attribute) + attribute.size());
}

// The captured break, at a file that exists (the fixture itself: only files are shown), with a
// transaction id of ten digits.
QByteArray BreakResponse() {
  const QString path = QStringLiteral(DBGP_FIXTURES "/run_break.xml");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
  return file.readAll()
      .replace("transaction_id=\"38\"", "transaction_id=\"0000000000\"")
      .replace("file:///tmp/xdbgprobe/dir%20with%20space/test.php",
               QUrl::fromLocalFile(path).toEncoded());
}

// The breaks answering the "run" commands of a fresh engine that sends one before each: run
// gets the odd ids, the context_get each break asks for the even ones.
QByteArray BreakStream() {
  QByteArray stream;
  QByteArray xml = BreakResponse();
  for (int i = 0; i < kBreaks; ++i) {
    SetTransactionId(xml, 2 * i + 1);
    stream += Framed(xml);
  }
  return stream;
}

void SetCounters(benchmark::State& state, qsizetype bytes, int items) {
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
  state.SetItemsProcessed(int64_t(state.iterations()) * items);
}

void BM_BreakResponses(benchmark::State& state) {
  const QByteArray stream = BreakStream();
  QByteArray xml;
  int breaks = 0;
  for (auto _ : state) {
    TDiscard connection;
    TIDEDebugger engine;
    QObject::connect(&engine, &TIDEDebugger::OnCurrentLineChange, [&] { ++breaks; });
    engine.AddConnection(&connection);
    TDbgpFramer framer;
    framer.Append(stream);
    engine.Run();
    while (framer.TakePacket(xml) == TDbgpFramer::TResult::Packet) {
      engine.ProcessPacket(xml);
      engine.Run();
    }
  }
  if (breaks != state.iterations() * kBreaks) state.SkipWithError("the breaks were not read");
  SetCounters(state, stream.size(), kBreaks);
}
BENCHMARK(BM_BreakResponses);

// An engine that is sent the large context_get response, each time as the answer to a
// context_get it asked for as the inspector asks at a break.
class TContextEngine {
 public:
  TContextEngine() : xml_(ContextResponse()) { engine_.AddConnection(&connection_); }

  const QByteArray& Packet() const { return xml_; }
  // Asks, takes the answer and reads it into typed properties; returns how many there were at
  // the top level.
  qsizetype Read() {
    qsizetype received = -1;
    const int id = engine_.Request([](int id) { return ContextGetCommand(id, 0, 0); },
                                   [&](const pugi::xml_node& response) {
                                     received = TxContextGet(response).Properties.size();
                                   });
    SetTransactionId(xml_, id);
    engine_.ProcessPacket(xml_);
    return received;
  }

 private:
  QByteArray xml_;
  TDiscard connection_;
  TIDEDebugger engine_;
};

constexpr qsizetype kTopLevelProperties = kProperties / 5 * 3;

void ParseBare(const QByteArray& xml) {
  pugi::xml_document document;
  benchmark::DoNotOptimize(document.load_buffer(xml.constData(), size_t(xml.size()),
                                                pugi::parse_default, pugi::encoding_utf8));
}

void BM_ContextGet(benchmark::State& state) {
  TContextEngine engine;
  bool read = true;
  for (auto _ : state) read = engine.Read() == kTopLevelProperties && read;
  if (!read) state.SkipWithError("the context was not read");
  SetCounters(state, engine.Packet().size(), kProperties);
}
BENCHMARK(BM_ContextGet)->Unit(benchmark::kMillisecond);

void BM_ContextGetPugixmlFloor(benchmark::State& state) {
  const QByteArray xml = ContextResponse();
  for (auto _ : state) ParseBare(xml);
  SetCounters(state, xml.size(), kProperties);
}
BENCHMARK(BM_ContextGetPugixmlFloor)->Unit(benchmark::kMillisecond);

double Milliseconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

// The two above in turn on the same packet, so that both see the machine in the same state: the
// counters are the median of each in milliseconds and the ratio of the medians.
void BM_ContextGetAgainstFloor(benchmark::State& state) {
  TContextEngine engine;
  bool read = true;
  std::vector<double> floor;
  std::vector<double> engineTimes;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ParseBare(engine.Packet());
    floor.push_back(Milliseconds(start));
    start = std::chrono::steady_clock::now();
    read = engine.Read() == kTopLevelProperties && read;
    engineTimes.push_back(Milliseconds(start));
  }
  if (!read) state.SkipWithError("the context was not read");
  state.counters["floor_ms"] = Median(floor);
  state.counters["engine_ms"] = Median(engineTimes);
  state.counters["ratio"] = Median(engineTimes) / Median(floor);
}
BENCHMARK(BM_ContextGetAgainstFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
