/*
 * Reads the JSON a language server answers with into plain structs, and writes positions and
 * ranges back for requests. The code leans on how Qt reads JSON: a missing key or a value of the
 * wrong type gives an empty object, array or string or a stated default, so null and odd shapes
 * pass through the same lines as good ones. Small readers for positions, ranges, locations and
 * symbols are shared by the functions for whole answers. Completion texts go through the snippet
 * reader, and hover and signature texts through the markdown reducer, so callers get text without
 * that markup. Nothing is kept between calls except compiled regular expressions.
 */
#include "lsp/lsp_answers.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "base/path_helpers.h"

namespace {

// The insertTextFormat of a snippet; 1, the default used below, is plain text.
constexpr int kSnippetFormat = 2;

QString TextOf(const QJsonValue& value) {
  // Documentation and hover texts: a string or a MarkupContent / MarkedString object.
  if (value.isString()) return value.toString();
  const QJsonObject object = value.toObject();
  // A MarkedString object has a language and no kind, so its value is code and is returned
  // untouched.
  if (object.value(QLatin1String("kind")).toString() == QLatin1String("markdown"))
    return PlainMarkdown(object.value(QLatin1String("value")).toString());
  return object.value(QLatin1String("value")).toString();
}

TLspLocation LocationFromJson(const QJsonObject& object) {
  TLspLocation location;
  // Only a LocationLink has targetUri; a Location has uri and range.
  if (object.contains(QLatin1String("targetUri"))) {
    location.path = FileUriToPath(object.value(QLatin1String("targetUri")).toString());
    // The selection range covers the name itself, while targetRange spans the whole declaration
    // and serves only when the other is missing.
    const QJsonValue selection = object.value(QLatin1String("targetSelectionRange"));
    location.range = RangeFromJson(
        selection.isObject() ? selection : object.value(QLatin1String("targetRange")));
  } else {
    location.path = FileUriToPath(object.value(QLatin1String("uri")).toString());
    location.range = RangeFromJson(object.value(QLatin1String("range")));
  }
  return location;
}

TLspSymbol SymbolInformationFromJson(const QJsonObject& object) {
  TLspSymbol symbol;
  symbol.name = object.value(QLatin1String("name")).toString();
  // A missing kind becomes 13, the protocol's Variable.
  symbol.kind = static_cast<TLspSymbolKind>(object.value(QLatin1String("kind")).toInt(13));
  symbol.container = object.value(QLatin1String("containerName")).toString();
  symbol.detail = object.value(QLatin1String("detail")).toString();
  symbol.location = LocationFromJson(object.value(QLatin1String("location")).toObject());
  return symbol;
}

// A strict order, as std::stable_sort needs: of two equal positions neither comes before the
// other, so they keep the server's order.
bool Before(TLspPosition a, TLspPosition b) {
  return a.line < b.line || (a.line == b.line && a.character < b.character);
}

// Appends a symbol and then, by recursion, its children. A class with one method gives the class
// at `depth` and next the method at `depth` + 1 with the class's name as container.
void FlattenDocumentSymbols(const QJsonArray& symbols, const QString& path,
                            const QString& container, int depth, QList<TLspSymbol>& out) {
  QList<QJsonObject> ordered;
  for (const QJsonValue& value : symbols) ordered.append(value.toObject());
  // Siblings are ordered by the start of their full range, although the location stored below is
  // the selection range when there is one.
  std::stable_sort(ordered.begin(), ordered.end(), [](const QJsonObject& a, const QJsonObject& b) {
    return Before(RangeFromJson(a.value(QLatin1String("range"))).start,
                  RangeFromJson(b.value(QLatin1String("range"))).start);
  });
  for (const QJsonObject& object : ordered) {
    TLspSymbol symbol;
    symbol.name = object.value(QLatin1String("name")).toString();
    symbol.kind = static_cast<TLspSymbolKind>(object.value(QLatin1String("kind")).toInt(13));
    symbol.container = container;
    symbol.detail = object.value(QLatin1String("detail")).toString();
    symbol.location.path = path;
    const QJsonValue selection = object.value(QLatin1String("selectionRange"));
    symbol.location.range =
        RangeFromJson(selection.isObject() ? selection : object.value(QLatin1String("range")));
    symbol.depth = depth;
    out.append(symbol);
    FlattenDocumentSymbols(object.value(QLatin1String("children")).toArray(), path, symbol.name,
                           depth + 1, out);
  }
}

// Reads a snippet from `i` up to an unescaped `stop` character (or the end), appending the text
// it inserts to `out`; `i` ends on the stop character.
void ReadSnippet(const QString& s, qsizetype& i, QChar stop, QString& out) {
  while (i < s.size()) {
    const QChar c = s[i];
    // An escaped character is taken as text here, before the test for `stop`, so \} does not end a
    // placeholder. A backslash before any other character stays in the text.
    if (c == u'\\' && i + 1 < s.size() &&
        (s[i + 1] == u'$' || s[i + 1] == u'}' || s[i + 1] == u'\\' || s[i + 1] == u',' ||
         s[i + 1] == u'|')) {
      out += s[i + 1];
      i += 2;
      continue;
    }
    // A null `stop` means the top level: reading goes on to the end, and a bare } there is text.
    if (!stop.isNull() && c == stop) return;
    if (c != u'$' || i + 1 >= s.size()) {
      out += c;
      ++i;
      continue;
    }
    const QChar next = s[i + 1];
    if (next.isDigit()) {  // $1: a tab stop
      i += 2;
      while (i < s.size() && s[i].isDigit()) ++i;
      continue;
    }
    if (next.isLetter() || next == u'_') {  // $name: a variable, unknown here
      i += 2;
      while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'_')) ++i;
      continue;
    }
    // A $ that starts no snippet element, as in "$ 5", is kept.
    if (next != u'{') {
      out += c;
      ++i;
      continue;
    }
    i += 2;
    while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'_')) ++i;
    // Placeholders may nest, hence the recursion. In ${1:foo(${2:bar})} the outer call adds
    // "foo(", the inner one adds "bar" and stops on its own }, and the outer one adds ")" and
    // stops on the last }, which gives "foo(bar)".
    if (i < s.size() && s[i] == u':') {
      ++i;
      ReadSnippet(s, i, u'}', out);
    } else if (i < s.size() && s[i] == u'|') {
      ++i;
      QString choices;
      ReadSnippet(s, i, u'|', choices);
      // ${1|one,two|} reads "one,two" into `choices` and inserts "one". What follows up to the
      // closing brace is skipped.
      out += choices.section(u',', 0, 0);
      while (i < s.size() && s[i] != u'}') ++i;
    } else {
      while (i < s.size() && s[i] != u'}') ++i;
    }
    if (i < s.size()) ++i;  // the closing brace
  }
}

