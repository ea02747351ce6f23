#pragma once

#include <QString>
#include <optional>

class TxProperty;

// How a variable's value reads to a PHP developer, from what Xdebug sent: `array(3)`,
// `Point{2}`, `"text"`, `null`, `true`, `42`, `uninitialized`. Strings are written as PHP's
// double-quoted literals (control characters and NUL bytes escaped, so they are visible; a "$"
// is left as it is) and
// end in "…" after the closing quote when Xdebug sent only their start. Other types (int,
// float, resource) show what Xdebug sent.
QString PropertyValueText(const TxProperty& property);

// The value as PHP source that gives it back (for editing it in place): the readable text of
// null, bools, ints and floats, and a double-quoted literal of a string. Nothing for arrays,
// objects, resources, uninitialized variables and strings that arrived cut.
std::optional<QString> PropertyLiteral(const TxProperty& property);
