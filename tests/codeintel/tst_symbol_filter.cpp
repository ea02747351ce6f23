/*
 * Checks how symbols are matched and ranked against a typed query. SymbolMatchScore is asked
 * directly whether a single name matches; the ordering tests go through a helper that builds
 * symbols from plain names, calls RankSymbols and turns the indices it returns back into names. An
 * expected list thus fixes the order and also which names are left out. The tests share no state.
 */
#include <QtTest>

#include "codeintel/symbol_filter.h"

namespace {

QList<TLspSymbol> Symbols(const QStringList& names) {
  QList<TLspSymbol> symbols;
  // Only the name and kind carry a value, so the rankings here rest on the names and the order of
  // the list.
  for (const QString& name : names) symbols.append({name, TLspSymbolKind::Method, {}, {}, {}, 0});
  return symbols;
}

QStringList Ranked(const QStringList& names, const QString& query, bool keepUnmatched = false) {
  const QList<TLspSymbol> symbols = Symbols(names);
  QStringList ranked;
  // The result holds positions in `symbols`, not copies, so the list must stay as it was while
  // they are looked up.
  for (const int index : RankSymbols(symbols, query, keepUnmatched)) {
    ranked << symbols[index].name;
  }
  return ranked;
}

}  // namespace

class TestSymbolFilter : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs a slot ending in _data first, then the slot of the same name once for each row.
  void namesMatchAsSubsequencesIgnoringCase_data();
  void namesMatchAsSubsequencesIgnoringCase();
  void betterMatchesComeFirst_data();
  void betterMatchesComeFirst();
  void anEmptyQueryKeepsTheDocumentOrder();
  void unmatchedSymbolsOfTheServerComeLast();
};

void TestSymbolFilter::namesMatchAsSubsequencesIgnoringCase_data() {
  QTest::addColumn<QString>("query");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("matches");
  QTest::newRow("exact") << "total"
                         << "total" << true;
  QTest::newRow("other case") << "TOT"
                              << "total" << true;
  QTest::newRow("substring") << "tal"
                             << "total" << true;
  QTest::newRow("subsequence") << "gtl"
                               << "getTotal" << true;
  // The letters l, t and g all occur in "getTotal", but after its last l there is no t left to
  // find.
  QTest::newRow("order matters") << "ltg"
                                 << "getTotal" << false;
  QTest::newRow("missing letter") << "totalx"
                                  << "total" << false;
  QTest::newRow("non-ASCII") << "ÄB"
                             << "äbc" << true;
  QTest::newRow("variable") << "$co"
                            << "$count" << true;
}

void TestSymbolFilter::namesMatchAsSubsequencesIgnoringCase() {
  QFETCH(QString, query);
  QFETCH(QString, name);
  QFETCH(bool, matches);
  // No match is an empty optional rather than a low score; the score itself is not compared here.
  QCOMPARE(SymbolMatchScore(query, name).has_value(), matches);
}

void TestSymbolFilter::betterMatchesComeFirst_data() {
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QString>("query");
  QTest::addColumn<QStringList>("expected");
  // "other" is missing from the expected list because unmatched names are dropped by default.
  // "getTotal" and "subtotal" both hold the query at index 3 and are 8 long; they stay in input
  // order.
  QTest::newRow("exact, prefix, substring, subsequence")
      << QStringList{"getTotal", "subtotal", "totalize", "t_o_t_a_l", "total", "other"} << "total"
      << QStringList{"total", "totalize", "getTotal", "subtotal", "t_o_t_a_l"};
  QTest::newRow("shorter prefix first")
      << QStringList{"calculateAll", "calc", "calculate"} << "calc"
      << QStringList{"calc", "calculate", "calculateAll"};
  // The scattered name comes first in the input, so a ranking that left the order alone would
  // fail.
  QTest::newRow("word starts beat scattered letters")
      << QStringList{"fbxbxbxz", "fooBarBaz"} << "fbb" << QStringList{"fooBarBaz", "fbxbxbxz"};
  // "fromBuffer" has no m after its B and drops out; the prefix match beats the initials.
  QTest::newRow("camel case initials") << QStringList{"findBestMatch", "fromBuffer", "fbm_x"}
                                       << "fbm" << QStringList{"fbm_x", "findBestMatch"};
}

void TestSymbolFilter::betterMatchesComeFirst() {
  QFETCH(QStringList, names);
  QFETCH(QString, query);
  QFETCH(QStringList, expected);
  QCOMPARE(Ranked(names, query), expected);
}

void TestSymbolFilter::anEmptyQueryKeepsTheDocumentOrder() {
  const QStringList names{"Calc", "total", "$a", "twice"};
  QCOMPARE(Ranked(names, QString()), names);
}

void TestSymbolFilter::unmatchedSymbolsOfTheServerComeLast() {
  // "Helper" leads the input and matches nothing, yet with keepUnmatched it moves to the end
  // instead of disappearing.
  QCOMPARE(Ranked({"Helper", "Calc", "Calculator"}, "calc", true),
           (QStringList{"Calc", "Calculator", "Helper"}));
}

QTEST_GUILESS_MAIN(TestSymbolFilter)
#include "tst_symbol_filter.moc"
