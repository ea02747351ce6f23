/*
 * Accepts debug connections from a listening socket and shares them out between served_, whose
 * sockets the engine works on, and waiting_, whose sockets stay open until their turn.
 * acceptConnections picks the list for a new socket. When a served one closes, connectionClosed
 * takes it from the engine and queues handOverNext, which promotes the longest waiting socket once
 * nothing is served.
 */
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
  // QTcpServer refuses to listen while it is already listening, so a change of address or port has
  // to close first. If the new attempt then fails, the old listener is gone too, which is why
  // listeningChanged(false) goes out in that case.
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
  // The lists are emptied before their sockets are touched. Disconnecting from this object first
  // keeps the disconnected signal that abort() raises from reaching connectionClosed, which would
  // queue a handover during the shutdown.
  for (QTcpSocket* socket : std::exchange(waiting_, {})) {
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
  for (QTcpSocket* socket : std::exchange(served_, {})) {
    // The engine lets go first, so the session ends before the socket goes.
    socket->disconnect(this);
    engine_->RemoveConnection(socket);
    socket->abort();
    socket->deleteLater();
    emit connectionChanged();
  }
  logCountedLines();
  if (wasListening) emit listeningChanged(false);
}

bool TDebugServer::IsListening() const { return server_->isListening(); }

QHostAddress TDebugServer::Address() const { return server_->serverAddress(); }

quint16 TDebugServer::Port() const { return server_->serverPort(); }

qint64 TDebugServer::WaitingBytes() const {
  qint64 bytes = 0;
  for (const QTcpSocket* socket : waiting_) bytes += socket->bytesAvailable();
  return bytes;
}

void TDebugServer::acceptConnections() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    socket->setParent(this);
    // Both lists count together: with 8 sockets open a ninth still gets in, with 9 open the tenth
    // is refused. Hence the +1 in the refusal's text.
    if (served_.size() + waiting_.size() > kMaxWaitingConnections) {
      refuse(socket);
      continue;
    }
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { connectionClosed(socket); });
    if (!served_.isEmpty() && !multipleSessions_) {
      // Nothing has been read yet: Qt reads from the event loop, not before.
      socket->setReadBufferSize(kWaitingReadBufferSize);
      waiting_.append(socket);
    } else {
      handOver(socket);
    }
  }
}

void TDebugServer::refuse(QTcpSocket* socket) {
  socket->abort();
  socket->deleteLater();
  if (const std::optional<QString> line = log_.Admit(
          QStringLiteral("A debug connection was refused: %1 connections are open already.")
              .arg(kMaxWaitingConnections + 1))) {
    emit message(*line);
  }
}

void TDebugServer::logCountedLines() {
  if (const std::optional<QString> summary =
          log_.TakeSummary(QStringLiteral("1 more debug connection was refused."),
                           QStringLiteral("%1 more debug connections were refused."))) {
    emit message(*summary);
  }
}

void TDebugServer::connectionClosed(QTcpSocket* socket) {
  socket->deleteLater();
  // Only a served socket is known to the engine; a waiting one just leaves its list, with no
  // signal.
  if (!served_.removeOne(socket)) {
    waiting_.removeOne(socket);
    return;
  }
  engine_->RemoveConnection(socket);
  emit connectionChanged();
  logCountedLines();
  // The engine may be closing the socket from inside its own packet handling: the next
  // session starts from the event loop, not inside that call.
  QMetaObject::invokeMethod(this, &TDebugServer::handOverNext, Qt::QueuedConnection);
}

void TDebugServer::handOverNext() {
  // This call was queued, so another connection may have been handed over since.
  if (!served_.isEmpty()) return;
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
  // The engine's framer bounds what it keeps of the connection it serves.
  socket->setReadBufferSize(0);
  served_.append(socket);
  engine_->AddConnection(socket);
  emit connectionChanged();
}