QString PlainMarkdownLine(QString line) {
  static const QRegularExpression heading(QStringLiteral("^\\s{0,3}#{1,6}\\s+"));
  // The leading ! is optional, so an image leaves its alternative text just as a link leaves its
  // label.
  static const QRegularExpression link(QStringLiteral("!?\\[([^\\]]*)\\]\\([^)]*\\)"));
  // Emphasis only in pairs, so a lone * or _ (a product, __construct) stays; an underscore
  // inside a word (add_numbers) never opens or closes one.
  static const QRegularExpression strong(
      QStringLiteral("(?<!\\\\)(\\*\\*|(?<![\\w\\\\])__)(?=\\S)(.+?)(?<=\\S)\\1"));
  static const QRegularExpression stars(
      QStringLiteral("(?<![\\\\*])\\*(?=[^\\s*])(.+?)(?<=\\S)\\*"));
  static const QRegularExpression underscores(
      QStringLiteral("(?<![\\w\\\\])_(?=[^\\s_])(.+?)(?<=\\S)_(?!\\w)"));
  // A backslash before ASCII punctuation; before a letter, as in a PHP namespace, it stays.
  static const QRegularExpression escape(QStringLiteral("\\\\([!-/:-@\\[-`{-~])"));
  line.remove(heading);
  // Inline code keeps its text exactly; only the text around it loses markup.
  QString result;
  // Splitting at backticks puts inline code at the odd indexes: "a `b*c*` d" gives "a ", "b*c*"
  // and " d", and the middle piece is copied unchanged.
  const QStringList pieces = line.split(u'`');
  for (qsizetype p = 0; p < pieces.size(); ++p) {
    QString piece = pieces[p];
    if (p % 2 == 0) {
      piece.replace(link, QStringLiteral("\\1"));
      // Strong runs before single stars: "***x***" first becomes "*x*" and then "x". Its text is
      // group 2, because group 1 holds the marker that has to repeat at the end.
      piece.replace(strong, QStringLiteral("\\2"));
      piece.replace(stars, QStringLiteral("\\1"));
      piece.replace(underscores, QStringLiteral("\\1"));
      // Backslashes go after emphasis. The patterns above skip an escaped marker, so \*x\* ends as
      // *x*; unescaping first would make it emphasis and lose the stars.
      piece.replace(escape, QStringLiteral("\\1"));
      piece.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
      piece.replace(QLatin1String("&lt;"), QLatin1String("<"));
      piece.replace(QLatin1String("&gt;"), QLatin1String(">"));
      piece.replace(QLatin1String("&quot;"), QLatin1String("\""));
      // &amp; is decoded last, so "&amp;lt;" becomes the text "&lt;" and is not decoded twice into
      // "<".
      piece.replace(QLatin1String("&amp;"), QLatin1String("&"));
    }
    result += piece;
  }
  return result;
}

}  // namespace

