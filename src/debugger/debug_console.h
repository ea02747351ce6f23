#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

class QLineEdit;
class QTreeView;
class TBreakInspector;
class TPropertyTree;
struct TPropertyRow;
struct TEvaluation;

// The Debug Console: PHP typed into its line is evaluated at the break, and the script's own
// output (copied over DBGp) appears as it arrives, each script's from a line of its own. Enter
// prints "> expression", then the value as an expandable tree of rows or the error text;
// outside a break it prints that the program is not at a break. Up and Down walk through the
// lines entered since the IDE started.
//
// The object is named "DebugConsole", its line "edconsole". UI thread only.
class TDebugConsole final : public QWidget {
  Q_OBJECT

 public:
  // `inspector` is not owned and must outlive the console.
  explicit TDebugConsole(TBreakInspector* inspector, QWidget* parent = nullptr);

  // Appends output of the script as it arrived (pieces of lines included). Shown once a frame:
  // a chatty script sends every echo in a packet of its own, and a row and a scroll for each
  // would keep the debugger from reading them (the script waits for it meanwhile).
  void AppendOutput(const QString& text);
  // Appends a message of the IDE's own (a log point's, a break on an exception), each of its
  // lines a row of its own: a line the script left unfinished is not continued by it, and the
  // script's next output starts a line of its own below it.
  void AppendLogMessage(const QString& text);
  // Evaluates `expression` as if it had been entered in the line.
  void Evaluate(const QString& expression);

  const QStringList& History() const { return history_; }
  TPropertyTree& Tree() const { return *tree_; }
  // The output rows as TPropertyTree::Dump shows them.
  QString Dump() const;

  QTreeView* output = nullptr;
  QLineEdit* edconsole = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void edconsoleReturnPressed();
  // Up (-1) or Down (+1) through the history; past the newest entry the line is empty again.
  void WalkHistory(int step);
  // Puts the result of an evaluation below the row that echoed its expression.
  void Answer(int echoId, const TEvaluation& evaluation);
  TPropertyRow* EchoRow(int echoId) const;
  void ScrollToEnd();
  // Puts the output that came since the last frame into rows; before anything else gets a row.
  void ShowPendingOutput();

  TBreakInspector* inspector_;
  TPropertyTree* tree_;
  QStringList history_;
  int historyIndex_ = 0;  // history_.size() when not walking through it
  QString draft_;         // the line as typed before walking into the history
  int echoCount_ = 0;
  TPropertyRow* openOutputRow_ = nullptr;  // the last output row, waiting for the rest of its line
  QString pendingOutput_;                  // output not yet in rows
  QTimer outputFrame_;
};
