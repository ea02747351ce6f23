#pragma once

#include <QString>
#include <atomic>
#include <thread>

// A FIFO (named pipe) for tests of code that must never open one, made so that a test of
// broken code fails instead of hanging: a watcher thread keeps opening the FIFO's write end
// without waiting, which succeeds only while something holds the read end open. Each success
// counts a reader, and closing the write end again lets that reader, which would otherwise
// wait forever for a writer, see the end of the file at once.
class TFifoWatch {
 public:
  // Creates the FIFO at `path` and starts watching.
  explicit TFifoWatch(const QString& path);
  // Stops watching and removes the FIFO.
  ~TFifoWatch();
  TFifoWatch(const TFifoWatch&) = delete;
  TFifoWatch& operator=(const TFifoWatch&) = delete;

  bool IsValid() const { return valid_; }
  // How often a reader was found holding the FIFO open.
  int Readers() const { return readers_; }

 private:
  void watch();

  QByteArray path_;
  bool valid_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> readers_{0};
  std::thread watcher_;
};
