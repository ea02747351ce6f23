/*
 * Turns problems into short English texts; the functions keep no state.
 */
#include "codeintel/problem_texts.h"

#include <QStringList>

QString SeverityText(TProblem::TSeverity severity) {
  switch (severity) {
    case TProblem::TSeverity::Error:
      return QStringLiteral("Error");
    case TProblem::TSeverity::Warning:
      return QStringLiteral("Warning");
    case TProblem::TSeverity::Information:
      return QStringLiteral("Information");
    case TProblem::TSeverity::Hint:
      // Leaves the switch, so a value outside the enumerators also reads "Hint".
      break;
  }
  return QStringLiteral("Hint");
}

QString ProblemPlaceText(const TProblem& problem) {
  return QStringLiteral("%1:%2").arg(problem.line).arg(problem.column);
}

QString ProblemsToolTip(const QList<TProblem>& problems) {
  QStringList lines;
  for (const TProblem& problem : problems) {
    // One arg() call fills all three places in one pass, so a "%1" inside a message stays as
    // written.
    lines << QStringLiteral("%1: %2 (%3)")
                 .arg(SeverityText(problem.severity), problem.message, problem.source);
  }
  return lines.join(u'\n');
}
