#pragma once

#include <QString>

// What a session's Xdebug still has to be told about a breakpoint changed or removed while it
// waited for the answer to the breakpoint's breakpoint_set. A moved or edited breakpoint is
// removed from Xdebug and set anew: breakpoint_update cannot move it without corrupting
// Xdebug 3.2's breakpoint table.
enum TPendingChange { pcNone, pcUpdate, pcRemove };

enum class TBreakpointKind {
  Line,       // a line of a file
  Call,       // a function or method is called
  Return,     // a function or method returns
  Exception,  // an exception of a class (or a subclass), or a PHP error ("Warning", "*", …)
};

// A breakpoint of any kind. Breakpoints outlive debug sessions; each new session sends them
// all again. What the user set is kept in the project file; the rest describes the current or
// last session.
struct TBreakPoint {
  int Serial = 0;  // names it while the program runs; given by the engine

  TBreakpointKind Kind = TBreakpointKind::Line;
  int Line = -1;     // 1-based; line breakpoints only
  QString FileName;  // local path, as the editor knows it; line breakpoints only
  QString Name;      // the function (or Class::method), or the exception class or error name
  bool Enabled = true;
  QString Condition;  // a PHP expression; line breakpoints only; empty: none
  int HitValue = 0;   // with HitCondition: break only on some hits; 0: on every hit
  QString HitCondition = QStringLiteral(">=");  // ">=", "==" or "%" (every HitValue-th hit)
  QString LogMessage;  // not empty: a log point, "{expression}" parts evaluated; no stop

  // What the session that last sent it said (with several sessions, the latest word counts).
  bool Verified = false;  // Xdebug placed it (resolved_breakpoints)
  int HitCount = 0;
  QString Problem;        // why Xdebug does not take it as set, or empty
  int SentInSession = 0;  // the number of that session; 0 if none sent it

  bool IsLogPoint() const { return !LogMessage.isEmpty(); }
  // The settings a user edits, as opposed to where the breakpoint is and what Xdebug said.
  bool SameSettings(const TBreakPoint& other) const {
    return Enabled == other.Enabled && Condition == other.Condition && HitValue == other.HitValue &&
           HitCondition == other.HitCondition && LogMessage == other.LogMessage;
  }
  // Whether `other` stands for the same breakpoint: the same line of the same file, or the
  // same kind on the same name.
  bool SamePlace(const TBreakPoint& other) const {
    if (Kind != other.Kind) return false;
    if (Kind == TBreakpointKind::Line) return Line == other.Line && FileName == other.FileName;
    return Name == other.Name;
  }
};
