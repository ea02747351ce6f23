#include "debugger/debug_marks.h"

#include <algorithm>

#include "debugger/ide_debugger.h"

namespace {

bool isExpressionChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
         u == '-' || u == '>';
}

}  // namespace

TGutterGlyph GutterGlyph(int lineFlags, bool serverRunning, bool selectedFrame) {
  const bool breakpoint = lineFlags & lfBreakpoint;
  if (lineFlags & lfCurrentLine) {
    return breakpoint ? TGutterGlyph::BreakpointUnderExecutionPoint : TGutterGlyph::ExecutionPoint;
  }
  if (selectedFrame) return breakpoint ? TGutterGlyph::BreakpointUnderFrame : TGutterGlyph::Frame;
  if (lineFlags & lfCodeLine) {
    if (breakpoint) return TGutterGlyph::Breakpoint;
    return serverRunning ? TGutterGlyph::CodeLine : TGutterGlyph::None;
  }
  return breakpoint ? TGutterGlyph::NonCodeBreakpoint : TGutterGlyph::None;
}

TLineHighlight LineHighlight(int lineFlags, bool selectedFrame) {
  if (lineFlags & lfCurrentLine) return TLineHighlight::ExecutionPoint;
  if (selectedFrame) return TLineHighlight::Frame;
  if (!(lineFlags & lfBreakpoint)) return TLineHighlight::None;
  return (lineFlags & lfCodeLine) ? TLineHighlight::Breakpoint : TLineHighlight::NonCodeBreakpoint;
}

TLineShift LineShiftOfEdit(int line, bool startsLine, int linesAdded) {
  Q_ASSERT(linesAdded != 0);
  // An edit after text on its line leaves that text, and the line's marks, where they are;
  // the lines it adds or removes come after it. An edit before the text takes the text along.
  const int firstAffected = startsLine ? line : line + 1;
  if (linesAdded > 0) return {firstAffected, linesAdded, true};
  const int count = -linesAdded;
  return {firstAffected + count, count, false};
}

QString VariableAtPosition(const QString& word, const QString& lineText, int position) {
  if (word.isEmpty() || position < 1) return {};
  const int length = int(lineText.size());
  // Positions past the end hold no "$"; starting at the end keeps the walk inside the text.
  int p = std::min(position - 1, length);
  while (p >= 1 && lineText[p - 1] != QLatin1Char('$')) --p;
  if (p < 1) p = 1;
  int q = p + 1;
  while (q <= length && isExpressionChar(lineText[q - 1])) ++q;
  if (p > length) return {};  // an empty line
  const QString candidate = lineText.mid(p - 1, q - p);
  return candidate.contains(word) ? candidate : QString();
}
