/*
 * Runs the database, query and statement-building classes against real SQLite files and checks
 * results, error texts and limits. Before each test, and before each data row of a test, the
 * fixture makes a new temporary folder, so no test sees another's tables. Many tests then take a
 * connection with a ready table, run statements through it and read the results back by column
 * name. The last error is a lasting record that success does not clear, so a test that expects it
 * to be empty or to hold a given text depends on every earlier call on that connection.
 */
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

#include "base/sql_maker.h"
#include "base/sqlite_db.h"
#include "base/sqlite_query.h"

// The SQLite layer against real database files.
class TestSqlite : public QObject {
  Q_OBJECT

 private slots:
  void init();

  // Qt Test pairs the two slots by name: X_data fills a table and X runs once for each of its
  // rows. Renaming one without the other breaks the pair, and QFETCH then finds no data.
  void openFailsWithSqliteMessage_data();
  void openFailsWithSqliteMessage();
  void secondOpenKeepsFirstConnection();
  void execWithoutConnectionKeepsLastError_data();
  void execWithoutConnectionKeepsLastError();
  void lastErrorKeptAfterSuccess();
  void longStatementRunsInFull_data();
  void longStatementRunsInFull();
  void onlyOneStatementPerCall_data();
  void onlyOneStatementPerCall();
  void valueCountMustMatch_data();
  void valueCountMustMatch();
  void valuesKeepTheirKind_data();
  void valuesKeepTheirKind();
  void columnNamesMatchAnyCase_data();
  void columnNamesMatchAnyCase();
  void queryWithoutRowKnowsColumns();
  void queryReadsEveryRowInOrder();
  void rowThatCannotBeReadEndsTheQuery();
  void unknownFieldIsReported_data();
  void unknownFieldIsReported();
  void failedQueryGivesNull();
  void makerBuildsStatement_data();
  void makerBuildsStatement();
  void makerStoresTextUnchanged_data();
  void makerStoresTextUnchanged();
  void busyDatabaseIsRetried();
  void busyDatabaseGivesUpAtLimit();
  void runawayStatementIsStopped_data();
  void runawayStatementIsStopped();
  void longStatementWithinStepLimit();
  void schemaFunctionsAreNotTrusted();
  void schemaCannotBeWritten();
  void valueSizeIsLimited();
  void errorBlamesContent_data();
  void errorBlamesContent();

 private:
  // A database in a fresh temporary folder, with table t(id integer primary key, name text).
  std::unique_ptr<TSQLiteDB> OpenWithTable();

  // Owns the folder, and its destruction removes the folder with everything in it. Connections are
  // locals of the tests, so they are gone before init() replaces it.
  std::unique_ptr<QTemporaryDir> dir_;
  // Only a name after init(): no file exists there until a test opens a connection or writes the
  // file itself.
  QString path_;
};

// Qt Test calls this before every test function and every data row. A failed check here makes it
// skip that test.
void TestSqlite::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  path_ = dir_->filePath(QStringLiteral("test.db"));
}

// Reports failure by returning null, because QVERIFY expands to a plain return and cannot be used
// in a function that returns a value. Each caller therefore checks the pointer before using it.
std::unique_ptr<TSQLiteDB> TestSqlite::OpenWithTable() {
  auto db = std::make_unique<TSQLiteDB>();
  if (!db->Open(path_) ||
      !db->Exec(QStringLiteral("create table t (id integer primary key, name text)"))) {
    qWarning() << "cannot set up" << path_ << db->LastError();
    return nullptr;
  }
  return db;
}

void TestSqlite::openFailsWithSqliteMessage_data() {
  QTest::addColumn<QString>("relative");
  QTest::newRow("a directory") << QString();
  // SQLite creates a missing file but not the folders above it, so this path cannot be opened.
  QTest::newRow("in a missing folder") << QStringLiteral("missing/sub/x.db");
}

