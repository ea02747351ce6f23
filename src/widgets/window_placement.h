#pragma once

class QWidget;

// Moves a window, at its current size, to the middle of the primary screen's free area. Done
// before the window shows, it keeps Qt from placing a dialog over its parent instead.
void CenterOnScreen(QWidget* window);
