// The protocol's answers, in each shape a server may give them, turned into plain values. Each
// value is compared as a short text dump, so a row shows the JSON and what it must become.
#include <QJsonDocument>
#include <QtTest>

#include "lsp/lsp_answers.h"

namespace {

// Text that does not parse leaves an empty document, and at(0) of its empty array is an undefined
// value, so a typo in a row shows up as a wrong dump and not as a parse error. Text holding
// several values separated by commas would give only the first.
QJsonValue Json(const QByteArray& text) {
  // Wrapped so that a bare null or string parses too.
  return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

QString Dump(TLspPosition p) { return QStringLiteral("%1:%2").arg(p.line).arg(p.character); }
QString Dump(const TLspRange& r) { return Dump(r.start) + QLatin1Char('-') + Dump(r.end); }

// Optional fields are printed only when they are filled, so a dump without " f=" or " i=" also
// states that the field came out empty. The kind is printed as its number, and a row whose JSON
// names no kind expects k1.
QString Dump(const TLspCompletionList& list) {
  QStringList items;
  if (list.incomplete) items.append(QStringLiteral("(incomplete)"));
  for (const TLspCompletionItem& item : list.items) {
    QString text = item.label + QStringLiteral(" k%1").arg(int(item.kind));
    if (!item.detail.isEmpty()) text += QStringLiteral(" d=") + item.detail;
    if (!item.filterText.isEmpty()) text += QStringLiteral(" f=") + item.filterText;
    if (!item.sortText.isEmpty()) text += QStringLiteral(" s=") + item.sortText;
    if (!item.insertText.isEmpty()) text += QStringLiteral(" i=") + item.insertText;
    // Tested for presence and not for text, so an edit that inserts nothing would still show, as
    // "e=1:2-1:5>".
    if (item.textEdit)
      text += QStringLiteral(" e=%1>%2").arg(Dump(item.textEdit->range), item.textEdit->newText);
    items.append(text);
  }
  return items.join(QLatin1String("; "));
}

// Starts with the active signature and the active parameter, as "0/1 ", then gives each signature
// with its parameters in brackets. The parameters are cut out of the label by their stored
// offsets, so the dump shows what a client would highlight.
QString Dump(const TLspSignatureHelp& help) {
  QStringList signatures;
  for (const TLspSignature& signature : help.signatures) {
    QStringList parameters;
    // The pair is start and end, the end not included, counted in QString's UTF-16 units: 2 and 8
    // in "f(int $a, int $b)" cut out "int $a".
    for (const auto& [start, end] : signature.parameters)
      parameters.append(signature.label.mid(start, end - start));
    // The brackets are printed even when there are no parameters, so such a signature reads "g()
    // []".
    signatures.append(
        signature.label + QStringLiteral(" [") + parameters.join(u'|') + QStringLiteral("]") +
        (signature.documentation.isEmpty() ? QString()
                                           : QStringLiteral(" ") + signature.documentation));
  }
  return QStringLiteral("%1/%2 ").arg(help.activeSignature).arg(help.activeParameter) +
         signatures.join(QLatin1String("; "));
}

QString Dump(const QList<TLspLocation>& locations) {
  QStringList parts;
  for (const TLspLocation& location : locations)
    parts.append(location.path + QLatin1Char('@') + Dump(location.range));
  return parts.join(QLatin1String("; "));
}

// Depth becomes two spaces per level in front of the name, after the "; " that separates symbols.
// The list is flat, so this indent and the " in " part are all that show the nesting.
QString Dump(const QList<TLspSymbol>& symbols) {
  QStringList parts;
  for (const TLspSymbol& symbol : symbols)
    parts.append(
        QString(symbol.depth * 2, u' ') + symbol.name +
        QStringLiteral(" k%1").arg(int(symbol.kind)) +
        (symbol.container.isEmpty() ? QString() : QStringLiteral(" in ") + symbol.container) +
        (symbol.detail.isEmpty() ? QString() : QStringLiteral(" d=") + symbol.detail) +
        QStringLiteral(" ") + symbol.location.path + QLatin1Char('@') +
        Dump(symbol.location.range));
  return parts.join(QLatin1String("; "));
}

// Dumps as "1:2-1:5", the text that the expected values below are written with; changing a number
// here means changing them all.
const char kRange[] = R"j({"start":{"line":1,"character":2},"end":{"line":1,"character":5}})j";

// Replaces each RANGE in the pattern. The match is case-sensitive, so keys such as "editRange" and
// "targetRange" stay as they are, but a pattern cannot use the word in capitals for anything else.
QByteArray WithRange(const char* pattern) { return QByteArray(pattern).replace("RANGE", kRange); }

}  // namespace

// Qt Test runs a slot ending in _data first, then the slot of the same name once for each row it
// added. The last two slots have no table and check their values directly.
class TstLspAnswers : public QObject {
  Q_OBJECT

