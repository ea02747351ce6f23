#pragma once

#include <span>

// One step of the project file's schema: a statement that brings a file below
// `targetVersion` towards it.
struct TProjectSchemaStep {
  int targetVersion;
  const char* statement;
};

// The steps in the order they run. A step runs when its target version is greater than
// the file's version (the `vernum` of `dbver`, 0 for a new file); the steps of a version end by
// writing it to `dbver`.
std::span<const TProjectSchemaStep> ProjectSchemaSteps();

// The tables the steps create. In a file that is opened, an object with one of these names
// must be an ordinary table without triggers or generated columns: the program reads and
// writes them as plain stored rows.
std::span<const char* const> ProjectTableNames();
