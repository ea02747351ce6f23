#include "editor/php_lexer.h"

#include <QColor>
#include <QFont>

#include "editor/editor_font.h"

namespace {

// Keyword set 5 of the hypertext lexer is PHP's.
constexpr int kPhpKeywordSet = 5;

}  // namespace

TPhpLexer::TPhpLexer(QObject* parent) : QsciLexerHTML(parent) {
  const QFont font = EditorFont();
  setDefaultFont(font);
  setFont(font);
  setDefaultPaper(Qt::white);
  setPaper(Qt::white);
  setColor(QColor(0x00, 0x80, 0x80), PHPComment);
  setColor(QColor(0x00, 0x80, 0x80), PHPCommentLine);
  setColor(Qt::blue, PHPKeyword);
  setColor(Qt::red, PHPNumber);
  setColor(Qt::gray, PHPDoubleQuotedString);
  setColor(Qt::gray, PHPSingleQuotedString);
  setColor(QColor(0x80, 0x00, 0x00), PHPVariable);
  setColor(QColor(0x80, 0x00, 0x00), PHPDoubleQuotedVariable);
  setColor(Qt::black, PHPDefault);
  setColor(Qt::black, PHPOperator);
}

const char* TPhpLexer::lexer() const { return "phpscript"; }

const char* TPhpLexer::keywords(int set) const {
  if (set != kPhpKeywordSet) return QsciLexerHTML::keywords(set);
  return "__class__ __dir__ __file__ __function__ __halt_compiler __line__ __method__ "
         "__namespace__ __trait__ abstract and array as break callable case catch class clone "
         "const continue declare default die do echo else elseif empty enddeclare endfor "
         "endforeach endif endswitch endwhile enum eval exit extends false final finally fn for "
         "foreach function global goto if implements include include_once instanceof insteadof "
         "interface isset list match namespace new null or parent print private protected "
         "public readonly require require_once return self static switch throw trait true try "
         "unset use var while xor yield";
}
