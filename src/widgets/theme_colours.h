#pragma once

#include <QColor>

class QPalette;

// The colours of the syntax highlighting, by what the text is.
struct TSyntaxColours {
  QColor comment;
  QColor keyword;
  QColor number;
  QColor string;
  QColor variable;
  QColor tag;
  QColor attribute;
  QColor entity;
  QColor markup;  // <?php and ?>, script markers
  QColor selector;
  QColor property;
  QColor value;
  QColor regex;
};

// Every colour the program draws itself (editors, their margins and marks, the panes' own
// highlights), taken from one palette: the text and paper of the palette, with the rest chosen
// for a light or a dark palette by the lightness of its window colour. Text colours are kept
// at a contrast ratio of at least kMinimumContrast against the paper they are drawn on.
struct TThemeColours {
  // WCAG's "AA" level for normal text.
  static constexpr double kMinimumContrast = 4.5;

  // The colours for `palette`.
  static TThemeColours FromPalette(const QPalette& palette);
  // The colours for the application's palette as it is now.
  static TThemeColours Current();

  bool dark = false;

  // The editor.
  QColor paper;
  QColor text;
  QColor caret;
  QColor caretLine;
  QColor selection;
  QColor selectionText;
  QColor margin;
  QColor marginText;  // line numbers
  QColor foldMargin;
  QColor braceMatch;
  QColor braceMatchText;
  QColor braceMismatchText;
  QColor callTip;
  QColor callTipText;
  QColor callTipHighlight;
  TSyntaxColours syntax;

  // Whole lines the debugger marks, and their text.
  QColor executionLine;
  QColor breakpointLine;
  QColor nonCodeBreakpointLine;
  QColor frameLine;  // where the call stack frame the user selected stands
  QColor markedLineText;

  // The match in a Search Results row.
  QColor searchMark;
  QColor searchMarkText;
  // The paper of the window that shows a long value.
  QColor valuePaper;
  // The debugger's values: an error in place of a value, and values the script has run past.
  QColor errorText;
  QColor staleText;
  // Small badges (bookmark numbers, the about box's banner): light grey text on a dark teal,
  // whatever the palette.
  QColor badge;
  QColor badgeText;
};

// Whether `palette` is a dark one: its window colour is darker than middle grey.
bool IsDarkPalette(const QPalette& palette);

// The contrast ratio of two colours as WCAG 2 defines it, from 1 (the same lightness) to 21
// (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// `colour`, or when its contrast against `paper` is below `ratio` the nearest mix of it with
// `text` (a colour with enough contrast, such as the palette's text) that reaches it.
QColor Readable(const QColor& colour, const QColor& paper, const QColor& text, double ratio);