 private slots:
  void completion_data();
  void completion();
  void snippets_data();
  void snippets();
  void markdown_data();
  void markdown();
  void hover_data();
  void hover();
  void signatureHelp_data();
  void signatureHelp();
  void locations_data();
  void locations();
  void documentSymbols_data();
  void documentSymbols();
  void workspaceSymbolsAndEdits();
  void diagnostics();
};

void TstLspAnswers::completion_data() {
  QTest::addColumn<QByteArray>("json");
  QTest::addColumn<QString>("dump");
  QTest::newRow("null") << QByteArray("null") << "";
  // An array without the object around it counts as a complete list, so no "(incomplete)" is
  // expected.
  QTest::newRow("bare array") << QByteArray(
                                     R"j([{"label":"greet","kind":2,"detail":"greet(): string"}])j")
                              << "greet k2 d=greet(): string";
  QTest::newRow("list, incomplete")
      << QByteArray(
             R"j({"isIncomplete":true,"items":[{"label":"a","filterText":"fa","sortText":"0"}]})j")
      << "(incomplete); a k1 f=fa s=0";
  // No insertTextFormat means plain text. Read as a snippet, "$name" would be a variable without a
  // value and would vanish.
  QTest::newRow("insertText") << QByteArray(
                                     R"j([{"label":"$name","kind":6,"insertText":"$name"}])j")
                              << "$name k6 i=$name";
  QTest::newRow("textEdit") << WithRange(
                                   R"j([{"label":"x","textEdit":{"range":RANGE,"newText":"xy"}}])j")
                            << "x k1 e=1:2-1:5>xy";
  // The two ranges differ only in their end, 5 for insert and 9 for replace; the expected 1:5
  // shows that the insert range is the one taken.
  QTest::newRow("insert and replace edit")
      << WithRange(
             R"j([{"label":"x","textEdit":{"insert":RANGE,"replace":{"start":{"line":1,"character":2},"end":{"line":1,"character":9}},"newText":"x"}}])j")
      << "x k1 e=1:2-1:5>x";
  // JSON turns the doubled backslash into one, so the snippet holds an escaped dollar inside
  // placeholder 1. That gives "$name", while the stops $2 and $0 leave nothing: "greet($name, )".
  QTest::newRow("snippet insertText")
      << QByteArray(
             R"j([{"label":"greet","insertText":"greet(${1:\\$name}, $2)$0","insertTextFormat":2}])j")
      << "greet k1 i=greet($name, )";
  // The raw string needs its j delimiter because the JSON itself contains a parenthesis followed
  // by a quote, which would end a plain raw string. The line breaks fall between JSON tokens and
  // mean nothing.
  QTest::newRow("snippet textEdit")
      << WithRange(
             R"j([{"label":"f","insertTextFormat":2,"textEdit":{"range":RANGE,"newText":"f($1)"
}
}])j") << "f k1 e=1:2-1:5>f()";
  QTest::newRow("plain text keeps dollars")
      << QByteArray(R"j([{"label":"$1","insertText":"$1 ${x}","insertTextFormat":1}])j")
      << "$1 k1 i=$1 ${x}";
  // Both items take the range and the snippet format from itemDefaults. The first has its own
  // textEditText, "a($1)", which becomes "a()"; the second has none and falls back to its label.
  QTest::newRow("default edit range")
      << WithRange(
             R"j({"itemDefaults":{"editRange":RANGE,"insertTextFormat":2},"items":[{"label":"a","textEditText":"a($1)"
  },{"label":"b"}]
  })j")
      << "a k1 e=1:2-1:5>a(); b k1 e=1:2-1:5>b";
  // 25 is the highest kind the protocol defines, and 99 comes out as that and the item is kept.
  QTest::newRow("kind out of range") << QByteArray(R"j([{"label":"odd","kind":99}])j") << "odd k25";
}  // namespace

