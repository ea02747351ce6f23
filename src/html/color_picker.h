#pragma once

#include <QColor>
#include <optional>

#include "html/color_helpers.h"

class QWidget;

// A colour value as Qt draws it, and back.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// Shows the colour dialog, centred on the screen, starting at `color` (its lowest 24 bits),
// with the 16 custom colours of CustomColorsPath(). On OK sets `color` to the choice and
// returns true; on Cancel leaves it and returns false. Either way the custom colours are
// written back to their file.
bool PickColor(TColor& color);

// PickColor starting at the colour `text` names (HtmlColorToColor), or black for an empty
// text: the chosen colour, or nothing on Cancel. A text that is not a colour is reported over
// `parent` and opens no dialog.
std::optional<TColor> PickColorFromText(const QString& text, QWidget* parent);
