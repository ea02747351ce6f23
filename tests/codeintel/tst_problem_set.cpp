/*
 * Tests the store that keeps problems by file and by source. SetProblems replaces what one source
 * said of one file, ProblemsOf merges the sources into one sorted list, and an empty list takes
 * the source out again. The tests compare messages to see order and content, and count
 * problemsChanged to see that signals come with real changes only.
 */
#include <QtTest>

#include "codeintel/problem_set.h"
#include "support/problem_records.h"

namespace {

// An empty range and a fixed severity, as the tests depend on place and message alone.
TProblem At(int line, int column, const QString& message) {
  return ProblemAt(line, column, line, column, TProblem::TSeverity::Error, message);
}

// Keeps the order of the list, so a comparison also checks the sorting.
QStringList Messages(const QList<TProblem>& problems) {
  QStringList messages;
  for (const TProblem& problem : problems) messages << problem.message;
  return messages;
}

}  // namespace

// The problems of every file, each source replacing only what it said itself.
class TestProblemSet : public QObject {
  Q_OBJECT

 private slots:
  // Both sources have a problem at 7:1. There the one of intelephense comes first, although php -l
  // was set earlier, so the order of arrival does not decide.
  void sourcesAreMergedByLineAndColumn() {
    TProblemSet set;
    set.SetProblems("/p/a.php", "php -l", {At(7, 1, "lint 7")});
    set.SetProblems("/p/a.php", "intelephense",
                    {At(9, 3, "server 9:3"), At(2, 5, "server 2:5"), At(7, 1, "server 7")});
    QCOMPARE(Messages(set.ProblemsOf("/p/a.php")),
             (QStringList{"server 2:5", "server 7", "lint 7", "server 9:3"}));
    const TProblem first = set.ProblemsOf("/p/a.php").first();
    // At was given neither path nor source; the set fills in both from the arguments of
    // SetProblems.
    QCOMPARE(first.path, QString("/p/a.php"));
    QCOMPARE(first.source, QString("intelephense"));
    QCOMPARE(set.Count(), 4);
  }

  // php -l reports twice, and its old problem goes while the server's stays. Once both sources
  // have sent an empty list, the file itself must leave Files().
  void aSourceReplacesOnlyItsOwnProblems() {
    TProblemSet set;
    set.SetProblems("/p/a.php", "php -l", {At(1, 1, "old lint")});
    set.SetProblems("/p/a.php", "intelephense", {At(2, 1, "server")});
    set.SetProblems("/p/a.php", "php -l", {At(3, 1, "new lint")});
    QCOMPARE(Messages(set.ProblemsOf("/p/a.php")), (QStringList{"server", "new lint"}));
    set.SetProblems("/p/a.php", "php -l", {});
    QCOMPARE(Messages(set.ProblemsOf("/p/a.php")), QStringList{"server"});
    set.SetProblems("/p/a.php", "intelephense", {});
    QVERIFY(set.ProblemsOf("/p/a.php").isEmpty());
    QVERIFY(set.Files().isEmpty());
  }

  void filesAreSortedAndClearedWhole() {
    TProblemSet set;
    set.SetProblems("/p/b.php", "php -l", {At(1, 1, "b")});
    set.SetProblems("/p/a.php", "php -l", {At(1, 1, "a")});
    set.SetProblems("/p/a.php", "intelephense", {At(1, 1, "a2")});
    QCOMPARE(set.Files(), (QStringList{"/p/a.php", "/p/b.php"}));
    // Removes the problems of both sources at once, leaving the one of b.php.
    set.ClearFile("/p/a.php");
    QCOMPARE(set.Files(), QStringList{"/p/b.php"});
    QCOMPARE(set.Count(), 1);
  }

  // Going from nothing to nothing is no change and must stay silent, or views would redraw for
  // each clean file.
  void changesAreSignalledForTheirFileOnly() {
    TProblemSet set;
    QSignalSpy changed(&set, &TProblemSet::problemsChanged);
    set.SetProblems("/p/a.php", "php -l", {});  // nothing before, nothing after
    set.ClearFile("/p/a.php");
    QCOMPARE(changed.count(), 0);
    set.SetProblems("/p/a.php", "php -l", {At(1, 1, "a")});
    set.SetProblems("/p/a.php", "php -l", {});
    set.SetProblems("/p/b.php", "php -l", {At(1, 1, "b")});
    set.ClearFile("/p/b.php");
    // One signal each for a.php filled, a.php emptied by an empty list, b.php filled and b.php
    // cleared, with the path as argument.
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.at(0).at(0).toString(), QString("/p/a.php"));
    QCOMPARE(changed.at(1).at(0).toString(), QString("/p/a.php"));
    QCOMPARE(changed.at(2).at(0).toString(), QString("/p/b.php"));
    QCOMPARE(changed.at(3).at(0).toString(), QString("/p/b.php"));
  }
};

// The set works without any window.
QTEST_GUILESS_MAIN(TestProblemSet)
#include "tst_problem_set.moc"
