/*
 * Draws the problems of one editor's file with Scintilla markers and indicators and answers
 * tooltips from them. Redraw clears the old marks, groups neighbouring problems of equal range
 * into places_, then adds a margin marker per place and fills its range with an indicator whose
 * value leads back to the place. ToolTipAt goes the other way, from a marker's line or an
 * indicator's value to the problems. The drawn marks and places_ must therefore change together; a
 * change of colours only redefines the markers and indicators.
 */
#include "codeintel/problem_marks.h"

#include <Qsci/qsciscintilla.h>

#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "codeintel/problem_set.h"
#include "codeintel/problem_texts.h"
#include "editor/editor_window.h"
#include "editor/scintilla_lines.h"
#include "widgets/theme_colours.h"

namespace {

// The debugger's glyphs are as large; its margin is 16 pixels wide.
constexpr int kGlyphWidth = 11;
constexpr int kGlyphHeight = 14;
constexpr int kMarginWidth = 16;

// By kind: error, warning, information and hint. Bright enough on dark paper, deep enough on
// light paper; Readable() makes sure of it for the palette in use.
QColor KindColour(int kind, const TThemeColours& colours) {
  // Indexed by the kinds 0 to 2 that KindOf returns; a further kind needs an entry in both arrays.
  static const QColor light[] = {QColor(0xd0, 0x10, 0x10), QColor(0xc8, 0x64, 0x00),
                                 QColor(0x1a, 0x5f, 0xd0)};
  static const QColor dark[] = {QColor(0xff, 0x5c, 0x5c), QColor(0xff, 0xa6, 0x4d),
                                QColor(0x5c, 0xa8, 0xff)};
  const QColor colour = (colours.dark ? dark : light)[kind];
  return Readable(colour, colours.paper, colours.text, 3.0);
}

// A disc for errors, a triangle for warnings, a small square for information and hints, each
// with a white sign, distinct in shape as well as colour.
QImage GlyphImage(int kind, const QColor& colour) {
  QImage image(kGlyphWidth, kGlyphHeight, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has uninitialised pixels, so it is cleared before anything is drawn over it.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The shape is filled without an outline; the pen for the white sign is set only after it.
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  const QPen sign(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap);
  switch (kind) {
    case 0:
      // Centred at half the 11 pixel width: with radius 5 the disc reaches from 0.5 to 10.5.
      painter.drawEllipse(QPointF(5.5, 7.0), 5.0, 5.0);
      painter.setPen(sign);
      painter.drawLine(QPointF(3.6, 5.1), QPointF(7.4, 8.9));
      painter.drawLine(QPointF(7.4, 5.1), QPointF(3.6, 8.9));
      break;
    case 1:
      painter.drawPolygon(QPolygonF({{5.5, 1.5}, {10.8, 11.5}, {0.2, 11.5}}));
      painter.setPen(sign);
      painter.drawLine(QPointF(5.5, 5.0), QPointF(5.5, 8.0));
      painter.drawPoint(QPointF(5.5, 10.0));
      break;
    default:
      painter.drawRoundedRect(QRectF(1.0, 2.5, 9.0, 9.0), 2.0, 2.0);
      painter.setPen(sign);
      painter.drawLine(QPointF(5.5, 6.5), QPointF(5.5, 9.5));
      painter.drawPoint(QPointF(5.5, 4.5));
      break;
  }
  return image;
}

bool SameRange(const TProblem& a, const TProblem& b) {
  return a.line == b.line && a.column == b.column && a.endLine == b.endLine &&
         a.endColumn == b.endColumn;
}

}  // namespace

TProblemMarks::TProblemMarks(Tfeditor* editor, const TProblemSet* problems,
                             std::function<bool()> textHoverTaken)
    : QObject(editor->SynEditor()),
      editor_(editor),
      control_(editor->SynEditor()),
      problems_(problems),
      path_(editor->FileName()),
      textHoverTaken_(std::move(textHoverTaken)) {
  setObjectName(QStringLiteral("ProblemMarks"));
  // The least severe first: a margin draws the higher marker numbers over the lower ones, so a
  // line with an error and a warning shows the error's mark.
  for (int kind = kSeverityKinds - 1; kind >= 0; --kind) {
    indicators_[size_t(kind)] = control_->indicatorDefine(QsciScintilla::SquigglePixmapIndicator);
    // The circle only reserves a marker number; ApplyColours gives that number its glyph.
    markers_[size_t(kind)] = control_->markerDefine(QsciScintilla::Circle);
  }
  ApplyColours();
  connect(editor_, &Tfeditor::coloursChanged, this, &TProblemMarks::ApplyColours);
  connect(editor_, &Tfeditor::fileNameChanged, this, [this] {
    path_ = editor_->FileName();
    Redraw();
  });
  // By the path kept here: the set may change while the editor is being destroyed.
  connect(problems_, &TProblemSet::problemsChanged, this, [this](const QString& path) {
    if (path == path_) Redraw();
  });
  // Tooltip events for the text and the margins arrive at the viewport, not at the control itself.
  control_->viewport()->installEventFilter(this);
  Redraw();
}

// Relies on the constructor making the marks a direct child of the control under this same object
// name.
TProblemMarks* TProblemMarks::Of(const Tfeditor* editor) {
  return editor->SynEditor()->findChild<TProblemMarks*>(QStringLiteral("ProblemMarks"),
                                                        Qt::FindDirectChildrenOnly);
}

// The result indexes the indicator, marker and colour arrays, and lower means more severe: Redraw
// takes the minimum and ToolTipAt starts at 0.
int TProblemMarks::KindOf(TProblem::TSeverity severity) {
  switch (severity) {
    case TProblem::TSeverity::Error:
      return 0;
    case TProblem::TSeverity::Warning:
      return 1;
    case TProblem::TSeverity::Information:
    case TProblem::TSeverity::Hint:
      break;
  }
  return 2;
}

int TProblemMarks::IndicatorOf(TProblem::TSeverity severity) const {
  return indicators_[size_t(KindOf(severity))];
}

int TProblemMarks::MarkerOf(TProblem::TSeverity severity) const {
  return markers_[size_t(KindOf(severity))];
}

// Redefines the numbers already reserved, so marks that are drawn take the new look without a
// Redraw.
void TProblemMarks::ApplyColours() {
  const TThemeColours colours = TThemeColours::FromPalette(control_->palette());
  for (int kind = 0; kind < kSeverityKinds; ++kind) {
    const QColor colour = KindColour(kind, colours);
    control_->setIndicatorForegroundColor(colour, indicators_[size_t(kind)]);
    control_->markerDefine(GlyphImage(kind, colour), markers_[size_t(kind)]);
  }
}

void TProblemMarks::Clear() {
  const long length = control_->SendScintilla(QsciScintilla::SCI_GETLENGTH);
  for (int kind = 0; kind < kSeverityKinds; ++kind) {
    // The clear command acts on the current indicator, so each one is selected first; other
    // indicators keep their ranges.
    control_->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, indicators_[size_t(kind)]);
    control_->SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, 0, length);
    control_->markerDeleteAll(markers_[size_t(kind)]);
  }
  // The handles in places_ became void with the markers, so the list goes too.
  places_.clear();
}