void TestSqlite::openFailsWithSqliteMessage() {
  QFETCH(QString, relative);
  TSQLiteDB db;
  QVERIFY(!db.Open(dir_->filePath(relative)));
  QCOMPARE(db.LastError(), QStringLiteral("unable to open database file"));
  // No connection is left behind: statements are refused without a new message.
  QVERIFY(!db.Exec(QStringLiteral("create table x (a)")));
  QCOMPARE(db.LastError(), QStringLiteral("unable to open database file"));
}

void TestSqlite::secondOpenKeepsFirstConnection() {
  TSQLiteDB db;
  QVERIFY(db.Open(path_));
  const QString other = dir_->filePath(QStringLiteral("other.db"));
  // The second call reports success but changes nothing: the path is ignored while a connection is
  // open. The table created next must therefore land in the first file, which the separate
  // connection below confirms.
  QVERIFY(db.Open(other));
  QVERIFY(db.Exec(QStringLiteral("create table kept (a)")));
  QVERIFY(!QFile::exists(other));
  db.Close();

  TSQLiteDB check;
  QVERIFY(check.Open(path_));
  QVERIFY(check.Query(QStringLiteral("select * from kept")) != nullptr);
}

void TestSqlite::execWithoutConnectionKeepsLastError_data() {
  QTest::addColumn<bool>("openAndFailFirst");
  QTest::newRow("never opened") << false;
  QTest::newRow("closed after an error") << true;
}

// A refused call without a connection returns false or null and adds no message of its own. The
// expected text is therefore empty if the object was never opened, or the earlier error, which
// outlives Close().
void TestSqlite::execWithoutConnectionKeepsLastError() {
  QFETCH(bool, openAndFailFirst);
  TSQLiteDB db;
  QString expected;
  if (openAndFailFirst) {
    QVERIFY(db.Open(path_));
    QVERIFY(!db.Exec(QStringLiteral("select * from nowhere")));
    expected = db.LastError();
    QCOMPARE(expected, QStringLiteral("no such table: nowhere"));
    db.Close();
  }
  QVERIFY(!db.Exec(QStringLiteral("create table x (a)")));
  QVERIFY(db.Query(QStringLiteral("select 1")) == nullptr);
  QCOMPARE(db.LastError(), expected);
}

// The last error tells what failed most recently, not how the latest call went. Callers must judge
// a call by its return value and read the text only after a failure.
void TestSqlite::lastErrorKeptAfterSuccess() {
  const auto db = OpenWithTable();
  QVERIFY(db);
  QVERIFY(!db->Exec(QStringLiteral("insert into nowhere values (1)")));
  QVERIFY(db->Exec(QStringLiteral("insert into t (name) values (?)"), {QStringLiteral("a")}));
  QVERIFY(db->Query(QStringLiteral("select * from t")) != nullptr);
  QCOMPARE(db->LastError(), QStringLiteral("no such table: nowhere"));
}

void TestSqlite::longStatementRunsInFull_data() {
  QTest::addColumn<QString>("literal");
  // The surrounding statement adds 32 bytes, so this row gives 2049 + 32 = 2081 bytes.
  QTest::newRow("just past 2048 bytes") << QString(2049, QLatin1Char('x'));
  // 3000 characters of two UTF-8 bytes each give 6000 bytes, which tells a limit counted in
  // characters from one counted in bytes.
  QTest::newRow("2 bytes a character") << QString(3000, QChar(0x00FC));
  // The different ending would reveal a value whose tail was lost or replaced by more of the same
  // letter.
  QTest::newRow("far past") << QString(100000, QLatin1Char('y')) + QStringLiteral("end");
}

void TestSqlite::longStatementRunsInFull() {
  QFETCH(QString, literal);
  const auto db = OpenWithTable();
  QVERIFY(db);
  // The text is pasted between the quotes on purpose, to make the statement itself long. This
  // works only because no row contains an apostrophe.
  const QString sql = QStringLiteral("insert into t (name) values ('%1')").arg(literal);
  QVERIFY2(sql.toUtf8().size() > 2048, "the statement must be longer than 2048 bytes");
  QVERIFY2(db->Exec(sql), qPrintable(db->LastError()));
  const auto query = db->Query(QStringLiteral("select name from t"));
  QVERIFY(query);
  QCOMPARE(query->FieldAsText(QStringLiteral("name")), literal);
}