void TstLspAnswers::completion() {
  QFETCH(QByteArray, json);
  QFETCH(QString, dump);
  QCOMPARE(Dump(CompletionFromJson(Json(json))), dump);
}

// The expected text is what is left when a snippet is inserted without tab stops to jump through:
// placeholders keep their default text, bare stops leave nothing.
void TstLspAnswers::snippets_data() {
  QTest::addColumn<QString>("snippet");
  QTest::addColumn<QString>("plain");
  QTest::newRow("tab stops") << "a$1b$0"
                             << "ab";
  QTest::newRow("braced tab stop") << "a${1}b"
                                   << "ab";
  QTest::newRow("placeholder") << "f(${1:name})"
                               << "f(name)";
  // The content of a placeholder is itself a snippet: the inner one gives "inner", so the outer
  // one gives "outer inner", and the "!" after both closing braces stays.
  QTest::newRow("nested placeholders") << "${1:outer ${2:inner}}!"
                                       << "outer inner!";
  // A choice gives its first option, without the bars.
  QTest::newRow("choice") << "${1|one,two|}"
                          << "one";
  // A variable without a default leaves nothing. The bar cannot be part of a name, so it marks
  // where the variable ends and must survive.
  QTest::newRow("variable") << "$TM_FILENAME|"
                            << "|";
  QTest::newRow("variable with default") << "${TM_FILENAME:file}"
                                         << "file";
  QTest::newRow("escapes") << "\\$a \\} \\\\"
                           << "$a } \\";
  // The escaped brace must not close the placeholder; if it did, the result would be cut after "a"
  // and a stray "b}" would follow.
  QTest::newRow("escape in placeholder") << "${1:a\\}b}"
                                         << "a}b";
  // Nothing follows the dollar, so it starts no stop or variable and is kept as text.
  QTest::newRow("lone dollar") << "cost 5$"
                               << "cost 5$";
  QTest::newRow("dollar and space") << "$ x"
                                    << "$ x";
  QTest::newRow("non-ASCII kept") << "é${1:😀}€"
                                  << "é😀€";
}

void TstLspAnswers::snippets() {
  QFETCH(QString, snippet);
  QFETCH(QString, plain);
  QCOMPARE(PlainSnippet(snippet), plain);
}

void TstLspAnswers::markdown_data() {
  QTest::addColumn<QString>("markdown");
  QTest::addColumn<QString>("plain");
  // The fence lines go together with the language name, and the code joins the following text with
  // a single line break.
  QTest::newRow("code fence dropped, code kept")
      << "```php\n<?php\nfunction add_numbers(int $a) {}\n```\nAdds."
      << "<?php\nfunction add_numbers(int $a) {}\nAdds.";
  QTest::newRow("code keeps its stars and underscores") << "```\n/** _x_ **y** */\n```"
                                                        << "/** _x_ **y** */";
  QTest::newRow("inline code") << "Returns `int $x` or **nothing**."
                               << "Returns int $x or nothing.";
  QTest::newRow("emphasis") << "_@param_ *one* __two__"
                            << "@param one two";
  // Underscores inside a word, or in front of one without a closing pair, are part of the name.
  // PHP identifiers depend on this.
  QTest::newRow("words with underscores") << "add_numbers and __construct"
                                          << "add_numbers and __construct";
  QTest::newRow("a lone star") << "a * b"
                               << "a * b";
  QTest::newRow("heading") << "### Greeter::greet"
                           << "Greeter::greet";
  QTest::newRow("link") << "See [the manual](https://example.org/x)."
                        << "See the manual.";
  QTest::newRow("escapes") << "\\_\\_construct \\*"
                           << "__construct *";
  // The decoded angle brackets must stay as text and not be taken for an HTML tag.
  QTest::newRow("entities") << "a&nbsp;&lt;b&gt; &amp;"
                            << "a <b> &";
  // Dropping the rule alone would leave three blank lines between the parts; one is expected.
  QTest::newRow("rule between parts") << "one\n\n---\n\ntwo"
                                      << "one\n\ntwo";
  // Fences must be recognised with a CR at the end of the line, and the result has plain LF.
  QTest::newRow("CR LF") << "```php\r\n$a\r\n```\r\ntext"
                         << "$a\ntext";
  QTest::newRow("tilde fence") << "~~~\ncode\n~~~"
                               << "code";
}

