/*
 * Checks text search and replace on a real editor widget, together with the search history file,
 * the placement of the replace question and the state the search dialogs take and give back. Tests
 * state positions as character offsets. editorWith turns them into the byte positions Scintilla
 * works with, and selectionOf turns the result back, so the tables stay readable with non-ASCII
 * text. A search keeps its place in the editor's selection: FindNext starts from it and leaves the
 * match selected for the next call.
 */
#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QtTest>

#include "base/config_dir.h"
#include "editor/editor_window.h"
#include "search/search_dialogs.h"
#include "search/search_state.h"
#include "search/text_search.h"
#include "support/file_bytes.h"
#include "support/test_environment.h"

namespace {

// A selection in the document as the test states it: character offsets of anchor and caret.
struct TSelection {
  // The anchor may lie behind the caret: {7, 3} is a selection made from right to left, with the
  // caret at its start.
  int anchor;
  int caret;
};

}  // namespace

// Table cells travel through Qt's metatype system, so the types used as columns are declared to it
// here.
Q_DECLARE_METATYPE(TTextSearchOptions)
Q_DECLARE_METATYPE(TFindResult)

class TestTextSearch : public QObject {
  Q_OBJECT

 private slots:
  // Gives each test row an empty config folder, which historyFile needs for its first read to find
  // nothing.
  void init() { FreshConfigDir(); }

  void findNext_data();
  void findNext();
  void findWrapsAround_data();
  void findWrapsAround();
  void findAgainGoesOnFromTheMatch_data();
  void findAgainGoesOnFromTheMatch();
  void failedSearchCollapsesTheSelection_data();
  void failedSearchCollapsesTheSelection();
  void replaceAnswers_data();
  void replaceAnswers();
  void replaceIsOneUndoStep();
  void emptyRegexMatchesEndTheRun();
  void invalidRegexIsNamed();

  void historyFile_data();
  void historyFile();
  void historyKeepsOtherSections();

  void confirmPlacement_data();
  void confirmPlacement();
  void searchDialogHistoriesHoldTen();
  void replaceDialogMovesTextsToTheTop();

 private:
  // A standalone editor holding `text`, the selection set by character offsets.
  static std::unique_ptr<Tfeditor> editorWith(const QString& text, TSelection selection);
  // The selection as character offsets.
  static TSelection selectionOf(const Tfeditor& editor);
};

std::unique_ptr<Tfeditor> TestTextSearch::editorWith(const QString& text, TSelection selection) {
  auto editor = std::make_unique<Tfeditor>(nullptr);
  editor->SetText(text);
  // Scintilla counts UTF-8 bytes. In the findNext text, character 43 is byte 45, because the ü and
  // ß before it take two bytes each.
  const auto bytes = [&](int offset) { return long(text.left(offset).toUtf8().size()); };
  // The message takes the anchor first and the caret second, so the direction of the selection
  // survives.
  editor->SynEditor()->SendScintilla(QsciScintilla::SCI_SETSEL, bytes(selection.anchor),
                                     bytes(selection.caret));
  return editor;
}

// Undoes the conversion of editorWith: cuts the UTF-8 text at the byte position and counts the
// characters in front of it. This holds for positions on character boundaries, as a cut inside a
// character would not decode to the right count.
TSelection TestTextSearch::selectionOf(const Tfeditor& editor) {
  const QByteArray bytes = editor.Text().toUtf8();
  const auto chars = [&](long position) {
    return int(QString::fromUtf8(bytes.left(position)).size());
  };
  return {chars(editor.SynEditor()->SendScintilla(QsciScintilla::SCI_GETANCHOR)),
          chars(editor.SynEditor()->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS))};
}

