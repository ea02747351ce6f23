#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "codeintel/problem.h"

// Every problem known of every file, by who reported it: php -l on save and the language
// server's diagnostics each replace only their own part of a file's problems. Paths are taken
// as given (the callers pass the absolute paths the editors use). UI thread only.
class TProblemSet final : public QObject {
  Q_OBJECT
 public:
  explicit TProblemSet(QObject* parent = nullptr);

  // Replaces what `source` said of `path` (an empty list clears it). Each stored problem gets
  // `path` and `source` written into it, whatever it carried. Raises problemsChanged(path)
  // unless the file had nothing from `source` and still has nothing.
  void SetProblems(const QString& path, const QString& source, const QList<TProblem>& problems);
  // Takes away everything said of `path` by every source; raises problemsChanged(path) when
  // there was something.
  void ClearFile(const QString& path);
  // The problems of `path` from every source, by line and column (ties keep the order of the
  // sources' names, then the order they were given in).
  QList<TProblem> ProblemsOf(const QString& path) const;
  // Every file with problems, sorted.
  QStringList Files() const;
  // How many problems all files have together.
  int Count() const;

 signals:
  void problemsChanged(const QString& path);

 private:
  // path -> source -> what that source said, never holding an empty list.
  QMap<QString, QMap<QString, QList<TProblem>>> problems_;
};
