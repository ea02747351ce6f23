/*
 * Stores problems in a map by path, then by source, and signals the path after a write that
 * changed the map or replaced a list. Readers build their answer from the map at the time of the
 * call, so there is no cache to keep in step.
 */
#include "codeintel/problem_set.h"

#include <algorithm>

TProblemSet::TProblemSet(QObject* parent) : QObject(parent) {}

void TProblemSet::SetProblems(const QString& path, const QString& source,
                              const QList<TProblem>& problems) {
  auto file = problems_.find(path);
  const bool had = file != problems_.end() && file->contains(source);
  if (problems.isEmpty()) {
    if (!had) return;
    file->remove(source);
    // Files() returns the bare keys, so a file left with no sources has to go, or it would still
    // be listed.
    if (file->isEmpty()) problems_.erase(file);
  } else {
    QList<TProblem> stamped = problems;
    for (TProblem& problem : stamped) {
      problem.path = path;
      problem.source = source;
    }
    problems_[path][source] = stamped;
  }
  emit problemsChanged(path);
}

void TProblemSet::ClearFile(const QString& path) {
  if (problems_.remove(path) > 0) emit problemsChanged(path);
}

QList<TProblem> TProblemSet::ProblemsOf(const QString& path) const {
  QList<TProblem> all;
  const auto file = problems_.constFind(path);
  if (file == problems_.constEnd()) return all;
  for (const QList<TProblem>& fromSource : *file) all += fromSource;
  // Sources are joined in map order first; a plain sort could shuffle problems at one position.
  std::stable_sort(all.begin(), all.end(), [](const TProblem& a, const TProblem& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return all;
}

QStringList TProblemSet::Files() const { return problems_.keys(); }

int TProblemSet::Count() const {
  int count = 0;
  for (const auto& file : problems_)
    for (const QList<TProblem>& fromSource : file) count += fromSource.size();
  return count;
}
