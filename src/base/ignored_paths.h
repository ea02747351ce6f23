#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

// Files whose requests the debugger leaves alone, written as a user writes them: patterns
// separated by ';'. A pattern ending in '/' names a folder anywhere in a path ("vendor/",
// "lib/legacy/"); any other is a wildcard (*, ?, [...]; none crosses a '/') matched against the
// whole path when it holds a '/', else against the file name ("*.tpl.php"). Blank patterns are
// ignored.
class TIgnoredPaths {
 public:
  TIgnoredPaths() = default;
  explicit TIgnoredPaths(const QString& patterns);

  bool Matches(const QString& path) const;
  bool IsEmpty() const { return patterns_.isEmpty(); }

 private:
  struct TPattern {
    QRegularExpression expression;
    bool fileNameOnly = false;
  };
  QList<TPattern> patterns_;
};
