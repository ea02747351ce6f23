#include "support/dbgp_peer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

bool TDbgpPeer::Connect(quint16 port) {
  socket.connectToHost(QStringLiteral("127.0.0.1"), port);
  return socket.waitForConnected(5000);
}

void TDbgpPeer::SendPacket(const QByteArray& xml) {
  SendRaw(QByteArray::number(xml.size()) + '\0' + xml + '\0');
}

void TDbgpPeer::SendRaw(const QByteArray& bytes) {
  socket.write(bytes);
  socket.flush();
}

QByteArray TDbgpPeer::NextCommand(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    received_ += socket.readAll();
    const qsizetype end = received_.indexOf('\0');
    if (end >= 0) {
      const QByteArray command = received_.left(end);
      received_.remove(0, end + 1);
      return command;
    }
    if (deadline.hasExpired() || socket.state() != QAbstractSocket::ConnectedState) return {};
    // The IDE runs in this thread: let its event loop work while waiting.
    QTest::qWait(5);
  }
}

bool TDbgpPeer::Silent(int ms) {
  QTest::qWait(ms);
  received_ += socket.readAll();
  return received_.isEmpty();
}

bool TDbgpPeer::WaitClosed(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (socket.state() != QAbstractSocket::UnconnectedState) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(5);
  }
  return true;
}

QByteArray DbgpFixture(const QString& relativePath) {
  QFile file(QStringLiteral(DBGP_FIXTURES "/") + relativePath);
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(file.fileName()));
  return file.readAll();
}

QByteArray WithTransactionId(QByteArray xml, int id) {
  static const QRegularExpression attribute(QStringLiteral("transaction_id=\"\\d*\""));
  return QString::fromUtf8(xml)
      .replace(attribute, QStringLiteral("transaction_id=\"%1\"").arg(id))
      .toUtf8();
}

int CommandTransactionId(const QByteArray& command) {
  static const QRegularExpression option(QStringLiteral(" -i (\\d+)"));
  const QRegularExpressionMatch match = option.match(QString::fromUtf8(command));
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}
