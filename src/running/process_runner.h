#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

class TOutputDecoder;
class TOutputPipe;

// One program to start: no shell ever sees it, each argument reaches the child as given.
struct TProcessCommand {
  QString program;
  QStringList arguments;
  QString workingDirectory;
};

// Runs one child program asynchronously on the UI thread and hands its console output
// (standard output and standard error, merged in the order the child wrote them) to the
// owner as text. Base of TPHPCLIThread and of the web servers' TWebServerRunner, which differ
// in the child's environment and in how it is ended. UI thread only.
//
// Life: create, connect, Start(); the child runs; either it ends by itself (or cannot be
// started) and done() follows, or the owner calls Stop() (or deletes the runner), which ends
// the child without done(). The destructor stops, so no child outlives its runner.
class TProcessRunner : public QObject {
  Q_OBJECT

 public:
  ~TProcessRunner() override;

  // Starts the child. Call once.
  void Start();

  // Ends the child if it still runs and waits (bounded) until it is gone; afterwards no
  // output() and no done() come from this runner. Safe to call more than once, and before
  // Start().
  void Stop();

  bool IsRunning() const;
  // The child's process id; 0 before Start() or when it could not be started.
  qint64 ProcessId() const { return pid_; }
  // How the child ended, valid once done() was emitted. A child killed by a signal counts as
  // crashed.
  int ExitCode() const { return exitCode_; }
  bool Crashed() const { return crashed_; }

  // How long Stop() lets a child end in its own way before it is killed (where the runner
  // asks it to end first).
  int WaitTime() const { return waitTimeMs_; }
  void SetWaitTime(int ms) { waitTimeMs_ = ms; }

  const TProcessCommand& Command() const { return command_; }

 signals:
  // A piece of the child's output, or one of the runner's own messages. Pieces arrive in
  // order and join to exactly what the child wrote, line breaks included, however the reads
  // fell (a UTF-8 sequence split between reads is decoded whole). `firstOfRun` is true for
  // the first piece of this run only: the pane of a PHP run starts afresh there, the
  // Messages pane starts a new line there.
  void output(const QString& text, bool firstOfRun);

  // The child ended by itself (or was killed from outside), or could not be started.
  // Never emitted after Stop(). The owner may free the runner in reaction only through a
  // queued connection or deleteLater() (it is emitted from inside the runner).
  void done();

 protected:
  TProcessRunner(TProcessCommand command, int waitTimeMs, QObject* parent);

  // Adjusts the process before it starts: environment, child-side set-up.
  virtual void PrepareProcess(QProcess& process) = 0;
  // Ends the running child and waits for it, bounded. Called by Stop() only.
  virtual void EndChild(QProcess& process) = 0;
  // Runs once the child is gone, however it ended.
  virtual void AfterChildEnded() {}

  // Waits (bounded) for a child just signalled to be reaped; false when it still runs.
  static bool AwaitEnd(QProcess& process, int ms);

 private:
  void readOutput(const QByteArray& bytes);
  void childFinished(int exitCode, QProcess::ExitStatus status);
  void childError(QProcess::ProcessError error);
  void emitText(const QString& text);
  void flushDecoder();
  void finish();

  TProcessCommand command_;
  int waitTimeMs_;
  std::unique_ptr<QProcess> process_;
  std::unique_ptr<TOutputPipe> pipe_;  // the child's console output
  std::unique_ptr<TOutputDecoder> decoder_;
  qint64 pid_ = 0;
  int exitCode_ = 0;
  bool crashed_ = false;
  bool firstOutput_ = true;
  bool stopped_ = false;
  bool ended_ = false;
};

// The runners' own message when the program cannot be started.
inline constexpr const char* kFailedToCreateProcess = "Failed to create command process.";
