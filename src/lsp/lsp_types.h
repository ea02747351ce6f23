#pragma once

#include <QList>
#include <QString>
#include <optional>

// What a language server says, as plain values: the client turns the protocol's JSON into these
// and nothing above it sees JSON. Positions are the protocol's own: lines from 0 and characters
// counted in UTF-16 code units from the start of the line, which is what a QString index of the
// line's text is.

struct TLspPosition {
  int line = 0;
  int character = 0;
  friend bool operator==(const TLspPosition&, const TLspPosition&) = default;
};

struct TLspRange {
  TLspPosition start;
  TLspPosition end;
  friend bool operator==(const TLspRange&, const TLspRange&) = default;
};

// A place in a file, its URI already turned into a local path.
struct TLspLocation {
  QString path;
  TLspRange range;
};

struct TLspTextEdit {
  TLspRange range;
  QString newText;
};

// The protocol's CompletionItemKind numbers (1 Text … 25 TypeParameter).
enum class TLspCompletionKind {
  Text = 1,
  Method,
  Function,
  Constructor,
  Field,
  Variable,
  Class,
  Interface,
  Module,
  Property,
  Unit,
  Value,
  Enum,
  Keyword,
  Snippet,
  Color,
  File,
  Reference,
  Folder,
  EnumMember,
  Constant,
  Struct,
  Event,
  Operator,
  TypeParameter
};

struct TLspCompletionItem {
  QString label;
  TLspCompletionKind kind = TLspCompletionKind::Text;
  QString detail;      // e.g. the signature; may be empty
  QString filterText;  // what typed text is matched against; the label when empty
  QString sortText;    // the order the server wants; the label when empty
  // What to insert: textEdit when the server gave one (it replaces its range), else insertText,
  // else the label. Snippet syntax ($1, ${1:x}) is already reduced to plain text.
  std::optional<TLspTextEdit> textEdit;
  QString insertText;
};

struct TLspCompletionList {
  QList<TLspCompletionItem> items;
  bool incomplete = false;  // typing more should ask again rather than filter this list
};

struct TLspHover {
  QString text;  // plain text (markdown reduced to text), empty when the server knows nothing
  std::optional<TLspRange> range;
};

struct TLspSignature {
  QString label;
  QString documentation;
  // Each parameter as [start, end) offsets into `label`, in UTF-16 units.
  QList<std::pair<int, int>> parameters;
};

struct TLspSignatureHelp {
  QList<TLspSignature> signatures;  // empty: no call around the position
  int activeSignature = 0;
  int activeParameter = 0;
};

// The protocol's SymbolKind numbers (1 File … 26 TypeParameter).
enum class TLspSymbolKind {
  File = 1,
  Module,
  Namespace,
  Package,
  Class,
  Method,
  Property,
  Field,
  Constructor,
  Enum,
  Interface,
  Function,
  Variable,
  Constant,
  String,
  Number,
  Boolean,
  Array,
  Object,
  Key,
  Null,
  EnumMember,
  Struct,
  Event,
  Operator,
  TypeParameter
};

// A symbol of a document or of the workspace. Document symbols come as a flat list in document
// order, nesting told by `depth` (0 at the top).
struct TLspSymbol {
  QString name;
  TLspSymbolKind kind = TLspSymbolKind::Variable;
  QString container;  // the enclosing class or namespace, when the server says
  QString detail;
  TLspLocation location;
  int depth = 0;
};

enum class TLspSeverity { Error = 1, Warning = 2, Information = 3, Hint = 4 };

struct TLspDiagnostic {
  TLspRange range;
  TLspSeverity severity = TLspSeverity::Error;
  QString message;
  QString source;  // e.g. "intelephense"
  QString code;
};
