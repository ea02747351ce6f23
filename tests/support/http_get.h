#pragma once

#include <QByteArray>
#include <QTcpSocket>
#include <memory>

// Plain HTTP/1.0 requests to a web server on 127.0.0.1, as the tests of the IDE's web servers
// make them. Every wait is bounded.

// Connects to `port` and sends a GET of `path` (with its query); null when nothing accepts.
std::unique_ptr<QTcpSocket> SendGet(quint16 port, const QByteArray& path);

// What the server answers on `socket` until it closes the connection (or stays silent for a
// few seconds).
QByteArray ReadAnswer(QTcpSocket& socket);

// The whole answer to one GET, status line first; empty while nothing answers.
QByteArray HttpGet(quint16 port, const QByteArray& path);

// Whether something accepts connections on `port`.
bool Accepting(quint16 port);
