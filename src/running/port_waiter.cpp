/*
 * Polls a port with one TCP socket at a time until a connection succeeds or the deadline passes. A
 * failed probe only arms the retry timer, so the event loop runs between tries. Both outcomes
 * leave through finish(), whose waiting_ flag lets just the first one report.
 */
#include "running/port_waiter.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {
constexpr int kRetryMs = 100;
}

TPortWaiter::TPortWaiter(const QHostAddress& address, quint16 port, int timeoutMs, QObject* parent)
    : QObject(parent), address_(address), port_(port) {
  retry_.setSingleShot(true);
  retry_.setInterval(kRetryMs);
  connect(&retry_, &QTimer::timeout, this, &TPortWaiter::tryOnce);
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, [this] { finish(false); });
  deadline_.start(timeoutMs);
  tryOnce();
}

void TPortWaiter::tryOnce() {
  if (!waiting_) return;
  // The failed probe is deleted on the next try, not inside its own errorOccurred signal.
  delete probe_;
  probe_ = new QTcpSocket(this);
  connect(probe_, &QTcpSocket::connected, this, [this] { finish(true); });
  connect(probe_, &QTcpSocket::errorOccurred, this, [this] { retry_.start(); });
  probe_->connectToHost(address_, port_);
}

void TPortWaiter::finish(bool accepting) {
  if (!waiting_) return;
  waiting_ = false;
  retry_.stop();
  deadline_.stop();
  if (probe_) {
    // finish() can run inside the probe's connected signal, hence deleteLater() below.
    probe_->disconnect(this);
    probe_->abort();
    probe_->deleteLater();
    probe_ = nullptr;
  }
  emit finished(accepting);
}

quint16 FreeLocalPort() {
  QTcpServer probe;
  return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}
