#include "debugger/debug_server.h"

#include <QTcpServer>
#include <QTcpSocket>

#include "debugger/ide_debugger.h"

TDebugServer::TDebugServer(TIDEDebugger* engine, QObject* parent)
    : QObject(parent), engine_(engine), server_(new QTcpServer(this)) {
  connect(server_, &QTcpServer::newConnection, this, &TDebugServer::acceptConnections);
}

TDebugServer::~TDebugServer() { Close(); }

bool TDebugServer::Listen(const QHostAddress& address, quint16 port, QString* error) {
  const bool wasListening = server_->isListening();
  server_->close();
  const bool listening = server_->listen(address, port);
  engine_->SetServerRunning(listening);
  if (listening || wasListening) emit listeningChanged(listening);
  if (!listening && error) {
    *error = QStringLiteral("Cannot listen on %1:%2: %3")
                 .arg(address.toString())
                 .arg(port)
                 .arg(server_->errorString());
  }
  return listening;
}

void TDebugServer::Close() {
  const bool wasListening = server_->isListening();
  server_->close();
  engine_->SetServerRunning(false);
  for (QTcpSocket* socket : std::exchange(waiting_, {})) {
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
  if (QTcpSocket* socket = active_) {
    // The engine lets go first, so the session ends before the socket goes.
    active_.clear();
    socket->disconnect(this);
    engine_->SetConnection(nullptr);
    socket->abort();
    socket->deleteLater();
    emit connectionChanged();
  }
  if (wasListening) emit listeningChanged(false);
}

bool TDebugServer::IsListening() const { return server_->isListening(); }

QHostAddress TDebugServer::Address() const { return server_->serverAddress(); }

quint16 TDebugServer::Port() const { return server_->serverPort(); }

void TDebugServer::acceptConnections() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { connectionClosed(socket); });
    if (active_) {
      waiting_.append(socket);
    } else {
      handOver(socket);
    }
  }
}

void TDebugServer::connectionClosed(QTcpSocket* socket) {
  socket->deleteLater();
  if (socket != active_) {
    waiting_.removeOne(socket);
    return;
  }
  active_.clear();
  engine_->SetConnection(nullptr);
  emit connectionChanged();
  // The engine may be closing the socket from inside its own packet handling: the next
  // session starts from the event loop, not inside that call.
  QMetaObject::invokeMethod(this, &TDebugServer::handOverNext, Qt::QueuedConnection);
}

void TDebugServer::handOverNext() {
  if (active_) return;
  // A script that gave up while it waited is skipped.
  while (!waiting_.isEmpty()) {
    QTcpSocket* next = waiting_.takeFirst();
    if (next->state() == QAbstractSocket::ConnectedState) {
      handOver(next);
      return;
    }
  }
}

void TDebugServer::handOver(QTcpSocket* socket) {
  active_ = socket;
  engine_->SetConnection(socket);
  emit connectionChanged();
}
