#pragma once

#include <QString>

class QPoint;
class QsciScintilla;

// Lines of a QScintilla control read at Scintilla's positions. Scintilla counts UTF-8 bytes,
// QString counts UTF-16 units: these helpers convert, so callers work in QString units only.

// A line's text without its break, and the column (from 1) of a position on it, counted in the
// units QString indexes the text by.
struct TLineAt {
  QString text;
  int column;
};

// The text of `line` (from 0) without its line break.
QString LineWithoutBreak(const QsciScintilla* editor, int line);

// The line holding byte `position` of the document, and the column of that position.
TLineAt LineAt(QsciScintilla* editor, long position);

// The byte position of `column` (from 1, in QString units of the line's text) on `line` (from
// 0): the inverse of LineAt. A line past the end stands for the end of the document; a column
// past the line's end for its end, one inside a surrogate pair for the pair's start.
long PositionAt(const QsciScintilla* editor, int line, int column);

// The line (from 0) whose part of `margin` is at `point` of the control's viewport; -1 when the
// point is outside that margin or below the last line.
int MarginLineAt(QsciScintilla* editor, int margin, const QPoint& point);

// Whether byte `position` stands in the part of the document the control shows, on a screen:
// only there can Scintilla place a completion list or a call tip (elsewhere it finds no screen).
bool PositionOnScreen(QsciScintilla* editor, long position);
