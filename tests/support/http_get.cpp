/*
 * Makes blocking HTTP requests to a local port; HttpGet chains SendGet and ReadAnswer, which a
 * test can also call apart to run an event loop in between.
 */
#include "support/http_get.h"

#include <QHostAddress>

namespace {
constexpr int kConnectWaitMs = 2000;
constexpr int kSilenceMs = 5000;
}  // namespace

std::unique_ptr<QTcpSocket> SendGet(quint16 port, const QByteArray& path) {
  auto socket = std::make_unique<QTcpSocket>();
  socket->connectToHost(QHostAddress::LocalHost, port);
  if (!socket->waitForConnected(kConnectWaitMs)) return nullptr;
  socket->write("GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
  if (!socket->waitForBytesWritten(kConnectWaitMs)) return nullptr;
  return socket;
}

// The silence limit starts again after each piece received, so a slow answer may take longer than
// 5 seconds in all.
QByteArray ReadAnswer(QTcpSocket& socket) {
  // What arrived while the caller ran an event loop is read first.
  QByteArray answer = socket.readAll();
  while (socket.waitForReadyRead(kSilenceMs)) answer += socket.readAll();
  return answer;
}

QByteArray HttpGet(quint16 port, const QByteArray& path) {
  const std::unique_ptr<QTcpSocket> socket = SendGet(port, path);
  if (!socket) return QByteArray();
  const QByteArray answer = ReadAnswer(*socket);
  // Bytes that do not begin with an HTTP status line count as no answer.
  return answer.startsWith("HTTP/") ? answer : QByteArray();
}

bool Accepting(quint16 port) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  return socket.waitForConnected(kConnectWaitMs);
}
