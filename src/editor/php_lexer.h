#pragma once

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>

// Highlighting for PHP files and HTML pages: QScintilla's HTML lexer, which styles HTML with
// PHP, JavaScript and the like inside it, with today's PHP keywords. Two kinds of style it
// leaves out of its own list are named too, so they take colours like the rest: PHP's complex
// variables ("{$a->b}" in a string) and the CSS inside <style> elements (TEmbeddedCss), whose
// styles are the CSS lexer's plus kEmbeddedCssStyleBase. The colours come from
// ApplyEditorColours.
class TPhpLexer final : public QsciLexerHTML {
  Q_OBJECT

 public:
  explicit TPhpLexer(QObject* parent = nullptr);

  const char* keywords(int set) const override;
  QString description(int style) const override;
  int styleBitsNeeded() const override;

 private:
  // Names the embedded CSS styles.
  QsciLexerCSS css_;
};
