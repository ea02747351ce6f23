#include "running/output_pipe.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>

namespace {
// What any user may make a pipe hold on Linux by default (/proc/sys/fs/pipe-max-size): about
// two milliseconds of the fastest PHP output.
constexpr int kPipeBytes = 1024 * 1024;
// The reader's rest after each read.
constexpr int kRestMs = 1;
// What one read takes at most, when the pipe cannot say how much it holds.
constexpr int kReadBytes = 64 * 1024;

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}
}  // namespace

TOutputPipe::TOutputPipe(QObject* parent) : QObject(parent) {
  rest_.setSingleShot(true);
  rest_.setTimerType(Qt::PreciseTimer);
  connect(&rest_, &QTimer::timeout, this, [this] {
    if (readable_) readable_->setEnabled(true);
  });
}

TOutputPipe::~TOutputPipe() {
  Close();
  CloseFd(writeEnd_);
}

bool TOutputPipe::Open() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  readEnd_ = fds[0];
  writeEnd_ = fds[1];
  ::fcntl(readEnd_, F_SETFL, ::fcntl(readEnd_, F_GETFL) | O_NONBLOCK);
  // Where the system allows less, the pipe keeps the size it has.
  ::fcntl(writeEnd_, F_SETPIPE_SZ, kPipeBytes);
  pipeBytes_ = std::max(0, ::fcntl(writeEnd_, F_GETPIPE_SZ));
  return true;
}

void TOutputPipe::StartReading() {
  CloseFd(writeEnd_);
  if (readEnd_ < 0) return;
  readable_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
  connect(readable_.get(), &QSocketNotifier::activated, this, &TOutputPipe::readAvailable);
}

QByteArray TOutputPipe::readNow(bool* atEnd) {
  *atEnd = false;
  int available = 0;
  if (::ioctl(readEnd_, FIONREAD, &available) != 0 || available <= 0) available = kReadBytes;
  QByteArray data(available, Qt::Uninitialized);
  ssize_t got;
  do {
    got = ::read(readEnd_, data.data(), size_t(available));
  } while (got < 0 && errno == EINTR);
  if (got == 0 || (got < 0 && errno != EAGAIN)) *atEnd = true;
  data.truncate(got > 0 ? qsizetype(got) : 0);
  return data;
}

void TOutputPipe::readAvailable() {
  bool atEnd = false;
  const QByteArray data = readNow(&atEnd);
  if (atEnd) {
    Close();
  } else if (pipeBytes_ >= kPipeBytes && data.size() < pipeBytes_ / 2) {
    readable_->setEnabled(false);
    rest_.start(kRestMs);
  }
  // Else the child would fill the pipe before the rest is over, and wait for room: the next
  // read follows at once.
  if (!data.isEmpty()) emit bytes(data);
}

QByteArray TOutputPipe::ReadRest() {
  QByteArray rest;
  bool atEnd = false;
  while (readEnd_ >= 0 && !atEnd) {
    const QByteArray data = readNow(&atEnd);
    if (data.isEmpty()) break;
    rest += data;
  }
  Close();
  return rest;
}

void TOutputPipe::Close() {
  rest_.stop();
  readable_.reset();
  CloseFd(readEnd_);
}
