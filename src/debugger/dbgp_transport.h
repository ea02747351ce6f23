#pragma once

#include <QHash>
#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <functional>

#include "debugger/dbgp_framer.h"

// The byte level of one DBGp conversation at a time: numbers and sends commands, remembers
// which of them wait for their answer, cuts the incoming stream into packets. The transaction
// counter belongs to the transport, not to a connection, so ids keep counting across debug
// sessions. Used on one thread only.
class TDbgpTransport final : public QObject {
  Q_OBJECT

 public:
  explicit TDbgpTransport(QObject* parent = nullptr,
                          qsizetype maxPacketSize = TDbgpFramer::kDefaultMaxPacketSize);

  // The connection to talk over (not owned; an accepted socket, or any open device), or
  // nullptr. A new connection starts with an empty receive buffer and no command waiting.
  void SetConnection(QIODevice* connection);
  QIODevice* Connection() const { return connection_; }

  // Builds the command for the next transaction id and sends it with its zero byte, whole,
  // whatever its length; it then waits for its answer. Without a connection nothing is sent
  // and no id is used: returns 0. Otherwise returns the id used.
  int Send(const std::function<QByteArray(int id)>& command);

  // True when `command` (the command's name) was sent with transaction id `id` over this
  // connection and has not been answered yet; it is then answered, so an id is taken once.
  bool TakeWaiting(int id, const QString& command);

  // The last transaction id used; 0 before the first command.
  int TransactionCounter() const { return transactionCounter_; }

  // Ends the conversation from this side: packets not yet handed on are dropped and the
  // connection is closed (a socket once what was written has gone out).
  void Close();

 signals:
  // One complete packet's XML text, in arrival order. The receiver may close or replace the
  // connection; later packets of the old connection are then dropped.
  void packetReceived(const QByteArray& xml);
  // The connection was dropped because the peer misbehaved; `reason` says how.
  void failed(const QString& reason);

 private:
  void readAvailable();

  QPointer<QIODevice> connection_;
  qsizetype maxPacketSize_;
  TDbgpFramer framer_;
  int transactionCounter_ = 0;
  QHash<int, QString> waiting_;  // command names by transaction id
};
