/*
 * Keeps an editor's debug margin and line colours in step with the engine by comparing what a line
 * should show with what Scintilla already holds. Scrolling, edits and resizes lead to a refresh of
 * the lines on screen; each asks the engine for its state, lets the debug_marks rules pick a glyph
 * and a highlight, and receives them as a marker bit mask and a text colour. The marker numbers
 * the editor hands out during construction are shared by all of this, so they must exist before
 * anything is refreshed. Engine and public line numbers start at 1, Scintilla's at 0.
 */
#include "debugger/debug_gutter.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>

#include "debugger/ide_debugger.h"
#include "widgets/theme_colours.h"

namespace {

constexpr int kGlyphWidth = 11;
constexpr int kGlyphHeight = 14;
constexpr int kMarginWidth = 16;
const QPointF kCentre(5.5, 7.0);

const QColor kDiscOutline(0x8a, 0x0c, 0x0c);
const QColor kDiscFill(0xe0, 0x20, 0x20);

void paintDisc(QPainter& painter, const QColor& outline = kDiscOutline,
               const QColor& fill = kDiscFill) {
  painter.setPen(QPen(outline, 1.0));
  painter.setBrush(fill);
  painter.drawEllipse(kCentre, 4.8, 4.8);
}

// A breakpoint that does not stop: a diamond instead of a disc.
void paintDiamond(QPainter& painter) {
  painter.setPen(QPen(kDiscOutline, 1.0));
  painter.setBrush(kDiscFill);
  painter.drawPolygon(QPolygonF({{kCentre.x(), kCentre.y() - 5.2},
                                 {kCentre.x() + 5.0, kCentre.y()},
                                 {kCentre.x(), kCentre.y() + 5.2},
                                 {kCentre.x() - 5.0, kCentre.y()}}));
}

// The execution point's arrow is blue; a selected frame's is green.
void paintArrow(QPainter& painter, const QColor& outline = QColor(0x00, 0x1a, 0x80),
                const QColor& fill = QColor(0x1e, 0x5a, 0xff)) {
  // Seven corners, mirrored about y = 7: a shaft from y 5 to 9 and a head from 1.5 to 12.5. The
  // tip at x 10.5 leaves room for half the outline within the 11-pixel width.
  QPainterPath arrow;
  arrow.moveTo(0.5, 5.0);
  arrow.lineTo(5.0, 5.0);
  arrow.lineTo(5.0, 1.5);
  arrow.lineTo(10.5, 7.0);
  arrow.lineTo(5.0, 12.5);
  arrow.lineTo(5.0, 9.0);
  arrow.lineTo(0.5, 9.0);
  arrow.closeSubpath();
  painter.setPen(QPen(outline, 1.0));
  painter.setBrush(fill);
  painter.drawPath(arrow);
}

void paintFrameArrow(QPainter& painter) {
  paintArrow(painter, QColor(0x0b, 0x4d, 0x1a), QColor(0x2e, 0xb8, 0x4a));
}

QImage glyphImage(TGutterGlyph glyph) {
  QImage image(kGlyphWidth, kGlyphHeight, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it has to be cleared before painting; what no shape
  // covers then lets the margin show through.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  switch (glyph) {
    case TGutterGlyph::CodeLine:
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(0x1e, 0x5a, 0xff));
      painter.drawEllipse(kCentre, 2.0, 2.0);
      break;
    case TGutterGlyph::ExecutionPoint:
      paintArrow(painter);
      break;
    case TGutterGlyph::BreakpointUnderExecutionPoint:
      // The disc goes first so that the arrow lies over it and the rim still shows above and
      // below.
      paintDisc(painter);
      paintArrow(painter);
      break;
    case TGutterGlyph::Breakpoint:
      paintDisc(painter);
      painter.setPen(QPen(QColor(0x30, 0xe0, 0x30), 1.8, Qt::SolidLine, Qt::RoundCap));
      painter.drawPolyline(QPolygonF({{3.2, 7.2}, {5.0, 9.2}, {8.2, 4.6}}));
      break;
    case TGutterGlyph::NonCodeBreakpoint:
      paintDisc(painter);
      painter.setPen(QPen(QColor(0xff, 0xe8, 0x20), 1.6, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(QPointF(3.6, 5.1), QPointF(7.4, 8.9));
      painter.drawLine(QPointF(7.4, 5.1), QPointF(3.6, 8.9));
      break;
    case TGutterGlyph::Frame:
      paintFrameArrow(painter);
      break;
    case TGutterGlyph::BreakpointUnderFrame:
      paintDisc(painter);
      paintFrameArrow(painter);
      break;
    case TGutterGlyph::DisabledBreakpoint:
      paintDisc(painter, QColor(0x5a, 0x5a, 0x5a), QColor(0xa8, 0xa8, 0xa8));
      break;
    case TGutterGlyph::ConditionalBreakpoint:
      paintDisc(painter);
      // An equals sign: it stops only when something holds.
      painter.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::FlatCap));
      painter.drawLine(QPointF(3.2, 5.6), QPointF(7.8, 5.6));
      painter.drawLine(QPointF(3.2, 8.4), QPointF(7.8, 8.4));
      break;
    case TGutterGlyph::LogPoint:
      paintDiamond(painter);
      break;
    case TGutterGlyph::UnverifiedBreakpoint:
      // With the 1.6 pen the ring reaches 5.0 from the centre, close to the full disc's 5.3.
      painter.setPen(QPen(kDiscFill, 1.6));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(kCentre, 4.2, 4.2);
      break;
    case TGutterGlyph::None:
      break;
  }
  return image;
}

