#include "running/process_runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <QStringDecoder>

#include "running/output_pipe.h"

// A stateful UTF-8 decoder that can tell whether the last piece ended inside a character, so
// the end of the output can show a broken last character instead of dropping it silently.
class TOutputDecoder : public QStringDecoder {
 public:
  // The initial byte-order mark is kept: the pane shows what the child wrote.
  TOutputDecoder() : QStringDecoder(Utf8, Flag::ConvertInitialBom) {}
  bool HasPending() const { return state.remainingChars > 0; }
};

TProcessRunner::TProcessRunner(TProcessCommand command, int waitTimeMs, QObject* parent)
    : QObject(parent),
      command_(std::move(command)),
      waitTimeMs_(waitTimeMs),
      decoder_(std::make_unique<TOutputDecoder>()) {}

// Derived runners stop in their own destructors, while their EndChild() still exists; what
// is left here is only the QProcess, whose destructor kills a child that somehow survived.
TProcessRunner::~TProcessRunner() = default;

void TProcessRunner::Start() {
  Q_ASSERT(!process_);
  process_ = std::make_unique<QProcess>();
  QProcess& process = *process_;
  pipe_ = std::make_unique<TOutputPipe>();
  if (!pipe_->Open()) {
    childError(QProcess::FailedToStart);
    return;
  }
  // The console output goes into a pipe of the runner's own rather than QProcess's, which
  // reads every write as it comes (see TOutputPipe).
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  // A script that reads its standard input gets end-of-file instead of waiting forever on a
  // pipe that nobody writes.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setWorkingDirectory(command_.workingDirectory);
  PrepareProcess(process);
  // Standard output and error both into the pipe, in the order the child writes them. dup2
  // onto an fd that already is the pipe leaves it close-on-exec, hence the fcntl.
  process.setChildProcessModifier(
      [out = pipe_->WriteEnd(), prepared = process.childProcessModifier()] {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::fcntl(STDOUT_FILENO, F_SETFD, 0);
        ::fcntl(STDERR_FILENO, F_SETFD, 0);
        if (prepared) prepared();
      });
  connect(pipe_.get(), &TOutputPipe::bytes, this, &TProcessRunner::readOutput);
  connect(&process, &QProcess::finished, this, &TProcessRunner::childFinished);
  connect(&process, &QProcess::errorOccurred, this, &TProcessRunner::childError);
  process.start(command_.program, command_.arguments);
  pid_ = process.processId();
  pipe_->StartReading();
}

void TProcessRunner::Stop() {
  if (stopped_) return;
  stopped_ = true;
  if (!process_) return;
  process_->disconnect(this);
  pipe_->Close();
  if (process_->state() != QProcess::NotRunning) EndChild(*process_);
  if (!ended_) {
    ended_ = true;
    AfterChildEnded();
  }
}

bool TProcessRunner::IsRunning() const {
  return process_ && process_->state() != QProcess::NotRunning;
}

bool TProcessRunner::AwaitEnd(QProcess& process, int ms) {
  return process.state() == QProcess::NotRunning || process.waitForFinished(ms);
}

void TProcessRunner::readOutput(const QByteArray& bytes) {
  if (!bytes.isEmpty()) emitText(decoder_->decode(bytes));
}

void TProcessRunner::childFinished(int exitCode, QProcess::ExitStatus status) {
  readOutput(pipe_->ReadRest());  // what the child wrote last
  flushDecoder();
  exitCode_ = exitCode;
  crashed_ = status == QProcess::CrashExit;
  finish();
}

void TProcessRunner::childError(QProcess::ProcessError error) {
  // Other errors (a crash, a failed read) are followed by finished().
  if (error != QProcess::FailedToStart) return;
  pid_ = 0;
  exitCode_ = -1;
  crashed_ = true;
  emitText(QString::fromLatin1(kFailedToCreateProcess));
  finish();
}

void TProcessRunner::emitText(const QString& text) {
  if (text.isEmpty()) return;
  const bool first = firstOutput_;
  firstOutput_ = false;
  emit output(text, first);
}

void TProcessRunner::flushDecoder() {
  if (decoder_->HasPending()) {
    decoder_->resetState();
    emitText(QString(QChar::ReplacementCharacter));
  }
}

void TProcessRunner::finish() {
  if (ended_) return;
  ended_ = true;
  AfterChildEnded();
  emit done();
}