void TstLspAnswers::markdown() {
  QFETCH(QString, markdown);
  QFETCH(QString, plain);
  QCOMPARE(PlainMarkdown(markdown), plain);
}

void TstLspAnswers::hover_data() {
  QTest::addColumn<QByteArray>("json");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("hasRange");
  QTest::newRow("null") << QByteArray("null") << "" << false;
  QTest::newRow("markup, markdown")
      << QByteArray(
             R"j({"contents":{"kind":"markdown","value":"```php\n<?php\nfunction f() {}\n```\n_@return_ `int`"}})j")
      << "<?php\nfunction f() {}\n@return int" << false;
  // The kind decides: the same marks would be removed from a value of kind "markdown".
  QTest::newRow("markup, plain text keeps marks")
      << QByteArray(R"j({"contents":{"kind":"plaintext","value":"a *b* `c`"}})j") << "a *b* `c`"
      << false;
  QTest::newRow("marked string is markdown")
      << QByteArray(R"j({"contents":"**bold**"})j") << "bold" << false;
  // The value is code, so its underscore and star do not go through the Markdown step.
  QTest::newRow("language and value is code")
      << QByteArray(R"j({"contents":{"language":"php","value":"$a_b * 2"}})j") << "$a_b * 2"
      << false;
  // Parts are joined by a blank line, and the empty third part adds none; otherwise the text would
  // end in two line breaks. Only the string part is read as Markdown.
  QTest::newRow("array of them, with a range")
      << WithRange(R"j({"contents":[{"language":"php","value":"f()"
  },"Does *f*.",""],"range":RANGE
  })j")
      << "f()\n\nDoes f." << true;
}

void TstLspAnswers::hover() {
  QFETCH(QByteArray, json);
  QFETCH(QString, text);
  QFETCH(bool, hasRange);
  const TLspHover hover = HoverFromJson(Json(json));
  QCOMPARE(hover.text, text);
  QCOMPARE(hover.range.has_value(), hasRange);
  // A failed comparison above leaves the function, so the range is known to be present when it is
  // read here.
  if (hasRange) QCOMPARE(Dump(*hover.range), QStringLiteral("1:2-1:5"));
}

