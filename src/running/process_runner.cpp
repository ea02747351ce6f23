#include "running/process_runner.h"

#include <QStringDecoder>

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
  process.setProcessChannelMode(QProcess::MergedChannels);
  // A script that reads its standard input gets end-of-file instead of waiting forever on a
  // pipe that nobody writes.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setWorkingDirectory(command_.workingDirectory);
  PrepareProcess(process);
  connect(&process, &QProcess::readyReadStandardOutput, this, &TProcessRunner::readOutput);
  connect(&process, &QProcess::finished, this, &TProcessRunner::childFinished);
  connect(&process, &QProcess::errorOccurred, this, &TProcessRunner::childError);
  process.start(command_.program, command_.arguments);
  pid_ = process.processId();
}

void TProcessRunner::Stop() {
  if (stopped_) return;
  stopped_ = true;
  if (!process_) return;
  process_->disconnect(this);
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

void TProcessRunner::readOutput() {
  const QByteArray bytes = process_->readAllStandardOutput();
  if (bytes.isEmpty()) return;
  emitText(decoder_->decode(bytes));
}

void TProcessRunner::childFinished(int exitCode, QProcess::ExitStatus status) {
  readOutput();  // what arrived together with the end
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
