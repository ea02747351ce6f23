#pragma once

#include <QString>

// Empty when `path` means itself inside a double-quoted argument of an Apache configuration
// file; else what in it does not, in words that complete "its path holds ...". Apache ends
// the argument at a double quote and the directive at a line break, replaces "${NAME}" by the
// value of a variable anywhere in a line (there is no escape for it), and reads a backslash
// before another backslash or before the closing quote as an escape, so "a\\b" names the
// folder "a\b" and a path ending in a backslash swallows its closing quote.
QString ApacheQuotingProblem(const QString& path);
