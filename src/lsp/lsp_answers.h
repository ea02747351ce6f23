#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "lsp/lsp_types.h"

// The protocol's JSON turned into the plain values of lsp_types.h, and back for the few values
// a request carries. Every function takes what a server may send in each shape the protocol
// allows and gives the empty value for null, an error's missing result or a shape it does not
// know; none of them fails. URIs become local paths (base/path_helpers FileUriToPath).

TLspPosition PositionFromJson(const QJsonValue& value);
TLspRange RangeFromJson(const QJsonValue& value);
QJsonObject PositionToJson(TLspPosition position);
QJsonObject RangeToJson(const TLspRange& range);

// A CompletionList or a bare CompletionItem[]. Snippets (insertTextFormat 2) come back as plain
// text, see PlainSnippet.
TLspCompletionList CompletionFromJson(const QJsonValue& result);
// MarkupContent, a MarkedString or an array of MarkedStrings; markdown reduced to plain text.
TLspHover HoverFromJson(const QJsonValue& result);
// Parameter labels given as [start, end) offsets or as strings found in the signature's label.
TLspSignatureHelp SignatureHelpFromJson(const QJsonValue& result);
// A Location, Location[] or LocationLink[] (a link gives its target's selection range).
QList<TLspLocation> LocationsFromJson(const QJsonValue& result);
// DocumentSymbol[] (a tree: flattened in document order, children after their parent with
// depth + 1 and the parent's name as container) or SymbolInformation[] (all at depth 0).
// `path` is the document's, for the tree's symbols, which carry no URI.
QList<TLspSymbol> DocumentSymbolsFromJson(const QJsonValue& result, const QString& path);
// SymbolInformation[] or WorkspaceSymbol[], in the server's order.
QList<TLspSymbol> WorkspaceSymbolsFromJson(const QJsonValue& result);
QList<TLspTextEdit> TextEditsFromJson(const QJsonValue& result);
// The diagnostics of textDocument/publishDiagnostics's params.
QList<TLspDiagnostic> DiagnosticsFromJson(const QJsonValue& diagnostics);

// Snippet syntax reduced to the text it inserts: tab stops ($1, ${1}, $0) vanish, placeholders
// (${1:name}) and choices (${1|a,b|}) leave their text (the first choice), variables their
// default or nothing, and escaped characters (\$ \} \\) stay as themselves.
QString PlainSnippet(const QString& snippet);
// Markdown reduced to readable plain text: code fences dropped with their code kept, inline
// code marks, emphasis, heading marks, rules, link targets and backslash escapes taken away,
// the common HTML entities decoded. Code is kept exactly as written.
QString PlainMarkdown(const QString& markdown);
