/*
 * Creates the lexer for a kind of document and colours an editor from a theme. Each lexer style is
 * turned into a role by RoleOfStyle and the role into a theme colour, so the lexers share one
 * palette. A stock lexer gets its font on creation, and its colours only when ApplyEditorColours
 * finds it installed on the editor. An editor without a lexer has paper and text set on the
 * control itself; the caret, selection, margin, brace and call tip colours follow in both cases.
 */
#include "editor/editor_colours.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include "editor/editor_font.h"
#include "editor/php_lexer.h"
#include "widgets/theme_colours.h"

namespace {

QColor ColourOfRole(TStyleRole role, const TThemeColours& colours) {
  const TSyntaxColours& syntax = colours.syntax;
  switch (role) {
    case TStyleRole::Comment:
      return syntax.comment;
    case TStyleRole::Keyword:
      return syntax.keyword;
    case TStyleRole::Number:
      return syntax.number;
    case TStyleRole::String:
      return syntax.string;
    case TStyleRole::Variable:
      return syntax.variable;
    case TStyleRole::Tag:
      return syntax.tag;
    case TStyleRole::Attribute:
      return syntax.attribute;
    case TStyleRole::Entity:
      return syntax.entity;
    case TStyleRole::Markup:
      return syntax.markup;
    case TStyleRole::Selector:
      return syntax.selector;
    case TStyleRole::Property:
      return syntax.property;
    case TStyleRole::Value:
      return syntax.value;
    case TStyleRole::Regex:
      return syntax.regex;
    // Plain text and operators share the theme's text colour, returned after the switch.
    case TStyleRole::Text:
    case TStyleRole::Operator:
      break;
  }
  return colours.text;
}

void ApplyLexerColours(QsciLexer* lexer, TFileSyntax syntax, const TThemeColours& colours) {
  lexer->setDefaultPaper(colours.paper);
  lexer->setDefaultColor(colours.text);
  // QScintilla lexers give an empty description for style numbers they do not use, so those are
  // passed over and the rest get the theme's paper and the colour of their role.
  for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style) {
    if (lexer->description(style).isEmpty()) continue;
    lexer->setPaper(colours.paper, style);
    lexer->setColor(ColourOfRole(RoleOfStyle(syntax, style), colours), style);
  }
}

}  // namespace

QsciLexer* NewSyntaxLexer(TFileSyntax syntax, QObject* parent) {
  QsciLexer* lexer = nullptr;
  switch (syntax) {
    case TFileSyntax::Mixed:
      // Returns at once, so the font calls below apply to the two stock lexers only.
      return new TPhpLexer(parent);
    case TFileSyntax::JavaScript:
      lexer = new QsciLexerJavaScript(parent);
      break;
    case TFileSyntax::Css:
      lexer = new QsciLexerCSS(parent);
      break;
    case TFileSyntax::PlainText:
      return nullptr;
  }
  const QFont font = EditorFont();
  lexer->setDefaultFont(font);
  lexer->setFont(font);
  return lexer;
}

void ApplyEditorColours(QsciScintilla* editor, TFileSyntax syntax, const TThemeColours& colours) {
  if (QsciLexer* lexer = editor->lexer()) {
    ApplyLexerColours(lexer, syntax, colours);
  } else {
    editor->setPaper(colours.paper);
    editor->setColor(colours.text);
    // The control leaves its default style, which the margins' and line ends' paper is, as
    // it was.
    const auto bgr = [](const QColor& colour) {
      // Scintilla takes a colour as one number with red in the lowest byte: red 255, green 128,
      // blue 0 becomes 0x0080FF.
      return long(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
    };
    editor->SendScintilla(QsciScintilla::SCI_STYLESETFORE, QsciScintillaBase::STYLE_DEFAULT,
                          bgr(colours.text));
    editor->SendScintilla(QsciScintilla::SCI_STYLESETBACK, QsciScintillaBase::STYLE_DEFAULT,
                          bgr(colours.paper));
  }
  editor->setCaretForegroundColor(colours.caret);
  editor->setCaretLineBackgroundColor(colours.caretLine);
  editor->setSelectionBackgroundColor(colours.selection);
  editor->setSelectionForegroundColor(colours.selectionText);
  editor->setMarginsBackgroundColor(colours.margin);
  editor->setMarginsForegroundColor(colours.marginText);
  editor->setFoldMarginColors(colours.foldMargin, colours.foldMargin);
  editor->setMatchedBraceBackgroundColor(colours.braceMatch);
  editor->setMatchedBraceForegroundColor(colours.braceMatchText);
  // An unmatched brace keeps the normal paper, so only its text colour marks it.
  editor->setUnmatchedBraceBackgroundColor(colours.paper);
  editor->setUnmatchedBraceForegroundColor(colours.braceMismatchText);
  editor->setCallTipsBackgroundColor(colours.callTip);
  editor->setCallTipsForegroundColor(colours.callTipText);
  editor->setCallTipsHighlightColor(colours.callTipHighlight);
}
