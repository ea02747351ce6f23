#pragma once

#include <QString>
#include <QStringList>

#include "html/color_helpers.h"

// The rules of the font tag builder, apart from its dialog.

// What the user typed or chose in the four boxes of the font dialog.
struct TFontTagValues {
  QString face;
  QString color;
  QString size;
  QString cls;
};

// "<font", then face, color, size and class, in this order, each as ` name="text"` when its
// text is not empty, then ">". Texts go in exactly as given, without escaping.
QString BuildFontTag(const TFontTagValues& values);

// The most items a box of the font dialog remembers.
inline constexpr int kFontHistoryLimit = 10;

// `items` after `text` was used: a text that is not empty and not yet an item (exact
// comparison) becomes the first item and the last items go until at most kFontHistoryLimit
// remain. An item already there keeps its place.
QStringList RememberFontHistoryEntry(QStringList items, const QString& text);

// The colour that keeps text readable on `background`: white on dark colours, black on light.
TColor ReadableTextColor(TColor background);
