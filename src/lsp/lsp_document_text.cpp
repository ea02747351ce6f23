/*
 * Turns line and character positions into string indices by scanning from the start of the text,
 * and splices an edit between two such indices.
 */
#include "lsp/lsp_document_text.h"

#include <algorithm>

qsizetype LspOffset(const QString& text, TLspPosition position) {
  qsizetype start = 0;
  for (int line = 0; line < position.line; ++line) {
    qsizetype i = start;
    while (i < text.size() && text[i] != u'\n' && text[i] != u'\r') ++i;
    if (i == text.size()) return text.size();
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  qsizetype end = start;
  while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') ++end;
  return std::min(start + std::max(position.character, 0), end);
}

void ApplyLspChange(QString& text, const TLspRange& range, const QString& newText) {
  const qsizetype from = LspOffset(text, range.start);
  // A range whose end precedes its start becomes a plain insertion at the start, as the removed
  // length cannot go negative.
  const qsizetype to = std::max(from, LspOffset(text, range.end));
  text.replace(from, to - from, newText);
}