// None gives the plain paper colour; ApplyColours starts one past None and so does not ask for it.
QColor LineColour(TLineHighlight highlight, const TThemeColours& colours) {
  switch (highlight) {
    case TLineHighlight::ExecutionPoint:
      return colours.executionLine;
    case TLineHighlight::Breakpoint:
      return colours.breakpointLine;
    case TLineHighlight::NonCodeBreakpoint:
      return colours.nonCodeBreakpointLine;
    case TLineHighlight::Frame:
      return colours.frameLine;
    case TLineHighlight::None:
      break;
  }
  return colours.paper;
}

}  // namespace

TDebugGutter::TDebugGutter(QsciScintilla* editor, int margin, const QString& fileName)
    : QObject(editor), editor_(editor), fileName_(fileName) {
  // Has to run first, since the mask below is built from the marker numbers it stores: a glyph
  // held in marker 3, say, contributes 1 << 3 = 8.
  defineMarkers();
  unsigned glyphMask = 0;
  for (int marker : glyphMarkers_) glyphMask |= 1u << marker;
  editor_->setMarginType(margin, QsciScintilla::SymbolMargin);
  editor_->setMarginWidth(margin, kMarginWidth);
  // Only the glyphs: a background marker in a margin's mask would be drawn in that margin.
  editor_->setMarginMarkerMask(margin, int(glyphMask));
  editor_->setMarginSensitivity(margin, true);

  // Scintilla also reports selection changes and sideways scrolling here; they bring no other line
  // into view and are left out. A refresh that changes markers can itself come back as a content
  // update; the next pass then finds nothing differing and the exchange ends.
  connect(editor_, &QsciScintilla::SCN_UPDATEUI, this, [this](int updated) {
    if (updated & (QsciScintilla::SC_UPDATE_CONTENT | QsciScintilla::SC_UPDATE_V_SCROLL)) {
      RefreshVisible();
    }
  });
  // A taller view uncovers lines without any scroll or edit, so the viewport's resize is watched
  // as well.
  editor_->viewport()->installEventFilter(this);
}

void TDebugGutter::defineMarkers() {
  // A glyph's value doubles as its index in glyphMarkers_, which lets GlyphAt turn a found index
  // straight back into a glyph. The marker numbers themselves are whatever the editor had free.
  for (int glyph = 0; glyph < kGutterGlyphCount; ++glyph) {
    const int marker = editor_->markerDefine(glyphImage(TGutterGlyph(glyph)));
    glyphMarkers_[size_t(glyph)] = marker;
    markerMask_ |= 1u << marker;
  }
  // The slot for None keeps -1 because it has no marker; loops over the highlights begin one past
  // None, as shifting a bit by -1 would be undefined.
  highlightMarkers_.fill(-1);
  for (int highlight = int(TLineHighlight::None) + 1; highlight < kLineHighlightCount;
       ++highlight) {
    const int marker = editor_->markerDefine(QsciScintilla::Background);
    highlightMarkers_[size_t(highlight)] = marker;
    markerMask_ |= 1u << marker;
  }
  textIndicator_ = editor_->indicatorDefine(QsciScintilla::TextColorIndicator);
  // Comes last because it colours the markers and the indicator defined above.
  ApplyColours();
}

