#pragma once

#include <QObject>
#include <QTimer>

class QsciScintilla;

// Styles the CSS inside the <style> elements of a document that QScintilla's HTML lexer styles:
// that lexer leaves such CSS as plain HTML text. The bytes it leaves at the HTML default style
// inside a style element get the styles of ScanCss plus kEmbeddedCssStyleBase; what the lexer
// styled otherwise (PHP inside the CSS, say) keeps its style. Line ends keep the HTML default:
// the HTML lexer starts again at a line start with the style before it, so it never starts
// from a style of ours.
//
// Works behind the lexer: whenever the lexer restyles text or the text changes, what it styled
// again is styled as CSS at the next idle moment (or at once by StylePending). A child of the
// editor control; UI thread only.
class TEmbeddedCss final : public QObject {
  Q_OBJECT

 public:
  explicit TEmbeddedCss(QsciScintilla* editor);

  // Styles now what the lexer has styled since the last time.
  void StylePending();

 private:
  // The lexer's styles from `position` on may have replaced ours.
  void Invalidate(long position);
  // Styles the CSS of the style element whose content starts at `cssStart`, up to `limit`;
  // returns where the element's content ends (at most `limit`).
  long StyleElement(long cssStart, long limit);

  QsciScintilla* editor_;
  QTimer pending_;
  long styledTo_ = 0;     // the CSS is styled up to here
  bool styling_ = false;  // our own styling is under way: its notices are no news
};
