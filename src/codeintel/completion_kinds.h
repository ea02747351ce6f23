#pragma once

#include "lsp/lsp_types.h"

// The groups of completion kinds that get an icon of their own in the completion list.
enum class TCompletionGroup { Class = 1, Function, Property, Variable, Constant, Keyword, Other };

// The group a completion item of `kind` shows under.
TCompletionGroup CompletionGroupOf(TLspCompletionKind kind);
