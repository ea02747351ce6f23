/*
 * Carries SIGTERM and SIGINT from the signal handler to the event loop through a socket pair:
 * onSignal writes to end 0, and a notifier on end 1 calls readSignal, which emits the Qt signal.
 * The pair is shared by the whole process, and an open pair also marks the handlers as installed,
 * so Catch() can run before the watcher exists.
 */
#include "app/termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace {

// The handler may only do async-signal-safe work: it writes the signal number into a socket
// that the event loop watches.
int signalPipe[2] = {-1, -1};
bool watching = false;

void onSignal(int signalNumber) {
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

void setHandler(int signalNumber, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void TTerminationSignals::Catch() {
  if (signalPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  setHandler(SIGTERM, onSignal);
  setHandler(SIGINT, onSignal);
}

TTerminationSignals::TTerminationSignals(QObject* parent) : QObject(parent) {
  Q_ASSERT(!watching);
  Catch();
  if (signalPipe[0] < 0) return;
  watching = true;
  notifier_ = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TTerminationSignals::readSignal);
}

TTerminationSignals::~TTerminationSignals() {
  if (!notifier_) return;
  // The default handlers return before the descriptors close, so a late signal cannot write to a
  // closed or reused descriptor.
  setHandler(SIGTERM, SIG_DFL);
  setHandler(SIGINT, SIG_DFL);
  delete notifier_;
  ::close(signalPipe[0]);
  ::close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
  watching = false;
}

void TTerminationSignals::readSignal() {
  unsigned char byte = 0;
  // Takes one byte per call; bytes of further signals stay in the socket and activate the notifier
  // again.
  if (::read(signalPipe[1], &byte, 1) != 1) return;
  requested_ = true;
  emit terminationRequested(byte);
}