void TestTextSearch::findNext_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<TSelection>("before");
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<TTextSearchOptions>("options");
  QTest::addColumn<int>("matchStart");  // -1: not found
  QTest::addColumn<int>("matchEnd");

  // "name" in any case starts at 1 ($Name), 14 ($name2), 23 and 43. The expected offsets below
  // come from this list.
  const QString code = QStringLiteral("$Name = 'x';\n$name2 = $name;\necho $Grüße, $name;\n");
  TTextSearchOptions entire;
  entire.entireScope = true;
  // With every option off the search runs forward from the caret and ignores case.
  TTextSearchOptions fromCaret;
  TTextSearchOptions matchCase = entire;
  matchCase.matchCase = true;
  TTextSearchOptions whole = entire;
  whole.wholeWord = true;
  TTextSearchOptions backwards = entire;
  backwards.backwards = true;
  TTextSearchOptions backFromCaret = fromCaret;
  backFromCaret.backwards = true;
  TTextSearchOptions regex = entire;
  regex.regularExpression = true;
  TTextSearchOptions wholeRegex = regex;
  wholeRegex.wholeWord = true;
  TTextSearchOptions inSelection = fromCaret;
  inSelection.selectedOnly = true;

  // The caret at 20 would lead to the match at 23. Searching the entire scope begins at the top
  // and finds the one at 1.
  QTest::newRow("entire scope ignores the caret")
      << code << TSelection{20, 20} << "name" << entire << 1 << 5;
  QTest::newRow("from the caret") << code << TSelection{20, 20} << "name" << fromCaret << 23 << 27;
  QTest::newRow("case") << code << TSelection{0, 0} << "Name" << matchCase << 1 << 5;
  QTest::newRow("case, second") << code << TSelection{0, 0} << "name2" << matchCase << 14 << 19;
  QTest::newRow("whole word skips name2")
      << code << TSelection{0, 0} << "name2" << whole << 14 << 19;
  // The caret at 5 is past $Name. The match at 14 is only the front of name2, so a whole-word
  // search goes on to 23.
  QTest::newRow("whole word") << code << TSelection{5, 5} << "name"
                              << TTextSearchOptions{false, false, true, false, false, false} << 23
                              << 27;
  // With the entire scope, a backward search starts at the end of the text, although the caret
  // stands at 0.
  QTest::newRow("backwards from the end")
      << code << TSelection{0, 0} << "name" << backwards << 43 << 47;
  QTest::newRow("backwards from the caret")
      << code << TSelection{20, 20} << "name" << backFromCaret << 14 << 18;
  // Ignoring case compares character by character: ß is not the same as SS.
  QTest::newRow("non-ASCII") << code << TSelection{0, 0} << "GRÜSSE" << entire << -1 << -1;
  QTest::newRow("non-ASCII, any case") << code << TSelection{0, 0} << "grüße" << entire << 35 << 40;
  // $Name has no digit behind its letters, so the first match is $name2, dollar sign and digit
  // included: 13 to 19.
  QTest::newRow("regex") << code << TSelection{0, 0} << "\\$[a-z]+\\d" << regex << 13 << 19;
  QTest::newRow("regex alternatives")
      << code << TSelection{0, 0} << "Grüße|xyz" << regex << 35 << 40;
  QTest::newRow("regex, whole word") << code << TSelection{0, 0} << "nam." << wholeRegex << 1 << 5;
  // The selection runs from 13 to 40, so the match at 1 lies outside and the one at 14 comes
  // first.
  QTest::newRow("in the selection only")
      << code << TSelection{13, 40} << "name" << inSelection << 14 << 18;
  QTest::newRow("not in the selection")
      << code << TSelection{13, 40} << "echo x" << inSelection << -1 << -1;
  QTest::newRow("not found") << code << TSelection{0, 0} << "nowhere" << entire << -1 << -1;
}

void TestTextSearch::findNext() {
  QFETCH(QString, text);
  QFETCH(TSelection, before);
  QFETCH(QString, pattern);
  QFETCH(TTextSearchOptions, options);
  QFETCH(int, matchStart);
  QFETCH(int, matchEnd);

  auto editor = editorWith(text, before);
  TTextSearch search(editor->SynEditor(), pattern, options);
  QCOMPARE(search.FindNext(), matchStart >= 0 ? TFindResult::Found : TFindResult::NotFound);
  // Rows without a match end here, as there are no match offsets to compare.
  if (matchStart < 0) return;
  const TSelection after = selectionOf(*editor);
  QCOMPARE(qMin(after.anchor, after.caret), matchStart);
  QCOMPARE(qMax(after.anchor, after.caret), matchEnd);
  // The caret stands where the next search in the same direction goes on.
  QCOMPARE(after.caret, options.backwards ? matchStart : matchEnd);
}

