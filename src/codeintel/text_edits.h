#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "lsp/lsp_types.h"

// The edits of one answer (formatting) in the order to apply them one after the other to the
// text they were made for: from the end of the text to its start, so each edit leaves the
// ranges of those still to come where they were. Edits that start at the same place keep the
// protocol's meaning (their texts end up in the given order). None when two edits overlap,
// which the protocol forbids: applying them would garble the text.
std::optional<QList<TLspTextEdit>> EditsInApplyingOrder(QList<TLspTextEdit> edits);

// `text` (an edit's new text, whose lines a server breaks with "\n") with each of its line
// breaks written as `lineBreak`, the document's own.
QString WithLineBreak(const QString& text, const QString& lineBreak);

// Where a caret at `caret` (an index into `before`) belongs in `after`, the same text reformatted:
// at the same place among the characters that are not white space, which reformatting keeps.
// A caret right after such a character stays after it; one in white space goes before the next
// one (so a caret in an indentation ends up at the start of the line's code).
qsizetype CaretAfterReformat(const QString& before, qsizetype caret, const QString& after);
