#pragma once

#include <QString>

#include "editor/line_comments.h"

// The highlighting a document gets, chosen by its file name.
enum class TFileSyntax {
  Mixed,       // HTML with PHP, JavaScript and CSS inside: QScintilla's HTML lexer
  JavaScript,  // QScintilla's JavaScript lexer (the C++ lexer's style numbers)
  Css,         // QScintilla's CSS lexer
  PlainText,   // no lexer
};

// .css files are CSS, .js and .mjs JavaScript, .txt plain text, everything else (.php, .html,
// .phtml, .inc, untitled documents, ...) mixed. Extensions count in any case.
TFileSyntax FileSyntaxOf(const QString& fileName);

// The CSS inside <style> elements of a mixed document carries the CSS lexer's style numbers
// plus this, above every style the HTML lexer writes.
inline constexpr int kEmbeddedCssStyleBase = 128;

// What a style stands for, whichever lexer wrote it; the colours go by it.
enum class TStyleRole {
  Text,
  Comment,
  Keyword,
  Number,
  String,
  Variable,
  Operator,
  Tag,
  Attribute,
  Entity,
  Markup,  // <?php and ?>, script and XML markers
  Selector,
  Property,
  Value,
  Regex,
};

// The role of `style` as the lexer of `syntax` writes it (for Mixed, embedded CSS included).
TStyleRole RoleOfStyle(TFileSyntax syntax, int style);

// The language a line comment is written in where the text is styled `style` in a document
// of `syntax`: PHP inside <?php ... ?>, JavaScript inside <script>, CSS inside <style>, HTML
// around them; None where the lexer's language has no comments we write (VBScript, Python).
TCommentLanguage CommentLanguageOfStyle(TFileSyntax syntax, int style);
