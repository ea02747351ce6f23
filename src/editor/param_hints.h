#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <utility>

// A parameter hint to show: the function (lower case), its parameter text and the number of
// the argument the caret is in (0 for the first).
struct TParamHint {
  QString function;
  QString params;
  int argument = 0;
};

// Finds the call around the caret for the parameter hints of one editor. It remembers the
// last function it found, so returning into the same call asks the lookup nothing.
//
// Not thread-safe; each editor owns its own.
class TParamHinter {
 public:
  // Answers the parameter text of a lower-case function name; an empty text means unknown.
  // Must not be empty.
  using TLookup = std::function<QString(const QString& lowerName)>;

  explicit TParamHinter(TLookup lookup);

  // The innermost call that encloses the caret and whose function the lookup knows, looked
  // for leftwards from the character left of the caret. `line` is the caret line and
  // `caretColumn` the caret's 1-based column, counted in UTF-16 units of `line`; a column
  // past the line's end stands for its end. Balanced "(...)" groups left of the caret are
  // skipped, each "," passed counts one more argument, and a call whose function is unknown
  // is stepped over to the call around it (its commas stay counted). No hint when no call
  // is found.
  std::optional<TParamHint> Find(const QString& line, int caretColumn);

 private:
  // The parameter text from the memory of the last function or else from the lookup; a
  // known answer becomes the new memory, an unknown one leaves the memory alone.
  QString ParamsOf(const QString& lowerName);

  TLookup lookup_;
  QString lastFunction_;
  QString lastParams_;
};

// Where the parameter numbered `argument` (0 for the first) lies in a parameter text such as
// `string $a, array $b = [1, 2], string $c = ","`: its start and end (one past its last
// character) as UTF-16 indices, without the blanks around it. Commas inside (), [], {} and
// inside quoted texts (with backslash escapes) do not split parameters. An argument past a
// variadic last parameter ("...$values") is that parameter. {0, 0} when there is no such
// parameter or the text is "void".
std::pair<int, int> ParamHighlight(const QString& params, int argument);
