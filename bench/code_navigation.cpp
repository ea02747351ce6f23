// The work of code navigation that grows with the project: ranking a workspace's symbols on
// each keystroke in the picker, filling the picker's list, and applying a formatting answer of
// many edits to a document in the editor, as one undo step.

#include <benchmark/benchmark.h>

#include <QTreeWidget>

#include "codeintel/editor_text_edits.h"
#include "codeintel/symbol_filter.h"
#include "codeintel/symbol_picker.h"
#include "editor/editor_window.h"

namespace {

constexpr int kSymbols = 20000;

// Names as a project has them: classes, their methods and properties in camelCase.
const QList<TLspSymbol>& WorkspaceSymbols() {
  static const QList<TLspSymbol> symbols = [] {
    const char* words[] = {"get",  "set",  "total", "order", "item", "cart", "user", "price",
                           "calc", "find", "load",  "save",  "tax",  "line", "name", "count"};
    QList<TLspSymbol> list;
    for (int i = 0; i < kSymbols; ++i) {
      const QString name = QString::fromLatin1(words[i % 16]) +
                           QString::fromLatin1(words[(i / 16) % 16]).toUpper().left(1) +
                           QString::fromLatin1(words[(i / 16) % 16]).mid(1) +
                           QString::number(i / 256);
      list.append(
          {name,
           TLspSymbolKind::Method,
           QStringLiteral("App\\Models"),
           {},
           {QStringLiteral("/w/src/Models/File%1.php").arg(i / 50), {{i % 50, 4}, {i % 50, 9}}},
           1});
    }
    return list;
  }();
  return symbols;
}

void BM_RankSymbols(benchmark::State& state, const char* query) {
  const QList<TLspSymbol>& symbols = WorkspaceSymbols();
  const QString typed = QString::fromLatin1(query);
  qsizetype kept = 0;
  for (auto _ : state) {
    kept = RankSymbols(symbols, typed, true).size();
    benchmark::DoNotOptimize(kept);
  }
  state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK_CAPTURE(BM_RankSymbols, prefix, "calc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RankSymbols, subsequence, "gtl")->Unit(benchmark::kMillisecond);

// A keystroke in the workspace picker as the user sees it: ranking and the list filled anew.
void BM_PickerKeystroke(benchmark::State& state) {
  QWidget window;
  window.resize(1000, 700);
  window.show();
  auto* picker = new TSymbolPicker(TSymbolPicker::TMode::Workspace, QStringLiteral("/w"), &window);
  picker->show();
  picker->SetSymbols(WorkspaceSymbols());
  for (auto _ : state) {
    picker->SetSymbols(WorkspaceSymbols());
    benchmark::DoNotOptimize(picker->List()->topLevelItemCount());
  }
  state.SetItemsProcessed(state.iterations() * kSymbols);
  picker->close();
}
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond);

// Formatting a document whose every line is indented wrongly and lacks the blanks around "=":
// three edits a line, as intelephense sends them (last first), then undone. QScintilla's
// handling of each change notice grows with the text before the change, so the time grows with
// the square of the document's size.
void BM_ApplyFormatting(benchmark::State& state) {
  const int lines = int(state.range(0));
  QString text;
  QList<TLspTextEdit> edits;
  for (int line = 0; line < lines; ++line) {
    text += QStringLiteral("  $värde%1=%1;\n").arg(line);
    const int equals = int(QStringLiteral("  $värde%1").arg(line).size());
    edits.prepend({{{line, equals + 1}, {line, equals + 1}}, QStringLiteral(" ")});
    edits.prepend({{{line, equals}, {line, equals}}, QStringLiteral(" ")});
    edits.prepend({{{line, 0}, {line, 2}}, QStringLiteral("    ")});
  }
  Tfeditor editor(nullptr);
  editor.SetFileName(QStringLiteral("/w/big.php"));
  editor.SetText(text);
  for (auto _ : state) {
    if (!ApplyTextEdits(&editor, edits)) state.SkipWithError("edits refused");
    state.PauseTiming();
    editor.Undo();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * edits.size());
}
BENCHMARK(BM_ApplyFormatting)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
