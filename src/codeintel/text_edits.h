#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "lsp/lsp_types.h"

// The edits of one answer (formatting) in the order to apply them one after the other to the
// text they were made for: from the end of the text to its start, so each edit leaves the
// ranges of those still to come where they were. Edits that start at the same place keep the
// protocol's meaning (their texts end up in the given order). None when two edits overlap,
// which the protocol forbids: applying them would garble the text.
std::optional<QList<TLspTextEdit>> EditsInApplyingOrder(QList<TLspTextEdit> edits);

// How many bytes at the start and at the end of `before` (what an edit replaces, UTF-8) `after`
// (its new text) keeps as they are, counted to whole characters and not overlapping: what is
// left between them is all the edit needs to change. A server replaces a line break with the
// break and the next line's indentation; keeping the break keeps the lines and their marks.
std::pair<qsizetype, qsizetype> UnchangedEnds(QByteArrayView before, QByteArrayView after);

// `text` (an edit's new text, whose lines a server breaks with "\n") with each of its line
// breaks written as `lineBreak`, the document's own.
QString WithLineBreak(const QString& text, const QString& lineBreak);

// Where a caret at `caret` (an index into `before`) belongs in `after`, the same text reformatted:
// at the same place among the characters that are not white space, which reformatting keeps.
// A caret right after such a character stays after it; one in white space goes before the next
// one (so a caret in an indentation ends up at the start of the line's code).
qsizetype CaretAfterReformat(const QString& before, qsizetype caret, const QString& after);
