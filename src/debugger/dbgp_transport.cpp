#include "debugger/dbgp_transport.h"

TDbgpTransport::TDbgpTransport(QObject* parent, qsizetype maxPacketSize)
    : QObject(parent), maxPacketSize_(maxPacketSize), framer_(maxPacketSize) {}

void TDbgpTransport::SetConnection(QTcpSocket* socket) {
  if (socket_) disconnect(socket_, nullptr, this, nullptr);
  framer_.Clear();
  socket_ = socket;
  if (!socket_) return;
  connect(socket_, &QIODevice::readyRead, this, &TDbgpTransport::readAvailable);
  if (socket_->bytesAvailable() > 0) readAvailable();
}

int TDbgpTransport::Send(const std::function<QByteArray(int id)>& command) {
  if (!socket_) return 0;
  ++transactionCounter_;
  QByteArray bytes = command(transactionCounter_);
  bytes.append('\0');
  socket_->write(bytes);  // buffered by the socket: a long command still goes out whole
  return transactionCounter_;
}

void TDbgpTransport::Close() {
  QTcpSocket* socket = socket_;
  SetConnection(nullptr);
  if (socket) socket->disconnectFromHost();
}

void TDbgpTransport::readAvailable() {
  QTcpSocket* socket = socket_;
  framer_.Append(socket->readAll());
  QByteArray xml;
  while (socket_ == socket) {
    switch (framer_.TakePacket(xml)) {
      case TDbgpFramer::TResult::NeedMore:
        return;
      case TDbgpFramer::TResult::Overflow:
        SetConnection(nullptr);
        socket->abort();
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
