#pragma once

#include <QList>
#include <QString>

#include "codeintel/problem.h"

// The words the Problems pane and the editor's problem marks show.

// "Error", "Warning", "Information" or "Hint".
QString SeverityText(TProblem::TSeverity severity);

// Where a problem starts, as the pane shows it: "LINE:COLUMN".
QString ProblemPlaceText(const TProblem& problem);

// The tooltip of problems marked at one place: one line each, "Severity: message (source)".
QString ProblemsToolTip(const QList<TProblem>& problems);
