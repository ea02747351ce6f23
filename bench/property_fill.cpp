// What the views pay for a context_get of 10,000 properties: the typed response read from the
// parsed packet, and the rows of a property tree (the Watches pane's) filled with it. Each
// iteration reads the properties afresh, so texts that decode on first use are decoded by the
// fill again.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QTreeView>
#include <pugixml.hpp>

#include "dbgp_context.h"
#include "debugger/dbgp_responses.h"
#include "debugger/property_tree.h"

namespace {

// The packet parsed once, as the engine parses it.
class TParsedContext {
 public:
  TParsedContext() : xml_(ContextResponse()) {
    if (!document_.load_buffer(xml_.constData(), size_t(xml_.size()), pugi::parse_default,
                               pugi::encoding_utf8)) {
      qFatal("the context does not parse");
    }
  }
  pugi::xml_node Root() const { return document_.document_element(); }

 private:
  QByteArray xml_;
  pugi::xml_document document_;
};

void Fill(TPropertyTree& tree, const QList<TxProperty>& properties) {
  tree.Rebuild([&] {
    tree.AddProperties(tree.AddGroup(QStringLiteral("Locals"), QStringLiteral("locals"), true),
                       properties, QStringLiteral("locals"), 0);
  });
}

void SetCounters(benchmark::State& state) {
  state.SetItemsProcessed(int64_t(state.iterations()) * kProperties);
}

// The response read and the tree filled: all the views' part of a break.
void BM_ContextIntoTree(benchmark::State& state) {
  const TParsedContext context;
  QTreeView grid;
  TPropertyTree tree(&grid);
  for (auto _ : state) Fill(tree, TxContextGet(context.Root()).Properties);
  if (tree.AllRows().size() != kProperties) state.SkipWithError("the tree was not filled");
  SetCounters(state);
}
BENCHMARK(BM_ContextIntoTree)->Unit(benchmark::kMillisecond);

// The tree filled alone, from a response read outside the timing.
void BM_TreeFill(benchmark::State& state) {
  const TParsedContext context;
  QTreeView grid;
  TPropertyTree tree(&grid);
  for (auto _ : state) {
    state.PauseTiming();
    const TxContextGet response(context.Root());
    state.ResumeTiming();
    Fill(tree, response.Properties);
  }
  if (tree.AllRows().size() != kProperties) state.SkipWithError("the tree was not filled");
  SetCounters(state);
}
BENCHMARK(BM_TreeFill)->Unit(benchmark::kMillisecond);

size_t HeapInUse() { return mallinfo2().uordblks; }

// Reads the text fields of every property, as the views do.
size_t ReadTexts(const QList<TxProperty>& properties) {
  size_t characters = 0;
  for (const TxProperty& property : properties) {
    characters +=
        size_t(property.Name().size() + property.FullName().size() + property.Value().size()) +
        ReadTexts(property.Children);
  }
  return characters;
}

// The heap a response's properties hold while they are kept (the inspector keeps a break's
// until the next break), in KiB: as read, and once every text has been asked for.
void BM_ContextHeld(benchmark::State& state) {
  const TParsedContext context;
  double read = 0;
  double decoded = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    QList<TxProperty> properties = TxContextGet(context.Root()).Properties;
    read = double(HeapInUse() - before) / 1024;
    benchmark::DoNotOptimize(ReadTexts(properties));
    decoded = double(HeapInUse() - before) / 1024;
  }
  state.counters["held_kib"] = read;
  state.counters["held_decoded_kib"] = decoded;
}
BENCHMARK(BM_ContextHeld)->Unit(benchmark::kMillisecond);

}  // namespace
