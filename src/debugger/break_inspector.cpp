/*
 * Asks Xdebug, through the engine, for the stack, the variables and the watches at a break, and
 * passes the answers on by signals and callbacks. Two counters decide which answers still count:
 * inspection_ for the round of questions that fills the view (Ask), breakNumber_ for single
 * questions (AskOnce). Raising a counter orphans the answers still under way. A round ends with
 * inspected() when outstanding_ falls to zero. When the script leaves a break, StateChanged() may
 * send the next round ahead, and BreakArrived() then takes it over instead of asking.
 */
#include "debugger/break_inspector.h"

#include <QRegularExpression>
#include <pugixml.hpp>
#include <utility>

#include "debugger/dbgp_commands.h"

namespace {

const QString kNotAtBreak = QStringLiteral("The program is not at a break.");

// A variable, optionally Class::$static, then ->name, [number], ['key'] or ["key"] any number
// of times: what Xdebug's property_get resolves by itself, without running PHP code.
const QRegularExpression& AccessPathPattern() {
  // Calls, computed indices and double-quoted keys with an unescaped $, which PHP would
  // interpolate, do not match: $a->b[3]['key'] and Foo::$bar pass, while $a->f(), $a[$i] and
  // $a["$x"] are left to eval. Static, so the pattern is built once.
  static const QRegularExpression pattern(
      QStringLiteral(R"(^(?:\$|\\?[A-Za-z_\x{80}-\x{10FFFF}][\w\x{80}-\x{10FFFF}]*)"
                     R"((?:\\[A-Za-z_\x{80}-\x{10FFFF}][\w\x{80}-\x{10FFFF}]*)*::\$))"
                     R"([A-Za-z_\x{80}-\x{10FFFF}][\w\x{80}-\x{10FFFF}]*)"
                     R"((?:->[A-Za-z_\x{80}-\x{10FFFF}][\w\x{80}-\x{10FFFF}]*)"
                     R"(|\[-?\d+\]|\['(?:[^'\\]|\\.)*'\]|\["(?:[^"\\$]|\\.)*"\])*$)"),
      QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

// Matches at the start alone, so $_GET['id'] counts as well. The lookahead keeps a longer name
// such as $_GETTER out.
const QRegularExpression& SuperglobalPattern() {
  static const QRegularExpression pattern(
      QStringLiteral(
          R"(^\$(?:GLOBALS|_SERVER|_GET|_POST|_FILES|_COOKIE|_SESSION|_REQUEST|_ENV)(?![\w\x{80}-\x{10FFFF}]))"),
      QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

// Sets neither a value nor an error. EvaluateWatch() takes a row in that state as still waiting
// for its answer.
TEvaluation Unanswered(const QString& expression) {
  TEvaluation result;
  result.expression = expression;
  return result;
}

TEvaluation Failed(const QString& expression, const QString& error) {
  TEvaluation result = Unanswered(expression);
  result.error = error;
  return result;
}

// Xdebug ends a command at a zero byte: a name holding one cannot be sent.
bool Sendable(const QString& name) { return !name.contains(QChar(0)); }

QString XdebugError(const TxCmdResponse& answer) {
  return QStringLiteral("Xdebug answered: %1 (error %2).")
      .arg(answer.ErrorMessage, answer.ErrorCode);
}

}  // namespace

TBreakInspector::TBreakInspector(TIDEDebugger* engine, QObject* parent)
    : QObject(parent), engine_(engine) {
  connect(engine_, &TIDEDebugger::OnBreak, this, &TBreakInspector::BreakArrived);
  connect(engine_, &TIDEDebugger::OnStateChange, this, &TBreakInspector::StateChanged);
  connect(engine_, &TIDEDebugger::OnBreakPassed, this, &TBreakInspector::BreakPassed);
  connect(engine_, &TIDEDebugger::OnRunningStateChange, this, &TBreakInspector::SessionChanged);
}

bool TBreakInspector::AtBreak() const { return engine_->IsInBreak(); }

bool TBreakInspector::IsAccessPath(const QString& expression) {
  return AccessPathPattern().match(expression).hasMatch();
}

void TBreakInspector::SetWatchExpressions(const QStringList& expressions) {
  ForgetAskedAhead();
  watchExpressions_ = expressions;
  watches_.clear();
  if (AtBreak()) {
    // The row goes in before its question: EvaluateWatch() reads the expression from the row, and
    // a blank expression is answered within the call.
    for (qsizetype i = 0; i < watchExpressions_.size(); ++i) {
      watches_.append(Unanswered(watchExpressions_[i]));
      EvaluateWatch(i);
    }
  }
  emit watchExpressionsChanged();
  emit watchesChanged();
}

void TBreakInspector::AddWatchExpression(const QString& expression) {
  if (expression.trimmed().isEmpty()) return;
  ForgetAskedAhead();
  watchExpressions_.append(expression);
  // Away from a break the expression alone is stored; InspectFrame() makes a row for it in the
  // next round.
  if (AtBreak()) {
    watches_.append(Unanswered(expression));
    EvaluateWatch(watches_.size() - 1);
  }
  emit watchExpressionsChanged();
  emit watchesChanged();
}

void TBreakInspector::EditWatchExpression(int index, const QString& expression) {
  if (index < 0 || index >= watchExpressions_.size()) return;
  ForgetAskedAhead();
  if (expression.trimmed().isEmpty()) {
    RemoveWatchExpression(index);
    return;
  }
  watchExpressions_[index] = expression;
  // The rows can be fewer than the expressions, since one added while the script runs has no row
  // yet.
  if (index < watches_.size()) {
    watches_[index] = Unanswered(expression);
    EvaluateWatch(index);
  }
  emit watchExpressionsChanged();
  emit watchesChanged();
}

void TBreakInspector::RemoveWatchExpression(int index) {
  if (index < 0 || index >= watchExpressions_.size()) return;
  ForgetAskedAhead();
  watchExpressions_.removeAt(index);
  if (index < watches_.size()) watches_.removeAt(index);
  emit watchExpressionsChanged();
  emit watchesChanged();
}

// A round sent ahead writes its watch results by position in the list as it was. With the flag
// down, BreakArrived() raises inspection_, which drops those answers, and starts a round for the
// changed list. At a break the flag is down already.
void TBreakInspector::ForgetAskedAhead() {
  // The watches asked with the step are not the list any more: the break asks anew.
  if (!AtBreak()) askedAhead_ = false;
}

void TBreakInspector::BreakArrived() {
  ++breakNumber_;
  selectedFrame_ = 0;
  frames_.clear();
  returnValue_ = engine_->ReturnValue();
  // The round sent ahead becomes this break's round. inspection_ must stay as it is here, or the
  // answers to that round would be thrown away. The frames cleared above come back with its stack
  // answer.
  if (std::exchange(askedAhead_, false)) {
    emit frameSelected(0);
    return;
  }
  ++inspection_;
  outstanding_ = 0;
  emit frameSelected(0);
  AskStack();
  // The contexts are asked for once and kept until SessionChanged() clears them; later breaks go
  // straight to the variables.
  if (!contexts_.isEmpty()) {
    InspectFrame();
    return;
  }
  Ask([](int id) { return PlainCommand("context_names", id); },
      [this](const pugi::xml_node& response) {
        const TxContextNames answer(response);
        for (const TxContextNames::Context& context : answer.Contexts) {
          contexts_.append({context.Id, context.Name});
        }
        // Runs inside the handler, so the new questions are counted before this one is counted
        // off, and inspected() cannot come in between.
        InspectFrame();
      });
}

void TBreakInspector::AskStack() {
  Ask([](int id) { return PlainCommand("stack_get", id); },
      [this](const pugi::xml_node& response) {
        const TxStackGet answer(response);
        frames_.clear();
        for (const TxStackGet::Frame& frame : answer.Frames) {
          // A URI that LocalPath() gives back unchanged is taken as having no local file, and the
          // frame gets an empty path.
          const QString path = engine_->LocalPath(frame.FileUri);
          // Code run by eval has a dbgp: URI and no file to open.
          frames_.append(
              {frame.Level, frame.Where, path == frame.FileUri ? QString() : path, frame.LineNo});
        }
        emit framesChanged();
      });
}

void TBreakInspector::StateChanged(TDebuggerState from, TDebuggerState to) {
  // Only leaving a break matters here; arriving at one is the work of BreakArrived().
  if (AtBreak()) return;
  // What was asked at the break no longer describes the script.
  ++breakNumber_;
  ++inspection_;
  outstanding_ = 0;
  askedAhead_ = false;
  // Sent before the round below, because InspectFrame() empties scopes_ and the old values would
  // no longer be there to tell about.
  if (!frames_.isEmpty() || !scopes_.isEmpty()) emit valuesStale();
  // A step or a run from a break mostly ends at another break. Xdebug reads commands only
  // there, so the questions about it can go now: they wait in the connection and are answered
  // as soon as the script stops, without a round trip through the window first. Should the
  // script end instead, their answers belong to no break and are dropped.
  if (from == dsBreak && to == dsRunning && !contexts_.isEmpty()) {
    // Needs the contexts of an earlier break, since variables are asked for by context id. In a
    // session whose contexts are not known yet, the next break asks in the ordinary way.
    askedAhead_ = true;
    // Set before InspectFrame(), which reads the depth from it: the next stop is looked at from
    // its top frame.
    selectedFrame_ = 0;
    AskStack();
    InspectFrame();
  }
}

void TBreakInspector::BreakPassed() {
  if (!askedAhead_) return;
  // The questions sent ahead were answered at the log point the script ran on from: they go
  // again, to be answered at the next stop.
  ++inspection_;
  // Answers dropped for an old inspection_ are never counted off, so the count starts again from
  // zero. What the log point already filled in is replaced by the new round.
  outstanding_ = 0;
  AskStack();
  InspectFrame();
}

void TBreakInspector::SessionChanged() {
  // A session ended, started, or another one was chosen: nothing shown belongs to it.
  contexts_.clear();
  // Both counters go up, so no answer from the former session, whether from a round or a single
  // question, can write into the lists emptied here.
  ++breakNumber_;
  ++inspection_;
  outstanding_ = 0;
  frames_.clear();
  scopes_.clear();
  watches_.clear();
  returnValue_.reset();
  selectedFrame_ = 0;
  emit cleared();
}

void TBreakInspector::SelectFrame(int level) {
  // The frames are empty until the stack answer is in, so a selection made before that is ignored.
  if (!AtBreak() || std::none_of(frames_.begin(), frames_.end(),
                                 [level](const TStackFrame& f) { return f.level == level; })) {
    return;
  }
  selectedFrame_ = level;
  emit frameSelected(level);
  Refresh();
}

// Repeats the variables and watches for the selected frame. The stack is not asked for again: it
// stays the same while the script is held at one break.
void TBreakInspector::Refresh() {
  if (!AtBreak()) return;
  ++inspection_;
  // Answers of the round cut short return from Ask() before they are counted off. Keeping their
  // number would leave the count above zero and inspected() unsent.
  outstanding_ = 0;
  InspectFrame();
}

void TBreakInspector::InspectFrame() {
  const int depth = selectedFrame_;
  scopes_.clear();
  for (const auto& [contextId, name] : std::as_const(contexts_)) {
    // The answer finds its scope by this position. It stays right because a new round raises
    // inspection_ before scopes_ is filled again, so a late answer never gets here.
    const qsizetype index = scopes_.size();
    const int id = contextId;  // a structured binding cannot be captured before C++20's fix
    scopes_.append({id, name, {}});
    Ask([id, depth](int transaction) { return ContextGetCommand(transaction, id, depth); },
        [this, index](const pugi::xml_node& response) {
          TxContextGet answer(response);
          // The return value comes as a virtual local as well; it is shown on its own.
          answer.Properties.removeIf([](const TxProperty& property) {
            return property.facet.contains(QLatin1String("return_value"));
          });
          scopes_[index].variables = std::move(answer.Properties);
          emit scopeArrived(int(index));
        });
  }
  watches_.clear();
  for (qsizetype i = 0; i < watchExpressions_.size(); ++i) {
    watches_.append(Unanswered(watchExpressions_[i]));
    // Goes through Ask, unlike EvaluateWatch(), so that inspected() waits for the watches too.
    SendEvaluation(watchExpressions_[i], &TBreakInspector::Ask,
                   [this, i](const TEvaluation& result) { watches_[i] = result; });
  }
}

void TBreakInspector::EvaluateWatch(qsizetype index) {
  const QString expression = watches_[index].expression;
  SendEvaluation(expression, &TBreakInspector::AskOnce,
                 [this, expression](const TEvaluation& result) {
                   // The list may have changed while the answer travelled: the answer goes to
                   // the first row of that expression still waiting for one.
                   for (TEvaluation& watch : watches_) {
                     // With the same expression listed twice, two questions are out: the first
                     // answer fills the upper row, which then no longer waits, and the second
                     // fills the lower one.
                     if (watch.expression == expression && !watch.ok && watch.error.isEmpty()) {
                       watch = result;
                       emit watchesChanged();
                       return;
                     }
                   }
                 });
}

int TBreakInspector::SuperglobalsId() const {
  for (const auto& context : contexts_) {
    if (context.second == QLatin1String("Superglobals")) return context.first;
  }
  // The same value SendEvaluation() passes for an expression that is no superglobal.
  return -1;
}

// Away from a break the callback runs at once with an error. If the script moves on before the
// answer is in, it is not called at all, so callers must not wait for it.
void TBreakInspector::Evaluate(const QString& expression,
                               std::function<void(const TEvaluation&)> done) {
  if (!AtBreak()) {
    done(Failed(expression, kNotAtBreak));
    return;
  }
  SendEvaluation(expression, &TBreakInspector::AskOnce, std::move(done));
}

// Takes one of two ways: an access path is read with property_get in the selected frame, anything
// else runs through eval, which is sent no depth. The caller chooses with `ask` whether the answer
// belongs to the round or stands alone, and a follow-up question goes the same way.
void TBreakInspector::SendEvaluation(const QString& expression, TAsk ask,
                                     std::function<void(const TEvaluation&)> done) {
  if (expression.trimmed().isEmpty()) {
    done(Failed(expression, QStringLiteral("There is nothing to evaluate.")));
    return;
  }
  const int depth = selectedFrame_;
  if (IsAccessPath(expression)) {
    // Inside a function Xdebug finds $_GET and its kin only in their own context.
    const int context = SuperglobalPattern().match(expression).hasMatch() ? SuperglobalsId() : -1;
    (this->*ask)([&](int id) { return PropertyGetCommand(id, expression, 0, depth, context); },
                 [expression, done](const pugi::xml_node& response) {
                   const TxPropertyGet answer(response);
                   TEvaluation result = Unanswered(expression);
                   if (answer.IsError && answer.ErrorCode == QLatin1String("300")) {
                     result.error = QStringLiteral("%1 is not defined here.").arg(expression);
                   } else if (answer.IsError) {
                     result.error = XdebugError(answer);
                   } else if (answer.Properties.isEmpty()) {
                     result.error = QStringLiteral("Xdebug sent no value.");
                   } else {
                     result.ok = true;
                     result.value = answer.Properties.first();
                     // The value is shown under the text that was typed, whatever name the answer
                     // gave it.
                     result.value.SetName(expression);
                   }
                   done(result);
                 });
    return;
  }
  (this->*ask)(
      [&](int id) { return EvalCommand(id, expression); },
      [this, expression, ask, done](const pugi::xml_node& response) {
        const TxPropertyGet answer(response);  // eval answers a property as property_get does
        TEvaluation result = Unanswered(expression);
        if (!answer.IsError && !answer.Properties.isEmpty()) {
          result.ok = true;
          result.value = answer.Properties.first();
          result.value.SetName(expression);
          done(result);
          return;
        }
        // Just this error code leads to a second question; other failures are reported as they
        // came. The second one is sent from inside the handler, so in a round it is counted before
        // the first is counted off.
        if (!answer.IsError || answer.ErrorCode != QLatin1String("206")) {
          result.error =
              answer.IsError ? XdebugError(answer) : QStringLiteral("Xdebug sent no value.");
          done(result);
          return;
        }
        // Xdebug says only "error evaluating code"; PHP's parser can say more.
        (this->*ask)(
            [&](int id) { return EvalCommand(id, ParseCheckCode(expression)); },
            [result, done](const pugi::xml_node& check) mutable {
              const TxPropertyGet parsed(check);
              // A string is the parser's message, as for "1 +". Any other outcome is taken to mean
              // that the code parsed and failed while running, as a call of an undefined function
              // does.
              if (!parsed.IsError && !parsed.Properties.isEmpty() &&
                  parsed.Properties.first().type == QLatin1String("string")) {
                result.error = QStringLiteral("Parse error: ") + parsed.Properties.first().Value();
              } else {
                result.error =
                    QStringLiteral("The expression failed: it threw an exception or an error.");
              }
              done(result);
            });
      });
}

void TBreakInspector::FetchChildren(const QString& fullname, int contextId, int page,
                                    std::function<void(const QList<TxProperty>&)> done) {
  // A refusal is silent: `done` is not called, so the caller must cope with hearing nothing.
  if (!AtBreak() || !Sendable(fullname)) return;
  const int depth = selectedFrame_;
  AskOnce([&](int id) { return PropertyGetCommand(id, fullname, page, depth, contextId); },
          [done](const pugi::xml_node& response) {
            const TxPropertyGet answer(response);
            // An error (the variable is gone) answers nothing: the row stays as it is.
            if (!answer.IsError && !answer.Properties.isEmpty())
              done(answer.Properties.first().Children);
          });
}

void TBreakInspector::FetchWholeValue(const QString& fullname, int contextId,
                                      std::function<void(const QString&)> done) {
  if (!AtBreak() || !Sendable(fullname)) return;
  const int depth = selectedFrame_;
  AskOnce([&](int id) { return PropertyValueCommand(id, fullname, depth, contextId); },
          [done](const pugi::xml_node& response) {
            const TxPropertyValue answer(response);
            // An error is dropped without a word here too, leaving what is shown in place.
            if (!answer.IsError) done(answer.Value);
          });
}

void TBreakInspector::SetValue(const QString& fullname, int contextId, const QString& value,
                               std::function<void(const QString& error)> done) {
  // Unlike the two fetches, a refusal is reported, because the user has entered something and
  // needs to know that it was not taken.
  if (!AtBreak()) {
    done(kNotAtBreak);
    return;
  }
  if (!Sendable(fullname)) {
    done(QStringLiteral("Xdebug cannot be told about a variable whose name holds a NUL byte."));
    return;
  }
  const int depth = selectedFrame_;
  AskOnce([&](int id) { return PropertySetCommand(id, fullname, depth, contextId, value); },
          [this, fullname, value, done](const pugi::xml_node& response) {
            const TxPropertySet answer(response);
            if (answer.IsError) {
              done(XdebugError(answer));
            } else if (!answer.Success) {
              done(QStringLiteral("%1 could not be set to %2; is the value a valid PHP expression?")
                       .arg(fullname, value));
            } else {
              // An empty text means success. The refresh comes after it and reads everything
              // again, since the new value can also show through a reference or in a watch.
              done(QString());
              Refresh();
            }
          });
}

// Callers build `command` with their locals captured by reference, so it has to be called before
// this returns. The handler runs later and must hold copies.
void TBreakInspector::Ask(const std::function<QByteArray(int id)>& command, THandler handler) {
  const int inspection = inspection_;
  const auto finish = [this] {
    // Called after the handler, so questions the handler sent are in the count. With one left out,
    // a handler asking for two scopes and a watch brings it to 4, then this to 3.
    if (--outstanding_ == 0) emit inspected();
  };
  const int id = engine_->Request(
      command, [this, inspection, handler, finish](const pugi::xml_node& response) {
        // Not counted off on purpose: the count was reset when inspection_ was raised and now
        // belongs to another round.
        if (inspection != inspection_) return;
        // A handler that throws must still be counted off, or the round would never reach zero.
        try {
          handler(response);
        } catch (...) {
          finish();
          throw;
        }
        finish();
      });
  // An id of 0 is taken as a question not sent, for which no answer will count down. The count
  // goes up after Request() returns, so an answer has to come later than that.
  if (id != 0) ++outstanding_;
}

// Bound to the break instead of the round: choosing another frame or refreshing does not drop the
// answer, but running on does. It is not counted either, so inspected() does not wait for it.
void TBreakInspector::AskOnce(const std::function<QByteArray(int id)>& command, THandler handler) {
  const int breakNumber = breakNumber_;
  engine_->Request(command, [this, breakNumber, handler](const pugi::xml_node& response) {
    if (breakNumber == breakNumber_) handler(response);
  });
}
