#pragma once

#include <QtGlobal>

struct TBreakPoint;

// The rules behind the debugger's marks in an editor: which glyph a line shows in the debug
// margin, which highlight a breakpoint, execution-point or selected-frame line gets, which lines an
// edit moves. No widgets; TDebugGutter and TEditorDebugger apply the results.

// The gutter glyphs; the values are the pictures' places in the editor's glyph list.
enum class TGutterGlyph {
  None = -1,
  CodeLine = 0,                       // small blue dot, only while the debug server listens
  ExecutionPoint = 1,                 // blue arrow pointing right
  BreakpointUnderExecutionPoint = 2,  // the arrow over a breakpoint disc
  Breakpoint = 3,                     // red disc with a green tick
  NonCodeBreakpoint = 4,              // red disc with a yellow cross
  Frame = 5,                          // green arrow: where a caller of the current function waits
  BreakpointUnderFrame = 6,           // the green arrow over a breakpoint disc
  DisabledBreakpoint = 7,             // grey disc
  ConditionalBreakpoint = 8,          // red disc with a white "=": a condition or a hit count
  LogPoint = 9,                       // red diamond
  UnverifiedBreakpoint = 10,          // red ring, hollow
};
constexpr int kGutterGlyphCount = 11;

// What sets a line breakpoint apart in the margin; the first that holds wins.
enum class TBreakpointLook {
  Plain,
  Disabled,     // not enabled
  Unverified,   // during a session: Xdebug has not placed it, or refused it
  LogPoint,     // writes a message and does not stop
  Conditional,  // stops only when its condition holds or at some of its hits
};

// The look of `breakpoint`; `debugging`: a session runs.
TBreakpointLook BreakpointLookOf(const TBreakPoint& breakpoint, bool debugging);

// The glyph for a line with `lineFlags` (TIDEDebugger::GetLineFlags), whose breakpoint, when it
// has one, looks as `look` says. `selectedFrame`: the line is where the call stack frame the user
// selected stands (one below the top; the top frame's line is the execution point).
TGutterGlyph GutterGlyph(int lineFlags, bool serverRunning, bool selectedFrame = false,
                         TBreakpointLook look = TBreakpointLook::Plain);

// How a line is coloured; the execution point wins over a selected frame, and both over a
// breakpoint. A disabled breakpoint leaves its line as it is.
enum class TLineHighlight { None, ExecutionPoint, Breakpoint, NonCodeBreakpoint, Frame };
constexpr int kLineHighlightCount = 5;

TLineHighlight LineHighlight(int lineFlags, bool selectedFrame = false,
                             TBreakpointLook look = TBreakpointLook::Plain);

// An edit as TIDEDebugger::ShiftBreakpoints takes it: `count` lines inserted so that the lines
// from `firstLine` on move down, or deleted so that lines firstLine - count .. firstLine - 1
// are gone and those from firstLine on move up.
struct TLineShift {
  int firstLine;
  int count;
  bool inserted;
  friend bool operator==(const TLineShift&, const TLineShift&) = default;
};
// The shift for an edit that starts on `line` (from 1) and adds `linesAdded` lines (removes
// them when negative; REQUIRES: not 0). `startsLine`: nothing but blanks stands before the
// edit on its line, so that line's text belongs with the lines below the edit.
TLineShift LineShiftOfEdit(int line, bool startsLine, int linesAdded);
