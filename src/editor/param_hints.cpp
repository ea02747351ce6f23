/*
 * Works out which call the caret is in and which part of its parameter text to highlight. The
 * search walks left from the caret, counting commas and jumping over closed groups, until an open
 * parenthesis leads to a name the lookup knows. The argument number found there can then be passed
 * to the highlighter, which splits the parameter text at its top-level commas.
 */
#include "editor/param_hints.h"

#include <QList>

#include "base/text_helpers.h"

namespace {

bool IsIdentifierChar(QChar c) { return IsAlphaNumChar(c) || c == QLatin1Char('_'); }

// The 1-based position just left of the "(" that opens the group whose ")" is at `close`;
// 0 when the group never opens.
int BeforeGroup(const QString& line, int close) {
  int depth = 0;
  for (int p = close; p > 0; --p) {
    const QChar c = line[p - 1];
    if (c == QLatin1Char(')')) {
      // The scan starts on the ")" itself, so depth is 1 before any "(" is met, and only the
      // matching "(" brings it back to 0.
      ++depth;
    } else if (c == QLatin1Char('(') && --depth == 0) {
      return p - 1;
    }
  }
  return 0;
}

// The spans of the top-level comma-separated parts of a parameter text, blanks around
// each part excluded.
QList<std::pair<int, int>> SplitParams(const QString& params) {
  QList<std::pair<int, int>> parts;
  int depth = 0;
  QChar quote;
  int start = 0;
  const int size = int(params.size());
  auto addPart = [&](int end) {
    int first = start;
    while (first < end && params[first].isSpace()) ++first;
    while (end > first && params[end - 1].isSpace()) --end;
    parts.append({first, end});
  };
  for (int i = 0; i < size; ++i) {
    const QChar c = params[i];
    if (!quote.isNull()) {
      if (c == QLatin1Char('\\')) {
        // Steps over the escaped character, so a quote after a backslash does not end the text.
        ++i;
      } else if (c == quote) {
        quote = QChar();
      }
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
      ++depth;
    } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
      // A closer without an opener must not take depth below 0, or later commas would no longer
      // split.
      if (depth > 0) --depth;
    } else if (c == QLatin1Char(',') && depth == 0) {
      addPart(i);
      start = i + 1;
    }
  }
  // Runs even for an empty text, so the list has at least one part and callers may use last().
  addPart(size);
  return parts;
}

}  // namespace

TParamHinter::TParamHinter(TLookup lookup) : lookup_(std::move(lookup)) {}

std::optional<TParamHint> TParamHinter::Find(const QString& line, int caretColumn) {
  // p is 1-based: line[p - 1] is the character looked at.
  int p = qBound(0, caretColumn - 1, int(line.size()));
  int argument = 0;
  while (p > 0) {
    const QChar c = line[p - 1];
    if (c == QLatin1Char(',')) {
      ++argument;
      --p;
    } else if (c == QLatin1Char(')')) {
      // A group that never opens gives 0, which ends the search without a hint.
      p = BeforeGroup(line, p);
    } else if (c == QLatin1Char('(')) {
      while (p > 0 && !IsIdentifierChar(line[p - 1])) --p;
      if (p == 0) break;
      int s = p;
      while (s > 1 && IsIdentifierChar(line[s - 2])) --s;
      // s and p are the 1-based first and last characters of the name. For "foo(a, bar(1), " with
      // the caret at the end, bar's group is skipped, two commas are counted and s = 1, p = 3 give
      // "foo" with argument 2.
      const QString name = line.mid(s - 1, p - s + 1).toLower();
      const QString params = ParamsOf(name);
      if (!params.isEmpty()) return TParamHint{name, params, argument};
      p = s - 1;
    } else {
      --p;
    }
  }
  return std::nullopt;
}

QString TParamHinter::ParamsOf(const QString& lowerName) {
  if (lowerName == lastFunction_) return lastParams_;
  const QString params = lookup_(lowerName);
  // Unknown names are not remembered, so they are looked up again on each search.
  if (!params.isEmpty()) {
    lastFunction_ = lowerName;
    lastParams_ = params;
  }
  return params;
}

std::pair<int, int> ParamHighlight(const QString& params, int argument) {
  if (argument < 0 || params.trimmed() == QStringLiteral("void")) return {0, 0};
  const QList<std::pair<int, int>> parts = SplitParams(params);
  if (argument < parts.size()) return parts[argument];
  const auto [first, end] = parts.last();
  // For "string $a, int ...$b" the parts are {0, 9} and {11, 20}; argument 5 is past both and gets
  // {11, 20}.
  const bool variadic = params.mid(first, end - first).contains(QStringLiteral("...$"));
  return variadic ? parts.last() : std::pair<int, int>{0, 0};
}