void TstLspAnswers::signatureHelp_data() {
  QTest::addColumn<QByteArray>("json");
  QTest::addColumn<QString>("dump");
  // No signatures at all: both numbers are 0, and the space that follows them is part of the dump.
  QTest::newRow("null") << QByteArray("null") << "0/0 ";
  QTest::newRow("offsets")
      << QByteArray(
             R"j({"signatures":[{"label":"f(int $a, int $b)","parameters":[{"label":[2,8]},{"label":[10,16]}]
  }],"activeSignature":0,"activeParameter":1
  })j")
      << "0/1 f(int $a, int $b) [int $a|int $b]";
  // Parameters given as strings have to be located in the label to become offsets. With no
  // activeSignature the first one is active.
  QTest::newRow("strings found in the label")
      << QByteArray(
             R"j({"signatures":[{"label":"f($a, $b)","parameters":[{"label":"$a"},{"label":"$b"}]
  }],"activeParameter":0
  })j")
      << "0/0 f($a, $b) [$a|$b]";
  QTest::newRow("a name that also is the function's")
      << QByteArray(R"j({"signatures":[{"label":"a(a, a)","parameters":[{"label":"a"},{"label":"a"}]
  }]
  })j")
      << "0/0 a(a, a) [a|a]";
  // The emoji takes units 0 and 1 and the parenthesis unit 2, so "$x" is 3 to 5. Counting whole
  // characters would cut one unit too late.
  QTest::newRow("label past an emoji, in UTF-16 units")
      << QByteArray(R"j({"signatures":[{"label":"😀($x)","parameters":[{"label":[3,5]}]
  }]
  })j")
      << "0/0 😀($x) [$x]";
  QTest::newRow("documentation, markdown")
      << QByteArray(R"j({"signatures":[{"label":"g()","documentation":{
  "kind" : "markdown", "value" : "**Go**"}
  }]
  })j")
      << "0/0 g() [] Go";
  // The active signature's own activeParameter, 1, wins over the 0 given for the whole answer.
  QTest::newRow("per-signature active parameter, second signature active")
      << QByteArray(R"j({"signatures":[{"label":"h()"
  },{"label":"h($a, $b)","parameters":[{"label":"$a"},{"label":"$b"}],"activeParameter":1}],"activeSignature":1,"activeParameter":0
  })j")
      << "1/1 h() []; h($a, $b) [$a|$b]";
  // Index 4 with a single signature falls back to 0, so a caller can use the index on a list that
  // is not empty.
  QTest::newRow("active signature out of range") << QByteArray(R"j({"signatures":[{"label":"k()"
  }],"activeSignature":4
  })j") << "0/0 k() []";
}

void TstLspAnswers::signatureHelp() {
  QFETCH(QByteArray, json);
  QFETCH(QString, dump);
  QCOMPARE(Dump(SignatureHelpFromJson(Json(json))), dump);
}

void TstLspAnswers::locations_data() {
  QTest::addColumn<QByteArray>("json");
  QTest::addColumn<QString>("dump");
  QTest::newRow("null") << QByteArray("null") << "";
  // A single object is accepted in place of an array, and the URI becomes a local path with %20
  // decoded to a space.
  QTest::newRow("one location") << WithRange(R"j({"uri":"file:///srv/a%20b.php","range":RANGE})j")
                                << "/srv/a b.php@1:2-1:5";
  QTest::newRow("locations")
      << WithRange(
             R"j([{"uri":"file:///a.php","range":RANGE},{"uri":"file:///b.php","range":RANGE}])j")
      << "/a.php@1:2-1:5; /b.php@1:2-1:5";
  // A link has two ranges; the selection range, the name itself, is taken and not the whole 0:0 to
  // 9:0 around it.
  QTest::newRow("links give the selection range")
      << WithRange(
             R"j([{"targetUri":"file:///c.php","targetRange":{"start":{"line":0,"character":0},"end":{"line":9,"character":0}},"targetSelectionRange":RANGE}])j")
      << "/c.php@1:2-1:5";
}

void TstLspAnswers::locations() {
  QFETCH(QByteArray, json);
  QFETCH(QString, dump);
  QCOMPARE(Dump(LocationsFromJson(Json(json))), dump);
}

void TstLspAnswers::documentSymbols_data() {
  QTest::addColumn<QByteArray>("json");
  QTest::addColumn<QString>("dump");
  QTest::newRow("null") << QByteArray("null") << "";
  // The tree, its children given out of order: flattened in document order.
  QTest::newRow("tree") << QByteArray(R"j([
      {"name":"Greeter","kind":5,"range":{"start":{"line":1,"character":0},"end":{"line":9,"character":1}},
       "selectionRange":{"start":{"line":1,"character":6},"end":{"line":1,"character":13}},
       "children":[
         {"name":"farewell","kind":6,"detail":"(): string","range":{"start":{"line":6,"character":4},"end":{"line":8,"character":5}},
          "selectionRange":{"start":{"line":6,"character":20},"end":{"line":6,"character":28}}},
         {"name":"greet","kind":6,"range":{"start":{"line":2,"character":4},"end":{"line":4,"character":5}},
          "selectionRange":{"start":{"line":2,"character":20},"end":{"line":2,"character":25}},
          "children":[{"name":"$x","kind":13,"range":{"start":{"line":3,"character":8},"end":{"line":3,"character":10}}}]}]},
      {"name":"helper","kind":12,"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":9}},
       "selectionRange":{"start":{"line":0,"character":0},"end":{"line":0,"character":6}}}])j")
                        << "helper k12 /p.php@0:0-0:6; "
                           "Greeter k5 /p.php@1:6-1:13; "
                           "  greet k6 in Greeter /p.php@2:20-2:25; "
                           "    $x k13 in greet /p.php@3:8-3:10; "
                           "  farewell k6 in Greeter d=(): string /p.php@6:20-6:28";
  // The flat form carries its own URI, so /q.php is expected and not the path handed to the
  // parser. The order is by position here too, and the container comes from containerName.
  QTest::newRow("symbol information, sorted") << QByteArray(R"j([
      {"name":"b","kind":12,"location":{"uri":"file:///q.php","range":{"start":{"line":5,"character":0},"end":{"line":5,"character":1}}}},
      {"name":"a","kind":6,"containerName":"K","location":{"uri":"file:///q.php","range":{"start":{"line":2,"character":0},"end":{"line":2,"character":1}}}}])j")
                                              << "a k6 in K /q.php@2:0-2:1; b k12 /q.php@5:0-5:1";
}