void TestSqlite::onlyOneStatementPerCall_data() {
  QTest::addColumn<QString>("sql");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("two statements") << QStringLiteral("create table a (x); create table b (x)")
                                  << false;
  // The first part is valid by itself, yet the whole text must be refused. What follows the first
  // statement has to be examined before anything runs.
  QTest::newRow("statement and junk") << QStringLiteral("create table a (x); junk") << false;
  QTest::newRow("trailing semicolon") << QStringLiteral("create table a (x);") << true;
  QTest::newRow("trailing comment") << QStringLiteral("create table a (x); -- note\n") << true;
  // Text without any statement counts as a failure and must leave a message, unlike a harmless
  // trailing comment.
  QTest::newRow("empty text") << QString() << false;
}

void TestSqlite::onlyOneStatementPerCall() {
  QFETCH(QString, sql);
  QFETCH(bool, accepted);
  TSQLiteDB db;
  QVERIFY(db.Open(path_));
  QCOMPARE(db.Exec(sql), accepted);
  // The connection is new, so an empty last error means that nothing has failed on it.
  QCOMPARE(db.LastError().isEmpty(), accepted);
  // A refused text runs no part of itself.
  const auto query =
      db.Query(QStringLiteral("select count(*) as n from sqlite_master where type='table'"));
  QVERIFY(query);
  // An accepted text creates exactly one table. A count of 1 after a refusal would mean that the
  // first statement had run before the rest was rejected.
  QCOMPARE(query->FieldAsInteger(QStringLiteral("n")), accepted ? 1 : 0);
}

void TestSqlite::valueCountMustMatch_data() {
  QTest::addColumn<QVariantList>("values");
  QTest::newRow("none for one mark") << QVariantList();
  QTest::newRow("two for one mark") << QVariantList{1, 2};
}

// SQLite treats a mark without a value as null, so without this check a forgotten value would be
// stored silently as null. Exec and Query must both refuse too few and too many.
void TestSqlite::valueCountMustMatch() {
  QFETCH(QVariantList, values);
  const auto db = OpenWithTable();
  QVERIFY(db);
  QVERIFY(!db->Exec(QStringLiteral("insert into t (name) values (?)"), values));
  QVERIFY(!db->LastError().isEmpty());
  QVERIFY(db->Query(QStringLiteral("select ?"), values) == nullptr);
}

void TestSqlite::valuesKeepTheirKind_data() {
  QTest::addColumn<QVariant>("value");
  QTest::addColumn<QString>("storedType");
  QTest::addColumn<QString>("text");
  QTest::addColumn<qint64>("integer");
  QTest::newRow("null") << QVariant() << "null" << QString() << qint64(0);
  // A null QString is still text. Only a QVariant without a type becomes an SQL null, although
  // both read back as empty text and 0.
  QTest::newRow("empty text") << QVariant(QString()) << "text" << QString() << qint64(0);
  // Text must not be turned into a number on the way in, or the leading zeros would be lost. Only
  // reading it as an integer converts it, to 42.
  QTest::newRow("digits as text") << QVariant(QStringLiteral("0042")) << "text"
                                  << "0042" << qint64(42);
  QTest::newRow("int") << QVariant(-7) << "integer"
                       << "-7" << qint64(-7);
  // The shift is done on qint64 because 1 << 40 does not fit an int. The value is lost if binding
  // or reading goes through 32 bits.
  QTest::newRow("beyond 32 bits") << QVariant(qint64(1) << 40) << "integer"
                                  << "1099511627776" << (qint64(1) << 40);
}

