/*
 * Runs TIgnoredPaths over a table of pattern lists and paths, building a new matcher for each row.
 * A list is separated by semicolons; an entry that ends in a slash names a folder, and the others
 * here are wildcards for a file name or a whole path.
 */
#include <QtTest>

#include "base/ignored_paths.h"

class TestIgnoredPaths : public QObject {
  Q_OBJECT

 private slots:
  void matches_data() {
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("matches");
    const QString script = QStringLiteral("/home/ada/shop/vendor/acme/lib/Cart.php");
    QTest::newRow("none") << "" << script << false;
    // Entries that are blank after trimming are skipped; taken as patterns, they might match every
    // path.
    QTest::newRow("blank patterns") << " ; ;" << script << false;
    QTest::newRow("a folder anywhere") << "vendor/" << script << true;
    // The folder has to match as a whole component, so "myvendor/" is not "vendor/".
    QTest::newRow("a folder, not a name that ends alike") << "vendor/"
                                                          << "/home/ada/myvendor/a.php" << false;
    // The closing slash asks for something below the folder, and this path ends at the name.
    QTest::newRow("a folder, not a file of that name") << "vendor/"
                                                       << "/home/ada/vendor" << false;
    QTest::newRow("a folder path") << "acme/lib/" << script << true;
    QTest::newRow("a folder from the root") << "/home/ada/shop/" << script << true;
    QTest::newRow("a file name wildcard") << "*.tpl.php"
                                          << "/srv/views/cart.tpl.php" << true;
    QTest::newRow("a file name wildcard, no match") << "*.tpl.php" << script << false;
    QTest::newRow("a whole-path wildcard") << "/srv/*/cron.php"
                                           << "/srv/shop/cron.php" << true;
    QTest::newRow("* does not cross a folder") << "/srv/*/cron.php"
                                               << "/srv/shop/jobs/cron.php" << false;
    QTest::newRow("one of several, blanks around")
        << " tests/fixtures/ ;  vendor/ " << script << true;
    // A plus sign stands for itself; read as a regular expression, "v+ndor" would be something
    // else.
    QTest::newRow("regular expression characters are plain") << "v+ndor/"
                                                             << "/a/vendor/x.php" << false;
  }
  void matches() {
    QFETCH(QString, patterns);
    QFETCH(QString, path);
    QFETCH(bool, matches);
    QCOMPARE(TIgnoredPaths(patterns).Matches(path), matches);
  }
};

QTEST_GUILESS_MAIN(TestIgnoredPaths)
#include "tst_ignored_paths.moc"
