#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpSocket>

class TIDEDebugger;

// The Xdebug end of a DBGp connection, scripted by a test over a real socket on 127.0.0.1:
// it connects to the IDE, sends packets and reads the commands the IDE sends.
class TDbgpPeer {
 public:
  bool Connect(quint16 port);

  // Sends one packet framed as Xdebug frames it: length, zero byte, XML, zero byte.
  void SendPacket(const QByteArray& xml);
  void SendRaw(const QByteArray& bytes);

  // The next command the IDE sent, without its zero byte; empty when none arrives in time.
  QByteArray NextCommand(int timeoutMs = 5000);
  // True when the IDE sends nothing for `ms` milliseconds.
  bool Silent(int ms = 300);
  // True once the IDE has closed the connection.
  bool WaitClosed(int timeoutMs = 5000);

  // Sends Xdebug's init packet and answers every command of the session's start with the
  // captured answers (SessionAnswer). Returns the "run" that ends the start; empty when the
  // IDE stopped sending before it.
  QByteArray AnswerSessionStart();

  // Answers what the IDE asks at a break (stack_get, context_names, context_get, property_get,
  // eval) with captured packets at `file`: Locals answer with `localsFixture`, the other
  // contexts and everything else with an empty or error answer. Returns once the IDE has
  // asked nothing for `quietMs`.
  void AnswerBreakQuestions(const QString& file, const char* localsFixture, int quietMs = 300);

  QTcpSocket socket;

 private:
  QByteArray received_;
};

// A packet of the captured Xdebug traffic, by its path below the fixture folder.
QByteArray DbgpFixture(const QString& relativePath);

// The packet with its transaction_id attribute set to `id`, as an answer to that command.
QByteArray WithTransactionId(QByteArray xml, int id);

// The id after "-i" in a command text; 0 when it has none.
int CommandTransactionId(const QByteArray& command);

// The captured packet `fixture`, as the answer to `command` (its transaction id).
QByteArray FixtureAnswer(const char* fixture, const QByteArray& command);

// Xdebug's captured answer to a feature_set, feature_get, stdout, breakpoint_remove or
// breakpoint_set.
QByteArray SessionAnswer(const QByteArray& command);

// The captured packet `xml` with the captured script's file URI replaced by the URI of `file`.
QByteArray AtFile(QByteArray xml, const QString& file);

// The captured break (run_break.xml) answering `command`, moved to `line` of `file`.
QByteArray BreakAnswer(const QByteArray& command, const QString& file, int line);

// The lines of the engine's breakpoints, in its order.
QList<int> BreakpointLines(const TIDEDebugger& engine);
