/*
 * Works out a whole set of drawing colours from one QPalette. FromPalette reads the palette's
 * active colours, decides between light and dark, and then picks fixed colours or mixes new ones.
 * Where contrast matters the candidate goes through Readable, which mixes it step by step towards
 * the text colour and measures each step with ContrastRatio. Nothing is cached here, so Current()
 * computes the set anew at each call.
 */
#include "widgets/theme_colours.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace {

// `from` moved towards `to` by `share` (0 keeps `from`, 1 gives `to`).
QColor Mix(const QColor& from, const QColor& to, double share) {
  // Rounds to the nearest value: 255 moved 0.06 of the way to 0 is 239.7, which gives 240. A share
  // from 0 to 1 keeps the result between the two channels and so in QColor's range.
  const auto channel = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
  return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                channel(from.blue(), to.blue()));
}

// Relative luminance, from 0 for black to 1 for white. The weights apply to linear light, so each
// channel is first freed of its sRGB encoding.
double Luminance(const QColor& colour) {
  const auto linear = [](double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

// On equal luminance the first colour wins.
QColor Lighter(const QColor& a, const QColor& b) { return Luminance(a) >= Luminance(b) ? a : b; }

// The highlighting as the program has always shown PHP (teal comments, blue keywords, red
// numbers, grey strings, maroon variables), on white; numbers and strings a shade darker than
// pure red and middle grey, which are hard to read on white.
TSyntaxColours LightSyntax() {
  TSyntaxColours c;
  c.comment = QColor(0x00, 0x80, 0x80);
  c.keyword = QColor(0x00, 0x00, 0xff);
  c.number = QColor(0xcc, 0x00, 0x00);
  c.string = QColor(0x64, 0x64, 0x64);
  c.variable = QColor(0x80, 0x00, 0x00);
  c.tag = QColor(0x00, 0x00, 0x80);
  c.attribute = QColor(0x80, 0x00, 0x80);
  c.entity = QColor(0x8b, 0x45, 0x00);
  c.markup = QColor(0xa0, 0x00, 0xa0);
  c.selector = QColor(0x00, 0x00, 0x80);
  c.property = QColor(0x00, 0x5f, 0x87);
  c.value = QColor(0x8b, 0x45, 0x00);
  c.regex = QColor(0x8b, 0x45, 0x00);
  return c;
}

// The same hues, light enough for dark paper.
TSyntaxColours DarkSyntax() {
  TSyntaxColours c;
  c.comment = QColor(0x5f, 0xb3, 0xb3);
  c.keyword = QColor(0x6c, 0xb6, 0xff);
  c.number = QColor(0xff, 0x8a, 0x80);
  c.string = QColor(0xbd, 0xbd, 0xbd);
  c.variable = QColor(0xf0, 0xa8, 0xa8);
  c.tag = QColor(0x8f, 0xb8, 0xff);
  c.attribute = QColor(0xd7, 0xa0, 0xe0);
  c.entity = QColor(0xe0, 0xb0, 0x70);
  c.markup = QColor(0xff, 0x80, 0xff);
  c.selector = QColor(0x8f, 0xb8, 0xff);
  c.property = QColor(0x7f, 0xd0, 0xe0);
  c.value = QColor(0xe0, 0xb0, 0x70);
  c.regex = QColor(0xe0, 0xb0, 0x70);
  return c;
}

// Works on its own copy of the colours, through pointers to the fields. A field added to
// TSyntaxColours must be listed here too, or it keeps its raw colour whatever the paper.
TSyntaxColours ReadableSyntax(TSyntaxColours c, const QColor& paper, const QColor& text) {
  for (QColor* colour :
       {&c.comment, &c.keyword, &c.number, &c.string, &c.variable, &c.tag, &c.attribute, &c.entity,
        &c.markup, &c.selector, &c.property, &c.value, &c.regex}) {
    *colour = Readable(*colour, paper, text, TThemeColours::kMinimumContrast);
  }
  return c;
}

}  // namespace

bool IsDarkPalette(const QPalette& palette) {
  // Asks for the active group so that the answer does not depend on which window has the focus. A
  // lightness of 127 is dark, 128 is light.
  return palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double first = Luminance(a);
  const double second = Luminance(b);
  // Putting the larger luminance on top makes the order of the arguments irrelevant, and the 0.05
  // keeps the divisor above zero for black.
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// Tries shares of 0, 0.05 and so on up to 0.95 and takes the first that passes. Middle grey 128 on
// white with black text and a ratio of 4.5 measures about 3.9, then 122 gives 4.3, and 115 passes
// with 4.7.
QColor Readable(const QColor& colour, const QColor& paper, const QColor& text, double ratio) {
  constexpr int kSteps = 20;
  for (int step = 0; step < kSteps; ++step) {
    const QColor mixed = Mix(colour, text, double(step) / kSteps);
    if (ContrastRatio(mixed, paper) >= ratio) return mixed;
  }
  // Full text colour is the last resort and is returned unmeasured.
  return text;
}

TThemeColours TThemeColours::FromPalette(const QPalette& palette) {
  const auto role = [&palette](QPalette::ColorRole colourRole) {
    return palette.color(QPalette::Active, colourRole);
  };
  TThemeColours c;
  // Set first, together with paper and text, because the lines below read them.
  c.dark = IsDarkPalette(palette);
  c.paper = role(QPalette::Base);
  c.text = role(QPalette::Text);
  c.caret = c.text;
  c.caretLine = Mix(c.paper, c.text, c.dark ? 0.10 : 0.06);
  c.selection = role(QPalette::Highlight);
  c.selectionText = role(QPalette::HighlightedText);
  c.margin = role(QPalette::Window);
  // Measured against the margin, not the paper, because that is what the line numbers are drawn
  // on.
  c.marginText = Readable(Mix(role(QPalette::WindowText), c.margin, 0.35), c.margin,
                          role(QPalette::WindowText), kMinimumContrast);
  c.foldMargin = c.margin;
  c.braceMatch = c.dark ? QColor(0x2e, 0x4d, 0x32) : QColor(0xc8, 0xe6, 0xc9);
  c.braceMatchText = c.text;
  c.braceMismatchText = Readable(c.dark ? QColor(0xff, 0x6b, 0x6b) : QColor(0xcc, 0x00, 0x00),
                                 c.paper, c.text, kMinimumContrast);
  c.callTip = role(QPalette::ToolTipBase);
  c.callTipText = role(QPalette::ToolTipText);
  c.callTipHighlight = Readable(c.dark ? QColor(0x6c, 0xb6, 0xff) : QColor(0x00, 0x00, 0xff),
                                c.callTip, c.callTipText, kMinimumContrast);
  c.syntax = ReadableSyntax(c.dark ? DarkSyntax() : LightSyntax(), c.paper, c.text);

  c.executionLine = c.dark ? QColor(0x1f, 0x4f, 0x9f) : QColor(0x00, 0x00, 0xff);
  c.breakpointLine = c.dark ? QColor(0x8b, 0x1a, 0x1a) : QColor(0xff, 0x00, 0x00);
  c.nonCodeBreakpointLine = c.dark ? QColor(0x5a, 0x5a, 0x5a) : QColor(0x80, 0x80, 0x80);
  c.frameLine = c.dark ? QColor(0x1e, 0x5c, 0x2c) : QColor(0x00, 0x80, 0x00);
  // The marked lines have strong backgrounds in both themes, so their text takes the lighter of
  // the two: the paper of a light palette, the text of a dark one.
  c.markedLineText = Lighter(c.paper, c.text);

  c.searchMark = c.dark ? QColor(0x6b, 0x54, 0x00) : QColor(0xff, 0xe0, 0x80);
  c.searchMarkText = c.text;
  c.valuePaper = Mix(c.paper, QColor(0x30, 0x70, 0xd0), c.dark ? 0.15 : 0.08);
  // Already made readable against the same paper above.
  c.errorText = c.braceMismatchText;
  // Greyed, yet still readable: the last values stay worth a look after the script ran on.
  c.staleText = Readable(Mix(c.text, c.paper, 0.45), c.paper, c.text, kMinimumContrast);
  c.badge = QColor(0x2f, 0x6f, 0x73);
  c.badgeText = QColor(0xf0, 0xf0, 0xf0);
  return c;
}

TThemeColours TThemeColours::Current() { return FromPalette(QGuiApplication::palette()); }
