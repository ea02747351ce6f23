#pragma once

#include <QString>

#include "debugger/breakpoint.h"

// How breakpoints and breaks on exceptions are named to the user: in the Breakpoints pane, in
// messages and in the Debug Console. No widgets.

// The PHP errors an exception breakpoint can stop on, as Xdebug names them.
inline constexpr const char* kPhpErrorNames[] = {"Fatal error", "Warning", "Notice", "Deprecated",
                                                 "*"};

// Whether `name` is one of kPhpErrorNames rather than the name of an exception class.
bool IsPhpErrorName(const QString& name);

// Where a breakpoint is, short: "file.php:12", "f() call", "App\Foo::bar() return",
// "exception RuntimeException", "PHP Warning", "every PHP error".
QString BreakpointPlaceText(const TBreakPoint& breakpoint);

// The whole place, for a tooltip: a line breakpoint's full path and line, else the place text.
QString BreakpointPlaceToolTip(const TBreakPoint& breakpoint);

// When a breakpoint stops: empty for every hit, ">= 3", "== 2", "every 4th".
QString HitConditionText(const TBreakPoint& breakpoint);

// "1st", "2nd", "3rd", "4th", "11th", "21st", ...
QString Ordinal(int number);

// What is told when the script stops on an exception or a PHP error: "Stopped at
// RuntimeException: boom (t.php:10)", "Stopped at PHP Warning: Undefined variable $x (t.php:4)".
// `file` is a path (only its name is shown); without one, or without a line, the place is left
// out.
QString ExceptionBreakText(const QString& exception, const QString& message, const QString& file,
                           int line);
