/*
 * Creates a FIFO and polls it from a second thread for readers until destruction.
 */
#include "support/fifo_watch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <chrono>

TFifoWatch::TFifoWatch(const QString& path) : path_(QFile::encodeName(path)) {
  // mkfifo fails when the path already exists; then no thread starts and the destructor leaves
  // that file alone.
  valid_ = ::mkfifo(path_.constData(), 0600) == 0;
  if (valid_) watcher_ = std::thread([this] { watch(); });
}

TFifoWatch::~TFifoWatch() {
  stop_ = true;
  if (watcher_.joinable()) watcher_.join();
  if (valid_) ::unlink(path_.constData());
}

void TFifoWatch::watch() {
  while (!stop_) {
    // Fails with ENXIO while no reader has the FIFO open.
    const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      // One reader that stays open is counted again at each poll.
      ++readers_;
      ::close(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
