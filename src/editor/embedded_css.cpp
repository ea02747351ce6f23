#include "editor/embedded_css.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QScopedValueRollback>
#include <algorithm>

#include "editor/css_scanner.h"
#include "editor/file_syntax.h"

namespace {

// QsciLexerHTML's styles that matter here.
constexpr int kHtmlDefault = 0;
constexpr int kHtmlTag = 1;

// What a byte is replaced by for the scanner when the lexer styled it as something else (PHP
// inside the CSS): a name character, so it reads as part of a selector or value.
constexpr char kForeignByte = 'x';

bool StartsWithNoCase(QByteArrayView text, qsizetype at, QByteArrayView word) {
  if (at < 0 || at + word.size() > text.size()) return false;
  return text.sliced(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Whether an element's name ends at `at` ("<style>", "<style ", but not "<styles").
bool NameEndsAt(QByteArrayView text, qsizetype at) {
  if (at >= text.size()) return true;
  const char c = text[at];
  return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

TEmbeddedCss::TEmbeddedCss(QsciScintilla* editor) : QObject(editor), editor_(editor) {
  pending_.setSingleShot(true);
  pending_.setInterval(0);
  connect(&pending_, &QTimer::timeout, this, &TEmbeddedCss::StylePending);
  connect(editor_, &QsciScintilla::SCN_MODIFIED, this, [this](int position, int type) {
    const int restyled = QsciScintilla::SC_MOD_CHANGESTYLE;
    const int edited = QsciScintilla::SC_MOD_INSERTTEXT | QsciScintilla::SC_MOD_DELETETEXT;
    if ((type & edited) || ((type & restyled) && !styling_)) Invalidate(position);
  });
  // The lexer styles what comes into view without telling when nothing it writes is new.
  connect(editor_, &QsciScintilla::SCN_PAINTED, this, [this] {
    if (editor_->SendScintilla(QsciScintilla::SCI_GETENDSTYLED) > styledTo_) pending_.start();
  });
}

void TEmbeddedCss::Invalidate(long position) {
  styledTo_ = std::min(styledTo_, position);
  pending_.start();
}

void TEmbeddedCss::StylePending() {
  pending_.stop();
  const long styledEnd = editor_->SendScintilla(QsciScintilla::SCI_GETENDSTYLED);
  if (styledEnd <= styledTo_) {
    styledTo_ = styledEnd;
    return;
  }
  const QByteArrayView text(static_cast<const char*>(editor_->SendScintillaPtrResult(
                                QsciScintilla::SCI_GETCHARACTERPOINTER)),
                            styledEnd);
  const auto isTag = [this](qsizetype at) {
    return (editor_->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, long(at)) & 0xff) == kHtmlTag;
  };
  // Back to the start tag of the element the text to style begins in, if it begins in one:
  // the CSS is read from the element's start.
  qsizetype from = styledTo_;
  for (qsizetype at = std::min<qsizetype>(from, text.size() - 1); at >= 0; --at) {
    if (text[at] != '<' || !isTag(at)) continue;
    if (StartsWithNoCase(text, at, "</style") && NameEndsAt(text, at + 7)) break;
    if (StartsWithNoCase(text, at, "<style") && NameEndsAt(text, at + 6)) {
      from = at;
      break;
    }
  }
  for (qsizetype at = from; at < text.size(); ++at) {
    if (text[at] != '<' || !StartsWithNoCase(text, at, "<style") || !NameEndsAt(text, at + 6) ||
        !isTag(at)) {
      continue;
    }
    // The content begins after the '>' that ends the start tag (one inside a quoted
    // attribute value is no tag style).
    qsizetype close = at + 6;
    while (close < text.size() && !(text[close] == '>' && isTag(close))) ++close;
    if (close >= text.size()) break;
    at = StyleElement(long(close + 1), long(text.size()));
  }
  styledTo_ = styledEnd;
}

long TEmbeddedCss::StyleElement(long cssStart, long limit) {
  const QByteArrayView text(static_cast<const char*>(editor_->SendScintillaPtrResult(
                                QsciScintilla::SCI_GETCHARACTERPOINTER)),
                            limit);
  long cssEnd = cssStart;
  while (cssEnd < limit &&
         !(text[cssEnd] == '<' && StartsWithNoCase(text, cssEnd, "</style") &&
           (editor_->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, cssEnd) & 0xff) == kHtmlTag)) {
    ++cssEnd;
  }
  const qsizetype length = cssEnd - cssStart;
  if (length <= 0) return cssEnd;

  // Character and style by turns.
  QByteArray styled(2 * length + 2, '\0');
  editor_->SendScintilla(QsciScintilla::SCI_GETSTYLEDTEXT, cssStart, cssEnd, styled.data());
  QByteArray css(length, kForeignByte);
  QByteArray styles(length, '\0');
  for (qsizetype i = 0; i < length; ++i) {
    const int style = styled[2 * i + 1] & 0xff;
    styles[i] = char(style);
    if (style == kHtmlDefault || style >= kEmbeddedCssStyleBase) css[i] = styled[2 * i];
  }
  const QByteArray cssStyles = ScanCss(css);
  for (qsizetype i = 0; i < length; ++i) {
    const int style = styles[i] & 0xff;
    const char c = css[i];
    if (style != kHtmlDefault && style < kEmbeddedCssStyleBase) continue;
    styles[i] =
        c == '\r' || c == '\n' ? char(kHtmlDefault) : char(kEmbeddedCssStyleBase + cssStyles[i]);
  }

  const QScopedValueRollback styling(styling_, true);
  const long styledEnd = editor_->SendScintilla(QsciScintilla::SCI_GETENDSTYLED);
  editor_->SendScintilla(QsciScintilla::SCI_STARTSTYLING, static_cast<unsigned long>(cssStart));
  editor_->SendScintilla(QsciScintilla::SCI_SETSTYLINGEX, static_cast<uintptr_t>(length),
                         styles.constData());
  // Where the lexer goes on is its business.
  editor_->SendScintilla(QsciScintilla::SCI_STARTSTYLING, static_cast<unsigned long>(styledEnd));
  return cssEnd;
}