void TestSqlite::valuesKeepTheirKind() {
  QFETCH(QVariant, value);
  QFETCH(QString, storedType);
  QFETCH(QString, text);
  QFETCH(qint64, integer);
  TSQLiteDB db;
  QVERIFY(db.Open(path_));
  // The column has no declared type, so SQLite applies no conversion and typeof() reports the kind
  // that was really bound.
  QVERIFY(db.Exec(QStringLiteral("create table v (a)")));
  QVERIFY(db.Exec(QStringLiteral("insert into v (a) values (?)"), {value}));
  const auto query = db.Query(QStringLiteral("select a, typeof(a) as kind from v"));
  QVERIFY(query);
  QCOMPARE(query->FieldAsText(QStringLiteral("kind")), storedType);
  QCOMPARE(query->FieldAsText(QStringLiteral("a")), text);
  QCOMPARE(query->FieldAsInteger(QStringLiteral("a")), integer);
}

void TestSqlite::columnNamesMatchAnyCase_data() {
  QTest::addColumn<QString>("declared");
  QTest::addColumn<QString>("asked");
  QTest::newRow("ID read as id") << "ID"
                                 << "id";
  QTest::newRow("ID read as Id") << "ID"
                                 << "Id";
  QTest::newRow("ID read as ID") << "ID"
                                 << "ID";
  QTest::newRow("id read as ID") << "id"
                                 << "ID";
  // Matching ö with Ö needs Unicode case rules, as SQLite's built-in case folding covers ASCII
  // only. The ß is the same in both spellings.
  QTest::newRow("non-ASCII") << QStringLiteral("Größe") << QStringLiteral("GRÖßE");
}

void TestSqlite::columnNamesMatchAnyCase() {
  QFETCH(QString, declared);
  QFETCH(QString, asked);
  TSQLiteDB db;
  QVERIFY(db.Open(path_));
  // The double quotes make the name an SQL identifier, so it keeps its declared spelling.
  QVERIFY(db.Exec(QStringLiteral("create table c (\"%1\" integer)").arg(declared)));
  QVERIFY(db.Exec(QStringLiteral("insert into c values (?)"), {17}));
  const auto query = db.Query(QStringLiteral("select * from c"));
  QVERIFY(query);
  QCOMPARE(query->FieldIndex(asked), 0);
  QCOMPARE(query->FieldAsInteger(asked), qint64(17));
  QVERIFY(query->Error().isEmpty());
}

// A query without rows is a valid object that is already at its end, while null is kept for
// failure. Columns are known even then, and reading a known one gives empty text or 0 without
// setting an error.
void TestSqlite::queryWithoutRowKnowsColumns() {
  const auto db = OpenWithTable();
  QVERIFY(db);
  const auto query = db->Query(QStringLiteral("select * from t where id=?"), {1});
  QVERIFY(query);
  QVERIFY(query->AtEnd());
  QCOMPARE(query->FieldIndex(QStringLiteral("ID")), 0);
  QCOMPARE(query->FieldIndex(QStringLiteral("name")), 1);
  QCOMPARE(query->FieldAsText(QStringLiteral("name")), QString());
  QCOMPARE(query->FieldAsInteger(QStringLiteral("id")), qint64(0));
  QVERIFY(query->Error().isEmpty());
  QVERIFY(db->LastError().isEmpty());
}

void TestSqlite::queryReadsEveryRowInOrder() {
  const auto db = OpenWithTable();
  QVERIFY(db);
  for (const char* name : {"b", "c", "a"}) {
    QVERIFY(
        db->Exec(QStringLiteral("insert into t (name) values (?)"), {QString::fromLatin1(name)}));
  }
  // The inserts number the rows b = 1, c = 2 and a = 3, so sorting by name must give the ids 3, 1,
  // 2. A result in insertion order would be noticed.
  const auto query = db->Query(QStringLiteral("select id, name from t order by name"));
  QVERIFY(query);
  QStringList rows;
  // Query() already stands on the first row. The loop must read before it calls Next(), or the
  // first row would be skipped.
  for (bool row = !query->AtEnd(); row; row = query->Next()) {
    rows << QStringLiteral("%1 %2")
                .arg(query->FieldAsInteger(QStringLiteral("id")))
                .arg(query->FieldAsText(QStringLiteral("name")));
  }
  QCOMPARE(rows, (QStringList{"3 a", "1 b", "2 c"}));
  QVERIFY(query->AtEnd());
  // Calling Next() again after the end is allowed and stays false, and fields then read as if
  // there were no row.
  QVERIFY(!query->Next());
  QCOMPARE(query->FieldAsText(QStringLiteral("name")), QString());
  QVERIFY(query->Error().isEmpty());
  QVERIFY(db->LastError().isEmpty());
}

