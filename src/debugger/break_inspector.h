#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "debugger/dbgp_responses.h"
#include "debugger/ide_debugger.h"

// One frame of the call stack at a break; level 0 is where the script stands.
struct TStackFrame {
  int level = 0;
  QString where;     // the function ("{main}" for the script's own code)
  QString fileName;  // local path; empty when Xdebug named no file (eval'd code)
  int line = 0;      // from 1
};

// The variables of one context (Locals, Superglobals, User defined constants) of a frame.
struct TScope {
  int id = 0;  // Xdebug's context id, as context_names gave it
  QString name;
  QList<TxProperty> variables;
};

// The outcome of evaluating one expression: its value, or the error text to show instead.
struct TEvaluation {
  QString expression;
  bool ok = false;
  TxProperty value;  // when ok; its name is the expression when Xdebug gave none
  QString error;     // when not ok: what went wrong, in words a user can act on
};

// What the IDE shows of the script at a break, and the questions it asks about it: the call
// stack, the scopes of the selected frame, the watch expressions, the return value of a function
// just stepped out of; evaluating, paging, whole values and setting a value.
//
// At every break it sends, without waiting between them, stack_get, one context_get per context
// of the selected frame (context_names is asked once per session) and one request per watch
// expression (property_get for a plain access path such as $a['k'] or $this->x, eval for any
// other expression); after the first break of a session they go out already with the step or
// run that leads to the next one. `inspected` is emitted once all of them are answered. Answers
// that arrive after the script ran on are dropped, and a callback of a one-off question is then
// never called.
//
// Widget-free; lives on the user-interface thread beside the engine it is given (not owned).
class TBreakInspector final : public QObject {
  Q_OBJECT

 public:
  explicit TBreakInspector(TIDEDebugger* engine, QObject* parent = nullptr);

  // The watch expressions, in the user's order. Changing them emits watchExpressionsChanged
  // (the owner stores them) and, at a break, evaluates the new ones and emits watchesChanged.
  const QStringList& WatchExpressions() const { return watchExpressions_; }
  void SetWatchExpressions(const QStringList& expressions);
  void AddWatchExpression(const QString& expression);
  void EditWatchExpression(int index, const QString& expression);
  void RemoveWatchExpression(int index);

  // True while the values below belong to the break the script stands at.
  bool AtBreak() const;
  const QList<TStackFrame>& Frames() const { return frames_; }
  // The level of the frame whose scopes and watches are shown: 0 at each new break.
  int SelectedFrame() const { return selectedFrame_; }
  // Shows the scopes of another frame and evaluates the watches there; emits frameSelected at
  // once and inspected when its values have arrived. Ignored outside a break or for a level
  // that is not in Frames().
  void SelectFrame(int level);
  const QList<TScope>& Scopes() const { return scopes_; }
  // One result per watch expression, in the same order, once the break is inspected.
  const QList<TEvaluation>& Watches() const { return watches_; }
  // The value the function returned, at the break that a step out of it reached.
  const std::optional<TxProperty>& ReturnValue() const { return returnValue_; }

  // Whether `expression` is a plain access path that property_get reads without running code:
  // a variable followed by any of ->name, ::$name, [number], ['key'], ["key"].
  static bool IsAccessPath(const QString& expression);

  // Evaluates `expression` in the selected frame (property_get for an access path, otherwise
  // eval, which Xdebug 3.2 runs in the top frame). A parse error is reported with PHP's message.
  void Evaluate(const QString& expression, std::function<void(const TEvaluation&)> done);
  // Page `page` of the children of the variable `fullname` of context `contextId` (-1 for a
  // watch expression or an evaluated value) in the selected frame.
  void FetchChildren(const QString& fullname, int contextId, int page,
                     std::function<void(const QList<TxProperty>&)> done);
  // The whole value of a string that Xdebug cut at max_data.
  void FetchWholeValue(const QString& fullname, int contextId,
                       std::function<void(const QString&)> done);
  // Sets the variable `fullname` of context `contextId` (-1: a watch expression's path) in the
  // selected frame to the PHP expression `value` (42, 'text', [1, 2], $other). `done` gets an
  // empty text on success, the reason otherwise; on success the break is inspected again.
  void SetValue(const QString& fullname, int contextId, const QString& value,
                std::function<void(const QString& error)> done);
  // Inspects the selected frame again (after the user changed a value, for example).
  void Refresh();

 signals:
  void watchExpressionsChanged();
  // A new break: the frames are known (the scopes and watches follow).
  void framesChanged();
  void frameSelected(int level);
  // The watch results changed without a new break (an expression added or edited).
  void watchesChanged();
  // The variables of Scopes()[index] arrived; the rest of the inspection may still be on its
  // way (a view can get their rows ready meanwhile).
  void scopeArrived(int index);
  // Everything of the break or of a newly selected frame has arrived.
  void inspected();
  // The script runs on: the values shown are no longer current.
  void valuesStale();
  // The session ended: nothing is left to show.
  void cleared();

 private:
  using THandler = std::function<void(const pugi::xml_node& response)>;

  void BreakArrived();
  void StateChanged(TDebuggerState from, TDebuggerState to);
  void BreakPassed();
  void AskStack();
  void ForgetAskedAhead();
  void SessionChanged();
  // Asks for the selected frame's scopes and the watch expressions' values.
  void InspectFrame();
  // Sends a question about the current break. `handler` runs only while the break and the
  // frame it was asked for are still shown; the inspection counts it as outstanding until then.
  void Ask(const std::function<QByteArray(int id)>& command, THandler handler);
  // Sends a one-off question; `handler` runs only while the script stands at the same break.
  void AskOnce(const std::function<QByteArray(int id)>& command, THandler handler);
  using TAsk = void (TBreakInspector::*)(const std::function<QByteArray(int id)>&, THandler);
  // Evaluates through `ask`; when eval fails, a second side-effect-free eval asks PHP's parser
  // for the message of a syntax error.
  void SendEvaluation(const QString& expression, TAsk ask,
                      std::function<void(const TEvaluation&)> done);
  // Xdebug's id of the Superglobals context; -1 before context_names was answered.
  int SuperglobalsId() const;
  // Evaluates watches_[index] again, outside an inspection.
  void EvaluateWatch(qsizetype index);

  TIDEDebugger* engine_;
  int breakNumber_ = 0;      // counts breaks and runs: an answer of an older one is dropped
  int inspection_ = 0;       // counts inspections (a break, a frame selected, a refresh)
  int outstanding_ = 0;      // answers the current inspection still waits for
  bool askedAhead_ = false;  // the next break's questions went out with the step or run
  QList<std::pair<int, QString>> contexts_;  // id and name, from context_names per session
  QStringList watchExpressions_;
  QList<TStackFrame> frames_;
  int selectedFrame_ = 0;
  QList<TScope> scopes_;
  QList<TEvaluation> watches_;
  std::optional<TxProperty> returnValue_;
};
