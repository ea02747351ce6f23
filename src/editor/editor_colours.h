#pragma once

#include "editor/file_syntax.h"

class QObject;
class QsciLexer;
class QsciScintilla;
struct TThemeColours;

// A new lexer for documents of `syntax`, in the editor font, owned by `parent`; null for plain
// text. Its colours come from ApplyEditorColours once it is the editor's lexer.
QsciLexer* NewSyntaxLexer(TFileSyntax syntax, QObject* parent);

// Colours `editor` with `colours`: paper and text, each style of its lexer (which highlights
// `syntax`) by its role, caret line, selection, margins, brace matches and call tips. Run it
// again after the editor gets another lexer: setting a lexer resets the margins.
void ApplyEditorColours(QsciScintilla* editor, TFileSyntax syntax, const TThemeColours& colours);
