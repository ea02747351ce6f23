#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The style numbers of QScintilla's CSS lexer (QsciLexerCSS) that the scanner writes, so one
// set of colours serves .css files and CSS inside HTML.
enum TCssStyle : char {
  kCssDefault = 0,
  kCssTagSelector = 1,
  kCssClassSelector = 2,
  kCssPseudoClass = 3,
  kCssOperator = 5,
  kCssProperty = 6,
  kCssValue = 8,
  kCssComment = 9,
  kCssIdSelector = 10,
  kCssImportant = 11,
  kCssAtRule = 12,
  kCssDoubleQuotedString = 13,
  kCssSingleQuotedString = 14,
  kCssAttribute = 16,
  kCssPseudoElement = 18,
  kCssVariable = 23,
};

// One TCssStyle per byte of `css` (UTF-8; bytes outside ASCII count as name characters):
// selectors, at-rules, property names, values, strings, comments and punctuation, with blocks
// nested as @media and its kind nest them. Never fails: text that is no valid CSS gets the
// style its place suggests.
QByteArray ScanCss(QByteArrayView css);
