#include "debugger/value_hints.h"

#include <Qsci/qsciscintilla.h>

#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

#include "debugger/debug_marks.h"
#include "debugger/ide_debugger.h"
#include "debugger/watches_view.h"
#include "editor/scintilla_lines.h"

namespace {

// The hint waits for the mouse to rest, then stays long enough to read a long value.
constexpr int kDelayMs = 1000;
constexpr int kShowMs = 10000;

}  // namespace

TValueHints::TValueHints(QsciScintilla* editor, const TIDEDebugger* engine,
                         const TWatchesView* watches, QObject* parent)
    : QObject(parent),
      editor_(editor),
      engine_(engine),
      watches_(watches),
      varhinttimer_(new QTimer(this)) {
  varhinttimer_->setObjectName(QStringLiteral("varhinttimer"));
  varhinttimer_->setSingleShot(true);
  varhinttimer_->setInterval(kDelayMs);
  connect(varhinttimer_, &QTimer::timeout, this, &TValueHints::varhinttimerTimer);
  editor_->viewport()->setMouseTracking(true);
  editor_->viewport()->installEventFilter(this);
}

bool TValueHints::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove && engine_->State() == dsBreak) {
    mousePos_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    varhinttimer_->start();
  }
  return QObject::eventFilter(watched, event);
}

QString TValueHints::ExpressionAt(QPoint point) const {
  const long position =
      editor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINTCLOSE, point.x(), point.y());
  if (position < 0) return {};
  const long wordStart = editor_->SendScintilla(QsciScintilla::SCI_WORDSTARTPOSITION, position, 1);
  const long wordEnd = editor_->SendScintilla(QsciScintilla::SCI_WORDENDPOSITION, position, 1);
  const TLineAt at = LineAt(editor_, position);
  return VariableAtPosition(editor_->text(int(wordStart), int(wordEnd)), at.text, at.column);
}

void TValueHints::varhinttimerTimer() {
  // The script may have run on while the mouse rested: the watches are no longer its values.
  if (engine_->State() != dsBreak) return;
  const QString expression = ExpressionAt(mousePos_);
  // Resting somewhere else ends the hint: coming back to the same variable shows it again.
  if (expression.isEmpty()) {
    lastExpression_.clear();
    return;
  }
  if (expression == lastExpression_) return;
  lastExpression_ = expression;
  const QString value = watches_->WatchValueOf(expression);
  const QString hint = value.isEmpty() ? QStringLiteral("No value for ") + expression
                                       : expression + QStringLiteral(" = ") + value;
  QWidget* viewport = editor_->viewport();
  QToolTip::showText(viewport->mapToGlobal(mousePos_), hint, viewport, QRect(), kShowMs);
}