// Missing fields read as 0, so null gives the start of the document.
TLspPosition PositionFromJson(const QJsonValue& value) {
  const QJsonObject object = value.toObject();
  return {object.value(QLatin1String("line")).toInt(),
          object.value(QLatin1String("character")).toInt()};
}

TLspRange RangeFromJson(const QJsonValue& value) {
  const QJsonObject object = value.toObject();
  return {PositionFromJson(object.value(QLatin1String("start"))),
          PositionFromJson(object.value(QLatin1String("end")))};
}

QJsonObject PositionToJson(TLspPosition position) {
  return {{QStringLiteral("line"), position.line},
          {QStringLiteral("character"), position.character}};
}

QJsonObject RangeToJson(const TLspRange& range) {
  return {{QStringLiteral("start"), PositionToJson(range.start)},
          {QStringLiteral("end"), PositionToJson(range.end)}};
}

TLspCompletionList CompletionFromJson(const QJsonValue& result) {
  TLspCompletionList list;
  QJsonArray items;
  QJsonObject defaults;
  // Null takes the other branch, where its empty object leaves no items and `incomplete` false.
  if (result.isArray()) {
    items = result.toArray();
  } else {
    const QJsonObject object = result.toObject();
    items = object.value(QLatin1String("items")).toArray();
    list.incomplete = object.value(QLatin1String("isIncomplete")).toBool();
    defaults = object.value(QLatin1String("itemDefaults")).toObject();
  }
  for (const QJsonValue& value : items) {
    const QJsonObject object = value.toObject();
    TLspCompletionItem item;
    item.label = object.value(QLatin1String("label")).toString();
    // A missing kind counts as 1 (Text), and a number outside the protocol's 1 to 25 is moved to
    // the nearest end, so the cast stays within the known kinds.
    item.kind = static_cast<TLspCompletionKind>(
        std::clamp(object.value(QLatin1String("kind")).toInt(1), 1, 25));
    item.detail = object.value(QLatin1String("detail")).toString();
    item.filterText = object.value(QLatin1String("filterText")).toString();
    item.sortText = object.value(QLatin1String("sortText")).toString();
    // The item's own format wins, then the list's default, then plain text.
    const int format = object.value(QLatin1String("insertTextFormat"))
                           .toInt(defaults.value(QLatin1String("insertTextFormat")).toInt(1));
    const auto plain = [format](const QString& text) {
      return format == kSnippetFormat ? PlainSnippet(text) : text;
    };
    // Stays empty when the server sends no insertText; the label is not copied into it.
    item.insertText = plain(object.value(QLatin1String("insertText")).toString());
    const QJsonObject edit = object.value(QLatin1String("textEdit")).toObject();
    // An item's own edit comes before the list's default range.
    if (!edit.isEmpty()) {
      // A TextEdit, or an InsertReplaceEdit whose insert range is what inserting replaces.
      const QJsonValue range = edit.contains(QLatin1String("insert"))
                                   ? edit.value(QLatin1String("insert"))
                                   : edit.value(QLatin1String("range"));
      item.textEdit = TLspTextEdit{RangeFromJson(range),
                                   plain(edit.value(QLatin1String("newText")).toString())};
    } else if (defaults.contains(QLatin1String("editRange"))) {
      // The default is either one range or an insert/replace pair, of which the insert range is
      // used.
      QJsonValue range = defaults.value(QLatin1String("editRange"));
      if (range.toObject().contains(QLatin1String("insert")))
        range = range.toObject().value(QLatin1String("insert"));
      // With a default range the new text is textEditText, else insertText, else the label.
      QString text = object.value(QLatin1String("textEditText")).toString();
      if (text.isEmpty()) text = object.value(QLatin1String("insertText")).toString();
      if (text.isEmpty()) text = item.label;
      item.textEdit = TLspTextEdit{RangeFromJson(range), plain(text)};
    }
    list.items.append(item);
  }
  return list;
}

