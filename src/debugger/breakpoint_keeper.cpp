/*
 * Converts breakpoints between the engine's form and the rows of the project file. An edit the
 * engine announces leads to Store of the base class. Save turns the engine's whole list into rows
 * through Kept; Restore turns rows back through FromKept and hands the engine the resulting list
 * in one call. Both directions look the kind up in kKindNames, so a kind without an entry there
 * would not survive being stored and read back.
 */
#include "debugger/breakpoint_keeper.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "debugger/ide_debugger.h"
#include "project/project_settings.h"

namespace {

// The words the project file uses for the kinds.
constexpr std::array<std::pair<TBreakpointKind, const char*>, 4> kKindNames{{
    {TBreakpointKind::Line, "line"},
    {TBreakpointKind::Call, "call"},
    {TBreakpointKind::Return, "return"},
    {TBreakpointKind::Exception, "exception"},
}};

TKeptBreakpoint Kept(const TBreakPoint& breakpoint) {
  TKeptBreakpoint kept;
  for (const auto& [kind, name] : kKindNames) {
    if (kind == breakpoint.Kind) kept.kind = QLatin1String(name);
  }
  kept.fileName = breakpoint.FileName;
  // A function or exception breakpoint has Line -1, which is stored as 0; FromKept ignores that 0,
  // so the breakpoint comes back with -1.
  kept.line = breakpoint.Kind == TBreakpointKind::Line ? breakpoint.Line : 0;
  kept.name = breakpoint.Name;
  kept.enabled = breakpoint.Enabled;
  kept.condition = breakpoint.Condition;
  kept.hitValue = breakpoint.HitValue;
  kept.hitCondition = breakpoint.HitCondition;
  kept.logMessage = breakpoint.LogMessage;
  return kept;
}

// Nothing for a row of a kind this program does not know.
std::optional<TBreakPoint> FromKept(const TKeptBreakpoint& kept) {
  // Serial stays 0 here, because serials belong to the running program and the engine gives them.
  TBreakPoint breakpoint;
  const auto kind = std::find_if(kKindNames.begin(), kKindNames.end(), [&kept](const auto& entry) {
    return kept.kind == QLatin1String(entry.second);
  });
  if (kind == kKindNames.end()) return std::nullopt;
  breakpoint.Kind = kind->first;
  breakpoint.FileName = kept.fileName;
  if (breakpoint.Kind == TBreakpointKind::Line) breakpoint.Line = kept.line;
  breakpoint.Name = kept.name;
  breakpoint.Enabled = kept.enabled;
  breakpoint.Condition = kept.condition;
  breakpoint.HitValue = kept.hitValue;
  // A row without a hit condition keeps the default ">=", so the field never ends up empty.
  if (!kept.hitCondition.isEmpty()) breakpoint.HitCondition = kept.hitCondition;
  breakpoint.LogMessage = kept.logMessage;
  return breakpoint;
}

}  // namespace

TBreakpointKeeper::TBreakpointKeeper(TIDEDebugger* engine,
                                     std::function<TProjectSettings*()> project, QObject* parent)
    : TProjectKeeper(std::move(project), parent), engine_(engine) {
  connect(engine_, &TIDEDebugger::OnBreakpointsEdited, this, &TBreakpointKeeper::Store);
}

bool TBreakpointKeeper::Restore(const TProjectSettings* project, QString* error) {
  QList<TKeptBreakpoint> kept;
  // Having no project counts as success, and the engine is then given an empty list. After a
  // failed read it still gets whatever rows reached `kept`, while the result reports the failure.
  const bool read = !project || project->ReadBreakpoints(kept, error);
  QList<TBreakPoint> breakpoints;
  for (const TKeptBreakpoint& row : kept) {
    if (std::optional<TBreakPoint> breakpoint = FromKept(row)) breakpoints.append(*breakpoint);
  }
  engine_->SetBreakpoints(breakpoints);
  return read;
}

bool TBreakpointKeeper::Save(TProjectSettings& project, QString* error) {
  QList<TKeptBreakpoint> kept;
  for (const TBreakPoint& breakpoint : engine_->Breakpoints()) {
    kept.append(Kept(breakpoint));
  }
  return project.SaveBreakpoints(kept, error);
}
