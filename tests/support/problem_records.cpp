/*
 * Fills a problem record field by field for tests; fields not passed in keep what `TProblem` gives
 * them.
 */
#include "support/problem_records.h"

TProblem ProblemAt(int line, int column, int endLine, int endColumn, TProblem::TSeverity severity,
                   const QString& message) {
  TProblem problem;
  problem.line = line;
  problem.column = column;
  problem.endLine = endLine;
  problem.endColumn = endColumn;
  problem.severity = severity;
  problem.message = message;
  return problem;
}
