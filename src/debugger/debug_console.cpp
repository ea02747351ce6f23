/*
 * Shows script output, log messages and evaluated expressions as rows of one property tree, above
 * an input line with a history. Script output is collected in pendingOutput_ and written in
 * batches by a timer; whatever else adds rows flushes it first, so rows keep the order of arrival.
 * openOutputRow_ is the row that the next output continues, or null when it must start a new one.
 * An evaluation is answered through a callback, which finds its place by the number put on the
 * echoed expression's row.
 */
#include "debugger/debug_console.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

#include "debugger/break_inspector.h"
#include "debugger/property_fetch.h"
#include "debugger/property_tree.h"

TDebugConsole::TDebugConsole(TBreakInspector* inspector, QWidget* parent)
    : QWidget(parent), inspector_(inspector) {
  setObjectName(QStringLiteral("DebugConsole"));
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  output = new QTreeView(this);
  output->setObjectName(QStringLiteral("tvconsole"));
  output->setFont(fixed);
  tree_ = new TPropertyTree(output, this);
  tree_->SetFetch(InspectorFetch(inspector_));
  // A console reads as lines: the name, type and value of a result are enough.
  output->setHeaderHidden(true);
  // Runs to kColumnCount, so a column added after colClassName is hidden here as well.
  for (int column = TPropertyRow::colClassName; column < TPropertyRow::kColumnCount; ++column) {
    output->hideColumn(column);
  }
  output->setColumnWidth(TPropertyRow::colName, 220);
  output->setColumnWidth(TPropertyRow::colType, 80);
  output->header()->setStretchLastSection(true);

  edconsole = new QLineEdit(this);
  edconsole->setObjectName(QStringLiteral("edconsole"));
  edconsole->setFont(fixed);
  edconsole->setPlaceholderText(QStringLiteral("PHP expression to evaluate at the break"));
  edconsole->installEventFilter(this);
  connect(edconsole, &QLineEdit::returnPressed, this, &TDebugConsole::edconsoleReturnPressed);
  // A script that ended in the middle of a line does not continue it in the next one's output.
  connect(inspector_, &TBreakInspector::cleared, this, [this] {
    ShowPendingOutput();
    openOutputRow_ = nullptr;
  });
  // Output arriving within 16 ms of the first piece reaches the tree in one update.
  outputFrame_.setSingleShot(true);
  outputFrame_.setInterval(16);
  connect(&outputFrame_, &QTimer::timeout, this, &TDebugConsole::ShowPendingOutput);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(output, 1);
  layout->addWidget(edconsole);
}

void TDebugConsole::AppendOutput(const QString& text) {
  pendingOutput_ += text;
  // A running timer is left alone: restarting it at each piece would put the display off for as
  // long as output keeps coming.
  if (!outputFrame_.isActive()) outputFrame_.start();
}

// With the row "x" open, "a\nb" makes that row "xa" and adds "b" as the new open row. "a\n" splits
// into "a" and an empty last part, which is dropped, and the row is closed after "a" is written.
void TDebugConsole::ShowPendingOutput() {
  outputFrame_.stop();
  if (pendingOutput_.isEmpty()) return;
  QStringList lines = std::exchange(pendingOutput_, QString()).split(QLatin1Char('\n'));
  // Ended by its line break, the output leaves no line open for more.
  const bool ended = lines.last().isEmpty();
  if (ended) lines.removeLast();
  if (openOutputRow_ && !lines.isEmpty()) tree_->AppendText(openOutputRow_, lines.takeFirst());
  if (!lines.isEmpty()) {
    openOutputRow_ = tree_->AddTexts(lines, TPropertyRow::TLook::Plain).last();
  }
  if (ended) openOutputRow_ = nullptr;
  ScrollToEnd();
}

// Earlier output is written first so that it stays above the message, and the open row is closed
// so that later output starts below it.
void TDebugConsole::AppendLogMessage(const QString& text) {
  ShowPendingOutput();
  openOutputRow_ = nullptr;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    tree_->AddText(nullptr, line, TPropertyRow::TLook::Plain);
  }
  ScrollToEnd();
}

