#pragma once

#include <QIcon>
#include <QString>

// `icon`, kept visible on a dark palette: drawn as it is, except that while the application's
// palette is dark an icon drawn mostly in dark colours, as monochrome icons are, is drawn with
// its lightness turned over. The palette is looked at each time the icon is drawn, so a change
// of theme needs nothing more than a repaint. UI thread only.
QIcon PaletteAwareIcon(const QIcon& icon);

// The icon `name` of the desktop's icon theme (with the fallback theme the application names)
// as a PaletteAwareIcon; a null icon when the theme has none of that name.
QIcon ThemedIcon(const QString& name);

// Whether `image`, by the lightness of its visible pixels, is mostly dark.
bool IsMostlyDark(const QImage& image);