// Found means the match lay ahead in the search direction, Wrapped that the search had to start
// over from the other end. The offsets alone wouldn't tell the two apart.
void TestTextSearch::findWrapsAround_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<TSelection>("before");
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<bool>("backwards");
  QTest::addColumn<bool>("regex");
  QTest::addColumn<TFindResult>("result");
  QTest::addColumn<int>("matchStart");
  QTest::addColumn<int>("matchEnd");

  using R = TFindResult;
  // Matches lie at 0 to 3 and 8 to 11, and the text ends with the second one.
  const QString twice = QStringLiteral("foo bar foo");
  QTest::newRow("forward, a match ahead: no wrap")
      << twice << TSelection{1, 1} << "foo" << false << false << R::Found << 8 << 11;
  QTest::newRow("forward past the end: from the start")
      << twice << TSelection{11, 11} << "foo" << false << false << R::Wrapped << 0 << 3;
  // The last match is selected with the caret at its end, as a previous search leaves it. Nothing
  // follows, so the search starts over.
  QTest::newRow("forward from the last match: the first")
      << twice << TSelection{8, 11} << "foo" << false << false << R::Wrapped << 0 << 3;
  // The caret at 9 is inside the second match, which therefore doesn't lie wholly before it. The
  // backward search takes the first.
  QTest::newRow("backward, a match behind: no wrap")
      << twice << TSelection{9, 9} << "foo" << true << false << R::Found << 0 << 3;
  QTest::newRow("backward past the start: from the end")
      << twice << TSelection{0, 0} << "foo" << true << false << R::Wrapped << 8 << 11;
  QTest::newRow("match before the caret only") << QStringLiteral("foo bar baz") << TSelection{5, 5}
                                               << "foo" << false << false << R::Wrapped << 0 << 3;
  QTest::newRow("match after the caret only, backward")
      << QStringLiteral("foo bar baz") << TSelection{5, 5} << "baz" << true << false << R::Wrapped
      << 8 << 11;
  // The match begins before the caret and ends after it. The second pass can't stop at the caret,
  // or it would miss this one.
  QTest::newRow("the caret inside the only match")
      << QStringLiteral("foo bar") << TSelection{1, 1} << "foo" << false << false << R::Wrapped << 0
      << 3;
  // The only match is already selected. Wrapping comes back to the same place and still reports
  // Wrapped, not NotFound.
  QTest::newRow("single match at the caret") << QStringLiteral("a foo b") << TSelection{2, 5}
                                             << "foo" << false << false << R::Wrapped << 2 << 5;
  QTest::newRow("single match at the caret, backward")
      << QStringLiteral("a foo b") << TSelection{5, 2} << "foo" << true << false << R::Wrapped << 2
      << 5;
  QTest::newRow("no match") << twice << TSelection{4, 4} << "baz" << false << false << R::NotFound
                            << -1 << -1;
  QTest::newRow("no match, backward")
      << twice << TSelection{4, 4} << "baz" << true << false << R::NotFound << -1 << -1;
  QTest::newRow("regex") << QStringLiteral("x1 y x2") << TSelection{7, 7} << "x\\d" << false << true
                         << R::Wrapped << 0 << 2;
  QTest::newRow("regex, backward") << QStringLiteral("x1 y x2 z") << TSelection{0, 0} << "x\\d"
                                   << true << true << R::Wrapped << 5 << 7;
}

void TestTextSearch::findWrapsAround() {
  QFETCH(QString, text);
  QFETCH(TSelection, before);
  QFETCH(QString, pattern);
  QFETCH(bool, backwards);
  QFETCH(bool, regex);
  QFETCH(TFindResult, result);
  QFETCH(int, matchStart);
  QFETCH(int, matchEnd);

  auto editor = editorWith(text, before);
  TTextSearchOptions options;
  options.backwards = backwards;
  options.regularExpression = regex;
  options.wrapAround = true;
  TTextSearch search(editor->SynEditor(), pattern, options);
  QCOMPARE(search.FindNext(), result);
  const TSelection after = selectionOf(*editor);
  // A search that tried both passes in vain must leave the selection exactly as it was, anchor and
  // caret included.
  if (result == TFindResult::NotFound) {
    QCOMPARE(after.anchor, before.anchor);
    QCOMPARE(after.caret, before.caret);
    return;
  }
  QCOMPARE(qMin(after.anchor, after.caret), matchStart);
  QCOMPARE(qMax(after.anchor, after.caret), matchEnd);
  QCOMPARE(after.caret, backwards ? matchStart : matchEnd);
}

