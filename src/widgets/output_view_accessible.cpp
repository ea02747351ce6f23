/*
 * Answers Qt's accessibility queries about a TOutputView and passes caret and selection requests
 * on to it. No state is held here: each call reads the view afresh, so an answer fits the text and
 * caret of that moment. Create makes the object, interface_cast gives Qt its text half, and the
 * offset methods work through that half. The selection is the span between the view's Anchor() and
 * Caret(), and changes to either go through Select().
 */
#include "widgets/output_view_accessible.h"

#include <algorithm>

#include "widgets/output_view.h"

TOutputViewAccessible::TOutputViewAccessible(TOutputView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

QAccessibleInterface* TOutputViewAccessible::Create(const QString&, QObject* object) {
  // The cast gives null for an object of another class, and Create then answers null.
  auto* view = qobject_cast<TOutputView*>(object);
  return view ? new TOutputViewAccessible(view) : nullptr;
}

TOutputView* TOutputViewAccessible::view() const { return static_cast<TOutputView*>(widget()); }

void* TOutputViewAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast to the second base shifts the pointer to that part of the object; a bare `this` as
  // void* would be read back wrongly.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TOutputViewAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = true;
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

QString TOutputViewAccessible::text(QAccessible::Text kind) const {
  if (kind == QAccessible::Value) return view()->toPlainText();
  return QAccessibleWidget::text(kind);
}

void TOutputViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  // Both offsets are already 0 here, so an unknown index reports an empty range. A selection made
  // backwards, anchor 9 and caret 4, comes out as 4 to 9.
  if (selectionIndex != 0 || selectionCount() == 0) return;
  *startOffset = int(std::min(view()->Anchor(), view()->Caret()));
  *endOffset = int(std::max(view()->Anchor(), view()->Caret()));
}

int TOutputViewAccessible::selectionCount() const {
  return view()->Anchor() != view()->Caret() ? 1 : 0;
}

// The view has one selection: adding one replaces it.
void TOutputViewAccessible::addSelection(int startOffset, int endOffset) {
  view()->Select(startOffset, endOffset);
}

void TOutputViewAccessible::removeSelection(int selectionIndex) {
  // Selecting from the caret to itself drops the selection and leaves the caret in place.
  if (selectionIndex == 0) view()->Select(view()->Caret(), view()->Caret());
}

void TOutputViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0) view()->Select(startOffset, endOffset);
}

int TOutputViewAccessible::cursorPosition() const { return int(view()->Caret()); }

void TOutputViewAccessible::setCursorPosition(int position) { view()->Select(position, position); }

QString TOutputViewAccessible::text(int startOffset, int endOffset) const {
  const QString& all = view()->Text().PlainText();
  const qsizetype from = std::clamp<qsizetype>(startOffset, 0, all.size());
  // The lower bound is `from`, so the length cannot go below zero: in a text of 10, 8 to 3 gives
  // an empty string and 4 to 99 the last six characters.
  const qsizetype to = std::clamp<qsizetype>(endOffset, from, all.size());
  return all.mid(from, to - from);
}

int TOutputViewAccessible::characterCount() const { return int(view()->Text().Size()); }

QRect TOutputViewAccessible::characterRect(int offset) const {
  const QRect inViewport = view()->CharacterRect(offset);
  return QRect(view()->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

int TOutputViewAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint inViewport = view()->viewport()->mapFromGlobal(point);
  if (!view()->viewport()->rect().contains(inViewport)) return -1;
  return int(view()->PositionAt(inViewport));
}

void TOutputViewAccessible::scrollToSubstring(int startIndex, int endIndex) {
  // The start comes last, so it has the final say on the scroll position when the range is taller
  // than the view.
  view()->EnsureVisible(endIndex);
  view()->EnsureVisible(startIndex);
}

// Plain text: one run without attributes.
QString TOutputViewAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return QString();
}
