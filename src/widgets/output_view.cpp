/*
 * Paints program output line by line and lets the user select in it. Text enters through
 * AppendText(), which stores it, has UpdateScrollBars() adapt the ranges and leaves painting to a
 * timer. The vertical scroll bar counts lines, not pixels, so its value alone says which line is
 * at the top. Painting, hit testing and caret moves take their geometry from LayoutOf(), a cache
 * keyed by line number that FontChanged() and clear() must empty. Moving keys, the mouse and
 * Select() end in MoveCaret(), which scrolls, repaints and informs screen readers. The caret and
 * the anchor are offsets into the whole text, turned into line and column where needed.
 */
#include "widgets/output_view.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "widgets/output_view_accessible.h"

namespace {
// Space around the text, as a text document leaves by default.
constexpr int kMargin = 4;
// A text document's default distance between tab stops, in pixels.
constexpr qreal kTabStop = 80;
// Lines kept laid out: a few screens' worth; beyond that the cache starts afresh.
constexpr size_t kCachedLines = 512;
// One screen refresh at 60 Hz.
constexpr int kFrameMs = 16;
// How often a drag beyond the edge scrolls on by a line.
constexpr int kDragScrollMs = 50;
// Lines longer than this are not laid out just to measure them: their width for the scroll
// bar is estimated from their length until they are painted.
constexpr qsizetype kMeasuredLength = 4096;
}  // namespace

// `length` tells whether the layout is still good: text is only ever added at the end, so a line
// of unchanged length has unchanged text.
struct TOutputView::TLaidOutLine {
  QTextLayout layout;
  qsizetype length = 0;  // the line's length when it was laid out
};

