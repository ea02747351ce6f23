#pragma once

#include "lsp/lsp_types.h"

class QsciScintilla;

// Scintilla's byte positions as the language server counts them (line from 0, UTF-16 units
// into the line's text) and back, with LineAt and PositionAt.

// The LSP position of byte `position` of the document.
TLspPosition LspPositionAt(QsciScintilla* editor, long position);
// The byte position of an LSP position; a line past the end stands for the end of the
// document, a character past a line's end for its end.
long ScintillaPositionOf(const QsciScintilla* editor, TLspPosition position);
