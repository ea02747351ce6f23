/*
 * Scores names against a typed query and sorts symbols by that score, passing indices back so the
 * caller's list stays untouched. SymbolMatchScore() tries the kinds of match from strictest to
 * loosest and stops at the first that fits; RankSymbols() calls it once per symbol. The kind names
 * at the end are a plain lookup.
 */
#include "codeintel/symbol_filter.h"

#include <algorithm>

namespace {

// The base of each kind of match. Length, position, gaps and word starts then move a score up or
// down from its base.
constexpr int kExactScore = 4000;
constexpr int kPrefixScore = 3000;
constexpr int kSubstringScore = 2000;
constexpr int kSubsequenceScore = 1000;

// Where a word of an identifier begins: its first letter, one after `_`, `\` or `$`, or an upper
// case letter after a lower case one (camelCase).
bool StartsWord(const QString& name, qsizetype at) {
  if (at == 0) return true;
  const QChar before = name.at(at - 1);
  if (!before.isLetterOrNumber()) return true;
  // Of a run of capitals just the first counts: in "readXMLFile" the X begins a word, but the F
  // does not, as the L before it is no lower case letter.
  return name.at(at).isUpper() && before.isLower();
}

std::optional<int> SubsequenceScore(const QString& query, const QString& name) {
  int score = kSubsequenceScore;
  qsizetype from = 0;
  qsizetype previous = -1;
  for (const QChar wanted : query) {
    // Each letter takes its first occurrence after the previous one, without trying later ones.
    // "gn" in "getName" finds g at 0 (+15) and N at 3 (-10 for the gap, +15 for the word start):
    // 1020.
    const qsizetype at = name.indexOf(wanted, from, Qt::CaseInsensitive);
    if (at < 0) return std::nullopt;
    if (previous >= 0 && at != previous + 1) score -= 10;  // a gap
    if (StartsWord(name, at)) score += 15;
    previous = at;
    from = at + 1;
  }
  return score;
}

}  // namespace

std::optional<int> SymbolMatchScore(const QString& query, const QString& name) {
  if (query.isEmpty()) return 0;
  if (name.compare(query, Qt::CaseInsensitive) == 0) return kExactScore;
  const qsizetype at = name.indexOf(query, 0, Qt::CaseInsensitive);
  // Shorter names win, since less of them is left untyped. The cap keeps the result at 2001 or
  // more, above the substring base.
  if (at == 0) return kPrefixScore - int(std::min<qsizetype>(name.size(), 999));
  if (at > 0) {
    // "name" gets 2000 + 500 - 3 = 2497 in "getName", but 2000 - 2 = 1998 in "rename", where it
    // starts inside a word.
    const int wordStart = StartsWord(name, at) ? 500 : 0;
    return kSubstringScore + wordStart - int(std::min<qsizetype>(at, 499));
  }
  return SubsequenceScore(query, name);
}

QList<int> RankSymbols(const QList<TLspSymbol>& symbols, const QString& query, bool keepUnmatched) {
  struct TRanked {
    int index;
    int score;
  };
  QList<TRanked> ranked;
  for (int i = 0; i < symbols.size(); ++i) {
    const std::optional<int> score = SymbolMatchScore(query, symbols[i].name);
    // An unmatched symbol that is kept gets -1, which is below the usual scores of matches.
    if (score || keepUnmatched) ranked.append({i, score.value_or(-1)});
  }
  // Stable, so equal scores keep the given order. With an empty query every score is 0 and the
  // list comes back as it was.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const TRanked& a, const TRanked& b) { return a.score > b.score; });
  QList<int> indices;
  indices.reserve(ranked.size());
  for (const TRanked& entry : ranked) indices.append(entry.index);
  return indices;
}

QString SymbolKindText(TLspSymbolKind kind) {
  switch (kind) {
    case TLspSymbolKind::File:
      return QStringLiteral("file");
    case TLspSymbolKind::Module:
      return QStringLiteral("module");
    case TLspSymbolKind::Namespace:
      return QStringLiteral("namespace");
    case TLspSymbolKind::Package:
      return QStringLiteral("package");
    case TLspSymbolKind::Class:
      return QStringLiteral("class");
    case TLspSymbolKind::Method:
      return QStringLiteral("method");
    case TLspSymbolKind::Property:
      return QStringLiteral("property");
    case TLspSymbolKind::Field:
      return QStringLiteral("field");
    case TLspSymbolKind::Constructor:
      return QStringLiteral("constructor");
    case TLspSymbolKind::Enum:
      return QStringLiteral("enum");
    case TLspSymbolKind::Interface:
      return QStringLiteral("interface");
    case TLspSymbolKind::Function:
      return QStringLiteral("function");
    case TLspSymbolKind::Variable:
      return QStringLiteral("variable");
    case TLspSymbolKind::Constant:
      return QStringLiteral("constant");
    case TLspSymbolKind::String:
      return QStringLiteral("string");
    case TLspSymbolKind::Number:
      return QStringLiteral("number");
    case TLspSymbolKind::Boolean:
      return QStringLiteral("boolean");
    case TLspSymbolKind::Array:
      return QStringLiteral("array");
    case TLspSymbolKind::Object:
      return QStringLiteral("object");
    case TLspSymbolKind::Key:
      return QStringLiteral("key");
    case TLspSymbolKind::Null:
      return QStringLiteral("null");
    case TLspSymbolKind::EnumMember:
      return QStringLiteral("enum case");
    case TLspSymbolKind::Struct:
      return QStringLiteral("struct");
    case TLspSymbolKind::Event:
      return QStringLiteral("event");
    case TLspSymbolKind::Operator:
      return QStringLiteral("operator");
    case TLspSymbolKind::TypeParameter:
      return QStringLiteral("type parameter");
  }
  // Reached by a value outside the enumerators. With no default in the switch, a compiler can warn
  // when a new kind is not handled.
  return QString();
}
