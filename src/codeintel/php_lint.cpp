/*
 * Runs a php child process per file path and turns what it prints into a list of problems.
 * running_ maps a path to the process whose answer still counts; both completion handlers compare
 * against it, so a process that has lost its entry reports nothing. A run ends either in Finished,
 * which emits linted(), or in a failed start, which goes to TellCannotStart without a linted().
 */
#include "codeintel/php_lint.h"

#include <QProcess>

#include "codeintel/php_lint_output.h"
#include "running/php_launch.h"

TPhpLint::TPhpLint(QObject* parent) : QObject(parent) {}

TPhpLint::~TPhpLint() {
  // Nothing is reported from here on; the children's destructors end them.
  for (QProcess* process : std::as_const(running_)) process->disconnect(this);
}

void TPhpLint::Lint(const QString& path, const QString& phpCli, const QString& phpIni) {
  // The older check is dropped even when no command can be made for the new one. Disconnecting
  // removes both handlers, so the deleteLater connection is what frees the killed process.
  if (QProcess* superseded = running_.take(path)) {
    superseded->disconnect(this);
    connect(superseded, &QProcess::finished, superseded, &QObject::deleteLater);
    superseded->kill();
  }
  TProcessCommand command;
  QString error;
  if (!PhpLintCommand(phpCli, phpIni, path, &command, &error)) {
    TellCannotStart(phpCli, error);
    return;
  }
  auto* process = new QProcess(this);
  process->setProgram(command.program);
  process->setArguments(command.arguments);
  process->setWorkingDirectory(command.workingDirectory);
  process->setStandardInputFile(QProcess::nullDevice());
  // Entered and connected before start(), which may report a failed start before it returns.
  running_.insert(path, process);
  connect(process, &QProcess::finished, this, [this, process, path] { Finished(process, path); });
  connect(process, &QProcess::errorOccurred, this, [this, process, path](QProcess::ProcessError e) {
    // A crash is followed by finished() and left to it; after a failed start finished() does not
    // come, so the entry and the process are dealt with here.
    if (e != QProcess::FailedToStart || running_.value(path) != process) return;
    running_.remove(path);
    process->deleteLater();
    TellCannotStart(process->program(), QStringLiteral("%1 cannot be started (%2).")
                                            .arg(process->program(), process->errorString()));
  });
  process->start();
}

void TPhpLint::Finished(QProcess* process, const QString& path) {
  process->deleteLater();
  if (running_.value(path) != process) return;
  running_.remove(path);
  toldCannotStart_.reset();
  // php writes file names and source text in UTF-8 here.
  const QString output = QString::fromUtf8(process->readAllStandardOutput()) + u'\n' +
                         QString::fromUtf8(process->readAllStandardError());
  QList<TProblem> problems = ParsePhpLintOutput(output, path);
  if (problems.isEmpty() &&
      (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)) {
    TProblem problem;
    problem.path = path;
    problem.message = output.simplified();
    // The output holds at least the line break put between the two streams; simplified() trims it,
    // so a silent php leaves an empty text here.
    if (problem.message.isEmpty()) {
      problem.message = QStringLiteral("php -l ended with exit code %1").arg(process->exitCode());
    }
    problem.source = QLatin1String(kPhpLintSource);
    problems << problem;
  }
  emit linted(path, problems);
}

void TPhpLint::TellCannotStart(const QString& phpCli, const QString& reason) {
  if (toldCannotStart_ == phpCli) return;
  toldCannotStart_ = phpCli;
  emit message(QStringLiteral("Files are not checked with php -l on save: %1").arg(reason));
}