void TestTextSearch::findAgainGoesOnFromTheMatch_data() {
  QTest::addColumn<bool>("backwards");
  QTest::addColumn<QList<int>>("starts");
  QTest::newRow("forward") << false << QList<int>{0, 4, 8};
  QTest::newRow("backward") << true << QList<int>{8, 4, 0};
}

void TestTextSearch::findAgainGoesOnFromTheMatch() {
  QFETCH(bool, backwards);
  QFETCH(QList<int>, starts);
  // The text is 10 characters long, so the backward run starts at its very end and the forward run
  // at 0.
  auto editor = editorWith(QStringLiteral("ab; ab; ab"), {backwards ? 10 : 0, backwards ? 10 : 0});
  TTextSearchOptions options;
  options.backwards = backwards;
  for (const int start : starts) {
    // A new search object per round carries nothing over. Going on from the last match works only
    // because FindNext leaves the caret at its far end: after 0 to 2 a forward search starts at 2
    // and finds 4.
    TTextSearch search(editor->SynEditor(), QStringLiteral("ab"), options);
    QCOMPARE(search.FindNext(), TFindResult::Found);
    const TSelection found = selectionOf(*editor);
    QCOMPARE(qMin(found.anchor, found.caret), start);
  }
  // Without wrapAround the search ends after the last match instead of returning to the first.
  TTextSearch last(editor->SynEditor(), QStringLiteral("ab"), options);
  QCOMPARE(last.FindNext(), TFindResult::NotFound);
}

void TestTextSearch::failedSearchCollapsesTheSelection_data() {
  QTest::addColumn<bool>("backwards");
  QTest::addColumn<int>("caret");
  QTest::newRow("forward: to the end") << false << 7;
  QTest::newRow("backward: to the start") << true << 3;
}

// The selection is made from right to left, so the caret stands at 3 in both rows. The forward row
// expects 7, which shows that the search direction picks the end and not the caret.
void TestTextSearch::failedSearchCollapsesTheSelection() {
  QFETCH(bool, backwards);
  QFETCH(int, caret);
  auto editor = editorWith(QStringLiteral("abc defg hij"), {7, 3});
  TTextSearchOptions options;
  options.backwards = backwards;
  TTextSearch search(editor->SynEditor(), QStringLiteral("zzz"), options);
  QCOMPARE(search.FindNext(), TFindResult::NotFound);
  search.CollapseSelection();
  QCOMPARE(selectionOf(*editor).anchor, caret);
  QCOMPARE(selectionOf(*editor).caret, caret);
}

