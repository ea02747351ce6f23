#pragma once

#include <QString>

// A breakpoint as the project file keeps it: what the user set, none of what a debug session
// found out. `kind` is "line", "call", "return" or "exception".
struct TKeptBreakpoint {
  QString kind;
  QString fileName;  // a line breakpoint's file, a local absolute path
  int line = 0;
  QString name;  // the function, or the exception class or error name
  bool enabled = true;
  QString condition;
  int hitValue = 0;
  QString hitCondition;
  QString logMessage;

  bool operator==(const TKeptBreakpoint&) const = default;
};
