/*
 * Checks the translation of paths between server and local folders, and the search for a mapping
 * that fits a given server path. MappingOf turns the short text of a table row into a
 * TPathMapping, and the tests call ToLocal and ToServer on it. Translation works on text alone, so
 * its paths need not exist. SuggestMapping looks for files, so its test first builds a small tree
 * in a temporary folder and then feeds the suggestion back into TPathMapping.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "base/path_mapping.h"
#include "support/file_bytes.h"

namespace {

// "server=local" pairs separated by ';', as the rows below write them.
TPathMapping MappingOf(const QString& pairs) {
  QList<TFolderMapping> folders;
  // Empty parts are skipped, so an empty text gives a mapping without folders and not one with a
  // blank pair.
  for (const QString& pair : pairs.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QStringList sides = pair.split(QLatin1Char('='));
    // value() returns an empty string when a side is missing, where at() would stop the test on a
    // pair without an equals sign.
    folders.append({sides.value(0), sides.value(1)});
  }
  return TPathMapping(folders);
}

}  // namespace

// Paths between the machine PHP runs on and this one; real files for the suggestions.
class TestPathMapping : public QObject {
  Q_OBJECT

 private slots:
  void translate_data() {
    QTest::addColumn<QString>("mapping");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("local");
    QTest::newRow("no mapping") << ""
                                << "/srv/app/x.php"
                                << "/srv/app/x.php";
    QTest::newRow("no match") << "/srv/app=/home/u/app"
                              << "/var/www/x.php"
                              << "/var/www/x.php";
    QTest::newRow("file below") << "/srv/app=/home/u/app"
                                << "/srv/app/src/x.php"
                                << "/home/u/app/src/x.php";
    // A folder matches by whole components. "/srv/app" is the start of "/srv/application" as text,
    // but the next character is no slash.
    QTest::newRow("whole components only") << "/srv/app=/home/u/app"
                                           << "/srv/application/x.php"
                                           << "/srv/application/x.php";
    QTest::newRow("the folder itself") << "/srv/app=/home/u/app"
                                       << "/srv/app"
                                       << "/home/u/app";
    QTest::newRow("trailing slashes do not count") << "/srv/app/=/home/u/app//"
                                                   << "/srv/app/x.php"
                                                   << "/home/u/app/x.php";
    // This row and the next hold the same two folders in opposite order, so the result has to come
    // from the length of the folder and not from its place in the list.
    QTest::newRow("longest folder wins, listed first")
        << "/srv/app/vendor=/home/u/vendor;/srv/app=/home/u/app"
        << "/srv/app/vendor/lib/y.php"
        << "/home/u/vendor/lib/y.php";
    QTest::newRow("longest folder wins, listed last")
        << "/srv/app=/home/u/app;/srv/app/vendor=/home/u/vendor"
        << "/srv/app/vendor/lib/y.php"
        << "/home/u/vendor/lib/y.php";
    // "vendorx" is not below "/srv/app/vendor", so the longer folder drops out and "/srv/app"
    // takes the path.
    QTest::newRow("the shorter one for the rest")
        << "/srv/app=/home/u/app;/srv/app/vendor=/home/u/vendor"
        << "/srv/app/vendorx/y.php"
        << "/home/u/app/vendorx/y.php";
    // The root already ends in a slash, so the remainder is all of "/srv/x.php", appended to
    // "/home/u/box" with one slash between them.
    QTest::newRow("server root") << "/=/home/u/box"
                                 << "/srv/x.php"
                                 << "/home/u/box/srv/x.php";
    // The opposite case: a local root joined carelessly would give "//etc/x.php".
    QTest::newRow("local root") << "/srv/box=/"
                                << "/srv/box/etc/x.php"
                                << "/etc/x.php";
    // With nothing left after the folder the result has to be "/" and not an empty path.
    QTest::newRow("local root, the folder itself") << "/srv/box=/"
                                                   << "/srv/box"
                                                   << "/";
    QTest::newRow("blanks, spaces, UTF-8 and percent kept") << "/srv/my site=/home/ü/Grüße %20"
                                                            << "/srv/my site/a b%.php"
                                                            << "/home/ü/Grüße %20/a b%.php";
    QTest::newRow("server side is case-sensitive") << "/srv/App=/home/u/app"
                                                   << "/srv/app/x.php"
                                                   << "/srv/app/x.php";
  }
  // Each row is used both ways with one mapping. Rows where `server` equals `local` are those that
  // no folder matches, and there the way back must leave the path alone as well.
  void translate() {
    QFETCH(QString, mapping);
    QFETCH(QString, server);
    QFETCH(QString, local);
    QCOMPARE(MappingOf(mapping).ToLocal(server), local);
    // Back again, unless no folder matched and the path was left alone both ways.
    QCOMPARE(MappingOf(mapping).ToServer(local), server == local ? local : server);
  }

  // These rows look at the choice made from the local side, which need not mirror the choice made
  // from the server side.
  void toServerOnly_data() {
    QTest::addColumn<QString>("mapping");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("server");
    QTest::newRow("local file outside every folder") << "/srv/app=/home/u/app"
                                                     << "/home/u/other/x.php"
                                                     << "/home/u/other/x.php";
    QTest::newRow("local side by whole components") << "/srv/app=/home/u/app"
                                                    << "/home/u/apps/x.php"
                                                    << "/home/u/apps/x.php";
    // The local folders lie one inside the other while the server folders are neighbours. Chosen
    // by the local side, the longer "/home/u/app/lib" wins and gives "/srv/lib/z.php" instead of
    // "/srv/app/lib/z.php".
    QTest::newRow("longest local folder wins") << "/srv/app=/home/u/app;/srv/lib=/home/u/app/lib"
                                               << "/home/u/app/lib/z.php"
                                               << "/srv/lib/z.php";
  }
  void toServerOnly() {
    QFETCH(QString, mapping);
    QFETCH(QString, local);
    QFETCH(QString, server);
    QCOMPARE(MappingOf(mapping).ToServer(local), server);
  }

  // A blank folder is a prefix of any path as text, so a pair with a blank side has to be left out
  // of matching in both directions.
  void blankPairsMapNothing_data() {
    QTest::addColumn<QString>("mapping");
    QTest::newRow("blank server folder") << " =/home/u/app";
    QTest::newRow("blank local folder") << "/srv/app= ";
  }
  void blankPairsMapNothing() {
    QFETCH(QString, mapping);
    const TPathMapping paths = MappingOf(mapping);
    // The pair has no effect but stays in the list, so a caller that shows or stores the folders
    // gets back what it put in.
    QCOMPARE(paths.Folders().size(), 1);  // kept as given
    QCOMPARE(paths.ToLocal(QStringLiteral("/srv/app/x.php")), QStringLiteral("/srv/app/x.php"));
    QCOMPARE(paths.ToServer(QStringLiteral("/home/u/app/x.php")),
             QStringLiteral("/home/u/app/x.php"));
  }

  void normalizedFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("plain") << "/srv/app"
                           << "/srv/app";
    QTest::newRow("trailing slashes") << "/srv/app//"
                                      << "/srv/app";
    QTest::newRow("blanks around") << "  /srv/app/ "
                                   << "/srv/app";
    QTest::newRow("root") << "/"
                          << "/";
    // Removing every slash at the end would leave nothing here, and an empty folder means "not
    // set"; the root keeps one slash.
    QTest::newRow("root twice") << "//"
                                << "/";
    QTest::newRow("blank") << "  "
                           << "";
  }
  void normalizedFolder() {
    QFETCH(QString, folder);
    QTEST(NormalizedFolder(folder), "normalized");
  }

  void suggestedMapping_data() {
    QTest::addColumn<QStringList>("files");  // below the local root
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("serverFolder");  // empty: nothing suggested
    // The end of the server path is looked for below the local root. "lib/a.php" is there, and
    // what precedes it in "/srv/site/lib/a.php" is the folder to map, "/srv/site".
    QTest::newRow("the project's copy")
        << QStringList{"lib/a.php", "index.php"} << "/srv/site/lib/a.php"
        << "/srv/site";
    // Both "site/lib/a.php" and "lib/a.php" exist. The longer one agrees with more of the server
    // path and wins, which leaves "/srv".
    QTest::newRow("the longest remainder first")
        << QStringList{"site/lib/a.php", "lib/a.php"} << "/srv/site/lib/a.php"
        << "/srv";
    QTest::newRow("the file alone") << QStringList{"a.php"} << "/srv/site/lib/a.php"
                                    << "/srv/site/lib";
    // The path "lib/a.php" exists here, but as a folder, and only files count.
    QTest::newRow("a folder of that name is no file")
        << QStringList{"lib/a.php/x"} << "/srv/site/lib/a.php"
        << "";
    QTest::newRow("nowhere here") << QStringList{"lib/b.php"} << "/srv/site/lib/a.php"
                                  << "";
    // A file named "1" does exist below the root, so nothing but the form of the server path can
    // prevent a suggestion.
    QTest::newRow("not an absolute path") << QStringList{"1"} << "dbgp://1"
                                          << "";
  }
  void suggestedMapping() {
    QFETCH(QStringList, files);
    QFETCH(QString, server);
    QFETCH(QString, serverFolder);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString& file : files) {
      // The folders of the file come first, since a file cannot be created in a folder that is
      // missing.
      QVERIFY(QDir(root.path()).mkpath(QFileInfo(root.filePath(file)).path()));
      QVERIFY(WriteBytes(root.filePath(file), "<?php\n"));
    }
    // The root is passed with a slash at its end, and the suggestion is expected without it.
    const std::optional<TFolderMapping> suggested = SuggestMapping(server, root.path() + "/");
    // An empty `serverFolder` means that no suggestion may come, and the test ends here; the
    // checks below read through the optional and need a value.
    if (serverFolder.isEmpty()) {
      QVERIFY(!suggested);
      return;
    }
    QVERIFY(suggested);
    QCOMPARE(suggested->serverFolder, serverFolder);
    QCOMPARE(suggested->localFolder, root.path());
    // The suggestion does what it promises.
    QVERIFY(QFileInfo(TPathMapping({*suggested}).ToLocal(server)).isFile());
  }

  void nothingSuggestedWithoutARoot() {
    // /etc/hostname is a real file on many Linux systems, so an empty root that was taken for "/"
    // would find it.
    QVERIFY(!SuggestMapping(QStringLiteral("/etc/hostname"), QString()));
  }
};

QTEST_GUILESS_MAIN(TestPathMapping)
#include "tst_path_mapping.moc"
