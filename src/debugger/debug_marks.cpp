/*
 * Turns the engine's line flags and a breakpoint's settings into what the editor shows, using
 * functions that keep no state. The look worked out for a breakpoint feeds both the glyph and the
 * highlight, which test the execution point, then the selected frame, then the breakpoint, so that
 * margin and line colour agree.
 */
#include "debugger/debug_marks.h"

#include "debugger/ide_debugger.h"

TBreakpointLook BreakpointLookOf(const TBreakPoint& breakpoint, bool debugging) {
  if (!breakpoint.Enabled) return TBreakpointLook::Disabled;
  // Outside a session neither field is consulted and a breakpoint shows its own kind; during one,
  // a log point not yet placed is a ring and not a diamond.
  if (debugging && (!breakpoint.Verified || !breakpoint.Problem.isEmpty())) {
    return TBreakpointLook::Unverified;
  }
  if (breakpoint.IsLogPoint()) return TBreakpointLook::LogPoint;
  if (!breakpoint.Condition.isEmpty() || breakpoint.HitValue > 0) {
    return TBreakpointLook::Conditional;
  }
  return TBreakpointLook::Plain;
}

TGutterGlyph GutterGlyph(int lineFlags, bool serverRunning, bool selectedFrame,
                         TBreakpointLook look) {
  const bool breakpoint = lineFlags & lfBreakpoint;
  if (lineFlags & lfCurrentLine) {
    return breakpoint ? TGutterGlyph::BreakpointUnderExecutionPoint : TGutterGlyph::ExecutionPoint;
  }
  if (selectedFrame) return breakpoint ? TGutterGlyph::BreakpointUnderFrame : TGutterGlyph::Frame;
  if (breakpoint) {
    // The special looks return whether or not the line holds code; only Plain goes on to the tick
    // or the cross below.
    switch (look) {
      case TBreakpointLook::Disabled:
        return TGutterGlyph::DisabledBreakpoint;
      case TBreakpointLook::Unverified:
        return TGutterGlyph::UnverifiedBreakpoint;
      case TBreakpointLook::LogPoint:
        return TGutterGlyph::LogPoint;
      case TBreakpointLook::Conditional:
        return TGutterGlyph::ConditionalBreakpoint;
      case TBreakpointLook::Plain:
        break;
    }
  }
  if (lineFlags & lfCodeLine) {
    if (breakpoint) return TGutterGlyph::Breakpoint;
    return serverRunning ? TGutterGlyph::CodeLine : TGutterGlyph::None;
  }
  return breakpoint ? TGutterGlyph::NonCodeBreakpoint : TGutterGlyph::None;
}

TLineHighlight LineHighlight(int lineFlags, bool selectedFrame, TBreakpointLook look) {
  if (lineFlags & lfCurrentLine) return TLineHighlight::ExecutionPoint;
  if (selectedFrame) return TLineHighlight::Frame;
  if (!(lineFlags & lfBreakpoint) || look == TBreakpointLook::Disabled) {
    return TLineHighlight::None;
  }
  return (lineFlags & lfCodeLine) ? TLineHighlight::Breakpoint : TLineHighlight::NonCodeBreakpoint;
}

TLineShift LineShiftOfEdit(int line, bool startsLine, int linesAdded) {
  Q_ASSERT(linesAdded != 0);
  // An edit after text on its line leaves that text, and the line's marks, where they are;
  // the lines it adds or removes come after it. An edit before the text takes the text along.
  const int firstAffected = startsLine ? line : line + 1;
  if (linesAdded > 0) return {firstAffected, linesAdded, true};
  const int count = -linesAdded;
  return {firstAffected + count, count, false};
}
