#include "debugger/hover_expression.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace {

bool IsNameStart(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c.unicode() >= 0x80;
}

bool IsNameChar(QChar c) { return IsNameStart(c) || (c >= u'0' && c <= u'9'); }

// A reader of one line: `At` never reads past the end.
class TScanner {
 public:
  explicit TScanner(const QString& text) : text_(text) {}

  QChar At(qsizetype i) const { return i >= 0 && i < text_.size() ? text_[i] : QChar(); }
  bool StartsWith(qsizetype i, const char* literal) const {
    return text_.mid(i).startsWith(QLatin1String(literal));
  }
  // The end of the name that starts at `i`; `i` when none starts there.
  qsizetype NameEnd(qsizetype i) const {
    if (!IsNameStart(At(i))) return i;
    while (IsNameChar(At(i))) ++i;
    return i;
  }
  // The end of "$name" at `i`; `i` when there is none.
  qsizetype VariableEnd(qsizetype i) const {
    if (At(i) != u'$') return i;
    const qsizetype end = NameEnd(i + 1);
    return end > i + 1 ? end : i;
  }
  // The end of a quoted key "'k']" or "\"k\"]" whose opening quote is at `i`; `i` when the key
  // holds a character that would need PHP to interpret it.
  qsizetype QuotedKeyEnd(qsizetype i) const {
    const QChar quote = At(i);
    qsizetype j = i + 1;
    while (j < text_.size() && At(j) != quote) {
      if (At(j) == u'\\' || (quote == u'"' && At(j) == u'$')) return i;
      ++j;
    }
    return At(j) == quote && At(j + 1) == u']' ? j + 2 : i;
  }
  // The end of one part of a path that starts at `i` (->name, ::$name, [digits], ['key'],
  // ["key"]); `i` when none starts there.
  qsizetype PartEnd(qsizetype i) const {
    if (StartsWith(i, "->")) {
      const qsizetype end = NameEnd(i + 2);
      if (end == i + 2 || IsCall(end)) return i;
      return end;
    }
    if (StartsWith(i, "::")) {
      const qsizetype end = VariableEnd(i + 2);
      return end > i + 2 ? end : i;
    }
    if (At(i) != u'[') return i;
    if (At(i + 1) == u'\'' || At(i + 1) == u'"') {
      const qsizetype end = QuotedKeyEnd(i + 1);
      return end > i + 1 ? end : i;
    }
    qsizetype j = i + 1;
    while (At(j) >= u'0' && At(j) <= u'9') ++j;
    return j > i + 1 && At(j) == u']' ? j + 1 : i;
  }
  // The end of a class name (Foo, \App\Foo) at `i` that "::$" follows; `i` when none.
  qsizetype ClassEnd(qsizetype i) const {
    qsizetype j = i;
    if (At(j) == u'\\') ++j;
    qsizetype end = NameEnd(j);
    if (end == j) return i;
    while (At(end) == u'\\' && NameEnd(end + 1) > end + 1) end = NameEnd(end + 1);
    return StartsWith(end, "::$") ? end : i;
  }
  bool IsCall(qsizetype i) const {
    while (At(i) == u' ' || At(i) == u'\t') ++i;
    return At(i) == u'(';
  }

 private:
  const QString& text_;
};

// The texts that end a double-quoted string's literal part, or that run code in one.
bool IsCodeInDoubleQuotes(const QString& text, qsizetype i) {
  return text.mid(i).startsWith(QLatin1String("{$")) || text.mid(i).startsWith(QLatin1String("${"));
}

// `expression` with the contents of single- and double-quoted strings blanked out, so what
// they hold is not read as code; empty when a string may run code (interpolation with {$ or ${,
// a heredoc) or a backtick runs a shell command.
std::optional<QString> WithoutStrings(const QString& expression) {
  QString code = expression;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == u'`' || code.mid(i).startsWith(QLatin1String("<<<"))) return std::nullopt;
    if (c != u'\'' && c != u'"') continue;
    qsizetype j = i + 1;
    for (; j < code.size() && code[j] != c; ++j) {
      if (c == u'"' && IsCodeInDoubleQuotes(code, j)) return std::nullopt;
      if (code[j] == u'\\') ++j;
    }
    for (qsizetype k = i + 1; k < j && k < code.size(); ++k) code[k] = u' ';
    i = j;
  }
  return code;
}