TLspHover HoverFromJson(const QJsonValue& result) {
  TLspHover hover;
  const QJsonObject object = result.toObject();
  const QJsonValue contents = object.value(QLatin1String("contents"));
  QStringList parts;
  const auto markedString = [](const QJsonValue& value) {
    // A MarkedString is markdown, or code in a language given as an object.
    if (value.isString()) return PlainMarkdown(value.toString());
    return TextOf(value);
  };
  if (contents.isArray()) {
    for (const QJsonValue& value : contents.toArray()) parts.append(markedString(value));
  } else if (!contents.isUndefined() && !contents.isNull()) {
    parts.append(markedString(contents));
  }
  // Empty parts would leave extra blank lines between the joined ones.
  parts.removeAll(QString());
  hover.text = parts.join(QLatin1String("\n\n")).trimmed();
  if (object.value(QLatin1String("range")).isObject())
    hover.range = RangeFromJson(object.value(QLatin1String("range")));
  return hover;
}

TLspSignatureHelp SignatureHelpFromJson(const QJsonValue& result) {
  TLspSignatureHelp help;
  const QJsonObject object = result.toObject();
  help.activeSignature = object.value(QLatin1String("activeSignature")).toInt();
  help.activeParameter = object.value(QLatin1String("activeParameter")).toInt();
  const QJsonArray signatures = object.value(QLatin1String("signatures")).toArray();
  for (qsizetype s = 0; s < signatures.size(); ++s) {
    const QJsonObject signatureObject = signatures[s].toObject();
    TLspSignature signature;
    signature.label = signatureObject.value(QLatin1String("label")).toString();
    signature.documentation = TextOf(signatureObject.value(QLatin1String("documentation")));
    // A string label is found after the previous parameter, so a repeated name finds its own.
    qsizetype searchFrom = std::max<qsizetype>(0, signature.label.indexOf(u'('));
    for (const QJsonValue& parameter :
         signatureObject.value(QLatin1String("parameters")).toArray()) {
      const QJsonValue label = parameter.toObject().value(QLatin1String("label"));
      if (label.isArray()) {
        const int start = label.toArray().at(0).toInt();
        const int end = label.toArray().at(1).toInt();
        signature.parameters.append({start, end});
        searchFrom = end;
        continue;
      }
      const QString text = label.toString();
      // For the label "f(int, int)" with two parameters "int" the search starts at the bracket,
      // index 1, and finds [2, 5). The next search starts at 5 and finds [7, 10).
      qsizetype start = text.isEmpty() ? -1 : signature.label.indexOf(text, searchFrom);
      // A server may list parameters out of label order, so a failed search is repeated from the
      // start.
      if (start < 0 && !text.isEmpty()) start = signature.label.indexOf(text);
      if (start < 0) {
        // An empty range keeps the place of a parameter that was not found, so activeParameter
        // still counts to the right entry.
        signature.parameters.append({0, 0});
        continue;
      }
      signature.parameters.append({int(start), int(start + text.size())});
      searchFrom = start + text.size();
    }
    // A signature's own activeParameter overrides the one given for the whole answer, but only for
    // the active signature.
    if (s == help.activeSignature && signatureObject.contains(QLatin1String("activeParameter")))
      help.activeParameter = signatureObject.value(QLatin1String("activeParameter")).toInt();
    help.signatures.append(signature);
  }
  // An empty list also ends with index 0, so callers must check that there are signatures before
  // they use it.
  if (help.activeSignature < 0 || help.activeSignature >= help.signatures.size())
    help.activeSignature = 0;
  return help;
}

QList<TLspLocation> LocationsFromJson(const QJsonValue& result) {
  QList<TLspLocation> locations;
  if (result.isObject()) {
    locations.append(LocationFromJson(result.toObject()));
  } else {
    for (const QJsonValue& value : result.toArray())
      locations.append(LocationFromJson(value.toObject()));
  }
  return locations;
}

