#pragma once

#include <QPalette>

// Makes the application look as the colour theme setting says (a TColourTheme): Light and Dark
// give it the Fusion style, its icons made PaletteAwareIcon, with a light or a dark palette;
// System gives back the style and the palette it had before a theme was first applied
// (nothing changes when none was). Widgets follow through QEvent::PaletteChange; the
// program's own colours come from TThemeColours. Some controls take the style's icons once,
// when they are made: apply the setting before the windows are built. UI thread only.
void ApplyColourTheme(int theme);

// The palette of the Dark theme: light text on dark grey, for every colour group.
QPalette DarkPalette();