bool IsAssignment(const QString& code, qsizetype i) {
  const QChar before = i > 0 ? code[i - 1] : QChar();
  const QChar after = i + 1 < code.size() ? code[i + 1] : QChar();
  const QChar twoBefore = i > 1 ? code[i - 2] : QChar();
  if (after == u'=' || before == u'=' || before == u'!') return false;  // ==, ===, !=, !==
  if (after == u'>') return false;                                      // =>, <=>
  if (before == u'<' || before == u'>') return twoBefore == before;     // <=, >= but <<=, >>=
  return true;
}

bool IsHarmlessConstruct(const QString& name) {
  static const QStringList constructs = {QStringLiteral("isset"), QStringLiteral("empty"),
                                         QStringLiteral("array")};
  return constructs.contains(name, Qt::CaseInsensitive);
}

bool IsCodeRunningKeyword(const QString& name) {
  static const QStringList keywords = {
      QStringLiteral("new"),          QStringLiteral("clone"),   QStringLiteral("include"),
      QStringLiteral("include_once"), QStringLiteral("require"), QStringLiteral("require_once"),
      QStringLiteral("eval"),         QStringLiteral("exit"),    QStringLiteral("die"),
      QStringLiteral("print"),        QStringLiteral("echo"),    QStringLiteral("unset"),
      QStringLiteral("throw"),        QStringLiteral("yield")};
  return keywords.contains(name, Qt::CaseInsensitive);
}

}  // namespace

QString AccessPathAt(const QString& lineText, int index) {
  if (index < 0 || index >= lineText.size()) return {};
  const TScanner scan(lineText);
  qsizetype i = 0;
  while (i <= index) {
    // A path starts at a variable, or at a class name before "::$" that starts a name.
    qsizetype first = i;
    bool classFirst = false;
    if (lineText[i] == u'$') {
      first = scan.VariableEnd(i);
    } else if (i == 0 || !(IsNameChar(lineText[i - 1]) || lineText[i - 1] == u'\\')) {
      first = scan.ClassEnd(i);
      classFirst = true;
    }
    if (first == i) {
      ++i;
      continue;
    }
    QList<qsizetype> ends{first};
    for (qsizetype end = scan.PartEnd(first); end > ends.last(); end = scan.PartEnd(end)) {
      ends << end;
    }
    if (index < ends.last()) {
      qsizetype part = 0;
      while (index >= ends[part]) ++part;
      if (part == 0 && classFirst) return {};
      return lineText.mid(i, ends[part] - i);
    }
    i = ends.last();
  }
  return {};
}

bool IsSideEffectFree(const QString& expression) {
  if (expression.trimmed().isEmpty()) return false;
  const std::optional<QString> stripped = WithoutStrings(expression);
  if (!stripped) return false;
  const QString& code = *stripped;
  if (code.contains(QLatin1String("++")) || code.contains(QLatin1String("--"))) return false;
  const TScanner scan(code);
  for (qsizetype i = 0; i < code.size(); ++i) {
    if (code[i] == u'=' && IsAssignment(code, i)) return false;
    if (IsNameStart(code[i]) && (i == 0 || !IsNameChar(code[i - 1]))) {
      const qsizetype end = scan.NameEnd(i);
      const QString name = code.mid(i, end - i);
      const bool variable = i > 0 && code[i - 1] == u'$';
      if (!variable && IsCodeRunningKeyword(name)) return false;
      if (scan.IsCall(end) && (variable || !IsHarmlessConstruct(name))) return false;
      i = end - 1;
      continue;
    }
    if ((code[i] == u')' || code[i] == u']' || code[i] == u'}') && scan.IsCall(i + 1)) {
      return false;
    }
  }
  return true;
}

QString HoverExpression(const QString& lineText, int index, const QString& selection,
                        bool insideSelection) {
  if (insideSelection) {
    const QString expression = selection.trimmed();
    return IsSideEffectFree(expression) ? expression : QString();
  }
  return AccessPathAt(lineText, index);
}