// "asked" counts the calls of the question callback, "visited" is what ReplaceAll returns. They
// differ after a yes to all, which visits the remaining matches without asking.
void TestTextSearch::replaceAnswers_data() {
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<QString>("replacement");
  QTest::addColumn<bool>("regex");
  QTest::addColumn<bool>("backwards");
  QTest::addColumn<QString>("answers");  // R replace, S skip, A all, C cancel
  QTest::addColumn<int>("asked");
  QTest::addColumn<int>("visited");
  QTest::addColumn<QString>("result");

  const QString text = QStringLiteral("a1 a2 a3 a4");
  QTest::newRow("yes to each") << "a"
                               << "A" << false << false << "RRRR" << 4 << 4 << "A1 A2 A3 A4";
  // A skipped match counts as visited: four questions, four visited, three replaced.
  QTest::newRow("skip the first") << "a"
                                  << "A" << false << false << "SRRR" << 4 << 4 << "a1 A2 A3 A4";
  // The first match is skipped and stays. The second answer covers itself and the two after it, so
  // two questions visit four matches.
  QTest::newRow("yes to all at the second")
      << "a"
      << "A" << false << false << "SA" << 2 << 4 << "a1 A2 A3 A4";
  // The match at which the user cancels is counted but not changed. Replacements made before it
  // stay in the text.
  QTest::newRow("cancel at the third") << "a"
                                       << "A" << false << false << "RRC" << 3 << 3 << "A1 A2 a3 a4";
  QTest::newRow("longer replacement")
      << "a"
      << "bcd" << false << false << "A" << 1 << 4 << "bcd1 bcd2 bcd3 bcd4";
  // Going backwards, the first two answers belong to a4 and a3.
  QTest::newRow("backwards") << "a"
                             << "A" << false << true << "RRSS" << 4 << 4 << "a1 a2 A3 A4";
  QTest::newRow("regex groups") << "a(\\d)"
                                << "<\\1>" << true << false << "A" << 1 << 4 << "<1> <2> <3> <4>";
  // \0 stands for the whole match. The replacement "[1]" contains a digit itself, so the run has
  // to go on behind the inserted text, or the second question would be about the same digit again.
  QTest::newRow("regex, whole match")
      << "\\d"
      << "[\\0]" << true << false << "RSSS" << 4 << 4 << "a[1] a2 a3 a4";
  // The match is empty, so the replacement is a pure insertion. The line start must be visited
  // once and not match again after the text put in there.
  QTest::newRow("regex, line start") << "^"
                                     << "// " << true << false << "A" << 1 << 1 << "// a1 a2 a3 a4";
}

// Plays a user who answers from a string, one letter per question. The string therefore needs at
// least as many letters as there are questions.
void TestTextSearch::replaceAnswers() {
  QFETCH(QString, pattern);
  QFETCH(QString, replacement);
  QFETCH(bool, regex);
  QFETCH(bool, backwards);
  QFETCH(QString, answers);
  QFETCH(int, asked);
  QFETCH(int, visited);
  QFETCH(QString, result);

  const QString text = QStringLiteral("a1 a2 a3 a4");
  auto editor = editorWith(text, {0, 0});
  TTextSearchOptions options;
  options.entireScope = true;
  options.regularExpression = regex;
  options.backwards = backwards;
  TTextSearch search(editor->SynEditor(), pattern, options);
  int questions = 0;
  const int count = search.ReplaceAll(replacement, [&] {
    const QChar answer = answers.at(questions++);
    // The match in question is selected, so the user sees what is asked about.
    if (!regex) {
      // QCOMPARE contains a plain return, which doesn't compile in a callback that returns an
      // answer. The inner lambda returns nothing and gives it a place. Regex rows are left out
      // because there the selected text differs from the pattern.
      [&] { QCOMPARE(editor->SelectedText(), pattern); }();
    }
    switch (answer.toLatin1()) {
      case 'R':
        return TReplaceAnswer::Replace;
      case 'S':
        return TReplaceAnswer::Skip;
      case 'A':
        return TReplaceAnswer::ReplaceAll;
      default:
        return TReplaceAnswer::Cancel;
    }
  });
  QCOMPARE(questions, asked);
  QCOMPARE(count, visited);
  QCOMPARE(editor->Text(), result);
}

// Three replacements in one run must be undone together, so a single Undo brings the first text
// back.
void TestTextSearch::replaceIsOneUndoStep() {
  auto editor = editorWith(QStringLiteral("x x x"), {0, 0});
  TTextSearchOptions options;
  options.entireScope = true;
  TTextSearch search(editor->SynEditor(), QStringLiteral("x"), options);
  QCOMPARE(search.ReplaceAll(QStringLiteral("yy"), [] { return TReplaceAnswer::ReplaceAll; }), 3);
  QCOMPARE(editor->Text(), QStringLiteral("yy yy yy"));
  editor->Undo();
  QCOMPARE(editor->Text(), QStringLiteral("x x x"));
}

// "x*" matches the empty string at each place in this text, as there is no x. A run that didn't
// step past an empty match would stay in one place for good.
void TestTextSearch::emptyRegexMatchesEndTheRun() {
  auto editor = editorWith(QStringLiteral("ab\n\ncd"), {0, 0});
  TTextSearchOptions options;
  options.entireScope = true;
  options.regularExpression = true;
  TTextSearch search(editor->SynEditor(), QStringLiteral("x*"), options);
  const int visited =
      search.ReplaceAll(QStringLiteral("-"), [] { return TReplaceAnswer::ReplaceAll; });
  QVERIFY(visited > 0);
  // Six characters have seven places before, between and after them, so a run that visits each at
  // most once stays within 7.
  QVERIFY(visited <= 7);
  // The first place, before the "a", has to be among those visited.
  QVERIFY(editor->Text().contains(QLatin1String("-a")));
}

