/*
 * Converts positions through the editor's line helpers, whose columns count from 1 where LSP
 * characters count from 0: character 4 is column 5.
 */
#include "codeintel/lsp_positions.h"

#include <Qsci/qsciscintilla.h>

#include "editor/scintilla_lines.h"

TLspPosition LspPositionAt(QsciScintilla* editor, long position) {
  const int line = int(editor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position));
  return {line, LineAt(editor, position).column - 1};
}

long ScintillaPositionOf(const QsciScintilla* editor, TLspPosition position) {
  return PositionAt(editor, position.line, position.character + 1);
}
