/*
 * Checks how a project's SQLite file is created, opened, upgraded, refused and used to keep run
 * settings, watch expressions, path mappings and breakpoints. Files in a chosen state come from
 * WriteProjectFile, which takes a kind, or from ExecOn, which runs SQL on a second connection, so
 * the project under test has no part in making them. QueryText looks at the stored rows directly,
 * behind the project's own reading methods. The round trips of the three lists save through one
 * project object and read through another, so the values must have reached the disk.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "base/name_value_list.h"
#include "base/path_helpers.h"
#include "base/sqlite_db.h"
#include "base/sqlite_query.h"
#include "project/aside_name.h"
#include "project/project_settings.h"
#include "support/file_bytes.h"
#include "support/project_files.h"
#include "support/run_settings_dump.h"

namespace {

// Runs statements on a project file through a connection of its own.
bool ExecOn(const QString& file, const QStringList& statements, const QVariantList& values = {}) {
  // SQLite creates the file if there is none, which is how tests build a project file from nothing
  // but statements.
  TSQLiteDB db;
  if (!db.Open(file)) return false;
  for (const QString& sql : statements) {
    // Every statement that holds a '?' gets the whole value list and the others get none. With
    // {version} and three statements, only "insert into dbver values (?)" receives the number. The
    // test looks at the bare text, so a '?' inside a quoted string would count as well.
    if (!db.Exec(sql, sql.contains(QLatin1Char('?')) ? values : QVariantList())) {
      qWarning() << sql << db.LastError();
      return false;
    }
  }
  return true;
}

// The first column of the first row, as text; "<failed>" when the query fails.
QString QueryText(TSQLiteDB& db, const QString& sql, const QVariantList& values = {}) {
  // The query becomes a subquery in a select of its own, so its value can be fetched under the
  // fixed name v: "select vernum from dbver" turns into "select (select vernum from dbver) as v".
  // It must therefore give a single column. A query without rows yields null in one row, not an
  // empty result.
  const auto query = db.Query(QStringLiteral("select (%1) as v").arg(sql), values);
  return query ? query->FieldAsText(QStringLiteral("v")) : QStringLiteral("<failed>");
}

}  // namespace

// The project file against real SQLite files in a temporary folder.
Q_DECLARE_METATYPE(TKeptBreakpoint)

class TestProjectSettings : public QObject {
  Q_OBJECT

 private slots:
  void init();

  void newFileGetsSchemaAndDefaults();
  void schemaColumns_data();
  void schemaColumns();
  void openFailures_data();
  void openFailures();
  void untrustedFilesAreRefused_data();
  void untrustedFilesAreRefused();
  void usableFilesOpen_data();
  void usableFilesOpen();
  void specialFileIsNotOpened();
  void lockedFileIsNotUnusable();
  void asideNameTakesNoExistingName_data();
  void asideNameTakesNoExistingName();
  void currentVersionRunsNoStep_data();
  void currentVersionRunsNoStep();
  void openUsesPrjBesidePath_data();
  void openUsesPrjBesidePath();
  void openFromLocationAndClose();
  void defaultProjectLivesInFolder();
  void runSettingsStoredReplacedDeleted_data();
  void runSettingsStoredReplacedDeleted();
  void runSettingsWithoutConnection();
  void containsFile_data();
  void containsFile();
  void relativeName_data();
  void relativeName();
  void projectInformation_data();
  void projectInformation();
  void startUrl_data();
  void startUrl();
  void watchExpressionsReadBackInOrder_data();
  void watchExpressionsReadBackInOrder();
  void olderFileIsUpgradedInPlace_data();
  void olderFileIsUpgradedInPlace();
  void twoProjectsKeepTheirOwnWatchExpressions();
  void failedStoreKeepsTheStoredWatchExpressions();
  void watchExpressionsWithoutConnection();
  void pathMappingsReadBackInOrder_data();
  void pathMappingsReadBackInOrder();
  void twoProjectsKeepTheirOwnPathMappings();
  void failedStoreKeepsTheStoredPathMappings();
  void pathMappingsWithoutConnection();
  void breakpointsReadBackInOrder_data();
  void breakpointsReadBackInOrder();

 private:
  // Owns the folder on disk, which lasts until the next init replaces it or the test object goes.
  std::unique_ptr<QTemporaryDir> dir_;
  QString root_;  // the temporary folder, ending with '/'
};

// Runs before each test function and each data row. Assigning a new QTemporaryDir destroys the
// previous one and removes its folder, so no files carry over and no cleanup function is needed.
// The data functions run before init, so they cannot use root_.
void TestProjectSettings::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  root_ = dir_->path() + QLatin1Char('/');
}

// Opening a path where no file exists creates the project file with its whole schema. The name and
// the directory are both taken from the path.
void TestProjectSettings::newFileGetsSchemaAndDefaults() {
  const QString file = root_ + QStringLiteral("shop.prj");
  TProjectSettings project;
  QString error;
  QVERIFY2(project.Open(file, error), qPrintable(error));
  QVERIFY(QFile::exists(file));
  QCOMPARE(project.Name(), QStringLiteral("shop"));
  QCOMPARE(project.Directory(), root_);
  QCOMPARE(project.FilePath(), file);
  QVERIFY(project.Database());
  QCOMPARE(Dump(project.RunSettings()),
           Dump(TRunSettings{0, 0, QString(), QString(), false, false}));

  TSQLiteDB& db = *project.Database();
  // The inner select sorts the names before group_concat joins them, so the result can be compared
  // as one string. Tables whose names start with sqlite belong to SQLite itself and are left out.
  QCOMPARE(QueryText(db, QStringLiteral("select group_concat(name, ',') from (select name from "
                                        "sqlite_master where type='table' and name not like "
                                        "'sqlite%' order by name)")),
           QStringLiteral("dbver,tblbreakpoints,tblfilefunctions,tblfiles,tblpathmappings,"
                          "tblprojectinfo,tblrunas,tblwatches"));
  // The expected text reads as one row in dbver, holding version 4. A second row would change the
  // count even if the highest version stayed the same.
  QCOMPARE(QueryText(db, QStringLiteral("select count(*) || ':' || max(vernum) from dbver")),
           QStringLiteral("1:4"));
  // A new file stores no project information, so the default run settings compared above come from
  // the absence of a row.
  QCOMPARE(QueryText(db, QStringLiteral("select count(*) from tblprojectinfo")), "0");
}

// Each expected string lists a table's columns in their declared order, as "name type", with " pk"
// added for a key column and commas between them. It has to match the text built by the query in
// schemaColumns.
void TestProjectSettings::schemaColumns_data() {
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("columns");
  QTest::newRow("dbver") << "dbver"
                         << "vernum integer";
  QTest::newRow("tblprojectinfo") << "tblprojectinfo"
                                  << "information text";
  QTest::newRow("tblrunas") << "tblrunas"
                            << "id integer pk,filename text,openmode integer,"
                               "servertype integer,urlserver text,urlfile text,remeber integer";
  QTest::newRow("tblfiles") << "tblfiles"
                            << "id integer pk,filename text,lastmodify datetime,scanded integer";
  // SQLite does not enforce the lengths in types such as text(50), but they are part of the
  // declared type and so are compared too.
  QTest::newRow("tblfilefunctions")
      << "tblfilefunctions"
      << "id integer pk,fileid integer,function text(50),params text(150),file text(100)";
  QTest::newRow("tblwatches") << "tblwatches"
                              << "id integer pk,position integer,expression text";
  QTest::newRow("tblpathmappings")
      << "tblpathmappings"
      << "id integer pk,position integer,serverpath text,localpath text";
  QTest::newRow("tblbreakpoints")
      << "tblbreakpoints"
      << "id integer pk,position integer,kind text,filename text,line integer,name text,"
         "enabled integer,condition text,hitvalue integer,hitcondition text,logmessage text";
}

void TestProjectSettings::schemaColumns() {
  QFETCH(QString, table);
  QFETCH(QString, columns);
  TProjectSettings project;
  QString error;
  QVERIFY2(project.Open(root_ + QStringLiteral("p.prj"), error), qPrintable(error));
  const QString actual = QueryText(
      *project.Database(),
      QStringLiteral("select group_concat(name || ' ' || lower(type) || "
                     "case when pk then ' pk' else '' end, ',') from pragma_table_info(?)"),
      {table});
  QCOMPARE(actual, columns);
}

void TestProjectSettings::openFailures_data() {
  QTest::addColumn<QString>("relative");
  QTest::addColumn<QStringList>("setup");    // statements run on the file before opening
  QTest::addColumn<QString>("information");  // the value of a '?' in the setup
  QTest::addColumn<QString>("error");        // %1 stands for the project file
  QTest::addColumn<bool>("unusable");        // a fresh file could take its place
  // The rows below cut this list to the state they need: mid(0, 1) leaves dbver without a row,
  // mid(0, 2) adds version 1 but no tblprojectinfo, and the whole list also stores the information
  // text.
  const QStringList withInfo = {QStringLiteral("create table dbver (vernum integer)"),
                                QStringLiteral("insert into dbver values (1)"),
                                QStringLiteral("create table tblprojectinfo (information text)"),
                                QStringLiteral("insert into tblprojectinfo values (?)")};
  // SQLite creates files but not folders, so this fails while creating, and the message says so.
  // No file exists that could be replaced, hence false.
  QTest::newRow("unwritable place")
      << "missing/folder/p.prj" << QStringList() << QString()
      << "Cannot create the project file %1: unable to open database file." << false;
  // Something that is not a regular file is reported as such and not offered for replacement,
  // since a fresh file could not simply take its place.
  QTest::newRow("a folder named like the file")
      << "folder.prj" << QStringList() << QString()
      << "Cannot open the project file %1: it is not a regular file." << false;
  // The text is SQLite's answer to a create table for a name already in use: with no version row,
  // the schema is created as for a new file and runs into the dbver that is there.
  QTest::newRow("empty dbver") << "p.prj" << withInfo.mid(0, 1) << QString()
                               << "Cannot open the project file %1: table dbver already exists."
                               << true;
  // A database that has tables but no dbver is some other program's or a damaged one. It is
  // refused as it stands and does not get the schema added to it.
  QTest::newRow("no dbver table") << "p.prj"
                                  << QStringList{QStringLiteral("create table other (a)")}
                                  << QString()
                                  << "Cannot open the project file %1: no such table: dbver."
                                  << true;
  QTest::newRow("no tblprojectinfo")
      << "p.prj" << withInfo.mid(0, 2) << QString()
      << "Cannot open the project file %1: no such table: tblprojectinfo." << true;
  // The file is sound as a database, but a setting in it cannot be read as a number. Opening fails
  // as a whole; the value is not replaced by a default.
  QTest::newRow("runMode not a number")
      << "p.prj" << withInfo << "runMode=abc"
      << "Cannot open the project file %1: " + NotAnIntegerError(QStringLiteral("abc")) + "."
      << true;
  // runMode is valid here, so the failure has to come from the second number. 1.5 is refused and
  // not cut to 1.
  QTest::newRow("runServerType not a number")
      << "p.prj" << withInfo << "runMode=1\nrunServerType=1.5"
      << "Cannot open the project file %1: " + NotAnIntegerError(QStringLiteral("1.5")) + "."
      << true;
}

void TestProjectSettings::openFailures() {
  QFETCH(QString, relative);
  QFETCH(QStringList, setup);
  QFETCH(QString, information);
  QFETCH(QString, error);
  QFETCH(bool, unusable);
  const QString file = root_ + relative;
  // The path must exist as a folder for this row, so that the kind of the entry is what stops the
  // opening.
  if (relative == QStringLiteral("folder.prj")) QVERIFY(QDir(root_).mkdir(relative));
  // Rows without statements must skip ExecOn, because its connection would create a file where the
  // test expects none or a folder.
  if (!setup.isEmpty()) QVERIFY(ExecOn(file, setup, {information}));

  TProjectSettings project;
  QString actual;
  QVERIFY(!project.Open(file, actual));
  // The project file's path goes in for %1; it is known only here, as the temporary folder differs
  // for each row.
  QCOMPARE(actual, error.arg(file));
  QVERIFY(!project.Database());
  // UnusableFile names the file just when a fresh one could take its place, and is empty after the
  // other failures. The connection is gone in both cases.
  QCOMPARE(project.UnusableFile(), unusable ? file : QString());
}

// The reason is either a finding about the structure of the file or SQLite's own message passed
// on. In all these rows the file is also reported through UnusableFile, unlike the special and
// locked files tested further down.
void TestProjectSettings::untrustedFilesAreRefused_data() {
  QTest::addColumn<QString>("kind");    // see support/project_files.h
  QTest::addColumn<QString>("reason");  // what the message says after the file's name
  QTest::newRow("recursive view as tblprojectinfo")
      << "recursive-view"
      << "tblprojectinfo is a view, not an ordinary table";
  QTest::newRow("view instead of a table") << "view"
                                           << "dbver is a view, not an ordinary table";
  // A trigger runs SQL stored in the file when its table is written, so saving run settings could
  // do more than the program asked for.
  QTest::newRow("triggers") << "triggers"
                            << "the table tblrunas has triggers";
  QTest::newRow("virtual table") << "virtual-table"
                                 << "tblfiles is a virtual table, not an ordinary table";
  // The value of a generated column is computed from an expression in the file, so it is not plain
  // stored data.
  QTest::newRow("generated column") << "generated-column"
                                    << "the table tblprojectinfo has generated columns";
  // The upgrade runs as a whole or not at all: no new table is left behind.
  QTest::newRow("version that cannot be raised") << "frozen-version"
                                                 << "CHECK constraint failed: vernum < 2";
  // The constraint still accepts 2 and fails at 3, so this upgrade breaks at a different version
  // from the row above, where version 1 cannot become 2.
  QTest::newRow("version 2 that cannot be raised") << "frozen-version-2"
                                                   << "CHECK constraint failed: vernum < 3";
  // dbver exists but has no column vernum, so a matching table name alone is not enough.
  QTest::newRow("wrong schema") << "wrong-schema"
                                << "no such column: vernum";
  QTest::newRow("not a database") << "not-a-database"
                                  << "file is not a database";
  // An existing file without tables is refused, whereas newFileGetsSchemaAndDefaults shows that a
  // path with no file gets the schema.
  QTest::newRow("empty file") << "empty"
                              << "no such table: dbver";
  QTest::newRow("foreign database") << "foreign"
                                    << "no such table: dbver";
  QTest::newRow("truncated") << "truncated"
                             << "database disk image is malformed";
}

void TestProjectSettings::untrustedFilesAreRefused() {
  QFETCH(QString, kind);
  QFETCH(QString, reason);
  const QString file = root_ + QStringLiteral("site.prj");
  QVERIFY(WriteProjectFile(kind, file));
  // Read before Open, so that the comparison at the end would notice a partly applied upgrade or
  // any other write.
  const QByteArray before = ReadBytes(file);

  TProjectSettings project;
  QString error;
  QVERIFY(!project.Open(file, error));
  // Passing both values in one call fills %1 and %2 in a single pass, so a percent sign in the
  // path or the reason is not taken for a placeholder.
  QCOMPARE(error, QStringLiteral("Cannot open the project file %1: %2.").arg(file, reason));
  QCOMPARE(project.UnusableFile(), file);
  QVERIFY(!project.Database());
  // Refusing a file leaves it as it was, for the user to keep or replace.
  QCOMPARE(ReadBytes(file), before);
}

void TestProjectSettings::usableFilesOpen_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("settings");  // Dump() of the project-wide settings
  QTest::addColumn<QString>("stored");    // Dump() of the configuration of admin/index.php
  QTest::newRow("written now") << "new"
                               << "mode=1 server=1 urlServer=http://localhost urlFile=admin/ "
                                  "remember=true all=false"
                               << "mode=1 server=1 urlServer=http://localhost urlFile=admin/ "
                                  "remember=true all=false";
  // The project-wide settings and the script's own configuration differ here, server 0 against
  // server 1. The result therefore shows which of the two GetRunSettings returned: with all=false
  // it is the script's own.
  QTest::newRow("written before") << "old"
                                  << "mode=1 server=0 urlServer=http://localhost:8080 urlFile= "
                                     "remember=true all=false"
                                  << "mode=1 server=1 urlServer=http://h urlFile=admin/ "
                                     "remember=true all=false";
}

void TestProjectSettings::usableFilesOpen() {
  QFETCH(QString, kind);
  QFETCH(QString, settings);
  QFETCH(QString, stored);
  const QString file = root_ + QStringLiteral("site.prj");
  QVERIFY(WriteProjectFile(kind, file));
  TProjectSettings project;
  QString error;
  QVERIFY2(project.Open(file, error), qPrintable(error));
  QVERIFY(project.UnusableFile().isEmpty());
  QCOMPARE(Dump(project.RunSettings()), settings);
  TRunSettings read;
  const QString script = root_ + QStringLiteral("admin/index.php");
  // The return value is the run mode, the same 1 that Dump shows as mode=1.
  QCOMPARE(project.GetRunSettings(script, read), 1);
  QCOMPARE(Dump(read), stored);
  // Being usable includes writing: what was read is saved again, also in the file written before.
  QVERIFY2(project.SaveRunSettings(script, read, &error), qPrintable(error));
}

void TestProjectSettings::specialFileIsNotOpened() {
  const QString file = root_ + QStringLiteral("fifo.prj");
  // Opening a FIFO for reading normally waits until a writer appears. The kind of the entry must
  // be found out without opening it, or this test would hang. The mode 0600 gives the owner read
  // and write access, so permissions are not what stops the opening.
  QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
  TProjectSettings project;
  QString error;
  QVERIFY(!project.Open(file, error));
  QCOMPARE(error,
           QStringLiteral("Cannot open the project file %1: it is not a regular file.").arg(file));
  // Not offered for replacement: it is no file SQLite wrote.
  QVERIFY(project.UnusableFile().isEmpty());
}

void TestProjectSettings::lockedFileIsNotUnusable() {
  const QString file = root_ + QStringLiteral("site.prj");
  QVERIFY(WriteProjectFile(QStringLiteral("new"), file));
  TSQLiteDB holder;
  QVERIFY(holder.Open(file));
  // An exclusive transaction on the other connection keeps the project from reading the file,
  // though its contents are sound.
  QVERIFY(holder.Exec(QStringLiteral("begin exclusive")));
  TProjectSettings project;
  QString error;
  QVERIFY(!project.Open(file, error));
  QCOMPARE(error, QStringLiteral("Cannot open the project file %1: database is locked.").arg(file));
  // Another program is using it: it must never be moved aside.
  QVERIFY(project.UnusableFile().isEmpty());
  // Ending the transaction releases the lock. The same project object then opens the file, so a
  // failed Open leaves nothing behind that blocks a second try.
  QVERIFY(holder.Exec(QStringLiteral("commit")));
  QVERIFY2(project.Open(file, error), qPrintable(error));
}

// The name is built from the file's name, ".broken-" and the time with padded digits. If it is
// taken, a number starting at 2 is added and raised until a free name is found: with the plain
// name and "-2" both present, the result ends in "-3".
void TestProjectSettings::asideNameTakesNoExistingName_data() {
  QTest::addColumn<QStringList>("taken");  // entries beside the file, "@" for a dangling link
  QTest::addColumn<QString>("name");
  const QString base = QStringLiteral("Default.prj.broken-20240229-070809");
  QTest::newRow("free") << QStringList() << base;
  QTest::newRow("a file") << QStringList{base} << base + "-2";
  QTest::newRow("two files") << QStringList{base, base + "-2"} << base + "-3";
  // QFile::exists follows a link and answers false when its target is gone. The link still
  // occupies the name, so a check by that function alone would give out a name in use.
  QTest::newRow("a dangling link") << QStringList{"@" + base} << base + "-2";
}

void TestProjectSettings::asideNameTakesNoExistingName() {
  QFETCH(QStringList, taken);
  QFETCH(QString, name);
  for (const QString& entry : taken) {
    if (entry.startsWith(QLatin1Char('@'))) {
      // The marker '@' is cut off and the rest becomes the link's name. Its target is never
      // created, which is what makes the link dangling.
      QVERIFY(QFile::link(root_ + QStringLiteral("nowhere"), root_ + entry.mid(1)));
    } else {
      QVERIFY(WriteBytes(root_ + entry, "x"));
    }
  }
  // A fixed time makes the name predictable: 29 February 2024, 07:08:09 gives 20240229-070809.
  const QDateTime when(QDate(2024, 2, 29), QTime(7, 8, 9));
  QCOMPARE(AsideName(root_ + QStringLiteral("Default.prj"), when), root_ + name);
}

// A version above 4 is not refused: the file opens and its tables are left as they are.
void TestProjectSettings::currentVersionRunsNoStep_data() {
  QTest::addColumn<int>("version");
  QTest::newRow("version 4") << 4;
  QTest::newRow("a later version") << 7;
}

void TestProjectSettings::currentVersionRunsNoStep() {
  QFETCH(int, version);
  const QString file = root_ + QStringLiteral("p.prj");
  // Only the tables that opening reads: a step that ran would fail or add a table.
  QVERIFY(ExecOn(file,
                 {QStringLiteral("create table dbver (vernum integer)"),
                  QStringLiteral("insert into dbver values (?)"),
                  QStringLiteral("create table tblprojectinfo (information text)")},
                 {version}));
  TProjectSettings project;
  QString error;
  QVERIFY2(project.Open(file, error), qPrintable(error));
  // The count is still the two tables made above. An upgrade step that adds a table, such as
  // tblbreakpoints, would raise it.
  QCOMPARE(QueryText(*project.Database(),
                     QStringLiteral("select count(*) from sqlite_master where type='table'")),
           "2");
}

// The project file has the path's name with its last extension replaced by .prj. Only the last dot
// counts, so my.site.php gives my.site.prj and the name my.site.
void TestProjectSettings::openUsesPrjBesidePath_data() {
  QTest::addColumn<QString>("relative");
  QTest::addColumn<QString>("prj");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("directory");
  QTest::newRow("other extension") << "web/shop.txt"
                                   << "web/shop.prj"
                                   << "shop"
                                   << "web/";
  QTest::newRow("no extension") << "web/shop"
                                << "web/shop.prj"
                                << "shop"
                                << "web/";
  QTest::newRow("dots in the name") << "my.site.php"
                                    << "my.site.prj"
                                    << "my.site"
                                    << "";
  // The dot belongs to the folder and not to the file name. Searching the whole path for the last
  // dot would cut it down to v1 and open v1.prj in the wrong folder.
  QTest::newRow("dot in a folder only") << "v1.2/shop"
                                        << "v1.2/shop.prj"
                                        << "shop"
                                        << "v1.2/";
}

void TestProjectSettings::openUsesPrjBesidePath() {
  QFETCH(QString, relative);
  QFETCH(QString, prj);
  QFETCH(QString, name);
  QFETCH(QString, directory);
  // Both folders are made for every row, because opening creates the file but no folders on the
  // way to it.
  QVERIFY(QDir(root_).mkpath(QStringLiteral("web")));
  QVERIFY(QDir(root_).mkpath(QStringLiteral("v1.2")));
  TProjectSettings project;
  QString error;
  QVERIFY2(project.Open(root_ + relative, error), qPrintable(error));
  QVERIFY(QFile::exists(root_ + prj));
  // The path passed in only leads to the .prj file beside it and is not created itself.
  QVERIFY(!QFile::exists(root_ + relative));
  QCOMPARE(project.Name(), name);
  QCOMPARE(project.Directory(), root_ + directory);
  // FilePath gives back the path as it was passed, with its old extension or none, not the path of
  // the .prj file.
  QCOMPARE(project.FilePath(), root_ + relative);
}

void TestProjectSettings::openFromLocationAndClose() {
  QVERIFY(QDir(root_).mkdir(QStringLiteral("site")));
  TProjectSettings project;
  project.SetName(QStringLiteral("site"));
  // Set without a closing slash, which SetDirectory adds. Name and directory together then give
  // the location site/site.prj.
  project.SetDirectory(root_ + QStringLiteral("site"));
  QCOMPARE(project.Directory(), root_ + QStringLiteral("site/"));
  QString error;
  QVERIFY2(project.OpenFromLocation(error), qPrintable(error));
  QCOMPARE(project.FilePath(), root_ + QStringLiteral("site/site.prj"));
  QVERIFY(QFile::exists(project.FilePath()));

  TRunSettings stored{1, 0, QStringLiteral("http://h"), QStringLiteral("a.php"), true, false};
  const QString file = root_ + QStringLiteral("site/a.php");
  QVERIFY(project.SaveRunSettings(file, stored));

  // Closing drops the connection but keeps the name and the directory, so OpenFromLocation can
  // find the same file again.
  project.CloseDatabase();
  QVERIFY(!project.Database());
  QCOMPARE(project.Name(), QStringLiteral("site"));
  QCOMPARE(project.Directory(), root_ + QStringLiteral("site/"));

  QVERIFY2(project.OpenFromLocation(error), qPrintable(error));
  QVERIFY2(project.OpenFromLocation(error), qPrintable(error));  // replaces the open connection
  TRunSettings read;
  // After closing and opening twice, the settings can only come from the file.
  QCOMPARE(project.GetRunSettings(file, read), 1);
  QCOMPARE(Dump(read), Dump(stored));
}

// The default project has a file but no directory of its own. ContainsFile is therefore false even
// for a file right beside Default.prj, and its run settings are stored under whole paths, as the
// next test shows.
void TestProjectSettings::defaultProjectLivesInFolder() {
  TProjectSettings project;
  QString error;
  // The folder is passed without a closing slash here and with one in
  // runSettingsStoredReplacedDeleted; both forms work.
  QVERIFY2(project.OpenAsDefault(dir_->path(), error), qPrintable(error));
  QCOMPARE(project.Name(), QStringLiteral("Default"));
  QCOMPARE(project.Directory(), QString());
  QCOMPARE(project.FilePath(), root_ + QStringLiteral("Default.prj"));
  QVERIFY(QFile::exists(root_ + QStringLiteral("Default.prj")));
  QVERIFY(!project.ContainsFile(root_ + QStringLiteral("a.php")));
}

void TestProjectSettings::runSettingsStoredReplacedDeleted_data() {
  QTest::addColumn<bool>("isDefault");
  QTest::addColumn<QString>("inside");  // the file's path below the project directory
  QTest::addColumn<QString>("stored");  // its expected name in tblrunas, "*" for the whole path
  // Inside a project the name is stored relative to its directory and keeps the leading slash, so
  // the rows stay valid when the whole folder is moved.
  QTest::newRow("project file") << false << "index.php"
                                << "/index.php";
  QTest::newRow("project subfolder") << false << "admin/index.php"
                                     << "/admin/index.php";
  // The apostrophe would end a string in SQL put together from text, and the other letters show
  // that the name keeps its characters on the way to the file and back.
  QTest::newRow("project, apostrophe and non-ASCII")
      << false << QStringLiteral("O'Brien/ünïcødé.php") << QStringLiteral("/O'Brien/ünïcødé.php");
  QTest::newRow("default project") << true << "index.php"
                                   << "*";
  QTest::newRow("default, apostrophe and non-ASCII")
      << true << QStringLiteral("O'Brien/ünïcødé.php") << "*";
}

void TestProjectSettings::runSettingsStoredReplacedDeleted() {
  QFETCH(bool, isDefault);
  QFETCH(QString, inside);
  QFETCH(QString, stored);
  const QString projectDir = root_ + QStringLiteral("web/shop/");
  QVERIFY(QDir().mkpath(projectDir));
  const QString file = projectDir + inside;
  // The whole path is unknown in the data function, which runs before init has made the folder, so
  // "*" is replaced here.
  if (stored == QStringLiteral("*")) stored = file;

  TProjectSettings project;
  QString error;
  // Used again after the first save, so that the settings are read from the file through a new
  // connection. OpenAsDefault takes a folder, Open takes the path of the project file.
  const auto reopen = [&] {
    return isDefault ? project.OpenAsDefault(root_, error)
                     : project.Open(projectDir + QStringLiteral("shop.prj"), error);
  };
  QVERIFY2(reopen(), qPrintable(error));

  // Nothing stored: the run mode becomes -1, the rest stays.
  TRunSettings read{1, 1, QStringLiteral("s"), QStringLiteral("f"), false, true};
  QCOMPARE(project.GetRunSettings(file, read), -1);
  QCOMPARE(Dump(read),
           Dump(TRunSettings{-1, 1, QStringLiteral("s"), QStringLiteral("f"), false, true}));

  // Sums up tblrunas as count, name and remember flag. One stored row reads "1:/index.php:1";
  // ifnull turns the nulls of an empty table into empty text, giving "0::", where joining with
  // null would make the whole result null.
  const auto rows = [&] {
    return QueryText(*project.Database(),
                     QStringLiteral("select count(*) || ':' || ifnull(max(filename), '') || ':' "
                                    "|| ifnull(max(remeber), '') from tblrunas"));
  };
  // Both switches are on and the texts hold a quote and a placeholder in angle brackets, which
  // must be stored unchanged.
  const TRunSettings first{
      0,    1,   QStringLiteral("http://<defServer:defPort>"), QStringLiteral("a.php?q='x'"),
      true, true};
  QVERIFY(project.SaveRunSettings(file, first, &error));
  QCOMPARE(rows(), QStringLiteral("1:%1:1").arg(stored));
  QVERIFY2(reopen(), qPrintable(error));
  QCOMPARE(project.GetRunSettings(file, read), 0);
  // The all-others choice is not stored; a stored row always means "remember".
  TRunSettings expected = first;
  expected.allOthers = false;
  QCOMPARE(Dump(read), Dump(expected));

  const TRunSettings second{1, 0, QStringLiteral("https://ü.example"), QString(), true, false};
  QVERIFY(project.SaveRunSettings(file, second, &error));
  // The count is still 1: saving for the same file replaces its row.
  QCOMPARE(rows(), QStringLiteral("1:%1:1").arg(stored));
  read = TRunSettings();
  QCOMPARE(project.GetRunSettings(file, read), 1);
  QCOMPARE(Dump(read), Dump(second));

  // Saving with remember off is the way to delete: the row goes, and reading gives -1 again.
  TRunSettings forget = second;
  forget.remember = false;
  QVERIFY(project.SaveRunSettings(file, forget, &error));
  QCOMPARE(rows(), QStringLiteral("0::"));
  QCOMPARE(project.GetRunSettings(file, read), -1);
  // Forgetting what is not stored does nothing and succeeds.
  QVERIFY(project.SaveRunSettings(file, forget, &error));
  QCOMPARE(rows(), QStringLiteral("0::"));
}

void TestProjectSettings::runSettingsWithoutConnection() {
  TProjectSettings project;
  QString error;
  QVERIFY2(project.Open(root_ + QStringLiteral("p.prj"), error), qPrintable(error));
  project.CloseDatabase();
  // Without a connection the result is also -1, but the settings passed in keep their run mode of
  // 1. This differs from an open project with nothing stored, where the mode itself becomes -1.
  const TRunSettings before{1, 1, QStringLiteral("s"), QStringLiteral("f"), true, false};
  TRunSettings read = before;
  QCOMPARE(project.GetRunSettings(root_ + QStringLiteral("a.php"), read), -1);
  QCOMPARE(Dump(read), Dump(before));
  QVERIFY(!project.SaveRunSettings(root_ + QStringLiteral("a.php"), before, &error));
  QCOMPARE(error, QStringLiteral("The project file is not open."));
}

// These folders need not exist: the answer depends on the directory and the path as text.
void TestProjectSettings::containsFile_data() {
  QTest::addColumn<QString>("directory");
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("contained");
  // The expected answer for the last row follows the platform: paths that differ only in case
  // match where file names ignore case.
  const bool caseInsensitive = PlatformCaseRule() == Qt::CaseInsensitive;
  QTest::newRow("file in the directory") << "/web/shop/"
                                         << "/web/shop/index.php" << true;
  QTest::newRow("file in a subfolder") << "/web/shop/"
                                       << "/web/shop/admin/a.php" << true;
  QTest::newRow("directory set without '/'") << "/web/shop"
                                             << "/web/shop/a.php" << true;
  // "/web/shop" is also the start of "/web/shopping", so the comparison has to include the closing
  // slash of the directory.
  QTest::newRow("sibling with the same start") << "/web/shop/"
                                               << "/web/shopping/a.php" << false;
  // The directory's text occurs in the middle of this path. It has to stand at the start to count.
  QTest::newRow("directory inside another path") << "/home/a/shop/"
                                                 << "/backup/home/a/shop/x.php" << false;
  QTest::newRow("parent folder") << "/web/shop/"
                                 << "/web/a.php" << false;
  // Every path starts with an empty text, so an empty directory needs a case of its own, or it
  // would contain everything.
  QTest::newRow("no directory") << ""
                                << "/web/shop/a.php" << false;
  QTest::newRow("other case") << "/Web/"
                              << "/web/index.php" << caseInsensitive;
}

void TestProjectSettings::containsFile() {
  QFETCH(QString, directory);
  QFETCH(QString, path);
  QFETCH(bool, contained);
  TProjectSettings project;
  // No file is opened: setting the directory is enough for this question.
  project.SetDirectory(directory);
  QCOMPARE(project.ContainsFile(path), contained);
}

// The directory is removed up to its closing slash, which stays as the start of the name:
// "/web/shop/admin/index.php" becomes "/admin/index.php".
void TestProjectSettings::relativeName_data() {
  QTest::addColumn<QString>("directory");
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("name");
  QTest::newRow("subfolder") << "/web/shop/"
                             << "/web/shop/admin/index.php"
                             << "/admin/index.php";
  QTest::newRow("top level") << "/web/shop/"
                             << "/web/shop/index.php"
                             << "/index.php";
  // With no directory there is nothing to remove, so the whole path is the name. This is why the
  // default project stores whole paths.
  QTest::newRow("default project") << ""
                                   << "/web/shop/index.php"
                                   << "/web/shop/index.php";
  // A file outside the directory keeps its whole path, so it cannot be confused with a file
  // inside.
  QTest::newRow("outside the project") << "/web/shop/"
                                       << "/tmp/a.php"
                                       << "/tmp/a.php";
}

void TestProjectSettings::relativeName() {
  QFETCH(QString, directory);
  QFETCH(QString, path);
  QFETCH(QString, name);
  TProjectSettings project;
  project.SetDirectory(directory);
  QCOMPARE(project.RelativeName(path), name);
}

void TestProjectSettings::projectInformation_data() {
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QString>("settings");  // Dump() of the project-wide settings
  QTest::addColumn<bool>("copied");       // whether GetRunSettings hands them out
  QTest::newRow("no row") << QStringList()
                          << "mode=0 server=0 urlServer= urlFile= remember=false all=false"
                          << false;
  // The last address part holds a '=' itself, so a line has to be split at its first one: the
  // value is a/b.php?x=1. runOthersSame=true is what makes these settings apply to every script.
  QTest::newRow("every key")
      << QStringList{QStringLiteral("runMode=1\nrunServerType=1\nrunStartURLServer=http://h:81\n"
                                    "runStartURLFile=a/b.php?x=1\nrunRemeber=true\n"
                                    "runOthersSame=true")}
      << "mode=1 server=1 urlServer=http://h:81 urlFile=a/b.php?x=1 remember=true all=true" << true;
  // Keys match in any case, and the CR before each line break must go, or the values would be
  // "1\r" and "x.php\r".
  QTest::newRow("CR LF lines, keys in any case")
      << QStringList{QStringLiteral("RUNMODE=1\r\nrunstarturlfile=x.php\r\nRunOthersSame=true\r\n")}
      << "mode=1 server=0 urlServer= urlFile=x.php remember=false all=true" << true;
  // An empty number counts as 0, while text such as abc makes opening fail, as openFailures shows.
  QTest::newRow("empty values give defaults")
      << QStringList{QStringLiteral("runMode=\nrunServerType=\nrunRemeber=\nrunOthersSame=")}
      << "mode=0 server=0 urlServer= urlFile= remember=false all=false" << false;
  // Values, unlike keys, are compared with their case: TRUE and yes both count as false.
  QTest::newRow("only 'true' is true")
      << QStringList{QStringLiteral("runRemeber=TRUE\nrunOthersSame=yes")}
      << "mode=0 server=0 urlServer= urlFile= remember=false all=false" << false;
  // The second row would make opening fail on abc and would switch all=true on. Neither happens,
  // so it is not used.
  QTest::newRow("only the first row")
      << QStringList{QStringLiteral("runMode=1"), QStringLiteral("runMode=abc\nrunOthersSame=true")}
      << "mode=1 server=0 urlServer= urlFile= remember=false all=false" << false;
}

void TestProjectSettings::projectInformation() {
  QFETCH(QStringList, rows);
  QFETCH(QString, settings);
  QFETCH(bool, copied);
  const QString file = root_ + QStringLiteral("p.prj");
  TProjectSettings project;
  QString error;
  // Creates the file with its tables first, so the rows can be inserted before Open reads them.
  QVERIFY2(project.PrepareFile(file, error), qPrintable(error));
  for (const QString& row : rows) {
    QVERIFY(ExecOn(file, {QStringLiteral("insert into tblprojectinfo values (?)")}, {row}));
  }
  QVERIFY2(project.Open(file, error), qPrintable(error));
  QCOMPARE(Dump(project.RunSettings()), settings);

  const QString script = root_ + QStringLiteral("a.php");
  // Gives the script a configuration of its own, with a server text that none of the project-wide
  // settings has. The two sources can then be told apart in every row.
  QVERIFY(project.SaveRunSettings(
      script, TRunSettings{0, 0, QStringLiteral("own"), QStringLiteral("a.php"), true, false}));
  TRunSettings read;
  const int mode = project.GetRunSettings(script, read);
  QCOMPARE(mode, read.runMode);
  // With all=true the project-wide settings win over the script's own row; otherwise the row wins.
  // Comparing with the flag also makes the test fail when they are handed out although they should
  // not be.
  QCOMPARE(Dump(read) == settings, copied);
  if (!copied) QCOMPARE(read.urlServer, QStringLiteral("own"));
}

void TestProjectSettings::startUrl_data() {
  QTest::addColumn<QString>("server");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("url");
  QTest::newRow("both parts") << "http://<defServer:defPort>"
                              << "admin/a.php?x=1"
                              << "http://<defServer:defPort>/admin/a.php?x=1";
  QTest::newRow("no file part") << "https://h"
                                << ""
                                << "https://h/";
}

void TestProjectSettings::startUrl() {
  QFETCH(QString, server);
  QFETCH(QString, file);
  QFETCH(QString, url);
  TRunSettings settings;
  settings.urlServer = server;
  settings.urlFile = file;
  QCOMPARE(StartURL(settings), url);
}

void TestProjectSettings::watchExpressionsReadBackInOrder_data() {
  QTest::addColumn<QStringList>("expressions");
  QTest::newRow("none") << QStringList();
  QTest::newRow("one") << QStringList{"$total"};
  // The order is neither sorted nor grouped, and the same expression appears twice, so the stored
  // position has to decide and duplicates may not be merged.
  QTest::newRow("kept in the user's order, twice when added twice")
      << QStringList{"$z", "$a['k']", "count($items)", "$a['k']", "$this->x"};
  // The last expression looks like SQL. Bound as a value it is plain text and comes back
  // unchanged, with the table still there.
  QTest::newRow("quotes") << QStringList{"$a[\"key\"]", "'it''s'",
                                         "\"'; drop table tblwatches; --"};
  QTest::newRow("UTF-8") << QStringList{"$grüße['€']", "mb_strlen('日本語')", "'🐘'"};
  // LF, CR LF and a single CR at the end must each survive, so line ends may be neither converted
  // nor trimmed.
  QTest::newRow("line breaks") << QStringList{"array_map(\n  fn($x) => $x * 2,\n  $list)",
                                              "$a\r\n+ $b", "$c\r"};
  QTest::newRow("blanks kept as typed") << QStringList{"  $a  ", "\t$b"};
}

void TestProjectSettings::watchExpressionsReadBackInOrder() {
  QFETCH(QStringList, expressions);
  const QString file = root_ + QStringLiteral("shop.prj");
  QString error;
  {
    // This project lives only in the inner block. It is gone before the second one opens the file,
    // so nothing can be read from memory.
    TProjectSettings project;
    QVERIFY2(project.Open(file, error), qPrintable(error));
    // Something stored before is replaced, not added to.
    QVERIFY2(
        project.SaveWatchExpressions({QStringLiteral("$old"), QStringLiteral("$older")}, &error),
        qPrintable(error));
    QVERIFY2(project.SaveWatchExpressions(expressions, &error), qPrintable(error));
  }
  TProjectSettings project;
  QVERIFY2(project.Open(file, error), qPrintable(error));
  // The list starts with an entry to show that reading replaces its content. For the row "none"
  // the result must be empty, not unchanged.
  QStringList read{QStringLiteral("left over")};
  QVERIFY2(project.ReadWatchExpressions(read, &error), qPrintable(error));
  QCOMPARE(read, expressions);
}

// Each version holds what its tables could: version 1 neither watches nor mappings, version 2
// watches, version 3 both. None has tblbreakpoints yet, so every row has at least that table to
// gain.
void TestProjectSettings::olderFileIsUpgradedInPlace_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("version");
  QTest::addColumn<QStringList>("watches");   // what the file held
  QTest::addColumn<QStringList>("mappings");  // server folder, local folder, ...
  QTest::newRow("version 1") << "old" << 1 << QStringList() << QStringList();
  QTest::newRow("version 2") << "version-2" << 2 << QStringList{"$cart", "$total"} << QStringList();
  QTest::newRow("version 3") << "version-3" << 3 << QStringList{"$cart", "$total"}
                             << QStringList{"/srv", "/home/ada"};
}

void TestProjectSettings::olderFileIsUpgradedInPlace() {
  QFETCH(QString, kind);
  QFETCH(int, version);
  QFETCH(QStringList, watches);
  QFETCH(QStringList, mappings);
  const QString file = root_ + QStringLiteral("site.prj");
  QVERIFY(WriteProjectFile(kind, file));
  {
    // Makes sure that the file really has the older version and no breakpoint table before it is
    // opened; otherwise the checks below would pass without an upgrade.
    TSQLiteDB db;
    QVERIFY(db.Open(file));
    QCOMPARE(QueryText(db, QStringLiteral("select vernum from dbver")), QString::number(version));
    QCOMPARE(QueryText(db, QStringLiteral("select count(*) from sqlite_master where "
                                          "name = 'tblbreakpoints'")),
             "0");
  }
  TProjectSettings project;
  QString error;
  QVERIFY2(project.Open(file, error), qPrintable(error));
  // The reference belongs to the project's open connection, so it may only be used while that
  // connection stays open.
  TSQLiteDB& db = *project.Database();
  QCOMPARE(QueryText(db, QStringLiteral("select count(*) || ':' || max(vernum) from dbver")),
           QStringLiteral("1:4"));
  // What the file held is all there.
  QCOMPARE(Dump(project.RunSettings()),
           QStringLiteral("mode=1 server=0 urlServer=http://localhost:8080 urlFile= "
                          "remember=true all=false"));
  TRunSettings stored;
  QCOMPARE(project.GetRunSettings(root_ + QStringLiteral("admin/index.php"), stored), 1);
  QCOMPARE(Dump(stored), QStringLiteral("mode=1 server=1 urlServer=http://h urlFile=admin/ "
                                        "remember=true all=false"));
  QStringList read{QStringLiteral("left over")};
  QVERIFY2(project.ReadWatchExpressions(read, &error), qPrintable(error));
  QCOMPARE(read, watches);
  QList<TFolderMapping> readMappings{{QStringLiteral("left"), QStringLiteral("over")}};
  QVERIFY2(project.ReadPathMappings(readMappings, &error), qPrintable(error));
  QList<TFolderMapping> heldMappings;
  // The mappings come as a flat list, since a column of strings is enough for them: {"/srv",
  // "/home/ada"} becomes one mapping. Stepping by two with i + 1 in range keeps each server folder
  // with its local one.
  for (qsizetype i = 0; i + 1 < mappings.size(); i += 2) {
    heldMappings.append({mappings[i], mappings[i + 1]});
  }
  QCOMPARE(readMappings, heldMappings);
  // The list starts with one default entry, so an empty result shows that the new table was read
  // and the list cleared.
  QList<TKeptBreakpoint> breakpoints{TKeptBreakpoint{}};
  QVERIFY2(project.ReadBreakpoints(breakpoints, &error), qPrintable(error));
  QVERIFY(breakpoints.isEmpty());
  // Saving must work too, also where the upgrade has only just made the table.
  QVERIFY2(project.SaveWatchExpressions({QStringLiteral("$a")}, &error), qPrintable(error));
  QVERIFY2(project.SavePathMappings({{QStringLiteral("/srv"), QStringLiteral("/home")}}, &error),
           qPrintable(error));
  // In place: no copy and nothing moved aside.
  QCOMPARE(QDir(root_).entryList(QDir::Files), QStringList{QStringLiteral("site.prj")});
}

// Both projects are open at once and save before either is read, so a list shared between them
// would show up. The second is a default project in a folder of its own, with its file at
// config/Default.prj.
void TestProjectSettings::twoProjectsKeepTheirOwnWatchExpressions() {
  TProjectSettings shop;
  TProjectSettings blog;
  QString error;
  QVERIFY2(shop.Open(root_ + QStringLiteral("shop.prj"), error), qPrintable(error));
  QVERIFY(QDir(root_).mkdir(QStringLiteral("config")));
  QVERIFY2(blog.OpenAsDefault(root_ + QStringLiteral("config"), error), qPrintable(error));
  QVERIFY(shop.SaveWatchExpressions({QStringLiteral("$cart"), QStringLiteral("$total")}));
  QVERIFY(blog.SaveWatchExpressions({QStringLiteral("$post->title")}));
  QStringList read;
  QVERIFY(shop.ReadWatchExpressions(read));
  QCOMPARE(read, (QStringList{"$cart", "$total"}));
  QVERIFY(blog.ReadWatchExpressions(read));
  QCOMPARE(read, QStringList{"$post->title"});
}

void TestProjectSettings::failedStoreKeepsTheStoredWatchExpressions() {
  const QString file = root_ + QStringLiteral("shop.prj");
  TProjectSettings project;
  QString error;
  QVERIFY2(project.Open(file, error), qPrintable(error));
  const QStringList kept{QStringLiteral("$a"), QStringLiteral("$b"), QStringLiteral("$c")};
  QVERIFY2(project.SaveWatchExpressions(kept, &error), qPrintable(error));
  // Another program makes the second row of the next list fail, after the old rows went.
  QVERIFY(ExecOn(file, {QStringLiteral("create trigger refuse before insert on tblwatches when "
                                       "new.position = 1 begin select raise(abort, 'refused'); "
                                       "end")}));
  // Positions start at 0, so $x is inserted and $y, at position 1, is refused. By then the old
  // rows are deleted: unless deleting and inserting form one transaction, the user would be left
  // with $x alone. The trigger is made while the project is open, because opening refuses a file
  // with triggers on its tables, as the row for tblrunas shows.
  QVERIFY(!project.SaveWatchExpressions({QStringLiteral("$x"), QStringLiteral("$y")}, &error));
  QCOMPARE(error, QStringLiteral("Cannot store the watch expressions in %1: refused").arg(file));
  QStringList read;
  QVERIFY2(project.ReadWatchExpressions(read, &error), qPrintable(error));
  QCOMPARE(read, kept);
  // The store works again once nothing refuses it.
  QVERIFY(ExecOn(file, {QStringLiteral("drop trigger refuse")}));
  // This also shows that the failed attempt left no transaction open on the project's connection.
  QVERIFY2(project.SaveWatchExpressions({QStringLiteral("$x"), QStringLiteral("$y")}, &error),
           qPrintable(error));
}

// This project was never opened. A failed read leaves the caller's list as it was, whereas a
// successful one replaces it, so the caller may keep using what it has.
void TestProjectSettings::watchExpressionsWithoutConnection() {
  TProjectSettings project;
  QStringList read{QStringLiteral("$kept")};
  QString error;
  QVERIFY(!project.ReadWatchExpressions(read, &error));
  QCOMPARE(error, QStringLiteral("The project file is not open."));
  QCOMPARE(read, QStringList{QStringLiteral("$kept")});
  QVERIFY(!project.SaveWatchExpressions(read, &error));
  QCOMPARE(error, QStringLiteral("The project file is not open."));
}

void TestProjectSettings::pathMappingsReadBackInOrder_data() {
  QTest::addColumn<QStringList>("pairs");  // server folder, local folder, server folder, ...
  QTest::newRow("none") << QStringList();
  QTest::newRow("one") << QStringList{"/var/www/html", "/home/ada/shop"};
  // The root folder comes last although it would sort first, so the order must come from the
  // stored position.
  QTest::newRow("kept in the user's order")
      << QStringList{"/srv/z", "/home/z", "/srv/a", "/home/a", "/", "/home/box"};
  // Folders are kept letter for letter: %20 is not decoded, and the closing slash of the last one
  // is not removed.
  QTest::newRow("quotes, blanks, UTF-8 and percent")
      << QStringList{"/srv/it's \"here\"", "/home/ada/'; drop table tblpathmappings; --",
                     "/srv/Grüße %20 日本", "/home/ada/🐘 site/"};
}

void TestProjectSettings::pathMappingsReadBackInOrder() {
  QFETCH(QStringList, pairs);
  QList<TFolderMapping> mappings;
  // Joins the flat list into mappings, two entries at a time: the first is the server folder, the
  // second the local one.
  for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) mappings.append({pairs[i], pairs[i + 1]});
  const QString file = root_ + QStringLiteral("shop.prj");
  QString error;
  {
    TProjectSettings project;
    QVERIFY2(project.Open(file, error), qPrintable(error));
    // Something stored before is replaced, not added to.
    QVERIFY2(project.SavePathMappings({{QStringLiteral("/old"), QStringLiteral("/older")}}, &error),
             qPrintable(error));
    // For the row "none" this saves an empty list, which must delete the mapping stored just
    // before.
    QVERIFY2(project.SavePathMappings(mappings, &error), qPrintable(error));
  }
  TProjectSettings project;
  QVERIFY2(project.Open(file, error), qPrintable(error));
  // Begins with a mapping that is not in the file, so a read that only appended would fail the
  // comparison.
  QList<TFolderMapping> read{{QStringLiteral("left"), QStringLiteral("over")}};
  QVERIFY2(project.ReadPathMappings(read, &error), qPrintable(error));
  QCOMPARE(read, mappings);
}

void TestProjectSettings::twoProjectsKeepTheirOwnPathMappings() {
  TProjectSettings shop;
  TProjectSettings fallback;
  QString error;
  QVERIFY2(shop.Open(root_ + QStringLiteral("shop.prj"), error), qPrintable(error));
  QVERIFY(QDir(root_).mkdir(QStringLiteral("config")));
  QVERIFY2(fallback.OpenAsDefault(root_ + QStringLiteral("config"), error), qPrintable(error));
  const QList<TFolderMapping> shopMappings{{QStringLiteral("/srv/shop"), root_}};
  const QList<TFolderMapping> otherMappings{{QStringLiteral("/app"), QStringLiteral("/home/b")}};
  // Both saves come before the first read, so the second would overwrite the first if the projects
  // shared a store.
  QVERIFY(shop.SavePathMappings(shopMappings));
  QVERIFY(fallback.SavePathMappings(otherMappings));
  QList<TFolderMapping> read;
  QVERIFY(shop.ReadPathMappings(read));
  QCOMPARE(read, shopMappings);
  QVERIFY(fallback.ReadPathMappings(read));
  QCOMPARE(read, otherMappings);
}

void TestProjectSettings::failedStoreKeepsTheStoredPathMappings() {
  const QString file = root_ + QStringLiteral("shop.prj");
  TProjectSettings project;
  QString error;
  QVERIFY2(project.Open(file, error), qPrintable(error));
  const QList<TFolderMapping> kept{{QStringLiteral("/a"), QStringLiteral("/b")},
                                   {QStringLiteral("/c"), QStringLiteral("/d")}};
  QVERIFY2(project.SavePathMappings(kept, &error), qPrintable(error));
  // Another program makes the second row of the next list fail, after the old rows went.
  QVERIFY(ExecOn(file, {QStringLiteral("create trigger refuse before insert on tblpathmappings "
                                       "when new.position = 1 begin select raise(abort, "
                                       "'refused'); end")}));
  // The first mapping goes in at position 0 and the second is refused at position 1, after the old
  // ones were deleted. Both old mappings must come back, so the whole save has to be undone, not
  // just its last insert.
  QVERIFY(!project.SavePathMappings(
      {{QStringLiteral("/x"), QStringLiteral("/y")}, {QStringLiteral("/z"), QStringLiteral("/w")}},
      &error));
  // The message names what could not be stored, the file and the text raised by the trigger.
  QCOMPARE(error, QStringLiteral("Cannot store the path mappings in %1: refused").arg(file));
  QList<TFolderMapping> read;
  QVERIFY2(project.ReadPathMappings(read, &error), qPrintable(error));
  QCOMPARE(read, kept);
}

// As with the watch expressions, a project without a connection reports the failure and leaves the
// caller's mappings untouched.
void TestProjectSettings::pathMappingsWithoutConnection() {
  TProjectSettings project;
  const QList<TFolderMapping> kept{{QStringLiteral("/a"), QStringLiteral("/b")}};
  QList<TFolderMapping> read = kept;
  QString error;
  QVERIFY(!project.ReadPathMappings(read, &error));
  QCOMPARE(error, QStringLiteral("The project file is not open."));
  QCOMPARE(read, kept);
  QVERIFY(!project.SavePathMappings(read, &error));
  QCOMPARE(error, QStringLiteral("The project file is not open."));
}

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestProjectSettings)
#include "tst_project_settings.moc"

void TestProjectSettings::breakpointsReadBackInOrder_data() {
  // A column of this type needs the breakpoint known to Qt's meta type system, which the
  // declaration above the class does. The values of an entry follow the columns of tblbreakpoints
  // after position, from kind to log message.
  QTest::addColumn<QList<TKeptBreakpoint>>("breakpoints");
  QTest::newRow("none") << QList<TKeptBreakpoint>();
  QTest::newRow("every kind, in the user's order") << QList<TKeptBreakpoint>{
      {"line", "/home/ada/shop/cart.php", 12, {}, true, {}, 0, ">=", {}},
      {"exception", {}, 0, "Warning", true, {}, 0, ">=", {}},
      {"call", {}, 0, "App\\Cart::total", false, {}, 2, "==", {}},
      {"return", {}, 0, "strlen", true, {}, 3, "%", {}},
      {"line", "/home/ada/shop/a.php", 3, {}, true, "$i > 2", 5, ">=", "i={$i}"}};
  // File, condition and log message hold quotes, line breaks and text that looks like SQL, since
  // each is free text and has to come back exactly, including the CR LF at the end.
  QTest::newRow("quotes, line breaks, UTF-8")
      << QList<TKeptBreakpoint>{{"line",
                                 "/home/ada/'; drop table tblbreakpoints; --/🐘 x.php",
                                 1,
                                 {},
                                 true,
                                 "$name === \"Grüße\"\n|| $o->{'k'}",
                                 0,
                                 ">=",
                                 "it's {$a['\"']}\r\n"}};
}

void TestProjectSettings::breakpointsReadBackInOrder() {
  QFETCH(QList<TKeptBreakpoint>, breakpoints);
  const QString file = root_ + QStringLiteral("shop.prj");
  QString error;
  {
    TProjectSettings project;
    QVERIFY2(project.Open(file, error), qPrintable(error));
    // Something stored before is replaced, not added to.
    QVERIFY2(project.SaveBreakpoints({{"call", {}, 0, "old", true, {}, 0, ">=", {}}}, &error),
             qPrintable(error));
    QVERIFY2(project.SaveBreakpoints(breakpoints, &error), qPrintable(error));
  }
  TProjectSettings project;
  QVERIFY2(project.Open(file, error), qPrintable(error));
  // Starts with one default breakpoint, which must be gone after reading, also when nothing was
  // stored.
  QList<TKeptBreakpoint> read{TKeptBreakpoint{}};
  QVERIFY2(project.ReadBreakpoints(read, &error), qPrintable(error));
  // Compares whole entries in order, so a lost field, a changed flag or a swapped pair makes the
  // test fail.
  QCOMPARE(read, breakpoints);
}