void TstLspAnswers::documentSymbols() {
  QFETCH(QByteArray, json);
  QFETCH(QString, dump);
  // Tree symbols name no file, so the caller has to pass the path of the document it asked about.
  QCOMPARE(Dump(DocumentSymbolsFromJson(Json(json), QStringLiteral("/p.php"))), dump);
}

// Workspace symbols keep the server's order, Z before A, unlike the symbols of one document. A
// location without a range becomes 0:0-0:0, the start of the file.
void TstLspAnswers::workspaceSymbolsAndEdits() {
  QCOMPARE(
      Dump(WorkspaceSymbolsFromJson(Json(WithRange(
          R"j([{"name":"Z","kind":5,"containerName":"App","location":{"uri":"file:///z.php","range":RANGE}},
                   {"name":"A","kind":12,"location":{"uri":"file:///a.php"}}])j")))),
      QStringLiteral("Z k5 in App /z.php@1:2-1:5; A k12 /a.php@0:0-0:0"));
  QCOMPARE(Dump(WorkspaceSymbolsFromJson(Json("null"))), QString());

  // The second edit has an empty newText, which is a deletion, and must be kept as an edit of its
  // own.
  const QList<TLspTextEdit> edits = TextEditsFromJson(
      Json(WithRange(R"j([{"range":RANGE,"newText":"    "},{"range":RANGE,"newText":""}])j")));
  QCOMPARE(edits.size(), 2);
  QCOMPARE(Dump(edits[0].range), QStringLiteral("1:2-1:5"));
  QCOMPARE(edits[0].newText, QStringLiteral("    "));
  QVERIFY(TextEditsFromJson(Json("null")).isEmpty());
}

// The protocol allows a code to be a string or a number; both end up as text, so 1010 is compared
// as "1010". The second entry also lacks a severity and a source.
void TstLspAnswers::diagnostics() {
  const QList<TLspDiagnostic> list = DiagnosticsFromJson(Json(WithRange(R"j([
      {"range":RANGE,"severity":2,"message":"Unused","source":"intelephense","code":"P1003"},
      {"range":RANGE,"message":"No severity","code":1010}])j")));
  // Ends the test when an entry is missing, before the lines below index into the list.
  QCOMPARE(list.size(), 2);
  QCOMPARE(Dump(list[0].range), QStringLiteral("1:2-1:5"));
  QCOMPARE(list[0].severity, TLspSeverity::Warning);
  QCOMPARE(list[0].message, QStringLiteral("Unused"));
  QCOMPARE(list[0].source, QStringLiteral("intelephense"));
  QCOMPARE(list[0].code, QStringLiteral("P1003"));
  QCOMPARE(list[1].severity, TLspSeverity::Error);  // what a client assumes without one
  QCOMPARE(list[1].code, QStringLiteral("1010"));
}

// Supplies a main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TstLspAnswers)
#include "tst_lsp_answers.moc"