void TestTextSearch::invalidRegexIsNamed() {
  TTextSearchOptions options;
  // Without the regex option a lone parenthesis is ordinary text. An empty optional means the
  // pattern can be used.
  QVERIFY(!SearchPatternError(QStringLiteral("(a"), options));
  options.regularExpression = true;
  const std::optional<QString> error = SearchPatternError(QStringLiteral("(a"), options);
  QVERIFY(error);
  QVERIFY2(error->startsWith(QLatin1String("Invalid regular expression \"(a\"")),
           qPrintable(*error));
  // The same parenthesis is fine once closed, and a back reference to its group is accepted too.
  QVERIFY(!SearchPatternError(QStringLiteral("(a)\\1"), options));
}

void TestTextSearch::historyFile_data() {
  QTest::addColumn<QStringList>("written");
  QTest::addColumn<QStringList>("read");
  QStringList many;
  for (int i = 0; i < 25; ++i) many << QStringLiteral("text%1").arg(i);
  // Written as 25 entries, read back as the first 21. The list is cut at its end, so the entries
  // in front survive.
  QTest::newRow("at most 21") << many << many.mid(0, 21);
  QTest::newRow("none") << QStringList{} << QStringList{};
  // Ini readers often strip a pair of quotes around a value. Here the quotes belong to the
  // searched text and have to come back unchanged.
  QTest::newRow("quoted names keep their quotes")
      << QStringList{"'id'", "\"key\"", "'a\"b'", "$x['y']"}
      << QStringList{"'id'", "\"key\"", "'a\"b'", "$x['y']"};
  // Only the first equals sign on a line separates key and value, and a value in square brackets
  // must not be read as the start of a section.
  QTest::newRow("non-ASCII and equals signs")
      << QStringList{"grüße", "a = b", "[x]"} << QStringList{"grüße", "a = b", "[x]"};
}

void TestTextSearch::historyFile() {
  QFETCH(QStringList, written);
  QFETCH(QStringList, read);
  // Nothing has been written yet in this test's config folder, so a missing history reads as an
  // empty list.
  QCOMPARE(ReadSearchHistory(), QStringList{});
  // Whatever stood in the file before is replaced, not merged.
  QVERIFY(WriteSearchHistory(QStringList{"old1", "old2", "old3", "old4", "old5"}));
  QVERIFY(WriteSearchHistory(written));
  QCOMPARE(ReadSearchHistory(), read);
}

// Starts from a file written by hand with a gap in the history and a foreign section, then checks
// reading and rewriting against exact bytes.
void TestTextSearch::historyKeepsOtherSections() {
  const QString path = GetConfigDir() + QStringLiteral("search.ini");
  QVERIFY(WriteBytes(path, "[SearchHistory]\r\n0=b\r\n1=\r\n2=c\r\n[Other]\r\nkey=1\r\n"));
  // An empty value is skipped, not an end.
  QCOMPARE(ReadSearchHistory(), (QStringList{"b", "c"}));
  QVERIFY(WriteSearchHistory({QStringLiteral("a")}));
  // The old history section is dropped as a whole, with keys 1 and 2, and a new one numbered from
  // 0 goes to the end. The other section keeps its content, and lines still end in CR LF.
  QCOMPARE(ReadBytes(path), QByteArray("[Other]\r\nkey=1\r\n[SearchHistory]\r\n0=a\r\n"));
}

