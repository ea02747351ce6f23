#pragma once

#include <QString>

#include "lsp/lsp_types.h"

// The text of a document as the server knows it, kept in step with the incremental changes
// sent to it, so that a restarted server can be given it again.

// The index in `text` of `position`, lines ended by "\n", "\r\n" or "\r" as the protocol counts
// them and characters in UTF-16 units (QString indices). A line past the end gives the text's
// length; a character past its line's end gives that end.
qsizetype LspOffset(const QString& text, TLspPosition position);

// Replaces `range` of `text` with `newText`, as the server applies one incremental change.
void ApplyLspChange(QString& text, const TLspRange& range, const QString& newText);