void TDebugConsole::Evaluate(const QString& expression) {
  // An expression repeated straight after itself is stored once. The index then points past the
  // last entry, the place of the text being typed.
  if (history_.isEmpty() || history_.last() != expression) history_ << expression;
  historyIndex_ = int(history_.size());
  draft_.clear();
  ShowPendingOutput();
  // The script's next output starts a line of its own below the expression.
  openOutputRow_ = nullptr;
  const int echoId = ++echoCount_;
  TPropertyRow* echo =
      tree_->AddText(nullptr, QStringLiteral("> ") + expression, TPropertyRow::TLook::Plain);
  echo->tag = echoId;
  if (!inspector_->AtBreak()) {
    tree_->AddText(nullptr, QStringLiteral("The program is not at a break."),
                   TPropertyRow::TLook::Error);
    ScrollToEnd();
    return;
  }
  ScrollToEnd();
  // The answer may come after the console is destroyed; the QPointer is null by then and the
  // answer is dropped. The callback carries the row's number and not its pointer, as the row may
  // be gone too.
  QPointer<TDebugConsole> self(this);
  inspector_->Evaluate(expression, [self, echoId](const TEvaluation& evaluation) {
    if (self) self->Answer(echoId, evaluation);
  });
}

QString TDebugConsole::Dump() const { return tree_->Dump(); }

// Up and Down are consumed here and never reach the input line; other keys go on to it.
bool TDebugConsole::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edconsole && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      WalkHistory(key == Qt::Key_Up ? -1 : 1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TDebugConsole::edconsoleReturnPressed() {
  const QString expression = edconsole->text().trimmed();
  // Blank input is neither evaluated nor put in the history.
  if (expression.isEmpty()) return;
  edconsole->clear();
  Evaluate(expression);
}

// Positions run from 0 to history_.size(), the last being the unsent draft. With two entries and
// the index at 2, Up saves the draft and shows history_[1]; Down returns to 2 and restores the
// draft. Changes made to a recalled entry are not kept when walking on.
void TDebugConsole::WalkHistory(int step) {
  const int index = std::clamp(historyIndex_ + step, 0, int(history_.size()));
  if (index == historyIndex_) return;
  if (historyIndex_ == history_.size()) draft_ = edconsole->text();
  historyIndex_ = index;
  edconsole->setText(index == history_.size() ? draft_ : history_[index]);
}

// The result goes directly below its echo row, even when output or other expressions have been
// added since. Pending output is flushed before atEnd is computed, because it may add rows after
// the echo; atEnd is taken before the insertion changes the row count. The view scrolls only when
// the result lands at the end.
void TDebugConsole::Answer(int echoId, const TEvaluation& evaluation) {
  ShowPendingOutput();
  const TPropertyRow* echo = EchoRow(echoId);
  if (!echo) return;
  const int index = echo->index + 1;
  const bool atEnd = index == int(tree_->Model()->Roots().size());
  if (evaluation.ok) {
    TxProperty value = evaluation.value;
    // The row shows the expression as it was evaluated, whatever name came with the value.
    value.SetName(evaluation.expression);
    tree_->AddProperties(nullptr, {value}, QStringLiteral("console:%1").arg(echoId), -1, index);
  } else {
    tree_->AddText(nullptr, evaluation.error, TPropertyRow::TLook::Error, index);
  }
  if (atEnd) ScrollToEnd();
}

// Searches from the newest row back, as an answer usually belongs to a recent echo. Null when no
// row carries the number, and Answer then shows nothing.
TPropertyRow* TDebugConsole::EchoRow(int echoId) const {
  const auto& rows = tree_->Model()->Roots();
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    if ((*row)->tag == echoId) return row->get();
  }
  return nullptr;
}

void TDebugConsole::ScrollToEnd() { output->scrollToBottom(); }