// The matched line runs from y1 to y1 + 16, as the test passes it. The dialog goes 4 pixels below
// it, or 4 pixels above when the line ends in the lower third of the editor.
void TestTextSearch::confirmPlacement_data() {
  QTest::addColumn<QRect>("editor");
  QTest::addColumn<QSize>("dialog");
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y1");
  QTest::addColumn<QPoint>("placed");
  const QRect editor(100, 100, 600, 300);  // lower third begins below y = 300
  const QSize dialog(200, 80);
  // The line ends at 120 + 16 = 136, and the dialog starts 4 below at 140.
  QTest::newRow("upper part: below the match")
      << editor << dialog << 150 << 120 << QPoint(150, 140);
  // The line ends at 284 + 16 = 300, exactly on the limit, which still counts as the upper part.
  QTest::newRow("line ending at two thirds: below")
      << editor << dialog << 150 << 284 << QPoint(150, 304);
  // One pixel further the line ends at 301 and the dialog moves above it: 285 - 80 - 4 = 201.
  QTest::newRow("lower third: above the match")
      << editor << dialog << 150 << 285 << QPoint(150, 201);
  // At x = 650 a dialog 200 wide would reach 850, past the editor's edge at 700, so it moves left
  // to 700 - 200 = 500.
  QTest::newRow("near the right edge: moved left")
      << editor << dialog << 650 << 120 << QPoint(500, 140);
  // No position fits a dialog of 200 into a width of 150, so it sticks out equally on both sides:
  // 100 + (150 - 200) / 2 = 75.
  QTest::newRow("wider than the editor: centred")
      << QRect(100, 100, 150, 300) << dialog << 120 << 120 << QPoint(75, 140);
}

void TestTextSearch::confirmPlacement() {
  QFETCH(QRect, editor);
  QFETCH(QSize, dialog);
  QFETCH(int, x);
  QFETCH(int, y1);
  QFETCH(QPoint, placed);
  QCOMPARE(ConfirmReplacePosition(editor, dialog, x, y1, y1 + 16), placed);
}

// Hands 15 entries to the dialog and takes the state back without pressing OK. Each list is cut to
// its first ten, and the texts in the edit fields, "s" and "r", are not added to them.
void TestTextSearch::searchDialogHistoriesHoldTen() {
  TSearchState state;
  QStringList entries;
  for (int i = 0; i < 15; ++i) entries << QString::number(i);
  state.SearchTextHistory = JoinHistory(entries);
  state.ReplaceTextHistory = JoinHistory(entries);
  state.ReplaceText = QStringLiteral("r");
  TTextReplaceDialog dialog;
  dialog.TakeState(state, QStringLiteral("s"));
  QCOMPARE(dialog.cbSearchText->currentText(), QStringLiteral("s"));
  QCOMPARE(dialog.cbReplaceText->currentText(), QStringLiteral("r"));
  dialog.StoreState(state);
  QCOMPARE(SplitHistory(state.SearchTextHistory), entries.mid(0, 10));
  QCOMPARE(SplitHistory(state.ReplaceTextHistory), entries.mid(0, 10));
}

// Confirms the dialog with one text already in its history and one that is new. The known text "c"
// moves to the front without leaving a second copy, and the new text "z" is put in front of the
// others.
void TestTextSearch::replaceDialogMovesTextsToTheTop() {
  TSearchState state;
  state.SearchTextHistory = JoinHistory({"a", "b", "c"});
  state.ReplaceTextHistory = JoinHistory({"x", "y"});
  state.SearchCaseSensitive = true;
  state.SearchBackwards = true;
  TTextReplaceDialog dialog;
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Replace text"));
  dialog.TakeState(state, QStringLiteral("c"));
  dialog.cbReplaceText->setEditText(QStringLiteral("z"));
  // Shown with show and not exec, which would block here before the click on OK could be sent.
  dialog.show();
  QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // Stored into a new state object, so the values checked below must come from the dialog and
  // can't be left over from the state it was given.
  TSearchState stored;
  dialog.StoreState(stored);
  QCOMPARE(stored.SearchText, QStringLiteral("c"));
  QCOMPARE(SplitHistory(stored.SearchTextHistory), (QStringList{"c", "a", "b"}));
  QCOMPARE(stored.ReplaceText, QStringLiteral("z"));
  QCOMPARE(SplitHistory(stored.ReplaceTextHistory), (QStringList{"z", "x", "y"}));
  QVERIFY(stored.SearchCaseSensitive);
  QVERIFY(stored.SearchBackwards);
}

// The dialogs and editors are widgets, so main has to create a QApplication before the tests run.
QTEST_MAIN(TestTextSearch)
#include "tst_text_search.moc"
