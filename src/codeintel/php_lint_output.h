#pragma once

#include <QList>
#include <QString>

#include "codeintel/problem.h"

// The problems that `php -l FILE` reports in `output` (what it wrote to standard output and
// standard error, in any order): each "Parse error: ... in FILE on line N" as display_errors
// prints it, each "PHP Parse error:  ... in FILE on line N" as log_errors prints it, likewise
// for fatal errors (errors) and for warnings, notices and deprecations (warnings). `path` is
// FILE as php was given it; each problem covers its whole line (php names no column) and is
// of `path`, with source "php -l". A message both streams carry counts once. Lines php writes
// around them ("Errors parsing FILE", "No syntax errors detected in FILE") are no problems, so
// a clean file gives none.
QList<TProblem> ParsePhpLintOutput(const QString& output, const QString& path);

// Who the problems of php -l are reported by.
inline constexpr const char* kPhpLintSource = "php -l";
