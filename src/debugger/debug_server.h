#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>

#include "debugger/bounded_log.h"

class QTcpServer;
class QTcpSocket;
class TIDEDebugger;

// The socket Xdebug connects back to. With several sessions (the default) every connection is
// handed to the engine at once, which runs a session over each; past kMaxWaitingConnections
// besides the first, new ones are refused.
// One at a time (SetMultipleSessions(false)): a connection that arrives while another is in use
// waits until the one in use closes (the waiting script simply pauses at its start). A waiting
// connection is read only into a small buffer (Xdebug's init packet fits), so a peer that
// streams cannot grow the IDE; past kMaxWaitingConnections, new ones are refused.
// Owns the listening socket and every client socket. UI thread only.
class TDebugServer final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxWaitingConnections = 8;
  // What is read of each waiting connection before it is served.
  static constexpr qint64 kWaitingReadBufferSize = 64 * 1024;

  explicit TDebugServer(TIDEDebugger* engine, QObject* parent = nullptr);
  ~TDebugServer() override;

  // Starts listening on `address`:`port` (port 0 picks a free one). False with `error` set
  // when the port cannot be opened.
  bool Listen(const QHostAddress& address, quint16 port, QString* error = nullptr);
  // Stops listening and drops every connection, the one in use included.
  void Close();

  // Whether each connection gets its session at once; takes effect for the next connection.
  void SetMultipleSessions(bool multiple) { multipleSessions_ = multiple; }

  bool IsListening() const;
  QHostAddress Address() const;
  quint16 Port() const;
  int WaitingConnections() const { return int(waiting_.size()); }
  // The bytes read from waiting connections and held until they are served.
  qint64 WaitingBytes() const;

 signals:
  // The engine got a new connection, or lost one it had.
  void connectionChanged();
  // Listening started (true) or stopped (false).
  void listeningChanged(bool listening);
  // A line for the log: a connection was refused. Bounded like the engine's (TBoundedLog).
  void message(const QString& line);

 private:
  void acceptConnections();
  void connectionClosed(QTcpSocket* socket);
  void handOver(QTcpSocket* socket);
  void handOverNext();
  void refuse(QTcpSocket* socket);
  void logCountedLines();

  TIDEDebugger* engine_;
  QTcpServer* server_;
  QList<QTcpSocket*> served_;  // handed to the engine
  QList<QTcpSocket*> waiting_;
  bool multipleSessions_ = true;
  TBoundedLog log_;
};
