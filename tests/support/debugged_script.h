#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A PHP script run by Debian's php with Xdebug told to connect to an IDE's debug server on
// 127.0.0.1, as a debug run of the IDE starts it. The process is killed when the object goes.
class TDebuggedScript {
 public:
  // The php that has Xdebug; empty with `why` set (for QSKIP) when there is none.
  static QString PhpWithXdebug(QString* why);

  TDebuggedScript() = default;
  ~TDebuggedScript();
  TDebuggedScript(const TDebuggedScript&) = delete;
  TDebuggedScript& operator=(const TDebuggedScript&) = delete;

  // Starts `php -f script`, connecting to `port`. False when php did not start. `wrapper`, when
  // given, is a program with its arguments that runs that command line (it follows them): to
  // run php where it sees other files than the IDE, as in a container.
  bool Start(const QString& php, const QString& script, quint16 port,
             const QStringList& wrapper = {});
  // Whether the script has ended (or never started).
  bool Ended() const { return process_.state() == QProcess::NotRunning; }
  // Whether it ended by itself rather than by a crash or a kill.
  bool EndedNormally() const { return Ended() && process_.exitStatus() == QProcess::NormalExit; }
  // What it printed since the last call.
  QByteArray ReadOutput() { return process_.readAllStandardOutput(); }

 private:
  QProcess process_;
};
