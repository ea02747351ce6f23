#include "base/file_mask.h"

#include <QStringList>

TFileMask::TFileMask(const QString& mask) {
  QStringList alternatives;
  for (const QString& part : mask.split(QLatin1Char(';'))) {
    const QString pattern = part.trimmed();
    if (pattern.isEmpty()) continue;
    alternatives << QStringLiteral("(?:%1)").arg(
        QRegularExpression::wildcardToRegularExpression(pattern));
  }
  empty_ = alternatives.isEmpty();
  if (empty_) return;
  expression_.setPattern(alternatives.join(QLatin1Char('|')));
  expression_.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
  // Compiled here, on the thread that makes the mask, not lazily by its first reader.
  expression_.optimize();
}

bool TFileMask::Matches(const QString& fileName) const {
  return !empty_ && expression_.match(fileName).hasMatch();
}
