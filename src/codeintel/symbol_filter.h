#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "lsp/lsp_types.h"

// How well `name` matches what the user typed, case-insensitively: none when `query` is not a
// subsequence of it; otherwise the higher the better: the whole name, then a prefix, then a
// substring (earlier is better), then a subsequence (fewer gaps and letters at word starts are
// better). An empty query matches everything equally.
std::optional<int> SymbolMatchScore(const QString& query, const QString& name);

// What a picker of symbols lists for `query`: the indices of `symbols`, the best matches first
// and otherwise in the given order. Symbols whose name does not match are left out, or, with
// `keepUnmatched` (the server chose them: workspace symbols), listed after the rest.
QList<int> RankSymbols(const QList<TLspSymbol>& symbols, const QString& query,
                       bool keepUnmatched = false);

// A short name of a symbol's kind for the pickers: "class", "method", "function", ...
QString SymbolKindText(TLspSymbolKind kind);
