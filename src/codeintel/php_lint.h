#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "codeintel/problem.h"

class QProcess;

// Checks the syntax of files with `php -l` (PhpLintCommand), each in a child process of its
// own, asynchronously: Lint returns at once, linted() follows when php has answered. Several
// files may be checked at once; a newer Lint of the same file supersedes one still running,
// which is ended and never reported. A php that cannot be started is told once in message(),
// not at every Lint, until a lint with it, or with another php, succeeds. UI thread only; the
// destructor ends every child still running.
class TPhpLint final : public QObject {
  Q_OBJECT

 public:
  explicit TPhpLint(QObject* parent = nullptr);
  ~TPhpLint() override;

  // Starts checking `path` with the interpreter `phpCli` and its php.ini `phpIni` (empty for
  // none). When php cannot be started nothing is reported for `path`.
  void Lint(const QString& path, const QString& phpCli, const QString& phpIni);
  // Whether a check of `path` still runs.
  bool IsLinting(const QString& path) const { return running_.contains(path); }

 signals:
  // What php said of `path`: its problems (ParsePhpLintOutput), none for a clean file. Output
  // that names no problem while php exits with an error gives one problem on line 1 with
  // php's words (a file it could not read, say).
  void linted(const QString& path, const QList<TProblem>& problems);
  // A line for the Messages pane.
  void message(const QString& line);

 private:
  void Finished(QProcess* process, const QString& path);
  // Tells once that php `phpCli` cannot check files, and why.
  void TellCannotStart(const QString& phpCli, const QString& reason);

  QHash<QString, QProcess*> running_;       // by path; children of this object
  std::optional<QString> toldCannotStart_;  // the php whose failure was told last
};
