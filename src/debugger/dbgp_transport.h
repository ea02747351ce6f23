#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <functional>

#include "debugger/dbgp_framer.h"

// The byte level of one DBGp conversation at a time: numbers and sends commands, cuts the
// incoming stream into packets. The transaction counter belongs to the transport, not to a
// connection, so ids keep counting across debug sessions. Used on one thread only.
class TDbgpTransport final : public QObject {
  Q_OBJECT

 public:
  explicit TDbgpTransport(QObject* parent = nullptr,
                          qsizetype maxPacketSize = TDbgpFramer::kDefaultMaxPacketSize);

  // The connection to talk over (not owned), or nullptr. A new connection starts with an
  // empty receive buffer.
  void SetConnection(QTcpSocket* socket);
  QTcpSocket* Connection() const { return socket_; }

  // Builds the command for the next transaction id and sends it with its zero byte, whole,
  // whatever its length. Without a connection nothing is sent and no id is used: returns 0.
  // Otherwise returns the id used.
  int Send(const std::function<QByteArray(int id)>& command);

  // The last transaction id used; 0 before the first command.
  int TransactionCounter() const { return transactionCounter_; }

  // Ends the conversation from this side: packets not yet handed on are dropped and the
  // socket is closed once what was written has gone out.
  void Close();

 signals:
  // One complete packet's XML text, in arrival order. The receiver may close or replace the
  // connection; later packets of the old connection are then dropped.
  void packetReceived(const QByteArray& xml);
  // The connection was dropped because the peer misbehaved; `reason` says how.
  void failed(const QString& reason);

 private:
  void readAvailable();

  QPointer<QTcpSocket> socket_;
  qsizetype maxPacketSize_;
  TDbgpFramer framer_;
  int transactionCounter_ = 0;
};
