// What the UI thread pays when a file's problems change: 2,000 problems (as a language server
// may publish for a large file with many warnings) replaced in the problem set, with the marks
// of an editor holding the 20,000-line file redrawn and the Problems pane's rows and its view
// brought up to date. The two lists alternate, so every update moves every mark.
#include "codeintel/problem_marks.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

#include "codeintel/problem_model.h"
#include "codeintel/problem_set.h"
#include "codeintel/problems_view.h"
#include "editor/editor_window.h"

namespace {

constexpr int kLines = 20000;
constexpr int kProblems = 2000;
const QString kPath = QStringLiteral("/bench/big.php");

QList<TProblem> Problems(int firstLine) {
  QList<TProblem> problems;
  for (int i = 0; i < kProblems; ++i) {
    TProblem problem;
    problem.line = firstLine + i * (kLines / kProblems);
    problem.column = 1 + i % 8;
    problem.endLine = problem.line;
    problem.endColumn = problem.column + 4;
    problem.severity = TProblem::TSeverity(i % 4);
    problem.message = QStringLiteral("Undefined variable '$v%1'.").arg(i);
    problems << problem;
  }
  return problems;
}

void BM_ReplaceProblems(benchmark::State& state) {
  QStringList lines{QStringLiteral("<?php")};
  for (int line = 1; line < kLines; ++line) {
    lines << QStringLiteral("$v%1 = 'é😀' . %1;").arg(line);
  }
  Tfeditor editor(nullptr);
  editor.SetText(lines.join(u'\n'));
  editor.SetFileName(kPath);
  TProblemSet set;
  new TProblemMarks(&editor, &set);
  TProblemModel model(&set);
  TProblemsView view(&model);
  view.resize(900, 200);
  view.show();
  editor.resize(900, 600);
  editor.show();
  const QList<TProblem> lists[] = {Problems(1), Problems(2)};
  int round = 0;
  for (auto _ : state) {
    set.SetProblems(kPath, QStringLiteral("intelephense"), lists[round++ % 2]);
    QCoreApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * kProblems);
}
BENCHMARK(BM_ReplaceProblems)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
