#include "editor/file_syntax.h"

#include <QFileInfo>

namespace {

// Style numbers of QScintilla's HTML lexer (QsciLexerHTML) and its C++ lexer
// (QsciLexerCPP, which the JavaScript lexer is); see their enums.
constexpr int kHtmlLast = 31;
constexpr int kJavaScriptFirst = 40;
constexpr int kAspJavaScriptFirst = 55;
constexpr int kAspJavaScriptLast = 67;
constexpr int kPhpComplexVariable = 104;
constexpr int kPhpFirst = 118;
constexpr int kPhpLast = 127;
// The C++ lexer repeats its styles 64 higher for code inside an inactive #if.
constexpr int kCppInactive = 64;

TStyleRole HtmlRole(int style) {
  switch (style) {
    case 1:   // Tag
    case 2:   // UnknownTag
    case 11:  // XMLTagEnd
    case 14:  // Script
      return TStyleRole::Tag;
    case 3:   // Attribute
    case 4:   // UnknownAttribute
    case 23:  // SGMLParameter
      return TStyleRole::Attribute;
    case 5:
      return TStyleRole::Number;
    case 6:   // HTMLDoubleQuotedString
    case 7:   // HTMLSingleQuotedString
    case 19:  // HTMLValue
    case 24:  // SGMLDoubleQuotedString
    case 25:  // SGMLSingleQuotedString
      return TStyleRole::String;
    case 9:   // HTMLComment
    case 20:  // ASPXCComment
    case 29:  // SGMLComment
    case 30:  // SGMLParameterComment
      return TStyleRole::Comment;
    case 10:  // Entity
    case 28:  // SGMLEntity
      return TStyleRole::Entity;
    case 12:  // XMLStart
    case 13:  // XMLEnd
    case 15:  // ASPAtStart
    case 16:  // ASPStart
    case 18:  // PHPStart
      return TStyleRole::Markup;
    case 22:  // SGMLCommand
    case 27:  // SGMLSpecial
      return TStyleRole::Keyword;
    default:
      return TStyleRole::Text;
  }
}

// The JavaScript inside HTML, counted from JavaScriptStart.
TStyleRole EmbeddedJavaScriptRole(int offset) {
  switch (offset) {
    case 0:
      return TStyleRole::Markup;
    case 2:  // Comment
    case 3:  // CommentLine
    case 4:  // CommentDoc
      return TStyleRole::Comment;
    case 5:
      return TStyleRole::Number;
    case 7:
      return TStyleRole::Keyword;
    case 8:   // DoubleQuotedString
    case 9:   // SingleQuotedString
    case 11:  // UnclosedString
      return TStyleRole::String;
    case 10:
      return TStyleRole::Operator;
    case 12:
      return TStyleRole::Regex;
    default:
      return TStyleRole::Text;
  }
}

TStyleRole PhpRole(int style) {
  switch (style) {
    case 119:  // PHPDoubleQuotedString
    case 120:  // PHPSingleQuotedString
      return TStyleRole::String;
    case 121:
      return TStyleRole::Keyword;
    case 122:
      return TStyleRole::Number;
    case 123:  // PHPVariable
    case 126:  // PHPDoubleQuotedVariable
    case kPhpComplexVariable:
      return TStyleRole::Variable;
    case 124:  // PHPComment
    case 125:  // PHPCommentLine
      return TStyleRole::Comment;
    case 127:
      return TStyleRole::Operator;
    default:
      return TStyleRole::Text;
  }
}

// Python and VBScript inside HTML keep the few roles their numbers share with the rest.
TStyleRole OtherScriptRole(int style) {
  switch (style) {
    case 72:   // VBScriptComment
    case 82:   // ASPVBScriptComment
    case 92:   // PythonComment
    case 107:  // ASPPythonComment
      return TStyleRole::Comment;
    case 74:   // VBScriptKeyword
    case 84:   // ASPVBScriptKeyword
    case 96:   // PythonKeyword
    case 111:  // ASPPythonKeyword
      return TStyleRole::Keyword;
    case 75:   // VBScriptString
    case 85:   // ASPVBScriptString
    case 94:   // PythonDoubleQuotedString
    case 95:   // PythonSingleQuotedString
    case 97:   // PythonTripleSingleQuotedString
    case 98:   // PythonTripleDoubleQuotedString
    case 109:  // ASPPythonDoubleQuotedString
    case 110:  // ASPPythonSingleQuotedString
    case 112:  // ASPPythonTripleSingleQuotedString
    case 113:  // ASPPythonTripleDoubleQuotedString
      return TStyleRole::String;
    default:
      return TStyleRole::Text;
  }
}

TStyleRole CssRole(int style) {
  switch (style) {
    case 1:   // Tag
    case 2:   // ClassSelector
    case 3:   // PseudoClass
    case 4:   // UnknownPseudoClass
    case 10:  // IDSelector
    case 18:  // PseudoElement
    case 20:  // ExtendedPseudoClass
    case 21:  // ExtendedPseudoElement
      return TStyleRole::Selector;
    case 5:
      return TStyleRole::Operator;
    case 6:   // CSS1Property
    case 7:   // UnknownProperty
    case 15:  // CSS2Property
    case 17:  // CSS3Property
    case 19:  // ExtendedCSSProperty
      return TStyleRole::Property;
    case 8:
      return TStyleRole::Value;
    case 9:
      return TStyleRole::Comment;
    case 11:  // Important
    case 12:  // AtRule
    case 22:  // MediaRule
      return TStyleRole::Keyword;
    case 13:  // DoubleQuotedString
    case 14:  // SingleQuotedString
      return TStyleRole::String;
    case 16:
      return TStyleRole::Attribute;
    case 23:
      return TStyleRole::Variable;
    default:
      return TStyleRole::Text;
  }
}

TStyleRole JavaScriptRole(int style) {
  switch (style % kCppInactive) {
    case 1:   // Comment
    case 2:   // CommentLine
    case 3:   // CommentDoc
    case 15:  // CommentLineDoc
    case 17:  // CommentDocKeyword
    case 18:  // CommentDocKeywordError
    case 23:  // PreProcessorComment
    case 24:  // PreProcessorCommentLineDoc
    case 26:  // TaskMarker
      return TStyleRole::Comment;
    case 4:
      return TStyleRole::Number;
    case 5:   // Keyword
    case 16:  // KeywordSet2
    case 19:  // GlobalClass
      return TStyleRole::Keyword;
    case 6:   // DoubleQuotedString
    case 7:   // SingleQuotedString
    case 12:  // UnclosedString
    case 13:  // VerbatimString
    case 20:  // RawString
    case 21:  // TripleQuotedVerbatimString
    case 22:  // HashQuotedString
    case 27:  // EscapeSequence
      return TStyleRole::String;
    case 9:
      return TStyleRole::Markup;
    case 10:
      return TStyleRole::Operator;
    case 14:
      return TStyleRole::Regex;
    default:
      return TStyleRole::Text;
  }
}

TStyleRole MixedRole(int style) {
  if (style >= kEmbeddedCssStyleBase) return CssRole(style - kEmbeddedCssStyleBase);
  if (style <= kHtmlLast) return HtmlRole(style);
  if (style >= kJavaScriptFirst && style < kAspJavaScriptFirst) {
    return EmbeddedJavaScriptRole(style - kJavaScriptFirst);
  }
  if (style >= kAspJavaScriptFirst && style <= kAspJavaScriptLast) {
    return EmbeddedJavaScriptRole(style - kAspJavaScriptFirst);
  }
  if (style == kPhpComplexVariable || (style >= kPhpFirst && style <= kPhpLast)) {
    return PhpRole(style);
  }
  return OtherScriptRole(style);
}

}  // namespace

