#pragma once

#include <QString>
#include <array>

#include "html/color_helpers.h"

// The 16 custom colours of the colour dialog, kept between runs in a list file.
using TCustomColors = std::array<TColor, 16>;

// The slot colour of a slot the file does not fill: mid grey (125 each for red, green, blue).
inline constexpr TColor kCustomColorGrey = 0x7D7D7D;

// "UserData/CustomColors.dat" in the configuration folder.
QString CustomColorsPath();

// The slots from the file at `path`: slot i takes line i when that line holds a decimal
// integer (its lowest 24 bits); other lines, lines past the 16th and a missing file leave
// their slots grey.
TCustomColors ReadCustomColors(const QString& path);

// Replaces the file at `path` by the slots that are not black, in slot order, one decimal
// value a line (so after the next read the later colours move up). Creates the file's
// folder when missing. False, with the reason in `error`, when it cannot be written.
bool WriteCustomColors(const QString& path, const TCustomColors& colors, QString* error = nullptr);
