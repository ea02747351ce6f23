#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTimer>

class QTcpSocket;

// Waits, without blocking, until something accepts connections on an address and port: a web
// server that was just started opens its port a moment later, and a browser sent there
// before would only see "connection refused". Tries every 100 ms; `finished` comes once,
// with true when a connection was accepted and false when `timeoutMs` passed first.
class TPortWaiter final : public QObject {
  Q_OBJECT

 public:
  TPortWaiter(const QHostAddress& address, quint16 port, int timeoutMs, QObject* parent = nullptr);

  bool IsWaiting() const { return waiting_; }

 signals:
  void finished(bool accepting);

 private:
  void tryOnce();
  void finish(bool accepting);

  QHostAddress address_;
  quint16 port_;
  QTimer retry_;
  QTimer deadline_;
  QTcpSocket* probe_ = nullptr;
  bool waiting_ = true;
};

// A port on 127.0.0.1 that nothing listens on right now (the system picks it); 0 when none
// could be had. Something else may take it before the caller binds it; the caller's server then
// fails to start and says so.
quint16 FreeLocalPort();
