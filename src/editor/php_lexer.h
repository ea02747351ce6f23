#pragma once

#include <Qsci/qscilexerhtml.h>

// PHP highlighting for whole files: Scintilla's pure-PHP lexer behind QScintilla's HTML lexer
// (the same style numbers), with today's PHP keywords and the program's colours: comments
// teal, keywords blue, numbers red, strings gray, variables maroon, on plain white paper.
class TPhpLexer final : public QsciLexerHTML {
  Q_OBJECT

 public:
  explicit TPhpLexer(QObject* parent = nullptr);

  const char* lexer() const override;
  const char* keywords(int set) const override;
};
