#pragma once

#include <QFont>

// The editor's fixed-pitch font: Courier New when it is installed, else DejaVu Sans Mono
// (fontconfig's "monospace" may resolve to a font that is not fixed pitch), 10 points.
QFont EditorFont();