void TestSqlite::rowThatCannotBeReadEndsTheQuery() {
  TSQLiteDB db;
  QVERIFY(db.Open(path_));
  // The first row comes at once; the second only after far more steps than a statement may take.
  const auto query =
      db.Query(QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c) "
                              "select x from c where x = 1 or x > 1000000000 limit 2"));
  QVERIFY(query);
  QCOMPARE(query->FieldAsInteger(QStringLiteral("x")), qint64(1));
  // False from Next() means either the end of the rows or a failure, and AtEnd() is true in both
  // cases. Only the query's Error() tells them apart, so a loop over rows has to check it
  // afterwards.
  QVERIFY(!query->Next());
  QVERIFY(query->AtEnd());
  const QString stopped = QStringLiteral("a statement took more than %1 steps and was stopped")
                              .arg(TSQLiteDB::kStepLimit);
  QCOMPARE(query->Error(), stopped);
  QCOMPARE(db.LastError(), stopped);
  QVERIFY(db.LastErrorBlamesContent());
}

void TestSqlite::unknownFieldIsReported_data() {
  QTest::addColumn<bool>("withRow");
  QTest::addColumn<QString>("asked");
  QTest::addColumn<QString>("message");
  // The message shows the name in lower case: asking for "Missing" reports "missing".
  QTest::newRow("with a row") << true << "Missing"
                              << "Field missing does not exist.";
  QTest::newRow("without a row") << false << "NOPE"
                                 << "Field nope does not exist.";
}

void TestSqlite::unknownFieldIsReported() {
  QFETCH(bool, withRow);
  QFETCH(QString, asked);
  QFETCH(QString, message);
  const auto db = OpenWithTable();
  QVERIFY(db);
  QVERIFY(db->Exec(QStringLiteral("insert into t (name) values ('a')")));
  // The single row gets id 1, so asking for id 2 gives a query without a row. The unknown name
  // must be reported in both cases.
  const auto query = db->Query(QStringLiteral("select * from t where id=?"), {withRow ? 1 : 2});
  QVERIFY(query);
  QCOMPARE(query->AtEnd(), !withRow);
  QCOMPARE(query->FieldIndex(asked), -1);
  QCOMPARE(query->Error(), message);
  QCOMPARE(db->LastError(), message);
  // Reading an unknown field does not fail loudly: it gives the same empty text or 0 as a null
  // value. Only the error tells the difference.
  QCOMPARE(query->FieldAsText(asked), QString());
  QCOMPARE(query->FieldAsInteger(asked), qint64(0));
  // Known fields still read after the error.
  QCOMPARE(query->FieldAsText(QStringLiteral("name")), withRow ? QStringLiteral("a") : QString());
}

void TestSqlite::failedQueryGivesNull() {
  const auto db = OpenWithTable();
  QVERIFY(db);
  QVERIFY(db->Query(QStringLiteral("select * from nowhere")) == nullptr);
  QCOMPARE(db->LastError(), QStringLiteral("no such table: nowhere"));
}

void TestSqlite::makerBuildsStatement_data() {
  QTest::addColumn<bool>("update");
  QTest::addColumn<QString>("sql");
  QTest::newRow("insert") << false << "insert into T (a,b) values (?,?)";
  // The two spaces before "set" are part of the expected text. The maker adds no where clause, so
  // running this as it stands would change every row of the table.
  QTest::newRow("update") << true << "update T  set a=?,b=?";
}

