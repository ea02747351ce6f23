#include "widgets/output_text.h"

#include <algorithm>

namespace {
// The characters a text document takes as the end of a line, besides LF and CR: Unicode's
// line and paragraph separators and the two frame markers.
bool IsOtherBreak(char16_t c) { return c == 0x2028 || c == 0x2029 || c == 0xfdd0 || c == 0xfdd1; }

// Whether `c` can end a line at all (c <= CR or c >= U+2028, in one comparison): almost every
// character fails this test.
bool MayBreak(char16_t c) { return char16_t(c - 0x0e) >= 0x2028 - 0x0e; }

// Characters are scanned this many at a time first.
constexpr qsizetype kBlock = 16;

// Whether a block holds a character that may end a line: a loop without an early exit, which
// the compiler turns into a few vector instructions.
bool BlockMayBreak(const char16_t* block) {
  unsigned found = 0;
  for (qsizetype i = 0; i < kBlock; ++i) found |= MayBreak(block[i]);
  return found != 0;
}
}  // namespace

void TOutputText::Append(QStringView text) {
  if (text.isEmpty()) return;
  if (afterCr_ && text.front() == u'\n') text = text.mid(1);  // the LF of a CR LF split
  afterCr_ = false;
  const qsizetype base = text_.size();
  text_.append(text);
  char16_t* const data = reinterpret_cast<char16_t*>(text_.data());
  const qsizetype end = text_.size();
  // Breaks are rewritten in place as '\n'; a CR LF shrinks to one character, so from the
  // first of those on the text moves down behind the scan (out < in).
  qsizetype out = base;
  qsizetype in = base;
  while (in < end) {
    const qsizetype blockEnd = std::min(end, in + kBlock);
    if (blockEnd - in == kBlock && !BlockMayBreak(data + in)) {
      if (out != in) std::copy(data + in, data + blockEnd, data + out);
      out += kBlock;
      in = blockEnd;
      continue;
    }
    for (; in < blockEnd; ++in, ++out) {
      char16_t c = data[in];
      if (MayBreak(c) && (c == u'\n' || c == u'\r' || IsOtherBreak(c))) {
        if (c == u'\r') {
          if (in + 1 < end && data[in + 1] == u'\n') {
            ++in;
          } else if (in + 1 == end) {
            afterCr_ = true;
          }
        }
        c = u'\n';
        NoteLength(out - starts_.back());
        starts_.push_back(out + 1);
      }
      data[out] = c;
    }
  }
  text_.truncate(out);
  NoteLength(out - starts_.back());
}

void TOutputText::NoteLength(qsizetype length) {
  if (length > longestLength_) {
    longestLength_ = length;
    longest_ = LineCount() - 1;
  }
}

void TOutputText::Clear() {
  text_.clear();
  starts_.assign(1, 0);
  longest_ = 0;
  longestLength_ = 0;
  afterCr_ = false;
}

qsizetype TOutputText::LineEnd(qsizetype line) const {
  return line + 1 < LineCount() ? starts_[size_t(line + 1)] - 1 : text_.size();
}

QStringView TOutputText::Line(qsizetype line) const {
  return QStringView(text_).mid(LineStart(line), LineEnd(line) - LineStart(line));
}

qsizetype TOutputText::LineOf(qsizetype position) const {
  return qsizetype(std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin()) -
         1;
}
