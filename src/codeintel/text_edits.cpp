#include "codeintel/text_edits.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

bool Before(const TLspPosition& a, const TLspPosition& b) {
  return a.line < b.line || (a.line == b.line && a.character < b.character);
}

}  // namespace

std::optional<QList<TLspTextEdit>> EditsInApplyingOrder(QList<TLspTextEdit> edits) {
  std::vector<int> order(size_t(edits.size()));
  std::iota(order.begin(), order.end(), 0);
  // Later starts first; of edits starting at one place the last given goes first, so the text of
  // the first given ends up in front.
  std::sort(order.begin(), order.end(), [&edits](int a, int b) {
    const TLspPosition& startA = edits[a].range.start;
    const TLspPosition& startB = edits[b].range.start;
    if (startA != startB) return Before(startB, startA);
    return a > b;
  });
  QList<TLspTextEdit> ordered;
  ordered.reserve(edits.size());
  for (const int index : order) {
    const TLspTextEdit& edit = edits[index];
    if (Before(edit.range.end, edit.range.start)) return std::nullopt;
    // The one applied just before starts later, or at the same place: this one must end where
    // it starts at the latest, and when both start at one place this one must be an insertion,
    // or it would replace the text just put there.
    if (!ordered.isEmpty()) {
      const TLspRange& next = ordered.back().range;
      if (Before(next.start, edit.range.end)) return std::nullopt;
      if (next.start == edit.range.start && edit.range.start != edit.range.end) {
        return std::nullopt;
      }
    }
    ordered.append(std::move(edits[index]));
  }
  return ordered;
}

std::pair<qsizetype, qsizetype> UnchangedEnds(QByteArrayView before, QByteArrayView after) {
  const auto continues = [](char byte) { return (uchar(byte) & 0xC0) == 0x80; };
  const qsizetype shorter = std::min(before.size(), after.size());
  qsizetype prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  // Both go on with a byte that continues a character neither fully kept.
  while (prefix > 0 && prefix < shorter && continues(before[prefix])) --prefix;
  if (prefix == shorter && prefix < std::max(before.size(), after.size())) {
    const QByteArrayView longer = before.size() > after.size() ? before : after;
    while (prefix > 0 && continues(longer[prefix])) --prefix;
  }
  qsizetype suffix = 0;
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  while (suffix > 0 && continues(before[before.size() - suffix])) --suffix;
  return {prefix, suffix};
}

QString WithLineBreak(const QString& text, const QString& lineBreak) {
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), '\n');
  if (lineBreak != QStringLiteral("\n")) lines.replace(QLatin1Char('\n'), lineBreak);
  return lines;
}

qsizetype CaretAfterReformat(const QString& before, qsizetype caret, const QString& after) {
  caret = std::clamp<qsizetype>(caret, 0, before.size());
  qsizetype kept = 0;  // characters that are not white space before the caret
  for (qsizetype i = 0; i < caret; ++i) {
    if (!before.at(i).isSpace()) ++kept;
  }
  const bool afterText = caret > 0 && !before.at(caret - 1).isSpace();
  qsizetype seen = 0;
  for (qsizetype i = 0; i < after.size(); ++i) {
    if (afterText && seen == kept) return i;
    if (!after.at(i).isSpace()) {
      if (!afterText && seen == kept) return i;
      ++seen;
    }
  }
  return after.size();
}