void TDebugGutter::ApplyColours() {
  const TThemeColours colours = TThemeColours::FromPalette(editor_->palette());
  for (int highlight = int(TLineHighlight::None) + 1; highlight < kLineHighlightCount;
       ++highlight) {
    // Without a marker number the colour would go to every marker, the bookmarks' included.
    editor_->setMarkerBackgroundColor(LineColour(TLineHighlight(highlight), colours),
                                      highlightMarkers_[size_t(highlight)]);
  }
  // The highlights share one text colour, so one indicator serves them all.
  editor_->setIndicatorForegroundColor(colours.markedLineText, textIndicator_);
}

void TDebugGutter::SetEngine(TIDEDebugger* engine) {
  engine_ = engine;
  RefreshVisible();
}

void TDebugGutter::SetFrameLine(int line) {
  // Stored before the refreshes because syncLine reads frameLine_: the old line then loses the
  // frame's marks and the new one gains them. RefreshLine passes over -1 and lines off screen; the
  // latter catch up when they scroll into view.
  const int old = std::exchange(frameLine_, line);
  if (old == line) return;
  RefreshLine(old);
  RefreshLine(line);
}

std::pair<int, int> TDebugGutter::visibleLines() const {
  const long top = editor_->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE);
  const long onScreen = editor_->SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
  const int lastLine = editor_->lines() - 1;
  const auto documentLine = [this, lastLine](long displayLine) {
    return std::min(
        lastLine, int(editor_->SendScintilla(QsciScintilla::SCI_DOCLINEFROMVISIBLE, displayLine)));
  };
  // The line cut off at the bottom is on screen too.
  return {documentLine(top), documentLine(top + onScreen)};
}

void TDebugGutter::RefreshLine(int line) {
  const auto [first, last] = visibleLines();
  if (line - 1 >= first && line - 1 <= last) syncLine(line - 1);
}

void TDebugGutter::RefreshVisible() {
  const auto [first, last] = visibleLines();
  for (int line = first; line <= last; ++line) syncLine(line);
  const auto next = [this](int from) {
    // Answers the first line at or after `from` that holds one of our markers, or -1. Bookmarks
    // and other markers are outside the mask and are not found.
    return int(editor_->SendScintilla(QsciScintilla::SCI_MARKERNEXT, from, markerMask_));
  };
  const auto clear = [this](int line) {
    setMarkers(line, 0);
    setTextColoured(line, false);
  };
  for (int line = next(0); line >= 0 && line < first; line = next(line + 1)) clear(line);
  for (int line = next(last + 1); line >= 0; line = next(line + 1)) clear(line);
}

void TDebugGutter::syncLine(int line) {
  int flags = 0;
  bool serverRunning = false;
  TBreakpointLook look = TBreakpointLook::Plain;
  if (engine_) {
    flags = engine_->GetLineFlags(line + 1, editor_->text(line), fileName_);
    serverRunning = engine_->ServerRunning();
    // Where no breakpoint stands the look stays Plain, and the rules below do not consult it.
    if (const TBreakPoint* breakpoint = engine_->BreakpointAt(line + 1, fileName_)) {
      look = BreakpointLookOf(*breakpoint, engine_->Debugging());
    }
  }
  const bool selectedFrame = line + 1 == frameLine_;
  const TGutterGlyph glyph = GutterGlyph(flags, serverRunning, selectedFrame, look);
  const TLineHighlight highlight = LineHighlight(flags, selectedFrame, look);
  unsigned wanted = 0;
  if (glyph != TGutterGlyph::None) wanted |= 1u << glyphMarkers_[size_t(glyph)];
  if (highlight != TLineHighlight::None) wanted |= 1u << highlightMarkers_[size_t(highlight)];
  setMarkers(line, wanted);
  setTextColoured(line, highlight != TLineHighlight::None);
}

