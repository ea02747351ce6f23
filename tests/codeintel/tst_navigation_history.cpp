/*
 * Drives a history of caret places through jumps, steps back and forward, and edits to the files.
 * Record takes the place a jump left and the place it reached; Back and Forward take the caret's
 * present place and a test of whether a path can still be opened, and return a step holding an
 * optional place and the paths skipped. The current index and the stored places carry over from
 * call to call, so the order of calls within a test matters. Places are plain values, which lets
 * the tests use short made-up paths and no editor.
 */
#include <QtTest>

#include "codeintel/navigation_history.h"

namespace {

TNavigationPlace At(const char* path, int line, int column = 1) {
  return {QString::fromLatin1(path), line, column};
}

// The reachability test for cases where no file has gone away.
bool Anywhere(const QString&) { return true; }

}  // namespace

class TestNavigationHistory : public QObject {
  Q_OBJECT

 private slots:
  void backAndForwardRetraceTheJumps();
  void forwardReturnsWhereTheCaretWasLeft();
  void aJumpAfterGoingBackDropsWhatWasAhead();
  void theOldestPlacesGoPastTheCapacity();
  void placesInFilesThatAreGoneAreSkipped();
  void placesFollowAddedAndRemovedLines_data();
  void placesFollowAddedAndRemovedLines();
  void aRenamedFileKeepsItsPlaces();
};

void TestNavigationHistory::backAndForwardRetraceTheJumps() {
  TNavigationHistory history;
  QVERIFY(!history.CanGoBack());
  // With nothing behind, the step comes back without a place.
  QVERIFY(!history.Back(At("a", 1), Anywhere).place);
  history.Record(At("a", 4, 10), At("b", 5, 5));
  history.Record(At("b", 5, 5), At("c", 1));
  QCOMPARE(history.Places().size(), 3);  // the second jump started where the first arrived
  QVERIFY(history.CanGoBack());
  QVERIFY(!history.CanGoForward());

  // Each call passes the place the previous one returned, as if the caret had not moved in
  // between, so the stored places stay as recorded.
  QCOMPARE(history.Back(At("c", 1), Anywhere).place, At("b", 5, 5));
  QCOMPARE(history.Back(At("b", 5, 5), Anywhere).place, At("a", 4, 10));
  QVERIFY(!history.CanGoBack());
  QVERIFY(!history.Back(At("a", 4, 10), Anywhere).place);
  QCOMPARE(history.Forward(At("a", 4, 10), Anywhere).place, At("b", 5, 5));
  QCOMPARE(history.Forward(At("b", 5, 5), Anywhere).place, At("c", 1));
  QVERIFY(!history.CanGoForward());
  QVERIFY(!history.Forward(At("c", 1), Anywhere).place);
}

void TestNavigationHistory::forwardReturnsWhereTheCaretWasLeft() {
  TNavigationHistory history;
  history.Record(At("a", 4, 10), At("b", 5, 5));
  // The method was read a little further down before going back.
  QCOMPARE(history.Back(At("b", 9, 3), Anywhere).place, At("a", 4, 10));
  // Going back stored the caret's place over the arrival point, so b is now 9:3 and no longer 5:5.
  QCOMPARE(history.Forward(At("a", 4, 10), Anywhere).place, At("b", 9, 3));
}

void TestNavigationHistory::aJumpAfterGoingBackDropsWhatWasAhead() {
  TNavigationHistory history;
  history.Record(At("a", 1), At("b", 1));
  history.Record(At("b", 1), At("c", 1));
  history.Back(At("c", 1), Anywhere);
  history.Back(At("b", 1), Anywhere);
  // Two steps back made a:1 current. This jump leaves from a:2, which takes the place of a:1; b
  // and c ahead are dropped and d:7 is added, leaving two places.
  history.Record(At("a", 2), At("d", 7));
  QVERIFY(!history.CanGoForward());
  QCOMPARE(history.Places(), (QList<TNavigationPlace>{At("a", 2), At("d", 7)}));
  QCOMPARE(history.Back(At("d", 7), Anywhere).place, At("a", 2));
}

