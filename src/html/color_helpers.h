#pragma once

#include <QString>
#include <optional>

// A colour value as the HTML aids store it: red in the lowest byte, green in the next, blue
// in the third. Bits above the lowest 24 carry no colour (0x1FFFFFFF is "no colour", which
// reads as white).
using TColor = quint32;

inline constexpr TColor kColorWhite = 0xFFFFFF;

// The value of the first named colour ("Red", "Navy blue", ...) equal to `name` without regard
// to case; white when no name matches.
TColor ColorNameToColor(const QString& name);

// "#rrggbb" (any case) as a colour; "#" with another length gives white; a text without '#'
// is looked up by name. Seven characters whose pairs are not hexadecimal give no value and,
// when given, the conversion error's text in `error`.
std::optional<TColor> HtmlColorToColor(const QString& text, QString* error = nullptr);

// "#rrggbb" in lower case with leading zeros; bits above the lowest 24 are ignored.
QString ColorToHtmlColor(TColor color);