TOutputView::TOutputView(QWidget* parent) : QAbstractScrollArea(parent) {
  // A function-local static runs its initializer once per process, so further views do not install
  // the factory again.
  static const bool accessible = [] {
    QAccessible::installFactory(&TOutputViewAccessible::Create);
    return true;
  }();
  Q_UNUSED(accessible);
  setFocusPolicy(Qt::WheelFocus);  // as a text view
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  // Single shot: AppendText() starts it only when it is idle, so a steady stream of output cannot
  // keep putting the paint off.
  paintSoon_.setSingleShot(true);
  paintSoon_.setInterval(kFrameMs);
  connect(&paintSoon_, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
  dragScroll_.setInterval(kDragScrollMs);
  // A mouse held still beyond the edge sends no move events, so the timer repeats the last point.
  // Each tick scrolls, which puts the same point over a further line. One row below the view moves
  // on by one line a tick, three rows below by three.
  connect(&dragScroll_, &QTimer::timeout, this,
          [this] { MoveCaret(PositionAt(dragPoint_), true); });
  // Sets the line height and the first scroll ranges, which the other methods divide by and rely
  // on.
  FontChanged();
}

// Defined here because the cache's unique_ptr needs the complete TLaidOutLine to delete it.
TOutputView::~TOutputView() = default;

void TOutputView::AppendText(QStringView text) {
  if (text.isEmpty()) return;
  // Asked before the text grows: afterwards the maximum is higher and a view at the end would no
  // longer seem to be there.
  const bool follow = AtEnd();
  const qsizetype end = text_.Size();
  text_.Append(text);
  if (QAccessible::isActive()) {
    // Reads the addition back from the stored text, so the event carries the breaks as '\n' and
    // matches the offsets screen readers will ask for.
    QAccessibleTextInsertEvent inserted(this, int(end), text_.PlainText().mid(end));
    QAccessible::updateAccessibility(&inserted);
  }
  // While this is set, scrollContentsBy() requests no repaint of its own; the frame timer does it
  // for the whole batch.
  appending_ = true;
  UpdateScrollBars();
  if (follow) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  appending_ = false;
  // Output may come a thousand times a second; the screen shows it once a frame.
  if (!paintSoon_.isActive()) paintSoon_.start();
}

void TOutputView::clear() {
  // Sent before the text goes, since the event must carry what is removed.
  if (QAccessible::isActive() && text_.Size() > 0) {
    QAccessibleTextRemoveEvent removed(this, 0, text_.PlainText());
    QAccessible::updateAccessibility(&removed);
  }
  text_.Clear();
  anchor_ = caret_ = 0;
  selecting_ = false;
  layouts_.clear();
  widest_ = 0;
  // No line has index -1, so UpdateScrollBars() is bound to measure again.
  measuredLongest_ = -1;
  measuredLength_ = -1;
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

void TOutputView::SelectAll() {
  // The caret goes to the end, but the view stays where the user reads.
  anchor_ = 0;
  // Set directly, because MoveCaret() would scroll to the caret.
  caret_ = text_.Size();
  viewport()->update();
  NotifyCaret();
}

QString TOutputView::SelectedText() const {
  // The caret may stand before the anchor: anchor 12 and caret 5 give 7 characters from offset 5.
  const qsizetype from = std::min(anchor_, caret_);
  return text_.PlainText().mid(from, std::max(anchor_, caret_) - from);
}

void TOutputView::Copy() {
  const QString selected = SelectedText();
  if (!selected.isEmpty()) QGuiApplication::clipboard()->setText(selected);
}

QMenu* TOutputView::CreateContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  QAction* copy = menu->addAction(QStringLiteral("&Copy"), this, &TOutputView::Copy);
  copy->setShortcut(QKeySequence::Copy);
  // The enabled states are those of the moment the menu is built; build a new menu each time it is
  // shown.
  copy->setEnabled(anchor_ != caret_);
  menu->addSeparator();
  QAction* all = menu->addAction(QStringLiteral("Select All"), this, &TOutputView::SelectAll);
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(text_.Size() > 0);
  return menu;
}

qsizetype TOutputView::FirstVisibleLine() const { return verticalScrollBar()->value(); }

// When all lines fit, value and maximum are both 0, so a short text counts as being at its end and
// is followed once it outgrows the view.
bool TOutputView::AtEnd() const {
  return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

// The reference lasts only until the next call for another line, which may empty the cache.
// Callers take the numbers they need before asking for a second line.
QTextLayout& TOutputView::LayoutOf(qsizetype line) {
  const qsizetype length = text_.LineEnd(line) - text_.LineStart(line);
  auto found = layouts_.find(line);
  if (found != layouts_.end() && found->second->length == length) return found->second->layout;
  // Only a line new to the cache can empty it; a line that merely grew replaces its own entry
  // below.
  if (found == layouts_.end() && layouts_.size() >= kCachedLines) layouts_.clear();
  auto laidOut = std::make_unique<TLaidOutLine>();
  laidOut->length = length;
  QTextLayout& layout = laidOut->layout;
  layout.setText(text_.Line(line).toString());
  layout.setFont(font());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(kTabStop);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  // One layout line holds everything, as wrapping is off and the text has no break; callers rely
  // on it as lineAt(0), also for an empty line.
  layout.createLine();
  layout.endLayout();
  widest_ = std::max(widest_, layout.lineAt(0).naturalTextWidth());
  // Moves the pointer, not the object, so `layout` stays valid for the return.
  layouts_[line] = std::move(laidOut);
  return layout;
}

// The metrics must be set before UpdateScrollBars(), which uses them; the lower limit of 1 keeps
// later divisions by the line height from dividing by zero. Old layouts and widths belong to the
// old font and are dropped.
void TOutputView::FontChanged() {
  const QFontMetricsF metrics(font());
  lineHeight_ = std::max(1, int(std::ceil(metrics.lineSpacing())));
  charWidth_ = std::max<qreal>(1, metrics.averageCharWidth());
  layouts_.clear();
  widest_ = 0;
  measuredLongest_ = -1;
  measuredLength_ = -1;
  UpdateScrollBars();
  viewport()->update();
}

// Counts whole lines only: a height of 100 with lines of 15 gives (100 - 8) / 15 = 6. At least 1,
// so paging still moves in a tiny viewport.
int TOutputView::VisibleLines() const {
  return std::max(1, (viewport()->height() - 2 * kMargin) / lineHeight_);
}

void TOutputView::UpdateScrollBars() {
  const qsizetype longest = text_.LongestLine();
  const qsizetype length = text_.LineEnd(longest) - text_.LineStart(longest);
  // The longest line is measured again only when another line takes its place or it grows, so most
  // appends lay out nothing here.
  if (longest != measuredLongest_ || length != measuredLength_) {
    if (length <= kMeasuredLength) {
      LayoutOf(longest);
    } else {
      // An estimate: 10000 characters of 7 pixels count as 70000. widest_ only grows until the
      // font changes or the pane is cleared, so an estimate that was too wide stays.
      widest_ = std::max(widest_, length * charWidth_);
    }
    measuredLongest_ = longest;
    measuredLength_ = length;
  }
  QScrollBar* vertical = verticalScrollBar();
  const int visible = VisibleLines();
  vertical->setRange(0, int(std::max<qsizetype>(0, text_.LineCount() - visible)));
  vertical->setPageStep(visible);
  vertical->setSingleStep(1);
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, int(std::ceil(widest_)) + 2 * kMargin - viewport()->width()));
  horizontal->setPageStep(viewport()->width());
  horizontal->setSingleStep(int(std::ceil(charWidth_)));
}