void TestNavigationHistory::theOldestPlacesGoPastTheCapacity() {
  TNavigationHistory history(4);
  // Each round adds two places, 20 in all. With room for 4, what remains is a:9, b:9, a:10, b:10,
  // the last being current at index 3, so three steps back are possible.
  for (int line = 1; line <= 10; ++line) history.Record(At("a", line), At("b", line));
  QCOMPARE(history.Places().size(), 4);
  QCOMPARE(history.Places().front(), At("a", 9));
  QCOMPARE(history.CurrentIndex(), 3);
  int steps = 0;
  while (history.Back(history.Places().at(history.CurrentIndex()), Anywhere).place) ++steps;
  QCOMPARE(steps, 3);
}

void TestNavigationHistory::placesInFilesThatAreGoneAreSkipped() {
  TNavigationHistory history;
  history.Record(At("a", 1), At("gone", 2));
  history.Record(At("gone", 2), At("c", 3));
  const auto reachable = [](const QString& path) { return path != QStringLiteral("gone"); };
  const TNavigationHistory::TStep back = history.Back(At("c", 3), reachable);
  QCOMPARE(back.place, At("a", 1));
  QCOMPARE(back.skipped, QStringList{QStringLiteral("gone")});
  // The skipped place is also removed: a, gone, c has become a, c, and so the way forward meets no
  // obstacle.
  QCOMPARE(history.Places().size(), 2);
  const TNavigationHistory::TStep forward = history.Forward(At("a", 1), reachable);
  QCOMPARE(forward.place, At("c", 3));
  QVERIFY(forward.skipped.isEmpty());

  // Nothing reachable behind: no step, and what was unreachable is forgotten.
  const TNavigationHistory::TStep none =
      history.Back(At("c", 3), [](const QString& path) { return path == QStringLiteral("c"); });
  QVERIFY(!none.place);
  QCOMPARE(none.skipped, QStringList{QStringLiteral("a")});
  QVERIFY(!history.CanGoBack());
}

void TestNavigationHistory::placesFollowAddedAndRemovedLines_data() {
  QTest::addColumn<int>("editLine");
  QTest::addColumn<bool>("atLineStart");
  QTest::addColumn<int>("linesAdded");
  QTest::addColumn<int>("placeLine");
  QTest::addColumn<int>("expectedLine");

  // The columns are the line of the edit, whether it began at the line's start, the lines added
  // (negative when removed), the place's line and the line expected.
  QTest::newRow("added above") << 3 << false << 2 << 10 << 12;
  QTest::newRow("added below") << 12 << false << 2 << 10 << 10;
  QTest::newRow("added at the end of its line") << 10 << false << 1 << 10 << 10;
  // At the line's start the text itself is pushed down, from 10 to 11; in the row before, the
  // break comes after the start and the text stays on 10.
  QTest::newRow("added before its text") << 10 << true << 1 << 10 << 11;
  QTest::newRow("removed above") << 3 << false << -2 << 10 << 8;
  QTest::newRow("its line removed") << 8 << false << -3 << 10 << 8;
  QTest::newRow("its line removed from the start") << 9 << true << -2 << 10 << 9;
  QTest::newRow("removed just above") << 7 << false << -2 << 10 << 8;
}

void TestNavigationHistory::placesFollowAddedAndRemovedLines() {
  QFETCH(int, editLine);
  QFETCH(bool, atLineStart);
  QFETCH(int, linesAdded);
  QFETCH(int, placeLine);
  QFETCH(int, expectedLine);
  TNavigationHistory history;
  // Both places have the same line number, so a shift that ignored the path would show in the
  // second.
  history.Record(At("a", placeLine, 4), At("b", placeLine, 4));
  history.ShiftLines(QStringLiteral("a"), editLine, atLineStart, linesAdded);
  QCOMPARE(history.Places().at(0).line, expectedLine);
  QCOMPARE(history.Places().at(1).line, placeLine);  // another file
}

void TestNavigationHistory::aRenamedFileKeepsItsPlaces() {
  TNavigationHistory history;
  history.Record(At("a", 1), At("b", 2));
  history.RenameFile(QStringLiteral("b"), QStringLiteral("b2"));
  QCOMPARE(history.Places().at(1), At("b2", 2));
}

QTEST_GUILESS_MAIN(TestNavigationHistory)
#include "tst_navigation_history.moc"
