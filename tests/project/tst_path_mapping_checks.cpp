/*
 * Feeds hand-written folder pairs straight to the functions behind the dialog, so no widget is
 * created. RowsOf turns one compact string into the mapping list. The table-driven test passes
 * that list to CheckPathMappings and compares the problem it returns, if there is one, with the
 * expected text and cell. The other test passes such a list to PathMappingsToKeep and compares the
 * cleaned result.
 */
#include <QtTest>

#include "project/path_mapping_checks.h"

namespace {

// "server|local" rows separated by ';'.
QList<TFolderMapping> RowsOf(const QString& text) {
  QList<TFolderMapping> rows;
  for (const QString& row : text.split(QLatin1Char(';'))) {
    const QStringList sides = row.split(QLatin1Char('|'));
    // value() yields an empty string for a side that is not there, so a row without '|' becomes a
    // mapping with an empty local folder. Blanks stay as written, because trimming is part of what
    // is tested.
    rows.append({sides.value(0), sides.value(1)});
  }
  return rows;
}

}  // namespace

// The rules of the path mappings dialog, without the dialog.
class TestPathMappingChecks : public QObject {
  Q_OBJECT

 private slots:
  void checks_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("message");  // empty: OK closes the dialog
    // Row and column count from 0, while the message counts rows from 1. They are compared only
    // when a message is expected, so the zeros of the passing rows are filler.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("one pair") << "/var/www/html|/home/ada/shop"
                              << "" << 0 << 0;
    QTest::newRow("unused rows count for nothing") << " | ;/srv|/home/ada; |"
                                                   << "" << 0 << 0;
    QTest::newRow("the roots") << "/|/home/ada/box"
                               << "" << 0 << 0;
    QTest::newRow("server folder missing") << "/a|/b; |/home/ada"
                                           << "Please enter the folder on the server." << 1 << 0;
    QTest::newRow("local folder missing") << "/srv/app|  "
                                          << "Please enter the folder here." << 0 << 1;
    QTest::newRow("server folder relative")
        << "srv/app|/home/ada"
        << "The folder on the server must be an absolute path, starting with /: srv/app" << 0 << 0;
    QTest::newRow("local folder relative")
        << "/srv/app| ~/shop "
        << "The folder here must be an absolute path, starting with /: ~/shop" << 0 << 1;
    // A trailing slash does not make another folder: /srv/app/ at index 2 repeats /srv/app at
    // index 0. The later row is the one pointed at.
    QTest::newRow("server folder twice")
        << "/srv/app|/home/a;/srv/lib|/home/l;/srv/app/|/home/b"
        << "The folder on the server /srv/app is mapped twice, in rows 1 and 3." << 2 << 0;
    QTest::newRow("server folders differing in case are two") << "/srv/App|/home/a;/srv/app|/home/b"
                                                              << "" << 0 << 0;
    QTest::newRow("one local folder for two server folders") << "/srv/a|/home/ada;/opt/a|/home/ada"
                                                             << "" << 0 << 0;
    // Both rows are faulty. Looking for missing folders in all rows before relative ones would
    // report row 1 instead.
    QTest::newRow("the first problem, row by row")
        << "/srv/a|x; |/home"
        << "The folder here must be an absolute path, starting with /: x" << 0 << 1;
  }
  void checks() {
    QFETCH(QString, rows);
    QFETCH(QString, message);
    const std::optional<TPathMappingProblem> problem = CheckPathMappings(RowsOf(rows));
    if (message.isEmpty()) {
      QVERIFY2(!problem, problem ? qPrintable(problem->message) : "");
      return;
    }
    // Returns here when nothing was found, since the next lines read through the optional.
    QVERIFY(problem);
    QCOMPARE(problem->message, message);
    QTEST(problem->row, "row");
    QTEST(problem->column, "column");
  }

  void rowsKeptTrimmedWithoutUnusedOnes() {
    QCOMPARE(PathMappingsToKeep(RowsOf(" /srv/app | /home/ada/app ; | ;/|/home/box")),
             (QList<TFolderMapping>{{"/srv/app", "/home/ada/app"}, {"/", "/home/box"}}));
  }
};

QTEST_GUILESS_MAIN(TestPathMappingChecks)
#include "tst_path_mapping_checks.moc"
