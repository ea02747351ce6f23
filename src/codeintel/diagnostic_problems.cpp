/*
 * Translates a language server's diagnostics for one file into problems grouped by source. No
 * diagnostics give an empty hash, so a source that has fallen silent has no entry.
 */
#include "codeintel/diagnostic_problems.h"

namespace {

// A value outside the four named ones also ends as a Hint, the mildest severity.
TProblem::TSeverity severityOf(TLspSeverity severity) {
  switch (severity) {
    case TLspSeverity::Error:
      return TProblem::TSeverity::Error;
    case TLspSeverity::Warning:
      return TProblem::TSeverity::Warning;
    case TLspSeverity::Information:
      return TProblem::TSeverity::Information;
    case TLspSeverity::Hint:
      break;
  }
  return TProblem::TSeverity::Hint;
}

}  // namespace

QHash<QString, QList<TProblem>> ProblemsOfDiagnostics(const QString& path,
                                                      const QList<TLspDiagnostic>& diagnostics,
                                                      const QString& fallbackSource) {
  QHash<QString, QList<TProblem>> problems;
  for (const TLspDiagnostic& diagnostic : diagnostics) {
    TProblem problem;
    problem.path = path;
    problem.line = diagnostic.range.start.line + 1;
    problem.column = diagnostic.range.start.character + 1;
    problem.endLine = diagnostic.range.end.line + 1;
    problem.endColumn = diagnostic.range.end.character + 1;
    problem.severity = severityOf(diagnostic.severity);
    problem.message = diagnostic.message;
    problem.source = diagnostic.source.isEmpty() ? fallbackSource : diagnostic.source;
    // The operator creates the source's list on first use; within it the diagnostics keep their
    // order.
    problems[problem.source] << problem;
  }
  return problems;
}
