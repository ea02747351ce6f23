/*
 * Walks CSS text once from front to back and gives each byte a style. Run takes comments, strings
 * and white space first, wherever they stand; Block then handles the characters that change
 * place_, and what is left goes to the handler of the current place. blocks_ remembers what each
 * open brace holds, so a closing brace leads back to selectors or to properties. Each branch must
 * move at_ forward, or the loop in Run would not end.
 */
#include "editor/css_scanner.h"

#include <QList>
#include <algorithm>

namespace {

bool IsNameByte(char c) {
  // Where char is signed, bytes from 0x80 up are negative and would fail the last test without
  // this cast.
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
         u == '_' || u >= 0x80;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// At-rules whose block holds rules (selectors with blocks) rather than declarations.
bool HoldsRules(const QByteArray& atRule) {
  for (const char* name : {"media", "supports", "document", "layer", "container", "scope"}) {
    if (atRule == name) return true;
  }
  // A substring test, so prefixed names such as -webkit-keyframes match too.
  return atRule.contains("keyframes");
}

class TCssScanner {
 public:
  explicit TCssScanner(QByteArrayView css) : css_(css), styles_(css.size(), kCssDefault) {}

  QByteArray Run() {
    while (at_ < css_.size()) {
      if (Peek(0) == '/' && Peek(1) == '*') {
        Comment();
      } else if (Peek(0) == '"' || Peek(0) == '\'') {
        String();
      } else if (IsSpace(Peek(0))) {
        // White space keeps the kCssDefault that styles_ was filled with.
        ++at_;
      } else if (!Block()) {
        switch (place_) {
          case TPlace::Selector:
            Selector();
            break;
          case TPlace::AtPrelude:
            Mark(IsNameByte(Peek(0)) ? NameEnd(at_) : at_ + 1, kCssValue);
            break;
          case TPlace::Property:
            Property();
            break;
          case TPlace::Value:
            Value();
            break;
        }
      }
    }
    return styles_;
  }

 private:
  enum class TBlock { Rules, Declarations };
  enum class TPlace { Selector, AtPrelude, Property, Value };

  // Gives '\0' past the end, which no caller tests for, so looking ahead needs no bounds check.
  char Peek(qsizetype offset) const {
    return at_ + offset < css_.size() ? css_[at_ + offset] : '\0';
  }
  qsizetype NameEnd(qsizetype from) const {
    while (from < css_.size() && IsNameByte(css_[from])) ++from;
    return from;
  }
  // Styles from the current place to `end` and goes on from there.
  void Mark(qsizetype end, TCssStyle style) {
    // `end` must not exceed css_.size(), since nothing here checks the write.
    for (; at_ < end; ++at_) styles_[at_] = style;
  }
  TPlace PlaceInBlock() const {
    return blocks_.isEmpty() || blocks_.last() == TBlock::Rules ? TPlace::Selector
                                                                : TPlace::Property;
  }

  void Comment() {
    const qsizetype close = css_.indexOf(QByteArrayView("*/"), at_ + 2);
    Mark(close < 0 ? css_.size() : close + 2, kCssComment);
  }

  // A string ends at its unescaped quote, or unclosed at the end of its line.
  void String() {
    const char quote = Peek(0);
    qsizetype end = at_ + 1;
    while (end < css_.size() && css_[end] != quote && css_[end] != '\n') {
      end += css_[end] == '\\' ? 2 : 1;
    }
    if (end < css_.size() && css_[end] == quote) ++end;
    Mark(std::min(end, css_.size()),
         quote == '"' ? kCssDoubleQuotedString : kCssSingleQuotedString);
  }

  // Braces, semicolons and at-rules, which move between places; false for anything else.
  bool Block() {
    switch (Peek(0)) {
      case '{':
        Mark(at_ + 1, kCssOperator);
        // atRule_ keeps its name after the prelude is over, so place_ must be tested as well. In
        // "@media print { a {" the first brace opens Rules and the second, met in a selector,
        // opens Declarations.
        blocks_.append(place_ == TPlace::AtPrelude && HoldsRules(atRule_) ? TBlock::Rules
                                                                          : TBlock::Declarations);
        place_ = PlaceInBlock();
        return true;
      case '}':
        Mark(at_ + 1, kCssOperator);
        // A closing brace with nothing open is only coloured, and the place stays at top level.
        if (!blocks_.isEmpty()) blocks_.removeLast();
        place_ = PlaceInBlock();
        return true;
      case ';':
        Mark(at_ + 1, kCssOperator);
        // Ends a declaration, or an at-rule without a block such as @import.
        place_ = PlaceInBlock();
        return true;
      case '@':
        if (place_ == TPlace::Value) return false;
        // Must be read before Mark moves at_. Lower case, since CSS ignores the case of these
        // names and HoldsRules compares exactly.
        atRule_ = css_.sliced(at_ + 1, NameEnd(at_ + 1) - at_ - 1).toByteArray().toLower();
        Mark(NameEnd(at_ + 1), kCssAtRule);
        place_ = TPlace::AtPrelude;
        return true;
      default:
        return false;
    }
  }

  void Selector() {
    const char c = Peek(0);
    if (c == '.' && IsNameByte(Peek(1))) {
      Mark(NameEnd(at_ + 1), kCssClassSelector);
    } else if (c == '#' && IsNameByte(Peek(1))) {
      // A '#' or '.' with no name behind it falls through to the operator style.
      Mark(NameEnd(at_ + 1), kCssIdSelector);
    } else if (c == ':' && Peek(1) == ':') {
      // The double colon has to be tested before the single one, which would match it as well.
      Mark(NameEnd(at_ + 2), kCssPseudoElement);
    } else if (c == ':') {
      Mark(NameEnd(at_ + 1), kCssPseudoClass);
    } else if (c == '[') {
      const qsizetype close = css_.indexOf(']', at_);
      Mark(close < 0 ? css_.size() : close + 1, kCssAttribute);
    } else if (IsNameByte(c)) {
      Mark(NameEnd(at_), kCssTagSelector);
    } else {
      Mark(at_ + 1, kCssOperator);
    }
  }

  void Property() {
    if (Peek(0) == ':') {
      Mark(at_ + 1, kCssOperator);
      // The place stays Value until Block meets a semicolon or a brace.
      place_ = TPlace::Value;
    } else if (IsNameByte(Peek(0))) {
      const bool custom = Peek(0) == '-' && Peek(1) == '-';
      Mark(NameEnd(at_), custom ? kCssVariable : kCssProperty);
    } else {
      Mark(at_ + 1, kCssOperator);
    }
  }

  void Value() {
    if (Peek(0) == '!' && IsNameByte(Peek(1))) {
      Mark(NameEnd(at_ + 1), kCssImportant);
    } else {
      Mark(IsNameByte(Peek(0)) ? NameEnd(at_) : at_ + 1, kCssValue);
    }
  }

  QByteArrayView css_;
  QByteArray styles_;
  qsizetype at_ = 0;
  TPlace place_ = TPlace::Selector;
  QList<TBlock> blocks_;
  QByteArray atRule_;
};

}  // namespace

QByteArray ScanCss(QByteArrayView css) { return TCssScanner(css).Run(); }
