/*
 * Turns a log point's message into finished text by evaluating its expressions in the debugged
 * script. The engine's OnLogPoint signal runs Write, which splits the message and sends one
 * request per expression. The texts and answers of one message share a heap-held list of pieces,
 * and the last answer to arrive joins them and emits messageWritten.
 */
#include "debugger/log_point_writer.h"

#include <QSharedPointer>
#include <QStringList>
#include <pugixml.hpp>
#include <utility>

#include "debugger/dbgp_commands.h"
#include "debugger/ide_debugger.h"
#include "debugger/property_text.h"

// With "x={$x}" the "{" at 2 finds its "}" at 5, which gives the text "x=" and the expression
// "$x". Doubled braces are tested first, so "{{a}}" is the text "{a}".
QList<TLogPart> SplitLogMessage(const QString& message) {
  QList<TLogPart> parts;
  QString text;
  const auto flushText = [&] {
    if (!text.isEmpty()) parts.append({false, std::exchange(text, QString())});
  };
  for (qsizetype at = 0; at < message.size(); ++at) {
    const QChar c = message[at];
    const bool doubled = at + 1 < message.size() && message[at + 1] == c;
    if ((c == QLatin1Char('{') || c == QLatin1Char('}')) && doubled) {
      text += c;
      ++at;
      continue;
    }
    const qsizetype close =
        c == QLatin1Char('{') ? message.indexOf(QLatin1Char('}'), at + 1) : qsizetype(-1);
    if (close < 0) {
      text += c;
      continue;
    }
    flushText();
    parts.append({true, message.mid(at + 1, close - at - 1)});
    at = close;
  }
  flushText();
  return parts;
}

TLogPointWriter::TLogPointWriter(TIDEDebugger* engine, QObject* parent)
    : QObject(parent), engine_(engine) {
  connect(engine_, &TIDEDebugger::OnLogPoint, this, &TLogPointWriter::Write);
}

void TLogPointWriter::Write(const TBreakPoint& breakpoint) {
  struct TPending {
    QStringList pieces;
    int unanswered = 0;
  };
  const QList<TLogPart> parts = SplitLogMessage(breakpoint.LogMessage);
  const auto pending = QSharedPointer<TPending>::create();
  const auto finish = [this, pending] {
    if (--pending->unanswered == 0) emit messageWritten(pending->pieces.join(QString()));
  };
  ++pending->unanswered;  // held until every part is sent
  for (const TLogPart& part : parts) {
    pending->pieces.append(part.text);
    if (!part.isExpression) continue;
    // The answer writes to this slot, so the pieces keep the message's order whatever order the
    // answers come in.
    const qsizetype index = pending->pieces.size() - 1;
    // Stays in the message when Request returns 0, since such a part is not counted and nothing
    // waits for it.
    pending->pieces[index] = QStringLiteral("{%1: no answer}").arg(part.text);
    const int id = engine_->Request(
        [&part](int id) { return EvalCommand(id, part.text); },
        [pending, index, expression = part.text, finish](const pugi::xml_node& response) {
          const TxPropertyGet answer(response);
          if (answer.IsError || answer.Properties.isEmpty()) {
            pending->pieces[index] =
                QStringLiteral("{%1: %2}")
                    .arg(expression,
                         answer.IsError ? answer.ErrorMessage : QStringLiteral("no value"));
          } else {
            const TxProperty& value = answer.Properties.first();
            pending->pieces[index] =
                value.type == QLatin1String("string") ? value.Value() : PropertyValueText(value);
          }
          finish();
        });
    if (id != 0) ++pending->unanswered;
  }
  // Drops the hold taken before the loop; a message without expressions is emitted right here.
  finish();
}
