/*
 * Moves DBGp packets between a device and the rest of the debugger: outgoing commands get an id
 * and a zero byte, while incoming bytes pass through the framer and leave as signals. The framer's
 * buffer and the waiting table belong to the current connection, so SetConnection resets both on
 * every change. Close and the overflow path go through it as well, detaching the device before
 * shutting it.
 */
#include "debugger/dbgp_transport.h"

#include <QAbstractSocket>

TDbgpTransport::TDbgpTransport(QObject* parent, qsizetype maxPacketSize)
    : QObject(parent), maxPacketSize_(maxPacketSize), framer_(maxPacketSize) {}

void TDbgpTransport::SetConnection(QIODevice* connection) {
  if (connection_) disconnect(connection_, nullptr, this, nullptr);
  framer_.Clear();
  waiting_.clear();
  connection_ = connection;
  if (!connection_) return;
  connect(connection_, &QIODevice::readyRead, this, &TDbgpTransport::readAvailable);
  // Bytes that arrived before the connect may raise no further readyRead, so they are read at
  // once; packetReceived can therefore fire before SetConnection returns.
  if (connection_->bytesAvailable() > 0) readAvailable();
}

int TDbgpTransport::Send(const std::function<QByteArray(int id)>& command) {
  if (!connection_) return 0;
  ++transactionCounter_;
  QByteArray bytes = command(transactionCounter_);
  // A command's name is its first word.
  waiting_.insert(transactionCounter_, QString::fromLatin1(bytes.left(bytes.indexOf(' '))));
  bytes.append('\0');
  connection_->write(bytes);  // buffered by the socket: a long command still goes out whole
  return transactionCounter_;
}

bool TDbgpTransport::TakeWaiting(int id, const QString& command) {
  const auto waiting = waiting_.constFind(id);
  if (waiting == waiting_.cend() || *waiting != command) return false;
  waiting_.erase(waiting);
  return true;
}

void TDbgpTransport::Close() {
  QIODevice* connection = connection_;
  SetConnection(nullptr);
  if (connection) connection->close();
}

void TDbgpTransport::readAvailable() {
  QIODevice* connection = connection_;
  framer_.Append(connection->readAll());
  QByteArray xml;
  // A packetReceived handler may close or replace the connection, which also clears the framer.
  // Comparing with the device this call started on ends the loop then.
  while (connection_ == connection) {
    switch (framer_.TakePacket(xml)) {
      case TDbgpFramer::TResult::NeedMore:
        return;
      case TDbgpFramer::TResult::Overflow:
        SetConnection(nullptr);
        // A peer that floods may not read either: waiting for what was written to go out
        // could keep the connection open for good.
        if (auto* socket = qobject_cast<QAbstractSocket*>(connection)) {
          socket->abort();
        } else {
          connection->close();
        }
        // Emitted last, with the old device already detached, so a receiver can set a new
        // connection from its handler.
        emit failed(QStringLiteral("A DBGp packet was larger than %1 bytes; the connection "
                                   "was dropped.")
                        .arg(maxPacketSize_));
        return;
      case TDbgpFramer::TResult::Packet:
        emit packetReceived(xml);
        break;
    }
  }
}