TFileSyntax FileSyntaxOf(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("css")) return TFileSyntax::Css;
  if (suffix == QLatin1String("js") || suffix == QLatin1String("mjs")) {
    return TFileSyntax::JavaScript;
  }
  if (suffix == QLatin1String("txt")) return TFileSyntax::PlainText;
  return TFileSyntax::Mixed;
}

TStyleRole RoleOfStyle(TFileSyntax syntax, int style) {
  switch (syntax) {
    case TFileSyntax::Mixed:
      return MixedRole(style);
    case TFileSyntax::JavaScript:
      return JavaScriptRole(style);
    case TFileSyntax::Css:
      return CssRole(style);
    case TFileSyntax::PlainText:
      break;
  }
  return TStyleRole::Text;
}

TCommentLanguage CommentLanguageOfStyle(TFileSyntax syntax, int style) {
  switch (syntax) {
    case TFileSyntax::JavaScript:
      return TCommentLanguage::JavaScript;
    case TFileSyntax::Css:
      return TCommentLanguage::Css;
    case TFileSyntax::PlainText:
      return TCommentLanguage::None;
    case TFileSyntax::Mixed:
      break;
  }
  if (style >= kEmbeddedCssStyleBase) return TCommentLanguage::Css;
  if (style <= kHtmlLast) return TCommentLanguage::Html;
  if (style >= kJavaScriptFirst && style <= kAspJavaScriptLast) {
    return TCommentLanguage::JavaScript;
  }
  if (style == kPhpComplexVariable || (style >= kPhpFirst && style <= kPhpLast)) {
    return TCommentLanguage::Php;
  }
  return TCommentLanguage::None;
}
