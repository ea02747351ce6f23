#pragma once

#include <QString>

// Which PHP expression a mouse resting in the editor at a break asks the debugger for. No
// widgets; TValueHints reads the editor and calls these.
//
// An access path is a variable, or a class's static property (Foo::$bar, \App\Foo::$bar,
// self::$bar), followed by any of ->name, ::$name, [digits], ['key'], ["key"] (keys without
// quotes, backslashes or, in double quotes, "$"). Reading one runs no code of the script.

// The access path that the character at `index` (from 0, in QString units) of `lineText` is
// part of, up to and including the part under the mouse: in "$this->items[2]" the mouse on
// "this" gives "$this", on "items" "$this->items", on "2" the whole path. Empty when the
// character belongs to no access path, or only to a class name; a property followed by "(" is
// a method call and ends the path before it.
QString AccessPathAt(const QString& lineText, int index);

// Whether evaluating `expression` cannot change the script's state as far as its text shows:
// no assignment (=, +=, ...), no ++ or --, no call (name(...), $f(...), new, include, eval,
// exit, print, a shell command in backticks, a call inside a double-quoted string's {$...}).
// isset(), empty() and array() are allowed. An empty expression is not.
bool IsSideEffectFree(const QString& expression);

// What a hover asks for: when the mouse rests inside the selection, the selection (trimmed) if
// it is free of side effects; otherwise the access path under the mouse (see AccessPathAt).
// Empty when there is nothing to ask.
QString HoverExpression(const QString& lineText, int index, const QString& selection,
                        bool insideSelection);
