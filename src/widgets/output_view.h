#pragma once

#include <QAbstractScrollArea>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringView>
#include <QTimer>
#include <memory>
#include <unordered_map>

#include "widgets/output_text.h"

class QMenu;
class QTextLayout;

// A read-only plain-text pane for the output of a program: the text lives in a TOutputText and
// only the lines in view are laid out and painted, so appending a flood of output costs the
// scan for its line breaks, not a text document's block for every line. No wrapping: both
// scroll bars, the horizontal one as wide as the widest line measured so far. While the view
// shows the last line, appended text keeps the end in view; scrolled elsewhere, it stays
// there.
//
// The user selects with the mouse (a drag, scrolling on beyond the edge; Shift+click; a
// double click for a word) and the keyboard (Shift with the arrows, Home/End, Page Up/Down,
// Ctrl+Home/End; Ctrl+A all), copies with Ctrl+C or the context menu (Copy, Select All),
// scrolls with the wheel and the keys, zooms with Ctrl and the wheel. The font and the colours
// are the widget's own (Base and Text, Highlight and HighlightedText of its palette). Screen
// readers read it through TOutputViewAccessible. UI thread only.
class TOutputView final : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TOutputView(QWidget* parent = nullptr);
  ~TOutputView() override;

  // Adds `text` at the end; pieces join as TOutputText's do.
  void AppendText(QStringView text);
  // Named as QPlainTextEdit's, whose place the view takes: empties the pane.
  void clear();
  // All text, each line break one '\n'.
  QString toPlainText() const { return text_.PlainText(); }
  const TOutputText& Text() const { return text_; }

  // Selects all text; the view stays where the user reads.
  void SelectAll();
  // The selected text, each line break in it one '\n'.
  QString SelectedText() const;
  // Puts the selected text on the clipboard; nothing when nothing is selected.
  void Copy();
  // The context menu's entries; the caller owns the menu.
  QMenu* CreateContextMenu(QWidget* parent);

  // Where the caret is and where the selection started (the same without a selection).
  qsizetype Caret() const { return caret_; }
  qsizetype Anchor() const { return anchor_; }
  // Selects from `anchor` to `caret` (each kept within the text) and shows the caret.
  void Select(qsizetype anchor, qsizetype caret);
  // The text position under `point` (viewport coordinates).
  qsizetype PositionAt(QPoint point);
  // The character at `position` (viewport coordinates), its line laid out if need be.
  QRect CharacterRect(qsizetype position);
  // Scrolls as little as needed to show `position`.
  void EnsureVisible(qsizetype position);

  // The first line in view.
  qsizetype FirstVisibleLine() const;
  // Whether the last line is in view, so appended text is followed.
  bool AtEnd() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  struct TLaidOutLine;

  // The line laid out, from the cache while its text is unchanged.
  QTextLayout& LayoutOf(qsizetype line);
  void FontChanged();
  void UpdateScrollBars();
  int VisibleLines() const;
  // Where a key moves the caret, or -1 for keys that do not move it.
  qsizetype KeyTarget(const QKeyEvent& event);
  qsizetype LineMove(qsizetype lines);
  void MoveCaret(qsizetype to, bool extend);
  // Tells assistive technology where the caret and the selection are now.
  void NotifyCaret();

  TOutputText text_;
  qsizetype anchor_ = 0;
  qsizetype caret_ = 0;
  bool selecting_ = false;  // the left button went down in the text and is held
  QPoint dragPoint_;        // where the mouse is while selecting_
  QTimer dragScroll_;       // scrolls on while a selecting drag is beyond the edge
  QTimer paintSoon_;        // appended text waits for it to be painted
  bool appending_ = false;  // AppendText() moves the scroll bars
  int lineHeight_ = 1;
  qreal charWidth_ = 1;
  qreal widest_ = 0;                // the widest line laid out or measured so far, in pixels
  qsizetype measuredLongest_ = -1;  // the longest line whose width widest_ includes
  qsizetype measuredLength_ = -1;   // and its length then
  std::unordered_map<qsizetype, std::unique_ptr<TLaidOutLine>> layouts_;
};
