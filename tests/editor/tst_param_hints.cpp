/*
 * Follows a parameter hint from the typed line to the highlighted text: TParamHinter finds the
 * call around the caret and asks a lookup for its parameters, and ParamHighlight finds the range
 * of the current one. The first tests replace the lookup with a fixed table that records the
 * questions. The next ones run TFunctionHintDatabase on files made in a temporary folder, and the
 * last ones on the database produced by the build, where the final test joins all the steps.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "base/config_dir.h"
#include "base/sqlite_db.h"
#include "base/sqlite_query.h"
#include "editor/function_hints.h"
#include "editor/param_hints.h"

// The scan for parameter hints against a fixed table, the hint database server on real
// files, and the database the build makes from the installed PHP.
class TestParamHints : public QObject {
  Q_OBJECT

 private slots:
  void init();

  void findsCall_data();
  void findsCall();
  void rememberedFunctionIsNotAskedAgain_data();
  void rememberedFunctionIsNotAskedAgain();
  void highlight_data();
  void highlight();

  void missingDatabaseGivesNoHints();
  void unreadableDatabaseIsReported_data();
  void unreadableDatabaseIsReported();
  void lookupsOfOwnDatabase_data();
  void lookupsOfOwnDatabase();
  void hintDatabaseLiesInProgramFolder();

  void builtDatabaseKnowsFunctions_data();
  void builtDatabaseKnowsFunctions();
  void builtDatabaseRowsAreWellFormed();
  void builtDatabaseDrivesHints();

 private:
  // Holds the folder of the current row. The next init replaces it, which deletes the old folder
  // with its content, so no row sees another's database file.
  std::unique_ptr<QTemporaryDir> dir_;
};

namespace {

// The keys are in lower case, as the names the hinter asks for. A name that is not in the table
// gives an empty text, which stands for an unknown function.
const QHash<QString, QString> kTable = {
    {QStringLiteral("strlen"), QStringLiteral("string $string")},
    {QStringLiteral("f"), QStringLiteral("$a, $b, $c")},
    {QStringLiteral("outer"), QStringLiteral("int $x, int $y")},
    {QStringLiteral("array_map"), QStringLiteral("?callable $callback, array $array")},
};

// A lookup in kTable that notes every name it is asked for.
TParamHinter::TLookup RecordingLookup(QStringList* asked) {
  // The lambda keeps the bare pointer, so the list must outlive the hinter. Names are noted before
  // the lookup, which makes questions about unknown functions visible too.
  return [asked](const QString& name) {
    asked->append(name);
    return kTable.value(name);
  };
}

// "function:argument" for a hint, empty for none: one comparable value per scan.
QString HintText(const std::optional<TParamHint>& hint) {
  // The third argument of f becomes "f:2", since arguments count from 0.
  return hint ? hint->function + QLatin1Char(':') + QString::number(hint->argument) : QString();
}

}  // namespace

void TestParamHints::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
}

// Caret columns count from 1 and name the place before a character: "strlen(" has 7 characters, so
// column 8 is right behind the parenthesis.
void TestParamHints::findsCall_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("caretColumn");
  QTest::addColumn<QString>("hint");

  QTest::newRow("right after the parenthesis") << "strlen(" << 8 << "strlen:0";
  QTest::newRow("after comma and blank") << "$n = strlen($a, " << 17 << "strlen:1";
  QTest::newRow("parenthesised argument skipped") << "f(g, (x), " << 11 << "f:2";
  // Two commas belong to f, the one after a and the one after the closed call. The one between b
  // and c goes away with its call.
  QTest::newRow("nested call skipped") << "f(a, g(b, c), " << 15 << "f:2";
  // When the innermost open call is unknown, the search goes on outwards to the next one.
  QTest::newRow("unknown inner call") << "outer(inner(" << 13 << "outer:0";
  // The commas of a call whose function is unknown stay counted for the call around it.
  QTest::newRow("commas of unknown inner call") << "outer(inner(a, " << 16 << "outer:1";
  // The name is lower-cased before the lookup, and the hint carries the lower-case form.
  QTest::newRow("upper-case name") << "Strlen(" << 8 << "strlen:0";
  QTest::newRow("blank before the parenthesis") << "strlen (" << 9 << "strlen:0";
  QTest::newRow("underscore in the name") << "$r = array_map(null, " << 22 << "array_map:1";
  QTest::newRow("double parenthesis") << "f((" << 4 << "f:0";
  // What stands to the right of the caret plays no part, neither the closing parenthesis nor the
  // second call.
  QTest::newRow("caret inside first call") << "strlen($a) + f(1, 2);" << 8 << "strlen:0";
  // Column 19 lies behind the comma and blank in f. The closed strlen call before it must not be
  // taken for the open one.
  QTest::newRow("caret inside second call") << "strlen($a) + f(1, 2);" << 19 << "f:1";
  // The line has 5 characters. A caret beyond them is treated as standing at the line end.
  QTest::newRow("caret past the line end") << "f(1, " << 40 << "f:1";
  // The column counts characters of the QString. In UTF-8 the accented letter takes two bytes, and
  // counting those would put the caret one place off.
  QTest::newRow("non-ASCII before the call")
      << QString::fromUtf8("$é = strlen(") << 13 << "strlen:0";
  QTest::newRow("closed call left of the caret") << "strlen($a) " << 12 << "";
  QTest::newRow("unmatched closing parenthesis") << "strlen($a)) " << 13 << "";
  QTest::newRow("unknown function") << "g(" << 3 << "";
  // A parenthesis that only groups has no name before it, so there is nothing to look up and no
  // hint.
  QTest::newRow("parenthesis without a name") << "  ($a, " << 8 << "";
  QTest::newRow("no call") << "$a = 1;" << 8 << "";
  QTest::newRow("empty line") << "" << 1 << "";
  // Nothing stands to the left of the caret, so the call behind it is not seen.
  QTest::newRow("caret at column 1") << "strlen(" << 1 << "";
  QTest::newRow("caret at column 0") << "strlen(" << 0 << "";
}

void TestParamHints::findsCall() {
  QFETCH(QString, line);
  QFETCH(int, caretColumn);
  QFETCH(QString, hint);
  QStringList asked;
  TParamHinter hinter(RecordingLookup(&asked));
  const std::optional<TParamHint> found = hinter.Find(line, caretColumn);
  QCOMPARE(HintText(found), hint);
  // The hint must also carry the parameter text that the lookup gave for its function.
  if (found) QCOMPARE(found->params, kTable.value(found->function));
}

void TestParamHints::rememberedFunctionIsNotAskedAgain_data() {
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QStringList>("hints");
  QTest::addColumn<QStringList>("asked");

  // The second line answers from the memory of the first, so f is asked once although the argument
  // has moved on.
  QTest::newRow("same call again")
      << QStringList{"f(", "f(a, "} << QStringList{"f:0", "f:1"} << QStringList{"f"};
  // g is asked each time (it is not remembered), f only once.
  QTest::newRow("back from an unknown call")
      << QStringList{"f(", "f(a, g(", "f(a, g(b), ", "g("} << QStringList{"f:0", "f:1", "f:2", ""}
      << QStringList{"f", "g", "g"};
  // The memory holds one function. Asking for strlen drops f, which therefore has to be asked
  // again in the third line.
  QTest::newRow("another function replaces the memory")
      << QStringList{"f(", "strlen(", "f("} << QStringList{"f:0", "strlen:0", "f:0"}
      << QStringList{"f", "strlen", "f"};
  // A failed lookup does not overwrite the memory, so the second strlen is answered without a
  // question.
  QTest::newRow("unknown function leaves the memory")
      << QStringList{"strlen(", "nosuch(", "strlen("} << QStringList{"strlen:0", "", "strlen:0"}
      << QStringList{"strlen", "nosuch"};
}

void TestParamHints::rememberedFunctionIsNotAskedAgain() {
  QFETCH(QStringList, lines);
  QFETCH(QStringList, hints);
  QFETCH(QStringList, asked);
  QStringList askedNow;
  // The same hinter serves all lines of a row, since the memory lives in the object.
  TParamHinter hinter(RecordingLookup(&askedNow));
  QStringList found;
  // The size plus one is the column behind the last character, as if the line had just been typed.
  for (const QString& line : lines) found.append(HintText(hinter.Find(line, int(line.size()) + 1)));
  QCOMPARE(found, hints);
  QCOMPARE(askedNow, asked);
}

// A parameter list is split at its outer commas. Those in brackets, calls, braces or quotes belong
// to a default value.
void TestParamHints::highlight_data() {
  QTest::addColumn<QString>("params");
  QTest::addColumn<int>("argument");
  QTest::addColumn<QString>("highlighted");

  QTest::newRow("only parameter") << "string $string" << 0 << "string $string";
  QTest::newRow("past the last parameter") << "string $string" << 1 << "";
  QTest::newRow("negative argument") << "string $string" << -1 << "";
  // The range leaves out the blanks on both sides: the second parameter starts at 13 and is 10
  // characters long, which gives the pair 13 and 23.
  QTest::newRow("blanks around left out") << "string $a ,  int $b = 0 " << 1 << "int $b = 0";
  QTest::newRow("comma in a default array") << "array $a = [1, 2], int $b" << 1 << "int $b";
  QTest::newRow("comma in a call") << "callable $c = f(1, 2), int $b" << 1 << "int $b";
  QTest::newRow("comma in braces") << "$a = {1, 2}, int $b" << 1 << "int $b";
  QTest::newRow("comma in a quoted text") << "string $s = \",\", int $b" << 1 << "int $b";
  QTest::newRow("comma in single quotes") << "string $s = ',', int $b" << 1 << "int $b";
  // The quote after the backslash belongs to the default value. Taken as its end, it would make
  // the following comma look quoted and run two parameters together.
  QTest::newRow("escaped quote")
      << R"(string $separator = ",", string $enclosure = "\"", string $escape = "\\")" << 1
      << R"(string $enclosure = "\"")";
  // Here the second backslash is the escaped character, so the quote behind it does close the
  // text.
  QTest::newRow("escaped backslash")
      << R"(string $separator = ",", string $enclosure = "\"", string $escape = "\\")" << 2
      << R"(string $escape = "\\")";
  // The list has two parameters, yet argument 5 is valid because a variadic last one takes in
  // whatever follows.
  QTest::newRow("argument past a variadic")
      << "string $format, mixed ...$values" << 5 << "mixed ...$values";
  QTest::newRow("by-reference variadic") << "&$array, &...$rest" << 3 << "&...$rest";
  // The word void stands for an empty parameter list and is no parameter to highlight.
  QTest::newRow("no parameters") << "void" << 0 << "";
  QTest::newRow("empty text") << "" << 0 << "";
  QTest::newRow("non-ASCII before") << QString::fromUtf8("string $é, int $b") << 1 << "int $b";
}

void TestParamHints::highlight() {
  QFETCH(QString, params);
  QFETCH(int, argument);
  QFETCH(QString, highlighted);
  // Each expected text occurs once in its row, so it also fixes where the range must lie.
  const int start = highlighted.isEmpty() ? 0 : int(params.indexOf(highlighted));
  const int end = highlighted.isEmpty() ? 0 : start + int(highlighted.size());
  // The end is exclusive, and the pair 0, 0 means that nothing is highlighted.
  QCOMPARE(ParamHighlight(params, argument), std::make_pair(start, end));
}

// A missing file is a normal state and no error: Open succeeds with an empty message, the database
// stays closed, and lookups give an empty text.
void TestParamHints::missingDatabaseGivesNoHints() {
  const QString path = dir_->filePath(QStringLiteral("xhint.dll"));
  TFunctionHintDatabase datam;
  QString error;
  QVERIFY(datam.Open(path, &error));
  QVERIFY(error.isEmpty());
  QVERIFY(!datam.IsOpen());
  QCOMPARE(datam.ParamsOf(QStringLiteral("strlen")), QString());
  // SQLite creates a missing file by default when it opens one, so its absence has to be checked
  // afterwards.
  QVERIFY2(!QFileInfo::exists(path), "a missing hint database must not be created");
}

void TestParamHints::unreadableDatabaseIsReported_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("directory");
  QTest::addColumn<QString>("error");

  // SQLite opens a file without reading it and notices wrong content at the first access. Open
  // must therefore read something to report this case itself.
  QTest::newRow("text file")
      << QByteArray("strlen\tstring $string\n").repeated(100) << false
      << "The function hint database could not be opened: file is not a database";
  QTest::newRow("directory")
      << QByteArray() << true
      << "The function hint database could not be opened: unable to open database file";
}

void TestParamHints::unreadableDatabaseIsReported() {
  QFETCH(QByteArray, content);
  QFETCH(bool, directory);
  QFETCH(QString, error);
  const QString path = dir_->filePath(QStringLiteral("xhint.dll"));
  if (directory) {
    QVERIFY(QDir().mkpath(path));
  } else {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file object closes at the end of this branch, which flushes the content before the
    // database is opened.
    QCOMPARE(file.write(content), content.size());
  }
  TFunctionHintDatabase datam;
  QString reported;
  QVERIFY(!datam.Open(path, &reported));
  QCOMPARE(reported, error);
  QVERIFY(!datam.IsOpen());
  // A lookup after a failed Open must still be possible and give an empty text.
  QCOMPARE(datam.ParamsOf(QStringLiteral("strlen")), QString());
}

void TestParamHints::lookupsOfOwnDatabase_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("params");

  QTest::newRow("known") << "strlen"
                         << "string $string";
  QTest::newRow("unknown") << "no_such_function"
                           << "";
  QTest::newRow("empty name") << ""
                              << "";
  // Names are compared exactly: the caller lower-cases them, the table holds lower case.
  QTest::newRow("other case") << "STRLEN"
                              << "";
  // The name is a bound value, never part of the statement.
  QTest::newRow("quote in the name") << "x' or '1'='1"
                                     << "";
  // The percent sign would match each row in a LIKE comparison, so an empty answer shows that
  // names are compared for equality.
  QTest::newRow("wildcard") << "%"
                            << "";
  QTest::newRow("non-ASCII text") << "mb_test" << QString::fromUtf8("string $s = \"é\"");
}

void TestParamHints::lookupsOfOwnDatabase() {
  QFETCH(QString, name);
  QFETCH(QString, params);
  const QString path = dir_->filePath(QStringLiteral("xhint.dll"));
  {
    // This connection ends with its block, before the code under test opens the same file.
    TSQLiteDB db;
    QVERIFY(db.Open(path));
    // The table and column names are those the lookup reads, so they have to change together with
    // it.
    QVERIFY(db.Exec(QStringLiteral("create table tblsysfunc (function text, params text)")));
    for (const auto& [function, text] :
         {std::pair{QStringLiteral("strlen"), QStringLiteral("string $string")},
          std::pair{QStringLiteral("mb_test"), QString::fromUtf8("string $s = \"é\"")}}) {
      QVERIFY(db.Exec(QStringLiteral("insert into tblsysfunc values (?, ?)"), {function, text}));
    }
  }
  TFunctionHintDatabase datam;
  QString error;
  QVERIFY(datam.Open(path, &error));
  QVERIFY(datam.IsOpen());
  QCOMPARE(datam.ParamsOf(name), params);
}

void TestParamHints::hintDatabaseLiesInProgramFolder() {
  // The folder and the file name are joined without a separator. In spite of its suffix the file
  // is an SQLite database.
  QCOMPARE(HintDatabasePath(), GetProgramDataDir() + QStringLiteral("xhint.dll"));
}

// The expected texts are those of the PHP installed at build time, so another PHP version with
// changed signatures can make these rows fail.
void TestParamHints::builtDatabaseKnowsFunctions_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("params");

  QTest::newRow("strlen") << "strlen"
                          << "string $string";
  QTest::newRow("str_replace")
      << "str_replace"
      << "array|string $search, array|string $replace, array|string $subject, &$count = null";
  QTest::newRow("array_map") << "array_map"
                             << "?callable $callback, array $array, array ...$arrays";
  QTest::newRow("default as written in PHP's sources")
      << "htmlspecialchars"
      << "string $string, int $flags = ENT_QUOTES | ENT_SUBSTITUTE | ENT_HTML401, "
         "?string $encoding = null, bool $double_encode = true";
  // In the raw string the backslashes are real characters: the database holds the escapes as text
  // and no control characters, so a hint fits on one line.
  QTest::newRow("control characters escaped")
      << "trim"
      << R"(string $string, string $characters = " \n\r\t\v\x00")";
  QTest::newRow("no parameters") << "time"
                                 << "void";
  QTest::newRow("unknown") << "no_such_function"
                           << "";
  QTest::newRow("upper case is not stored") << "STRLEN"
                                            << "";
}

void TestParamHints::builtDatabaseKnowsFunctions() {
  QFETCH(QString, name);
  QFETCH(QString, params);
  TFunctionHintDatabase datam;
  QString error;
  QVERIFY2(datam.Open(QStringLiteral(HINT_DB), &error), qPrintable(error));
  // Open also succeeds when the file is missing, so this is the check that the built database is
  // there.
  QVERIFY(datam.IsOpen());
  QCOMPARE(datam.ParamsOf(name), params);
}

void TestParamHints::builtDatabaseRowsAreWellFormed() {
  // The table is read directly here, since the hint class answers for single names and cannot show
  // the rows as a whole.
  TSQLiteDB db;
  QVERIFY(db.Open(QStringLiteral(HINT_DB)));
  auto count = db.Query(QStringLiteral("select count(*) as n from tblsysfunc"));
  QVERIFY2(count, qPrintable(db.LastError()));
  // The core extensions alone define far more; a short list means PHP was not asked fully.
  QVERIFY2(count->FieldAsInteger(QStringLiteral("n")) > 900,
           qPrintable(QString::number(count->FieldAsInteger(QStringLiteral("n")))));
  // Ends the first query before the next one starts on the same connection.
  count.reset();
  // Selects the bad rows: an empty name or parameter text, a name with a character outside
  // lower-case letters, digits and underscore, or a name stored more than once. A capital letter
  // would make a row unreachable, because the hinter asks in lower case.
  auto malformed = db.Query(
      QStringLiteral("select function from tblsysfunc where function = '' or params = '' or "
                     "function glob '*[^a-z0-9_]*' or function in (select function from "
                     "tblsysfunc group by function having count(*) > 1)"));
  QVERIFY2(malformed, qPrintable(db.LastError()));
  // No row at all is the good result. Otherwise the message names the first offending function.
  QVERIFY2(malformed->AtEnd(), qPrintable(malformed->FieldAsText(QStringLiteral("function"))));
}

void TestParamHints::builtDatabaseDrivesHints() {
  TFunctionHintDatabase datam;
  QString error;
  QVERIFY2(datam.Open(QStringLiteral(HINT_DB), &error), qPrintable(error));
  // The lambda refers to the database, which is declared first and so outlives the hinter.
  TParamHinter hinter([&datam](const QString& name) { return datam.ParamsOf(name); });
  // The name is in mixed case, and the commas after 'a' and after the inner call make argument 2.
  // The comma between 1 and 2 is inside the closed call and does not count.
  const QString line = QStringLiteral("$s = Str_Replace('a', unknown_fn(1, 2), ");
  const std::optional<TParamHint> hint = hinter.Find(line, int(line.size()) + 1);
  QVERIFY(hint);
  QCOMPARE(hint->function, QStringLiteral("str_replace"));
  QCOMPARE(hint->argument, 2);
  const auto [start, end] = ParamHighlight(hint->params, hint->argument);
  // mid takes a length, so the exclusive end is turned into one by subtracting the start.
  QCOMPARE(hint->params.mid(start, end - start), QStringLiteral("array|string $subject"));
}

QTEST_GUILESS_MAIN(TestParamHints)
#include "tst_param_hints.moc"
