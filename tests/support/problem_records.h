#pragma once

#include <QString>

#include "codeintel/problem.h"

// A problem of `severity` from `line`:`column` to `endLine`:`endColumn` (all from 1) saying
// `message`; its path and source are left for TProblemSet::SetProblems to write.
TProblem ProblemAt(int line, int column, int endLine, int endColumn, TProblem::TSeverity severity,
                   const QString& message);
