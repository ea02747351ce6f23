/*
 * Adapts the HTML lexer to PHP by replacing its PHP keyword list and naming styles the base class
 * leaves unnamed. The names matter beyond display: QScintilla treats a style with an empty
 * description as unused and skips it when a font or colour is set for all styles.
 */
#include "editor/php_lexer.h"

#include <QFont>

#include "editor/editor_font.h"
#include "editor/file_syntax.h"

namespace {

// Keyword set 5 of the hypertext lexer is PHP's.
constexpr int kPhpKeywordSet = 5;
// The HTML lexer writes it for "{$...}" inside strings but does not name it.
constexpr int kPhpComplexVariable = 104;
// Every style number of a byte.
constexpr int kStyleBits = 8;

}  // namespace

TPhpLexer::TPhpLexer(QObject* parent) : QsciLexerHTML(parent) {
  const QFont font = EditorFont();
  setDefaultFont(font);
  // Without a style number this goes through the described styles, so it calls description()
  // below; css_ is already constructed by then.
  setFont(font);
}

const char* TPhpLexer::keywords(int set) const {
  if (set != kPhpKeywordSet) return QsciLexerHTML::keywords(set);
  // The pieces join into one space-separated string, so each piece but the last must end in a
  // space or two keywords would merge.
  return "__class__ __dir__ __file__ __function__ __halt_compiler __line__ __method__ "
         "__namespace__ __trait__ abstract and array as break callable case catch class clone "
         "const continue declare default die do echo else elseif empty enddeclare endfor "
         "endforeach endif endswitch endwhile enum eval exit extends false final finally fn for "
         "foreach function global goto if implements include include_once instanceof insteadof "
         "interface isset list match namespace new null or parent print private protected "
         "public readonly require require_once return self static switch throw trait true try "
         "unset use var while xor yield";
}

QString TPhpLexer::description(int style) const {
  if (style == kPhpComplexVariable) return QStringLiteral("PHP complex variable");
  if (style >= kEmbeddedCssStyleBase) {
    const QString css = css_.description(style - kEmbeddedCssStyleBase);
    // An unnamed CSS style must stay empty; the prefix alone would make it count as used.
    return css.isEmpty() ? QString() : QStringLiteral("Embedded CSS: ") + css;
  }
  return QsciLexerHTML::description(style);
}

int TPhpLexer::styleBitsNeeded() const { return kStyleBits; }