void TestSqlite::makerBuildsStatement() {
  QFETCH(bool, update);
  QFETCH(QString, sql);
  TSqlMaker maker;
  maker.SetTable(QStringLiteral("T"));
  maker.AddIntegerField(QStringLiteral("a"), 1);
  maker.AddTextField(QStringLiteral("b"), QStringLiteral("x"));
  maker.SetUpdateMode(update);
  const TSqlStatement statement = maker.Build();
  QCOMPARE(statement.sql, sql);
  // The values come in the order in which the fields were added, which is also the order of the
  // marks.
  QCOMPARE(statement.values, (QVariantList{qint64(1), QStringLiteral("x")}));
  // Building leaves the maker filled; clearing empties it and returns to insert mode.
  QCOMPARE(maker.Build().sql, sql);
  maker.Clear();
  maker.SetTable(QStringLiteral("U"));
  maker.AddIntegerField(QStringLiteral("c"), 2);
  QCOMPARE(maker.Build().sql, QStringLiteral("insert into U (c) values (?)"));
  maker.SetUpdateMode(true);
  maker.SetInsertMode();
  QCOMPARE(maker.Build().sql, QStringLiteral("insert into U (c) values (?)"));
}

// Each text holds characters that would break or alter a statement if pasted into it, or that are
// easily damaged by conversion. The maker writes only a mark into the SQL and hands the text over
// as a value.
void TestSqlite::makerStoresTextUnchanged_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("apostrophe") << QStringLiteral("O'Brien");
  QTest::newRow("doubled apostrophes") << QStringLiteral("a''b'");
  QTest::newRow("injection attempt") << QStringLiteral("x'); drop table t; --");
  QTest::newRow("non-ASCII") << QStringLiteral("ünïcødé ✓ 😀");
  QTest::newRow("percent and question mark") << QStringLiteral("100% ? %s");
}

void TestSqlite::makerStoresTextUnchanged() {
  QFETCH(QString, text);
  const auto db = OpenWithTable();
  QVERIFY(db);
  TSqlMaker maker;
  maker.SetTable(QStringLiteral("t"));
  maker.AddTextField(QStringLiteral("name"), text);
  QVERIFY2(db->Exec(maker.Build()), qPrintable(db->LastError()));
  auto query = db->Query(QStringLiteral("select * from t where name=?"), {text});
  QVERIFY(query && !query->AtEnd());
  QCOMPARE(query->FieldAsText(QStringLiteral("name")), text);
  // The id is copied out here because the query is released on the next line.
  const qint64 id = query->FieldAsInteger(QStringLiteral("id"));
  query.reset();

  maker.Clear();
  maker.SetTable(QStringLiteral("t"));
  maker.AddTextField(QStringLiteral("name"), text + text);
  maker.SetUpdateMode(true);
  TSqlStatement update = maker.Build();
  // The condition is added by hand, and its value must be appended last because its mark is the
  // last one in the text.
  update.sql += QStringLiteral(" where id=?");
  update.values.append(id);
  QVERIFY2(db->Exec(update), qPrintable(db->LastError()));
  // A count of 1 shows that the second statement changed the existing row instead of adding
  // another.
  query = db->Query(QStringLiteral("select count(*) as n, max(name) as name from t"));
  QVERIFY(query);
  QCOMPARE(query->FieldAsInteger(QStringLiteral("n")), qint64(1));
  QCOMPARE(query->FieldAsText(QStringLiteral("name")), text + text);
}

