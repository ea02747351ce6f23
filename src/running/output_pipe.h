#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <memory>

class QSocketNotifier;

// The pipe a child writes its console output into, read on the owner's thread.
//
// A child that writes in small pieces (PHP writes every echo on its own) pays for each write
// into a pipe whose reader is waiting: the write wakes the reader, which takes the hundred
// bytes and waits again, and the child's next write wakes it again. So after each read the
// reader rests for a millisecond, while the pipe (made as large as Linux allows anyone by
// default, 1 MiB) takes what the child writes meanwhile without waking anybody. Where the pipe
// stayed smaller, or a read found it half full or more, the next read follows at once, so the
// child never waits for room because of a rest. Output that comes now and then is read as soon as
// it comes.
//
// Life: Open(); the child takes WriteEnd() as its standard output and error (dup2 in its child
// process modifier); once it started, StartReading(); bytes() follows for what it writes;
// ReadRest() takes what is left once the child ended. The fds are closed on destruction.
class TOutputPipe final : public QObject {
  Q_OBJECT

 public:
  explicit TOutputPipe(QObject* parent = nullptr);
  ~TOutputPipe() override;

  // Makes the pipe; false when the system refuses (errno says why).
  bool Open();
  // The end the child writes into; it does not survive into programs this process starts
  // otherwise (close-on-exec).
  int WriteEnd() const { return writeEnd_; }
  // Closes this process's copy of the write end (the child has its own) and starts reading.
  void StartReading();
  // What is in the pipe now, without waiting for more; the pipe is closed afterwards and no
  // bytes() follow.
  QByteArray ReadRest();
  // Stops reading and closes the pipe.
  void Close();

 signals:
  // Bytes the child wrote, in order.
  void bytes(const QByteArray& data);

 private:
  void readAvailable();
  // A non-blocking read of what the pipe holds; empty at its end or when nothing is there.
  QByteArray readNow(bool* atEnd);

  int readEnd_ = -1;
  int pipeBytes_ = 0;  // what the pipe holds
  int writeEnd_ = -1;
  std::unique_ptr<QSocketNotifier> readable_;
  QTimer rest_;
};
