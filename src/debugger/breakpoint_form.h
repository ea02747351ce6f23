#pragma once

#include <QString>
#include <optional>

#include "debugger/breakpoint.h"

// The rules of the breakpoint dialog, apart from its widgets: the fields as the user typed them,
// what makes them unusable, and the breakpoint they stand for.

// When a breakpoint stops, as the dialog offers it.
enum class THitMode { Always, AtLeast, Exactly, Every };

struct TBreakpointFields {
  TBreakpointKind kind = TBreakpointKind::Line;
  QString name;  // a function breakpoint's function, an exception breakpoint's class or error
  bool enabled = true;
  QString condition;
  THitMode hitMode = THitMode::Always;
  QString hitValue;  // the number, as typed; ignored for THitMode::Always
  QString logMessage;
};

// The fields that show `breakpoint`.
TBreakpointFields FieldsOf(const TBreakPoint& breakpoint);

// Which field a problem is in.
enum class TBreakpointField { Name, HitValue };

// The field that has the caret when the breakpoint dialog opens.
enum class TBreakpointFocus { Enabled, Name, Condition, LogMessage };

struct TBreakpointFieldProblem {
  TBreakpointField field;
  QString message;
};

// The first problem of `fields`, nothing when there is none. A function breakpoint needs a
// function name (`strlen`, `App\Foo::bar`); an exception breakpoint a class name or one of the
// PHP errors (kPhpErrorNames); a hit condition a whole number from 1 to 1,000,000,000. A condition
// is checked by PHP's parser when the session starts, not here.
std::optional<TBreakpointFieldProblem> CheckBreakpointFields(const TBreakpointFields& fields);

// `place` (its serial, and the file and line of a line breakpoint) with the kind, the name and
// the settings of `fields`: the name without the blanks around it or a leading backslash, the
// condition and the log message without the blanks around them. REQUIRES:
// CheckBreakpointFields(fields) found no problem.
TBreakPoint BreakpointOf(const TBreakpointFields& fields, TBreakPoint place);

// Whether `name` can name a PHP class: identifiers joined by backslashes, a leading backslash
// allowed.
bool IsClassName(const QString& name);