void TestSqlite::busyDatabaseIsRetried() {
  const auto db = OpenWithTable();
  QVERIFY(db);
  QSemaphore locked;
  // The lock is held by a second connection that is opened, used and closed within this thread.
  // The lambda refers to the local semaphore, so the thread must end before the test function
  // does.
  std::unique_ptr<QThread> holder(QThread::create([this, &locked] {
    TSQLiteDB other;
    const bool ok = other.Open(path_) && other.Exec(QStringLiteral("begin exclusive"));
    // Released even if locking failed, since the main thread would otherwise wait forever in
    // acquire().
    locked.release();
    if (!ok) return;
    // Long enough for at least one busy result and one wait.
    QThread::msleep(1500);
    other.Exec(QStringLiteral("commit"));
  }));
  holder->start();
  // Waits until the other connection has tried to take its lock. Without this the insert could run
  // first and never meet a busy file.
  locked.acquire();
  // The result is kept and checked only after wait(), so that a failed check cannot leave the
  // function while the thread runs. No retry setting is changed here, so the default one must
  // outlast the 1500 ms. A busy result is recorded as the last error even if a later attempt
  // succeeds, which the final check relies on.
  const bool stored =
      db->Exec(QStringLiteral("insert into t (name) values (?)"), {QStringLiteral("late")});
  holder->wait();
  QVERIFY2(stored, qPrintable(db->LastError()));
  const auto query = db->Query(QStringLiteral("select name from t"));
  QVERIFY(query);
  QCOMPARE(query->FieldAsText(QStringLiteral("name")), QStringLiteral("late"));
  // The holder must really have locked the file, or the retry was never exercised.
  QCOMPARE(db->LastError(), QStringLiteral("database is locked"));
}

void TestSqlite::busyDatabaseGivesUpAtLimit() {
  const auto db = OpenWithTable();
  QVERIFY(db);
  TSQLiteDB holder;
  QVERIFY(holder.Open(path_));
  QVERIFY(holder.Exec(QStringLiteral("begin exclusive")));
  // The lock is held by this same thread and cannot go away during the call, so the retries must
  // run out. Small values keep that wait short.
  db->SetBusyRetry(3, std::chrono::milliseconds(1));
  QVERIFY(!db->Exec(QStringLiteral("insert into t (name) values ('x')")));
  QCOMPARE(db->LastError(), QStringLiteral("database is locked"));
  // A lock says nothing about what the file holds.
  QVERIFY(!db->LastErrorBlamesContent());
  // Giving up must not spoil the connection: once the lock is gone, the same insert succeeds.
  QVERIFY(holder.Exec(QStringLiteral("commit")));
  QVERIFY(db->Exec(QStringLiteral("insert into t (name) values ('x')")));
}

namespace {

// A query that never ends: the recursion has no stop and the count waits for its end.
constexpr const char* kRunaway =
    "with recursive r(n) as (select 1 union all select n + 1 from r) select count(*) as n from r";

// Runs statements through SQLite alone, without the settings of TSQLiteDB, as another
// program that made the file would.
bool ExecPlain(const QString& path, const char* sql) {
  sqlite3* db = nullptr;
  // The && skips the statement if opening failed. SQLite normally supplies a handle even then, so
  // the message is read from it before the close, which also accepts null.
  const bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) qWarning() << sqlite3_errmsg(db);
  sqlite3_close(db);
  return ok;
}

}  // namespace

void TestSqlite::runawayStatementIsStopped_data() {
  QTest::addColumn<bool>("exec");
  QTest::newRow("query") << false;
  QTest::newRow("exec") << true;
}

void TestSqlite::runawayStatementIsStopped() {
  QFETCH(bool, exec);
  TSQLiteDB db;
  QVERIFY(db.Open(path_));
  const QString sql = QString::fromLatin1(kRunaway);
  if (exec) {
    QVERIFY(!db.Exec(sql));
  } else {
    // The count is known only when the recursion ends, so the limit is hit before a first row
    // exists and Query() itself returns null.
    QVERIFY(db.Query(sql) == nullptr);
  }
  QCOMPARE(db.LastError(), QStringLiteral("a statement took more than %1 steps and was stopped")
                               .arg(TSQLiteDB::kStepLimit));
  QVERIFY(db.LastErrorBlamesContent());
  // The next statement has a budget of its own.
  QVERIFY(db.Query(QStringLiteral("select 1")) != nullptr);
}

void TestSqlite::longStatementWithinStepLimit() {
  const auto db = OpenWithTable();
  QVERIFY(db);
  // A hundred thousand rows, far more than a project file holds, are written in one statement
  // and scanned in full twice: each statement starts with the whole budget.
  QVERIFY2(db->Exec(QStringLiteral(
               "insert into t (name) with recursive r(n) as (select 1 union all select n + 1 "
               "from r where n < 100000) select 'file' || n || '.php' from r")),
           qPrintable(db->LastError()));
  // The second pass would fail if the steps of earlier statements counted against later ones.
  for (int i = 0; i < 2; ++i) {
    const auto query =
        db->Query(QStringLiteral("select count(*) as n from t where name like ?"), {"%.php"});
    QVERIFY2(query, qPrintable(db->LastError()));
    QCOMPARE(query->FieldAsInteger(QStringLiteral("n")), qint64(100000));
  }
}

