#pragma once

#include <QString>

#include "debugger/breakpoint.h"

// Breakpoints as a test hands them to the engine, with every setting at its default.

// On `line` (from 1) of `file`.
TBreakPoint LineBreakpoint(const QString& file, int line);

// A function, method or exception breakpoint of `kind` on `name`.
TBreakPoint NamedBreakpoint(TBreakpointKind kind, const QString& name);
