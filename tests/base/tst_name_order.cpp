/*
 * Checks the sort order of TNameOrder and the sign of its Compare. Each table row holds a list
 * that is already in the right order; the test shuffles it, sorts it and expects the row back.
 * That works only if the order is total, so names that differ in case or leading zeros need a
 * fixed tie-break too.
 */
#include <QtTest>
#include <algorithm>
#include <random>

#include "base/name_order.h"

// The order of names in the project tree, as a file manager lists a folder.
class TestNameOrder : public QObject {
  Q_OBJECT

 private slots:
  void sortsLikeAFileManager_data() {
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("case is ignored") << QStringList{"apple", "Banana", "cherry"};
    // Runs of digits compare by their number, so 2 comes before 10 although the character "2"
    // comes after "1".
    QTest::newRow("numbers in natural order")
        << QStringList{"file1.php", "file2.php", "file10.php", "file100.php"};
    QTest::newRow("numbers inside names") << QStringList{"v2-beta", "v10-alpha", "v10-beta"};
    QTest::newRow("numbers before letters") << QStringList{"3", "2020", "a"};
    QTest::newRow("shorter name first") << QStringList{"index", "index.php", "index2.php"};
    QTest::newRow("dot files among the others")
        << QStringList{".htaccess", "about.php", "zeta.php"};
    QTest::newRow("accented letters with their base letter")
        << QStringList{"eagle", "Éclair", "edge"};
    // Names the rules call equal still have one order: by code points, capitals first.
    QTest::newRow("ties by case") << QStringList{"README", "Readme", "readme"};
    // "02" and "2" are the same number, and the tie goes to the code points, where "0" is before
    // "2".
    QTest::newRow("ties by leading zeros") << QStringList{"file02", "file2", "file3"};
  }
  void sortsLikeAFileManager() {
    QFETCH(QStringList, sorted);
    const TNameOrder order;
    // Every starting order gives the same result.
    QStringList names = sorted;
    // The fixed seed gives the same shuffles in every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
      std::shuffle(names.begin(), names.end(), random);
      order.Sort(names);
      QCOMPARE(names, sorted);
    }
  }

  void compareIsZeroOnlyForEqualTexts_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("sign");
    QTest::newRow("equal") << "a.php"
                           << "a.php" << 0;
    QTest::newRow("case") << "A.php"
                          << "a.php" << -1;
    QTest::newRow("leading zero") << "f2"
                                  << "f02" << 1;
    QTest::newRow("number") << "f10"
                            << "f9" << 1;
  }
  void compareIsZeroOnlyForEqualTexts() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(int, sign);
    const TNameOrder order;
    const int result = order.Compare(left, right);
    // Only the sign of the result counts, so it is reduced to -1, 0 or 1: a result of 5 gives 1 -
    // 0.
    QCOMPARE((result > 0) - (result < 0), sign);
    // Swapped arguments have to give the opposite sign, which sorting relies on.
    const int reverse = order.Compare(right, left);
    QCOMPARE((reverse > 0) - (reverse < 0), -sign);
  }
};

QTEST_GUILESS_MAIN(TestNameOrder)
#include "tst_name_order.moc"