void TOutputView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QPalette colours = palette();
  painter.setPen(colours.color(QPalette::Text));
  QTextCharFormat selected;
  selected.setBackground(colours.brush(QPalette::Highlight));
  selected.setForeground(colours.brush(QPalette::HighlightedText));
  const qsizetype from = std::min(anchor_, caret_);
  const qsizetype to = std::max(anchor_, caret_);
  const qreal widestBefore = widest_;
  const qsizetype first = FirstVisibleLine();
  // Goes past the whole lines so that one cut off at the bottom is painted too; the last line of
  // the text is the limit.
  const qsizetype last =
      std::min(text_.LineCount() - 1, first + viewport()->height() / lineHeight_ + 1);
  const qreal x = kMargin - horizontalScrollBar()->value();
  for (qsizetype line = first; line <= last; ++line) {
    QTextLayout& layout = LayoutOf(line);
    QList<QTextLayout::FormatRange> selection;
    const qsizetype start = text_.LineStart(line);
    const qsizetype end = text_.LineEnd(line);
    // A selection ending exactly at this line's start does not touch it. For a line from 10 to 15
    // and a selection from 12 to 20, `begin` is 2 and the length 15 - 10 - 2 = 3: columns relative
    // to the line, without its break.
    if (from < to && from <= end && to > start) {
      const qsizetype begin = std::max(from, start) - start;
      selection.append({int(begin), int(std::min(to, end) - start - begin), selected});
    }
    const qreal y = kMargin + (line - first) * lineHeight_;
    layout.draw(&painter, QPointF(x, y), selection, viewport()->rect());
    if (hasFocus() && text_.LineOf(caret_) == line) {
      layout.drawCursor(&painter, QPointF(x, y), int(caret_ - start));
    }
  }
  if (widest_ > widestBefore) UpdateScrollBars();  // lines wider than measured came in view
}

void TOutputView::resizeEvent(QResizeEvent* event) {
  // Asked before the ranges change. With 100 lines, shrinking from 20 to 10 visible raises the
  // maximum from 80 to 90, and a view left at 80 would stop following.
  const bool follow = AtEnd();
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
  if (follow) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TOutputView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // Also reached through setFont(), so wheelEvent() need not reset the metrics itself.
  if (event->type() == QEvent::FontChange) FontChanged();
}

void TOutputView::scrollContentsBy(int, int) {
  // Scrolled by the user: at once; by appended text: with the text.
  if (!appending_) viewport()->update();
}

// Rounds down with floor because integer division rounds towards zero: 10 pixels above the
// viewport with lines of 15, -14 / 15 would give row 0 instead of -1, and a drag upwards would not
// scroll. Points beyond the text take the first or last line.
qsizetype TOutputView::PositionAt(QPoint point) {
  const qsizetype line = std::clamp<qsizetype>(
      FirstVisibleLine() + qsizetype(std::floor(qreal(point.y() - kMargin) / lineHeight_)), 0,
      text_.LineCount() - 1);
  const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
  return text_.LineStart(line) + LayoutOf(line).lineAt(0).xToCursor(x);
}

