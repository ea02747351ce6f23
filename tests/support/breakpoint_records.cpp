/*
 * Fills two fields of a default-constructed TBreakPoint; LineBreakpoint leaves Kind alone and so
 * relies on its default.
 */
#include "support/breakpoint_records.h"

TBreakPoint LineBreakpoint(const QString& file, int line) {
  TBreakPoint breakpoint;
  breakpoint.FileName = file;
  breakpoint.Line = line;
  return breakpoint;
}

TBreakPoint NamedBreakpoint(TBreakpointKind kind, const QString& name) {
  TBreakPoint breakpoint;
  breakpoint.Kind = kind;
  breakpoint.Name = name;
  return breakpoint;
}