void TestSqlite::schemaFunctionsAreNotTrusted() {
  // A view that calls what only a trusted schema may call (here a table-valued pragma).
  QVERIFY(ExecPlain(path_,
                    "create table t (a); create view v as select name from "
                    "pragma_table_info('t')"));
  // Plain SQLite accepts the view, so the failure below comes from the settings of TSQLiteDB and
  // not from a faulty view.
  QVERIFY(ExecPlain(path_, "select * from v"));
  TSQLiteDB db;
  QVERIFY(db.Open(path_));
  QVERIFY(db.Query(QStringLiteral("select * from v")) == nullptr);
  QCOMPARE(db.LastError(), QStringLiteral("unsafe use of virtual table \"pragma_table_info\""));
}

void TestSqlite::schemaCannotBeWritten() {
  const auto db = OpenWithTable();
  QVERIFY(db);
  QVERIFY(db->Exec(QStringLiteral("pragma writable_schema = on")));
  QVERIFY(!db->Exec(QStringLiteral("update sqlite_master set sql = 'create table t (x)'")));
  QCOMPARE(db->LastError(), QStringLiteral("table sqlite_master may not be modified"));
}

void TestSqlite::valueSizeIsLimited() {
  TSQLiteDB db;
  QVERIFY(db.Open(path_));
  // The limit is inclusive: a value of exactly kMaxValueBytes passes and one byte more is refused.
  // Taking length() keeps the result row down to a single number.
  const auto fits =
      db.Query(QStringLiteral("select length(zeroblob(?)) as n"), {TSQLiteDB::kMaxValueBytes});
  QVERIFY(fits);
  QCOMPARE(fits->FieldAsInteger(QStringLiteral("n")), qint64(TSQLiteDB::kMaxValueBytes));
  QVERIFY(db.Query(QStringLiteral("select zeroblob(?)"), {TSQLiteDB::kMaxValueBytes + 1}) ==
          nullptr);
  QCOMPARE(db.LastError(), QStringLiteral("string or blob too big"));
}

void TestSqlite::errorBlamesContent_data() {
  QTest::addColumn<QByteArray>("bytes");  // the file's content before opening
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("error");
  QTest::addColumn<bool>("blamesContent");
  QTest::newRow("not a database") << QByteArray(4096, 'x') << "select * from sqlite_master"
                                  << "file is not a database" << true;
  // SQLite treats a file of zero bytes as a valid empty database, so the error concerns the
  // missing table and not the file format.
  QTest::newRow("missing table") << QByteArray() << "select * from nowhere"
                                 << "no such table: nowhere" << true;
  // This text is refused because of how it is written, whatever the file holds, so the content is
  // not blamed.
  QTest::newRow("refused statement")
      << QByteArray() << "select 1; select 2"
      << "More than one SQL statement in \"select 1; select 2\"." << false;
}

void TestSqlite::errorBlamesContent() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, sql);
  QFETCH(QString, error);
  QFETCH(bool, blamesContent);
  QFile file(path_);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
  file.close();
  TSQLiteDB db;
  QVERIFY(!db.LastErrorBlamesContent());
  // Opening succeeds even for the file full of x, because SQLite looks at the content only when a
  // statement needs it. The error therefore appears in Exec().
  QVERIFY(db.Open(path_));
  QVERIFY(!db.Exec(sql));
  QCOMPARE(db.LastError(), error);
  QCOMPARE(db.LastErrorBlamesContent(), blamesContent);
}

// Supplies main() with a core application and no GUI, so the tests run without a display. The
// generated file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestSqlite)
#include "tst_sqlite.moc"