qsizetype TOutputView::LineMove(qsizetype lines) {
  const qsizetype line = text_.LineOf(caret_);
  const qsizetype target = std::clamp<qsizetype>(line + lines, 0, text_.LineCount() - 1);
  // On the first or last line there is nowhere to go, so the caret runs to that line's start or
  // end.
  if (target == line) return lines < 0 ? text_.LineStart(line) : text_.LineEnd(line);
  // Keeps the horizontal place in pixels, not the column, since characters differ in width.
  const qreal x = LayoutOf(line).lineAt(0).cursorToX(int(caret_ - text_.LineStart(line)));
  return text_.LineStart(target) + LayoutOf(target).lineAt(0).xToCursor(x);
}

qsizetype TOutputView::KeyTarget(const QKeyEvent& event) {
  const bool control = event.modifiers() & Qt::ControlModifier;
  const qsizetype line = text_.LineOf(caret_);
  const qsizetype start = text_.LineStart(line);
  switch (event.key()) {
    case Qt::Key_Left:
      // Steps over the break to the end of the line before: in "ab\ncd", Left at 3 gives 2.
      // Key_Right does the reverse at a line's end.
      if (caret_ == start) return std::max<qsizetype>(0, caret_ - 1);
      // The layout knows which characters belong together, so the caret does not stop inside a
      // surrogate pair.
      return start + LayoutOf(line).previousCursorPosition(int(caret_ - start));
    case Qt::Key_Right:
      if (caret_ == text_.LineEnd(line)) return std::min(text_.Size(), caret_ + 1);
      return start + LayoutOf(line).nextCursorPosition(int(caret_ - start));
    case Qt::Key_Up:
      return LineMove(-1);
    case Qt::Key_Down:
      return LineMove(1);
    case Qt::Key_PageUp:
      return LineMove(-VisibleLines());
    case Qt::Key_PageDown:
      return LineMove(VisibleLines());
    case Qt::Key_Home:
      return control ? 0 : start;
    case Qt::Key_End:
      return control ? text_.Size() : text_.LineEnd(line);
    default:
      return -1;
  }
}

void TOutputView::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::SelectAll) {
    SelectAll();
    return;
  }
  if (event == QKeySequence::Copy) {
    Copy();
    return;
  }
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const qsizetype caretLine = text_.LineOf(caret_);
  if (!extend &&
      (caretLine < FirstVisibleLine() || caretLine >= FirstVisibleLine() + VisibleLines())) {
    // The caret was left behind while the output scrolled by or the user scrolled: keys move
    // from what is in view.
    caret_ = anchor_ = text_.LineStart(FirstVisibleLine());
  }
  const qsizetype target = KeyTarget(*event);
  if (target < 0) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
    // The page turns with the caret, as in a text editor.
    const int step = event->key() == Qt::Key_PageUp ? -VisibleLines() : VisibleLines();
    verticalScrollBar()->setValue(verticalScrollBar()->value() + step);
  }
  MoveCaret(target, extend);
}

// `to` must lie within the text; Select() clamps for outside callers. Leaving the anchor alone is
// what makes or extends a selection.
void TOutputView::MoveCaret(qsizetype to, bool extend) {
  caret_ = to;
  if (!extend) anchor_ = to;
  EnsureVisible(caret_);
  viewport()->update();
  NotifyCaret();
}

void TOutputView::Select(qsizetype anchor, qsizetype caret) {
  anchor_ = std::clamp<qsizetype>(anchor, 0, text_.Size());
  // Extends, so that the anchor just set is kept.
  MoveCaret(std::clamp<qsizetype>(caret, 0, text_.Size()), true);
}

QRect TOutputView::CharacterRect(qsizetype position) {
  position = std::clamp<qsizetype>(position, 0, text_.Size());
  const qsizetype line = text_.LineOf(position);
  const QTextLine laidOut = LayoutOf(line).lineAt(0);
  const int column = int(position - text_.LineStart(line));
  const qreal left = laidOut.cursorToX(column);
  // At a line's end there is no character to measure; the rectangle is then one pixel wide, like a
  // caret.
  const qreal right = position < text_.LineEnd(line) ? laidOut.cursorToX(column + 1) : left;
  const int x = kMargin - horizontalScrollBar()->value();
  const int y = kMargin + int(line - FirstVisibleLine()) * lineHeight_;
  return QRect(x + int(left), y, std::max(1, int(right - left)), lineHeight_);
}

