#pragma once

#include <QList>

#include "lsp/lsp_types.h"

class Tfeditor;

// Applies a language server's edits of `editor`'s document (formatting) as ONE undo step: from
// the end of the text to its start (EditsInApplyingOrder), each only where it changes the text
// (UnchangedEnds, so lines and their marks stay), new lines written with the
// document's own line break, the caret kept among the same characters (CaretAfterReformat) and
// the view on the same first line. False, changing nothing, when the edits overlap. A read-only
// document is left alone (false) too.
bool ApplyTextEdits(Tfeditor* editor, const QList<TLspTextEdit>& edits);
