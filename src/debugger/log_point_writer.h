#pragma once

#include <QList>
#include <QObject>
#include <QString>

class TIDEDebugger;
struct TBreakPoint;

// One piece of a log point's message: text as written, or a PHP expression between braces.
struct TLogPart {
  bool isExpression = false;
  QString text;
};

// Splits a log message into its text and its "{expression}" parts. "{{" and "}}" stand for
// a brace of their own; a "{" without its "}" is text.
QList<TLogPart> SplitLogMessage(const QString& message);

// Writes the messages of log points: when the engine stops at one, each "{expression}" part is
// evaluated there (Xdebug answers before the script runs on) and the finished message is
// emitted. A string shows as its text, other values as the Watches pane writes them, a failed
// part as "{expression: error}".
class TLogPointWriter final : public QObject {
  Q_OBJECT

 public:
  // `engine` is not owned and must outlive the writer.
  explicit TLogPointWriter(TIDEDebugger* engine, QObject* parent = nullptr);

 signals:
  void messageWritten(const QString& message);

 private:
  void Write(const TBreakPoint& breakpoint);

  TIDEDebugger* engine_;
};