void TOutputView::NotifyCaret() {
  if (!QAccessible::isActive()) return;
  QAccessibleTextCursorEvent cursor(this, int(caret_));
  QAccessible::updateAccessibility(&cursor);
  // The event wants start before end, whichever way the selection was made.
  QAccessibleTextSelectionEvent selection(this, int(std::min(anchor_, caret_)),
                                          int(std::max(anchor_, caret_)));
  QAccessible::updateAccessibility(&selection);
}

void TOutputView::EnsureVisible(qsizetype position) {
  const qsizetype line = text_.LineOf(position);
  QScrollBar* vertical = verticalScrollBar();
  if (line < vertical->value()) vertical->setValue(int(line));
  if (line >= vertical->value() + VisibleLines())
    vertical->setValue(int(line - VisibleLines() + 1));
  const qreal x =
      LayoutOf(line).lineAt(0).cursorToX(int(position - text_.LineStart(line))) + kMargin;
  QScrollBar* horizontal = horizontalScrollBar();
  const int width = viewport()->width();
  if (x < horizontal->value() + kMargin) horizontal->setValue(int(x) - kMargin);
  // For a width of 500 and x at 700 the value becomes 204, which leaves the margin free to the
  // right of the position.
  if (x > horizontal->value() + width - kMargin) horizontal->setValue(int(x) - width + kMargin);
}

void TOutputView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  selecting_ = true;
  // With Shift the old anchor stays, so the click extends the selection.
  MoveCaret(PositionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void TOutputView::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_) return;
  dragPoint_ = event->position().toPoint();
  MoveCaret(PositionAt(dragPoint_), true);
  if (viewport()->rect().contains(dragPoint_)) {
    dragScroll_.stop();
  } else if (!dragScroll_.isActive()) {
    // Started only when idle: restarting it on every move would delay the next tick for as long as
    // the mouse moves.
    dragScroll_.start();
  }
}

void TOutputView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !selecting_) return;
  selecting_ = false;
  dragScroll_.stop();
  // Where the system has a selection clipboard, what the mouse selected goes there.
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard->supportsSelection() && anchor_ != caret_) {
    clipboard->setText(SelectedText(), QClipboard::Selection);
  }
}

void TOutputView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  const qsizetype line = text_.LineOf(PositionAt(point));
  const qsizetype start = text_.LineStart(line);
  const int x = point.x() - kMargin + horizontalScrollBar()->value();
  // The character under the mouse, not the nearest gap between two.
  const int on = LayoutOf(line).lineAt(0).xToCursor(x, QTextLine::CursorOnCharacter);
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, text_.Line(line).toString());
  words.setPosition(on);
  const qsizetype from = words.isAtBoundary() ? on : words.toPreviousBoundary();
  // toPreviousBoundary() may have moved the finder. In "foo bar", a double click on the 'a' at 5
  // finds 4 going back and, from 5 again, 7 going on.
  words.setPosition(on);
  const qsizetype to = words.toNextBoundary();
  if (from < 0 || to < 0) return;  // an empty line
  // The button is still down; without this the next mouse move would drag the caret off the word's
  // end.
  selecting_ = false;
  anchor_ = start + from;
  MoveCaret(start + to, true);
}

void TOutputView::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  // A point a notch, as text views zoom.
  QFont larger = font();
  // A wheel notch is 120 units; finer devices send less, so 30 adds a quarter of a point.
  const qreal size = larger.pointSizeF() + event->angleDelta().y() / 120.0;
  // Point sizes must be above zero, so a turn that would reach it is ignored.
  if (size > 0) {
    larger.setPointSizeF(size);
    setFont(larger);
  }
  event->accept();
}

void TOutputView::contextMenuEvent(QContextMenuEvent* event) {
  // exec() returns when the menu closes, and the menu is then deleted rather than kept as a child
  // of the view.
  std::unique_ptr<QMenu> menu(CreateContextMenu(this));
  menu->exec(event->globalPos());
}
