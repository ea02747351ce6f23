#include "codeintel/php_lint_output.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

// PHP's names for the kinds of error it prints, and how bad each is for the file.
struct TErrorKind {
  const char* label;
  TProblem::TSeverity severity;
};
constexpr TErrorKind kKinds[] = {
    {"Parse error", TProblem::TSeverity::Error},
    {"Fatal error", TProblem::TSeverity::Error},
    {"Recoverable fatal error", TProblem::TSeverity::Error},
    {"Warning", TProblem::TSeverity::Warning},
    {"Notice", TProblem::TSeverity::Warning},
    {"Deprecated", TProblem::TSeverity::Warning},
    {"Strict Standards", TProblem::TSeverity::Warning},
};

// The text before " in FILE": the file is cut off by its name when php printed it as given,
// else at the last " in " (a message may hold " in " itself, the file name should not).
QString MessageWithoutFile(const QString& text, const QString& path) {
  const QString suffix = QStringLiteral(" in ") + path;
  if (text.endsWith(suffix)) return text.chopped(suffix.size());
  const qsizetype in = text.lastIndexOf(QLatin1String(" in "));
  return in > 0 ? text.left(in) : text;
}

}  // namespace

QList<TProblem> ParsePhpLintOutput(const QString& output, const QString& path) {
  // "PHP " starts the logged form; two blanks follow its colon, one the displayed form's. The
  // last " on line N" is php's: a message may name other lines ("Unclosed '{' on line 3").
  static const QRegularExpression pattern(
      QStringLiteral("^(?:PHP )?([A-Za-z ]+?): +(.*) on line (\\d+)$"));
  QList<TProblem> problems;
  for (const QString& rawLine : output.split(u'\n')) {
    const QString line = rawLine.trimmed();
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch()) continue;
    const QString label = match.captured(1);
    const TErrorKind* kind = nullptr;
    for (const TErrorKind& known : kKinds) {
      if (label == QLatin1String(known.label)) kind = &known;
    }
    if (!kind) continue;
    TProblem problem;
    problem.path = path;
    problem.line = std::max(1, match.captured(3).toInt());
    problem.endLine = problem.line;
    problem.severity = kind->severity;
    problem.message = MessageWithoutFile(match.captured(2).trimmed(), path);
    problem.source = QLatin1String(kPhpLintSource);
    const bool seen = std::any_of(problems.begin(), problems.end(), [&](const TProblem& other) {
      return other.line == problem.line && other.severity == problem.severity &&
             other.message == problem.message;
    });
    if (!seen) problems << problem;
  }
  return problems;
}