std::pair<long, long> TProblemMarks::RangeOf(const TProblem& problem) const {
  const int lines = int(control_->SendScintilla(QsciScintilla::SCI_GETLINECOUNT));
  const int line = problem.line - 1;
  if (line < 0 || line >= lines) return {0, 0};
  const long start = PositionAt(control_, line, problem.column);
  const long end = PositionAt(control_, problem.endLine - 1, problem.endColumn);
  // Equal or reversed ends fall through to the whole line. Problems parsed from php -l keep column
  // and endColumn at 1 on one line, so they take that way.
  if (end > start) return {start, end};
  // The whole line: its text, without the indentation before it.
  const QString text = LineWithoutBreak(control_, line);
  // For four blanks followed by "foo();", first becomes 4 and the size is 10, which gives columns
  // 5 to 11. On a blank line first reaches the size, both positions coincide and the range is
  // empty.
  qsizetype first = 0;
  while (first < text.size() && text.at(first).isSpace()) ++first;
  return {PositionAt(control_, line, int(first) + 1),
          PositionAt(control_, line, int(text.size()) + 1)};
}

void TProblemMarks::Redraw() {
  Clear();
  // The margin may have no width yet: the debugger gives it one when it attaches.
  if (control_->marginWidth(Tfeditor::kLineMarkMargin) == 0) {
    control_->setMarginWidth(Tfeditor::kLineMarkMargin, kMarginWidth);
  }
  int mask = control_->marginMarkerMask(Tfeditor::kLineMarkMargin);
  // Bits are added to the mask, not put in its place, so the markers others show in this margin
  // stay visible.
  for (int marker : markers_) mask |= 1 << marker;
  control_->setMarginMarkerMask(Tfeditor::kLineMarkMargin, mask);
  if (path_.isEmpty()) return;

  for (const TProblem& problem : problems_->ProblemsOf(path_)) {
    // Only the last place is compared, so problems share a place when the set lists them one after
    // the other: 4:1, 4:1, 9:1 gives two places.
    if (!places_.isEmpty() && SameRange(places_.last().problems.first(), problem)) {
      places_.last().problems << problem;
    } else {
      places_.append({-1, {problem}});
    }
  }
  struct TSquiggle {
    long start, end;
    int value, kind;
  };
  QList<TSquiggle> squiggles;
  for (int i = 0; i < places_.size(); ++i) {
    TMarkedPlace& place = places_[i];
    int kind = kSeverityKinds - 1;
    // A warning (1) and an error (0) in one place give 0, so the place is drawn as an error.
    for (const TProblem& problem : place.problems) kind = std::min(kind, KindOf(problem.severity));
    const TProblem& first = place.problems.first();
    // Added whether or not there is a range to underline, so a problem on a blank line still shows
    // in the margin.
    place.markerHandle = control_->markerAdd(first.line - 1, markers_[size_t(kind)]);
    const auto [start, end] = RangeOf(first);
    // Scintilla reads value 0 as no indicator at a position, hence i + 1.
    if (end > start) squiggles.append({start, end, i + 1, kind});
  }
  // The longer first: where ranges overlap, the shorter one's value stays on top, so its
  // tooltip can still be had.
  std::stable_sort(squiggles.begin(), squiggles.end(), [](const TSquiggle& a, const TSquiggle& b) {
    return a.end - a.start > b.end - b.start;
  });
  for (const TSquiggle& squiggle : squiggles) {
    // The fill uses the current indicator and value, so both are set before it. It replaces values
    // of its own indicator only; overlapping squiggles of another kind keep theirs.
    control_->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT,
                            indicators_[size_t(squiggle.kind)]);
    control_->SendScintilla(QsciScintilla::SCI_SETINDICATORVALUE, squiggle.value);
    control_->SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE, squiggle.start,
                            squiggle.end - squiggle.start);
  }
}