void TDebugGutter::setMarkers(int line, unsigned wanted) {
  const auto present = [this, line] {
    return unsigned(editor_->SendScintilla(QsciScintilla::SCI_MARKERGET, line)) & markerMask_;
  };
  // The exclusive or leaves just the bits to change: with 0110 present and 0011 wanted it gives
  // 0101, so marker 0 is added, marker 2 deleted and marker 1 left untouched.
  const unsigned differing = present() ^ wanted;
  if (!differing) return;
  for (int marker = 0; marker < 32; ++marker) {
    const unsigned bit = 1u << marker;
    if (!(differing & bit)) continue;
    if (wanted & bit) {
      editor_->SendScintilla(QsciScintilla::SCI_MARKERADD, line, marker);
    } else {
      // Joined lines keep the markers of both, so a line can hold a marker twice.
      while (present() & bit) editor_->SendScintilla(QsciScintilla::SCI_MARKERDELETE, line, marker);
    }
  }
}

std::optional<bool> TDebugGutter::uniformColour(int line) const {
  // The end position leaves out the line break. For text from 100 to 120, a run ending at 105
  // means a mix, while one ending at 120 or beyond is uniform, and the value at 100 tells which
  // kind it is.
  const long start = editor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
  const long end = editor_->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line);
  if (end <= start) return false;
  // Typing at either end of a coloured line leaves the new text uncoloured, so only one run
  // over the whole text counts. With no run anywhere Scintilla answers 0.
  const long runEnd =
      editor_->SendScintilla(QsciScintilla::SCI_INDICATOREND, textIndicator_, start);
  if (runEnd != 0 && runEnd < end) return std::nullopt;
  return editor_->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, textIndicator_, start) != 0;
}

void TDebugGutter::setTextColoured(int line, bool coloured) {
  // A mixed line gives an empty optional, which equals neither true nor false, so it gets past
  // this test and is redrawn as one run. A line already as wanted returns without causing another
  // update.
  if (uniformColour(line) == coloured) return;
  const long start = editor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
  const long end = editor_->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line);
  // Clearing and filling act on the current indicator, so ours must be selected first.
  editor_->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, textIndicator_);
  editor_->SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, start, end - start);
  if (coloured) editor_->SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE, start, end - start);
}

TGutterGlyph TDebugGutter::GlyphAt(int line) const {
  // Reads the editor's markers and not the engine, so it reports what was last applied. syncLine
  // leaves at most one glyph; if joined lines hold two, the one with the lower value is returned.
  const unsigned markers = unsigned(editor_->SendScintilla(QsciScintilla::SCI_MARKERGET, line - 1));
  for (int glyph = 0; glyph < kGutterGlyphCount; ++glyph) {
    if (markers & (1u << glyphMarkers_[size_t(glyph)])) return TGutterGlyph(glyph);
  }
  return TGutterGlyph::None;
}

TLineHighlight TDebugGutter::HighlightAt(int line) const {
  const unsigned markers = unsigned(editor_->SendScintilla(QsciScintilla::SCI_MARKERGET, line - 1));
  for (int highlight = int(TLineHighlight::None) + 1; highlight < kLineHighlightCount;
       ++highlight) {
    if (markers & (1u << highlightMarkers_[size_t(highlight)])) return TLineHighlight(highlight);
  }
  return TLineHighlight::None;
}

// Mixed text counts as not coloured, since an empty optional does not equal true.
bool TDebugGutter::TextColouredAt(int line) const { return uniformColour(line - 1) == true; }

bool TDebugGutter::eventFilter(QObject* watched, QEvent* event) {
  // The control learns its new size after the filters have seen the event.
  if (event->type() == QEvent::Resize) scheduleRefresh();
  // The base class returns false, so the viewport still receives the event.
  return QObject::eventFilter(watched, event);
}

void TDebugGutter::scheduleRefresh() {
  // Several resizes before the event loop turns share one refresh. The flag drops before the
  // refresh runs, so a resize arriving during it queues another. With this object as its context,
  // the timer's call is dropped if the object is destroyed first.
  if (refreshQueued_) return;
  refreshQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    refreshQueued_ = false;
    RefreshVisible();
  });
}
