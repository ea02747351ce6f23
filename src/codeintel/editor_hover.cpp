/*
 * Shows the server's hover text in a tooltip, asked for in two ways that share one request. A
 * mouse move with Ctrl held restarts a single-shot timer, a move without it stops the timer, and
 * the timeout turns the last mouse point into a byte position. The caret command starts from the
 * caret's position instead. Both end in Ask, which checks that the server can answer, sends the
 * request and shows the answer at the point fixed when it was asked.
 */
#include "codeintel/editor_hover.h"

#include <Qsci/qsciscintilla.h>

#include <QMouseEvent>
#include <QToolTip>

#include "codeintel/code_intelligence.h"
#include "codeintel/lsp_positions.h"
#include "editor/editor_window.h"
#include "lsp/lsp_client.h"

namespace {

const QString kFeature = QStringLiteral("hover");
// The mouse rests this long before the hover is asked for.
constexpr int kRestMs = 500;
// Longer documentation is cut: a tooltip is no reader.
constexpr int kMaxLines = 30;

// The ellipsis takes a line of its own: 45 lines become the first 30 plus one. Escaping comes
// last, and pre-wrap keeps the line breaks that HTML would otherwise fold into spaces.
QString tooltipText(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  if (lines.size() > kMaxLines) {
    lines = lines.mid(0, kMaxLines);
    lines << QStringLiteral("…");
  }
  // As plain text, whatever markup the documentation holds.
  return QStringLiteral("<p style='white-space:pre-wrap'>%1</p>")
      .arg(lines.join(QLatin1Char('\n')).toHtmlEscaped());
}

}  // namespace

TEditorHover::TEditorHover(Tfeditor* editor, TCodeIntelligence* owner)
    : QObject(editor), editor_(editor), owner_(owner) {
  restTimer_.setSingleShot(true);
  restTimer_.setInterval(kRestMs);
  connect(&restTimer_, &QTimer::timeout, this, &TEditorHover::MouseRested);
  // Without tracking, Qt sends move events only while a button is held, so a plain Ctrl rest would
  // never start the timer.
  editor->SynEditor()->viewport()->setMouseTracking(true);
  editor->SynEditor()->viewport()->installEventFilter(this);
}

// Relies on the constructor making this object a direct child of the editor.
TEditorHover* TEditorHover::Of(const Tfeditor* editor) {
  return editor ? editor->findChild<TEditorHover*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool TEditorHover::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove: {
      const auto* move = static_cast<QMouseEvent*>(event);
      mousePos_ = move->position().toPoint();
      if (move->modifiers() & Qt::ControlModifier) {
        // Starting a running timer restarts it, so the wait counts from the last move: moves at 0
        // and 300 ms fire at 800.
        restTimer_.start();
      } else {
        restTimer_.stop();
      }
      break;
    }
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
      restTimer_.stop();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void TEditorHover::MouseRested() {
  if (!owner_ || owner_->MouseTaken()) return;
  QsciScintilla* control = editor_->SynEditor();
  // Scintilla answers -1 when no character is close to the point, so resting on empty space asks
  // nothing.
  const long position = control->SendScintilla(QsciScintilla::SCI_CHARPOSITIONFROMPOINTCLOSE,
                                               mousePos_.x(), mousePos_.y());
  if (position < 0) return;
  Ask(position, control->viewport()->mapToGlobal(mousePos_));
}

void TEditorHover::ShowAtCaret() {
  QsciScintilla* control = editor_->SynEditor();
  const long caret = control->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const int line = int(control->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, caret));
  // The point Scintilla gives is the top of the caret's line; adding the line's height keeps the
  // tooltip from covering the symbol.
  const QPoint below(int(control->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, caret)),
                     int(control->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, caret)) +
                         control->textHeight(line));
  Ask(caret, control->viewport()->mapToGlobal(below));
}

void TEditorHover::Ask(long position, QPoint globalPoint) {
  if (!owner_ || !owner_->CanAsk(editor_, kFeature)) return;
  QsciScintilla* control = editor_->SynEditor();
  owner_->Client()->Hover(editor_->FileName(), LspPositionAt(control, position), this,
                          [this, globalPoint](const TLspHover& hover) {
                            if (hover.text.trimmed().isEmpty()) return;
                            QToolTip::showText(globalPoint, tooltipText(hover.text.trimmed()),
                                               editor_->SynEditor()->viewport());
                          });
}