QString TProblemMarks::ToolTipAt(const QPoint& point) const {
  const int marginLine = MarginLineAt(control_, Tfeditor::kLineMarkMargin, point);
  if (marginLine >= 0) {
    QList<TProblem> problems;
    for (const TMarkedPlace& place : places_) {
      // The handle gives the line the marker is on now, which after edits may differ from the
      // stored problem.line. Places on one line that differ only in columns all contribute.
      if (control_->markerLine(place.markerHandle) == marginLine) problems += place.problems;
    }
    return ProblemsToolTip(problems);
  }
  if (textHoverTaken_ && textHoverTaken_()) return {};
  const long position =
      control_->SendScintilla(QsciScintilla::SCI_CHARPOSITIONFROMPOINTCLOSE, point.x(), point.y());
  // Scintilla gives -1 when no character is close to the point, as in the empty space after a
  // line's end.
  if (position < 0) return {};
  // Each kind's squiggle under the mouse tells, the most severe first.
  QList<TProblem> problems;
  for (int indicator : indicators_) {
    const long value =
        control_->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, indicator, position);
    // Value 1 stands for places_[0], and 0 means this kind has no squiggle here; the upper bound
    // keeps at() within the list.
    if (value > 0 && value <= places_.size()) problems += places_.at(value - 1).problems;
  }
  return ProblemsToolTip(problems);
}

bool TProblemMarks::eventFilter(QObject* watched, QEvent* event) {
  if (watched == control_->viewport() && event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = ToolTipAt(help->pos());
    if (!text.isEmpty()) {
      QToolTip::showText(help->globalPos(), text, control_->viewport());
      // The event is consumed only when a text was shown; otherwise it goes on to the viewport.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
