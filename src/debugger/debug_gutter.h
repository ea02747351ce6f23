#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <optional>
#include <utility>

#include "debugger/debug_marks.h"

class QsciScintilla;
class TIDEDebugger;

// The debugger's marks on one editor: a glyph per line in the debug margin, and the colours of
// breakpoint, execution-point and selected-frame lines (a whole-line background marker and light
// text, from TThemeColours), as the engine's state and the selected frame give them when they
// are brought up to date.
//
// Only the lines on screen carry marks, so a long document costs nothing extra. The marks
// follow the view by themselves when it scrolls, resizes or its text changes; after a change of
// the engine's state the owner asks for a refresh. A refresh changes only the markers that
// differ from what is wanted, so the repaint it causes does not start another round of changes.
// UI thread only.
class TDebugGutter final : public QObject {
  Q_OBJECT

 public:
  // Shows the glyphs in `margin` of `editor`. Neither is owned: `editor` and `fileName` (the
  // document's path as the editor keeps it) must outlive this object.
  TDebugGutter(QsciScintilla* editor, int margin, const QString& fileName);

  // The engine whose state the marks show (not owned; null: no marks).
  void SetEngine(TIDEDebugger* engine);

  // Marks `line` (from 1) as where the call stack frame the user selected stands; -1: no line of
  // this document. The line's marks are brought up to date, and those of the line marked before.
  void SetFrameLine(int line);
  int FrameLine() const { return frameLine_; }

  // Brings `line` (from 1) up to date when it is on screen.
  void RefreshLine(int line);
  // Brings every line on screen up to date and takes the marks off all others.
  void RefreshVisible();
  // Colours the highlighted lines for the editor's palette as it is now.
  void ApplyColours();

  // What `line` (from 1) shows now.
  TGutterGlyph GlyphAt(int line) const;
  TLineHighlight HighlightAt(int line) const;
  // Whether the text of `line` (from 1) is drawn in the highlight's text colour.
  bool TextColouredAt(int line) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void defineMarkers();
  // First and last document line on screen, from 0.
  std::pair<int, int> visibleLines() const;
  void syncLine(int line);
  void setMarkers(int line, unsigned wanted);
  // Whether the text of `line` (from 0) is all coloured or all not; nothing when it is mixed.
  // An empty line counts as not coloured.
  std::optional<bool> uniformColour(int line) const;
  void setTextColoured(int line, bool coloured);
  void scheduleRefresh();

  QsciScintilla* editor_;
  const QString& fileName_;
  TIDEDebugger* engine_ = nullptr;
  int frameLine_ = -1;
  std::array<int, kGutterGlyphCount> glyphMarkers_{};
  std::array<int, kLineHighlightCount> highlightMarkers_{};  // none for TLineHighlight::None
  unsigned markerMask_ = 0;                                  // every marker of ours
  int textIndicator_ = -1;
  bool refreshQueued_ = false;
};
