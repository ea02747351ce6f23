/*
 * Plays the Xdebug side of a DBGp session for a test and builds its answers from captured packets.
 * Bytes from the socket collect in received_, from which NextCommand cuts one zero-terminated
 * command at a time; the two Answer loops turn each command into a fixture carrying its
 * transaction id and send that back framed. The IDE shares this thread, so waits for its commands
 * go through QTest::qWait, which keeps its event loop running. Connect has to succeed before
 * anything else is called.
 */
#include "support/dbgp_peer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include "debugger/ide_debugger.h"

bool TDbgpPeer::Connect(quint16 port) {
  socket.connectToHost(QStringLiteral("127.0.0.1"), port);
  // This wait runs no event loop, yet it can succeed: the system completes a connection to a
  // listening socket before the IDE accepts it.
  return socket.waitForConnected(5000);
}

void TDbgpPeer::SendPacket(const QByteArray& xml) {
  // The length counts the XML alone, without either zero byte: "<a/>" goes out as "4", zero,
  // "<a/>", zero.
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
    // A read may bring several commands or part of one. From "run -i 5", zero, "stdo" this returns
    // "run -i 5" and keeps "stdo" for the next call.
    const qsizetype end = received_.indexOf('\0');
    if (end >= 0) {
      const QByteArray command = received_.left(end);
      received_.remove(0, end + 1);
      return command;
    }
    // Checked after the buffer, so a complete command that has already arrived is returned even
    // when the time is up or the connection has closed.
    if (deadline.hasExpired() || socket.state() != QAbstractSocket::ConnectedState) return {};
    // The IDE runs in this thread: let its event loop work while waiting.
    QTest::qWait(5);
  }
}

bool TDbgpPeer::Silent(int ms) {
  QTest::qWait(ms);
  received_ += socket.readAll();
  // Bytes left by an earlier NextCommand also count as not silent, and whatever is read here stays
  // buffered for the next one.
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

QByteArray TDbgpPeer::AnswerSessionStart() {
  SendPacket(DbgpFixture(QStringLiteral("init.xml")));
  for (;;) {
    const QByteArray command = NextCommand();
    // The run itself stays unanswered, so the test decides what happens next, for instance by
    // sending a BreakAnswer for it.
    if (command.isEmpty() || command.startsWith("run ")) return command;
    SendPacket(SessionAnswer(command));
  }
}

void TDbgpPeer::AnswerBreakQuestions(const QString& file, const char* localsFixture, int quietMs) {
  for (;;) {
    // The quiet time starts again with each command, so it limits the gap between questions and
    // not the whole exchange.
    const QByteArray command = NextCommand(quietMs);
    if (command.isEmpty()) return;
    const int id = CommandTransactionId(command);
    if (command.startsWith("stack_get ")) {
      SendPacket(AtFile(FixtureAnswer("inspection/stack_get.xml", command), file));
    } else if (command.startsWith("context_names ")) {
      SendPacket(FixtureAnswer("context_names.xml", command));
    } else if (command.startsWith("context_get ") && command.contains(" -c 0")) {
      SendPacket(FixtureAnswer(localsFixture, command));
    } else if (command.startsWith("context_get ")) {
      SendPacket("<response command=\"context_get\" transaction_id=\"" + QByteArray::number(id) +
                 "\" context=\"1\"></response>");
    } else {
      // Xdebug's "can not get property", as the answer to this command.
      const QByteArray name = command.left(command.indexOf(' '));
      // The captured error names property_get, but the answer must name the command that was
      // asked: "eval -i 9" gets command="eval" and transaction id 9.
      SendPacket(FixtureAnswer("error_response.xml", command)
                     .replace("command=\"property_get\"", "command=\"" + name + '"'));
    }
  }
}

QByteArray DbgpFixture(const QString& relativePath) {
  QFile file(QStringLiteral(DBGP_FIXTURES "/") + relativePath);
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(file.fileName()));
  return file.readAll();
}

QByteArray WithTransactionId(QByteArray xml, int id) {
  static const QRegularExpression attribute(QStringLiteral("transaction_id=\"\\d*\""));
  // The pattern also accepts an empty id. With id 7, transaction_id="12" becomes
  // transaction_id="7".
  return QString::fromUtf8(xml)
      .replace(attribute, QStringLiteral("transaction_id=\"%1\"").arg(id))
      .toUtf8();
}

int CommandTransactionId(const QByteArray& command) {
  static const QRegularExpression option(QStringLiteral(" -i (\\d+)"));
  const QRegularExpressionMatch match = option.match(QString::fromUtf8(command));
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QByteArray FixtureAnswer(const char* fixture, const QByteArray& command) {
  return WithTransactionId(DbgpFixture(QLatin1String(fixture)), CommandTransactionId(command));
}

QByteArray SessionAnswer(const QByteArray& command) {
  const char* fixture =
      command.startsWith("feature_set")   ? "sessions/cli-full/feature_set_multiple_sessions.xml"
      : command.startsWith("feature_get") ? "sessions/cli-full/feature_get_supports_async.xml"
      : command.startsWith("breakpoint_remove") ? "sessions/cli-full/breakpoint_remove.xml"
      : command.startsWith("stdout")            ? "inspection/stdout.xml"
                                                : "breakpoint_set.xml";
  return FixtureAnswer(fixture, command);
}

QByteArray AtFile(QByteArray xml, const QString& file) {
  return xml.replace("file:///tmp/xdbgprobe/dir%20with%20space/test.php",
                     QUrl::fromLocalFile(file).toEncoded());
}

QByteArray BreakAnswer(const QByteArray& command, const QString& file, int line) {
  return AtFile(FixtureAnswer("run_break.xml", command), file)
      .replace("lineno=\"5\"", "lineno=\"" + QByteArray::number(line) + '"');
}

QList<int> BreakpointLines(const TIDEDebugger& engine) {
  QList<int> lines;
  for (const TBreakPoint& breakpoint : engine.Breakpoints()) lines << breakpoint.Line;
  return lines;
}
