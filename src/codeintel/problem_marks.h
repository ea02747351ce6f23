#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <functional>

#include "codeintel/problem.h"

class QsciScintilla;
class TProblemSet;
class Tfeditor;

// The problems of one editor's document, whoever reported them, drawn in the editor: a squiggle
// under each problem's range (the line's text from its first non-blank when the problem names
// the whole line), a mark in the margin Tfeditor keeps for others' marks on its line, and a
// tooltip with the messages when the mouse rests on either. Follows TProblemSet::problemsChanged
// for the editor's file, and the file's new name; in between the marks move with the text as the
// user edits, and the tooltips go with them.
//
// The markers and indicators are QScintilla's free ones when this attaches (none is named, as
// the debugger names none), so neither overwrites another: in the main window, after the
// bookmarks (markers 0-9) and the debugger (markers 10-24, indicator 8), these are markers
// 25-27 and indicators 9-11 (information and hints, warnings, errors: the most severe mark
// draws on top). Squiggles are red for errors, orange for warnings and blue for
// information and hints, in shades readable on the light and the dark theme.
//
// During a break the debugger's value hints answer a mouse rest over the text: while
// `textHoverTaken` says so, only the margin marks show their tooltip, the squiggles none.
//
// A child of the editor's control, so it goes with the editor. UI thread only.
class TProblemMarks final : public QObject {
  Q_OBJECT

 public:
  // `problems` is not owned and must outlive the editor; `textHoverTaken` may be empty (never
  // taken).
  TProblemMarks(Tfeditor* editor, const TProblemSet* problems,
                std::function<bool()> textHoverTaken = {});

  // The marks attached to `editor`, or null.
  static TProblemMarks* Of(const Tfeditor* editor);

  // The indicator of the squiggles, and the marker of the margin marks, of `severity`
  // (Information and Hint share theirs).
  int IndicatorOf(TProblem::TSeverity severity) const;
  int MarkerOf(TProblem::TSeverity severity) const;

  // What a mouse rest at `point` of the control's viewport shows (ProblemsToolTip); empty
  // when it rests on no mark, or on a squiggle while the text's hover is taken.
  QString ToolTipAt(const QPoint& point) const;

  // Draws again what the set holds for the editor's file.
  void Redraw();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Problems of one range, drawn together: one margin mark whose handle finds its line after
  // edits, and the squiggle whose indicator value is the place's number (index + 1).
  struct TMarkedPlace {
    int markerHandle = -1;
    QList<TProblem> problems;
  };
  static constexpr int kSeverityKinds = 3;  // error, warning, information and hint
  static int KindOf(TProblem::TSeverity severity);

  void ApplyColours();
  void Clear();
  // The byte range to squiggle for a problem, [start, end); empty when there is nothing to
  // underline (a blank line, a line past the end).
  std::pair<long, long> RangeOf(const TProblem& problem) const;

  Tfeditor* editor_;
  QsciScintilla* control_;
  const TProblemSet* problems_;
  QString path_;  // the editor's file name
  std::function<bool()> textHoverTaken_;
  std::array<int, kSeverityKinds> indicators_{};
  std::array<int, kSeverityKinds> markers_{};
  QList<TMarkedPlace> places_;
};