QList<TLspSymbol> DocumentSymbolsFromJson(const QJsonValue& result, const QString& path) {
  QList<TLspSymbol> symbols;
  const QJsonArray array = result.toArray();
  if (array.isEmpty()) return symbols;
  // Only SymbolInformation has a location, and the first element decides for the whole array.
  if (!array.first().toObject().contains(QLatin1String("location"))) {
    FlattenDocumentSymbols(array, path, QString(), 0, symbols);
    return symbols;
  }
  for (const QJsonValue& value : array) symbols.append(SymbolInformationFromJson(value.toObject()));
  // The flat form promises no order, so it is sorted by position to match the tree form.
  std::stable_sort(symbols.begin(), symbols.end(), [](const TLspSymbol& a, const TLspSymbol& b) {
    return Before(a.location.range.start, b.location.range.start);
  });
  return symbols;
}

QList<TLspSymbol> WorkspaceSymbolsFromJson(const QJsonValue& result) {
  QList<TLspSymbol> symbols;
  for (const QJsonValue& value : result.toArray())
    symbols.append(SymbolInformationFromJson(value.toObject()));
  return symbols;
}

// The ranges refer to the text before any of the edits. They stay in the server's order, so
// whoever applies them must allow for the shifts.
QList<TLspTextEdit> TextEditsFromJson(const QJsonValue& result) {
  QList<TLspTextEdit> edits;
  for (const QJsonValue& value : result.toArray()) {
    const QJsonObject object = value.toObject();
    edits.append({RangeFromJson(object.value(QLatin1String("range"))),
                  object.value(QLatin1String("newText")).toString()});
  }
  return edits;
}

QList<TLspDiagnostic> DiagnosticsFromJson(const QJsonValue& diagnostics) {
  QList<TLspDiagnostic> list;
  for (const QJsonValue& value : diagnostics.toArray()) {
    const QJsonObject object = value.toObject();
    TLspDiagnostic diagnostic;
    diagnostic.range = RangeFromJson(object.value(QLatin1String("range")));
    // A missing severity counts as 1 (Error); others are kept within the protocol's 1 to 4.
    diagnostic.severity = static_cast<TLspSeverity>(
        std::clamp(object.value(QLatin1String("severity")).toInt(1), 1, 4));
    diagnostic.message = object.value(QLatin1String("message")).toString();
    diagnostic.source = object.value(QLatin1String("source")).toString();
    const QJsonValue code = object.value(QLatin1String("code"));
    // The protocol allows a number or a string as the code.
    diagnostic.code = code.isDouble() ? QString::number(code.toInteger()) : code.toString();
    list.append(diagnostic);
  }
  return list;
}

QString PlainSnippet(const QString& snippet) {
  QString out;
  qsizetype i = 0;
  ReadSnippet(snippet, i, QChar(), out);
  return out;
}

QString PlainMarkdown(const QString& markdown) {
  // Three or more of one marker, with or without blanks between them: "---" and "* * *" are rules,
  // "-*-" is not.
  static const QRegularExpression rule(QStringLiteral("^\\s{0,3}([-*_])(\\s*\\1){2,}\\s*$"));
  QStringList lines;
  bool inFence = false;
  QString fence;
  for (const QString& line : markdown.split(u'\n')) {
    QString text = line;
    if (text.endsWith(u'\r')) text.chop(1);
    const QString trimmed = text.trimmed();
    if (!inFence &&
        (trimmed.startsWith(QLatin1String("```")) || trimmed.startsWith(QLatin1String("~~~")))) {
      inFence = true;
      // Keeping three characters drops the language after the opening mark and makes a ``` block
      // end only at ```, not at ~~~. A fence that is never closed keeps the rest as code.
      fence = trimmed.left(3);
      continue;
    }
    if (inFence) {
      if (trimmed.startsWith(fence)) {
        inFence = false;
        continue;
      }
      lines.append(text);
      continue;
    }
    if (rule.match(text).hasMatch()) {
      // A blank line stands for the rule, so the texts around it stay apart.
      lines.append(QString());
      continue;
    }
    lines.append(PlainMarkdownLine(text));
  }
  // Runs of blank lines left by fences and rules become one.
  QStringList result;
  for (const QString& line : lines) {
    if (line.trimmed().isEmpty() && (result.isEmpty() || result.last().trimmed().isEmpty()))
      continue;
    result.append(line);
  }
  while (!result.isEmpty() && result.last().trimmed().isEmpty()) result.removeLast();
  return result.join(u'\n');
}
