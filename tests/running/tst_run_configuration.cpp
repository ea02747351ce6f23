/*
 * Checks the rules behind a run configuration without any window: which store holds a file's
 * settings, which folder is the document root, what URL part is proposed, which choices are
 * refused and how settings survive a save. init() gives each data row new project and default
 * stores in a new temporary folder. The tests that save compare three views of the result: the
 * settings object, the rows in the SQLite file read through Column(), and what a later read
 * returns. Most tests are tables, with a _data function that supplies the rows for the function of
 * the same name.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "base/sqlite_db.h"
#include "base/sqlite_query.h"
#include "project/project_settings.h"
#include "running/run_configuration.h"
#include "support/run_settings_dump.h"

namespace {

// The value of the aggregate `expression` over `table`, read through a connection of its own.
QString Column(const QString& file, const QString& expression, const QString& table) {
  // An aggregate without grouping gives exactly one row, even over an empty table, so count(*)
  // then yields "0". Two rows under group_concat come back joined by '|', which makes a duplicate
  // visible in a plain comparison.
  TSQLiteDB db;
  // Failures are returned as marker texts, so the caller's comparison fails and shows which step
  // went wrong.
  if (!db.Open(file)) return QStringLiteral("<no file>");
  // Both arguments become part of the SQL text itself, so pass fixed expressions and table names,
  // not data.
  const auto query = db.Query(QStringLiteral("select %1 as v from %2").arg(expression, table));
  return query ? query->FieldAsText(QStringLiteral("v")) : QStringLiteral("<failed>");
}

}  // namespace

// Where run configurations are kept and what the run dialog proposes and accepts, against
// real project files in a temporary folder.
class TestRunConfiguration : public QObject {
  Q_OBJECT

 private slots:
  // Being a private slot named init, it is run by Qt before each test function and each data row,
  // not as a test.
  void init();
  void chooseStoreAndDocumentRoot_data();
  void chooseStoreAndDocumentRoot();
  void proposedUrlFile_data();
  void proposedUrlFile();
  void validation_data();
  void validation();
  void urlFileHistory_data();
  void urlFileHistory();
  void rememberWritesAndDeletesRow_data();
  void rememberWritesAndDeletesRow();
  void projectWideSaveReadBackByOpen_data();
  void projectWideSaveReadBackByOpen();
  void projectWideSaveReplacesRow();
  void projectWideSaveRefusals();
  void xdebugSessionStart_data();
  void xdebugSessionStart();

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString root_;  // ends with '/'
  std::unique_ptr<TProjectSettings> project_;
  std::unique_ptr<TProjectSettings> default_;
};

void TestRunConfiguration::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  root_ = dir_->path() + QLatin1Char('/');
  // mkpath also creates the folders above, and the folder of shop.prj has to exist before the
  // project is opened.
  QVERIFY(QDir().mkpath(root_ + QStringLiteral("web/shop/admin")));
  QVERIFY(QDir().mkpath(root_ + QStringLiteral("config")));
  QString error;
  project_ = std::make_unique<TProjectSettings>();
  // The temporary folder is new, so there is no shop.prj yet and Open has to create it.
  QVERIFY2(project_->Open(root_ + QStringLiteral("web/shop/shop.prj"), error), qPrintable(error));
  default_ = std::make_unique<TProjectSettings>();
  // Takes a folder, not a file; the rows it stores are later looked up in Default.prj inside that
  // folder.
  QVERIFY2(default_->OpenAsDefault(root_ + QStringLiteral("config"), error), qPrintable(error));
}

void TestRunConfiguration::chooseStoreAndDocumentRoot_data() {
  QTest::addColumn<QString>("file");  // below the temporary folder
  QTest::addColumn<bool>("projectLoaded");
  QTest::addColumn<bool>("storeIsProject");
  QTest::addColumn<QString>("documentRoot");  // below the temporary folder
  QTest::addColumn<QString>("serverRoot");    // what the web server serves
  QTest::addColumn<bool>("outside");          // the page lies outside what it serves

  // For a file of the loaded project the two roots agree: both are the project folder, even when
  // the file lies deeper.
  QTest::newRow("file of the project") << "web/shop/index.php" << true << true << "web/shop/"
                                       << "web/shop/" << false;
  QTest::newRow("file in a project subfolder")
      << "web/shop/admin/a.php" << true << true << "web/shop/"
      << "web/shop/" << false;
  // Here the roots part. The file's document root is its own folder and its settings go to the
  // default store, but the server goes on serving the open project, so the page cannot be reached.
  QTest::newRow("file outside the project") << "web/other/b.php" << true << false << "web/other/"
                                            << "web/shop/" << true;
  // "web/shopping/c.php" begins with the text "web/shop" but not with "web/shop/", so a prefix
  // test that ignores the slash would wrongly count it as part of the project.
  QTest::newRow("sibling folder sharing the prefix")
      << "web/shopping/c.php" << true << false << "web/shopping/"
      << "web/shop/" << true;
  // The same file as in the first row, but without a project the default store is chosen, and the
  // root is web/shop/ merely because the file lies there.
  QTest::newRow("no project loaded") << "web/shop/index.php" << false << false << "web/shop/"
                                     << "web/shop/" << false;
  QTest::newRow("no project, subfolder")
      << "web/shop/admin/a.php" << false << false << "web/shop/admin/"
      << "web/shop/admin/" << false;
}

void TestRunConfiguration::chooseStoreAndDocumentRoot() {
  QFETCH(QString, file);
  QFETCH(bool, projectLoaded);
  QFETCH(bool, storeIsProject);
  QFETCH(QString, documentRoot);
  QFETCH(QString, serverRoot);
  QFETCH(bool, outside);
  // A null pointer is how the functions under test are told that no project is loaded.
  TProjectSettings* current = projectLoaded ? project_.get() : nullptr;
  const QString path = root_ + file;
  // Compares addresses: the very same store object must come back, not one with equal content.
  QCOMPARE(ChooseStore(path, current, default_.get()),
           storeIsProject ? project_.get() : default_.get());
  QCOMPARE(DocumentRootFor(path, current, default_.get()), root_ + documentRoot);
  const QString served = WebServerRootFor(path, current, default_.get());
  QCOMPARE(served, root_ + serverRoot);
  // The function returns the problem as text, so an empty result means that the page can be
  // served.
  QCOMPARE(!PageOutsideRootProblem(path, served).isEmpty(), outside);
  // A root written without its final '/' is the same folder.
  QCOMPARE(!PageOutsideRootProblem(path, served.chopped(1)).isEmpty(), outside);
}

void TestRunConfiguration::proposedUrlFile_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("documentRoot");
  QTest::addColumn<QString>("proposed");

  // The root is cut from the front of the path: "/web/shop/admin/a.php" without "/web/shop/"
  // leaves "admin/a.php", with no leading slash.
  QTest::newRow("project subfolder") << "/web/shop/admin/a.php"
                                     << "/web/shop/"
                                     << "admin/a.php";
  QTest::newRow("file in the root") << "/web/shop/index.php"
                                    << "/web/shop/"
                                    << "index.php";
  QTest::newRow("outside any project: bare name") << "/tmp/x/b.php"
                                                  << "/tmp/x/"
                                                  << "b.php";
  // The result is the same as with the slash; cutting only the given text would leave
  // "/admin/a.php".
  QTest::newRow("root without trailing slash") << "/web/shop/admin/a.php"
                                               << "/web/shop"
                                               << "admin/a.php";
  QTest::newRow("spaces") << "/srv/my site/sub dir/a b.php"
                          << "/srv/my site/"
                          << "sub dir/a b.php";
  QTest::newRow("non-ASCII") << QStringLiteral("/srv/café/über/straße.php")
                             << QStringLiteral("/srv/café/") << QStringLiteral("über/straße.php");
  // Nothing can be cut when the file is not below the root, so just the file name is left.
  QTest::newRow("not below the root: bare name") << "/other/q.php"
                                                 << "/web/shop/"
                                                 << "q.php";
  // Without "/r/" the name has 1200 characters, of which the first 1000 are kept.
  QTest::newRow("cut at 1000 characters") << QStringLiteral("/r/") + QString(1200, QLatin1Char('a'))
                                          << "/r/" << QString(1000, QLatin1Char('a'));
}

void TestRunConfiguration::proposedUrlFile() {
  QFETCH(QString, file);
  QFETCH(QString, documentRoot);
  QFETCH(QString, proposed);
  QCOMPARE(ProposedUrlFile(file, documentRoot), proposed);
}

void TestRunConfiguration::validation_data() {
  QTest::addColumn<bool>("phpCli");
  QTest::addColumn<bool>("webPage");
  QTest::addColumn<bool>("defaultServer");
  QTest::addColumn<bool>("externalServer");
  QTest::addColumn<QString>("serverText");
  QTest::addColumn<QString>("message");

  // The rows fix the order of the checks: first the run mode, then the choice of a server, then
  // the server text. When several things are wrong, only the first is reported.
  const QString mode = QStringLiteral("Please specify it run as php script or web page.");
  const QString server = QStringLiteral("Please select a web server.");
  const QString part = QStringLiteral("Please select/enter a valid first part of url.");
  QTest::newRow("no run mode") << false << false << false << false << "" << mode;
  QTest::newRow("no run mode beats a prompt")
      << false << false << false << true << "<Please enter ...>" << mode;
  QTest::newRow("script needs no server") << true << false << false << false << ""
                                          << "";
  // A script run does not use the server text, so a prompt left in that field must not block it.
  QTest::newRow("script ignores the prompt")
      << true << false << false << true << "<Please enter ...>"
      << "";
  QTest::newRow("web page without server") << false << true << false << false << "" << server;
  QTest::newRow("server choice beats the prompt")
      << false << true << false << false << "<Please enter ...>" << server;
  QTest::newRow("prompt left") << false << true << false << true << "<Please enter ...>" << part;
  QTest::newRow("prompt in other case")
      << false << true << false << true << "http://<PLEASE fix>" << part;
  // This text has angle brackets too but is accepted, so a bracket alone must not count as a
  // prompt.
  QTest::newRow("default server") << false << true << true << false << "http://<defServer:defPort>"
                                  << "";
  QTest::newRow("external server typed")
      << false << true << false << true << "http://example.test:8080"
      << "";
  // An empty server text is not a problem; only a prompt left in place is.
  QTest::newRow("external server empty") << false << true << false << true << ""
                                         << "";
}

void TestRunConfiguration::validation() {
  QFETCH(bool, phpCli);
  QFETCH(bool, webPage);
  QFETCH(bool, defaultServer);
  QFETCH(bool, externalServer);
  QFETCH(QString, serverText);
  QFETCH(QString, message);
  // The braces fill the choice by position, so the values must stay in the order in which its
  // members are declared.
  QCOMPARE(RunChoiceProblem({phpCli, webPage, defaultServer, externalServer, serverText}), message);
}

void TestRunConfiguration::urlFileHistory_data() {
  QTest::addColumn<QString>("urlFile");
  QTest::addColumn<bool>("kept");
  // The text equals the end of the file's path "/web/shop/admin/a.php", so it can be proposed
  // again and need not be remembered.
  QTest::newRow("proposed part of the path") << "admin/a.php" << false;
  QTest::newRow("with a query") << "admin/a.php?x=1" << true;
  QTest::newRow("other file") << "admin/b.php" << true;
  // The comparison respects case: "Admin/a.php" is not the end of that path and is kept.
  QTest::newRow("other case") << "Admin/a.php" << true;
}

void TestRunConfiguration::urlFileHistory() {
  QFETCH(QString, urlFile);
  QFETCH(bool, kept);
  QCOMPARE(KeepUrlFileInHistory(urlFile, QStringLiteral("/web/shop/admin/a.php")), kept);
}

void TestRunConfiguration::rememberWritesAndDeletesRow_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<bool>("inProject");
  QTest::addColumn<QString>("storedName");  // "<whole>" for the whole path

  // Inside the project the name is stored relative to the project folder, with a leading slash.
  QTest::newRow("project file") << "web/shop/admin/a.php" << true << "/admin/a.php";
  // Outside it the whole path is stored. The apostrophe would end a quoted SQL string if the name
  // were pasted into the statement.
  QTest::newRow("outside the project") << "web/other/b's.php" << false << "<whole>";
  QTest::newRow("non-ASCII, spaces")
      << QStringLiteral("web/shop/über uns/ä.php") << true << QStringLiteral("/über uns/ä.php");
}

void TestRunConfiguration::rememberWritesAndDeletesRow() {
  QFETCH(QString, file);
  QFETCH(bool, inProject);
  QFETCH(QString, storedName);
  const QString path = root_ + file;
  // Qt calls the data function before init() has made the folder for the row, so the whole path
  // can only be put in here.
  if (storedName == QLatin1String("<whole>")) storedName = path;
  TProjectSettings* store = ChooseStore(path, project_.get(), default_.get());
  QCOMPARE(store == project_.get(), inProject);
  // The row is looked for in the file of the expected store, so saving to the wrong one shows up
  // as an empty result.
  const QString storeFile = inProject ? root_ + QStringLiteral("web/shop/shop.prj")
                                      : root_ + QStringLiteral("config/Default.prj");

  TRunSettings settings;
  // The values differ from the ones a script run would use, and the file part carries a query,
  // which must be stored as typed.
  settings.runMode = 1;
  settings.serverType = 1;
  settings.urlServer = QStringLiteral("http://example.test");
  settings.urlFile = QStringLiteral("admin/a.php?x=1");
  settings.remember = true;
  QString error;
  QVERIFY2(store->SaveRunSettings(path, settings, &error), qPrintable(error));
  // Comparing the joined names with a single name also proves that there is just one row.
  QCOMPARE(
      Column(storeFile, QStringLiteral("group_concat(filename, '|')"), QStringLiteral("tblrunas")),
      storedName);
  QCOMPARE(
      Column(storeFile, QStringLiteral("group_concat(urlfile, '|')"), QStringLiteral("tblrunas")),
      "admin/a.php?x=1");

  TRunSettings read;
  // The return value is the run mode that was stored, here 1. It is -1 when nothing is stored for
  // the file, as checked after the deletion.
  QCOMPARE(store->GetRunSettings(path, read), 1);
  QCOMPARE(Dump(read), Dump(settings));

  // Saving with remember switched off deletes the existing row instead of storing a row with the
  // flag cleared.
  settings.remember = false;
  QVERIFY2(store->SaveRunSettings(path, settings, &error), qPrintable(error));
  QCOMPARE(Column(storeFile, QStringLiteral("count(*)"), QStringLiteral("tblrunas")), "0");
  TRunSettings again;
  QCOMPARE(store->GetRunSettings(path, again), -1);
}

void TestRunConfiguration::projectWideSaveReadBackByOpen_data() {
  QTest::addColumn<int>("runMode");
  QTest::addColumn<int>("serverType");
  QTest::addColumn<QString>("urlServer");
  QTest::addColumn<QString>("urlFile");
  QTest::addColumn<bool>("remember");
  QTest::addColumn<bool>("allOthers");
  QTest::addColumn<QString>("information");

  // All the settings share one database value, one "key=value" line each. The text is compared
  // whole, so the spelling and order of the keys and the missing final line break are part of the
  // file format. The "=" inside "?a=b" shows that reading must split a line at its first "=" only.
  QTest::newRow("web page, external, all others")
      << 1 << 1 << "http://example.test:8080"
      << "shop/index.php?a=b" << true << true
      << "runMode=1\nrunServerType=1\nrunStartURLServer=http://example.test:8080\n"
         "runStartURLFile=shop/index.php?a=b\nrunRemeber=true\nrunOthersSame=true";
  QTest::newRow("script, not all others")
      << 0 << 0 << "http://<defServer:defPort>" << QStringLiteral("ü b.php") << false << false
      << QStringLiteral(
             "runMode=0\nrunServerType=0\nrunStartURLServer=http://<defServer:defPort>\n"
             "runStartURLFile=ü b.php\nrunRemeber=false\nrunOthersSame=false");
}

void TestRunConfiguration::projectWideSaveReadBackByOpen() {
  QFETCH(int, runMode);
  QFETCH(int, serverType);
  QFETCH(QString, urlServer);
  QFETCH(QString, urlFile);
  QFETCH(bool, remember);
  QFETCH(bool, allOthers);
  QFETCH(QString, information);
  // Filled by position: mode, server type, server, file, remember, all others.
  const TRunSettings settings{runMode, serverType, urlServer, urlFile, remember, allOthers};
  QString error;
  QVERIFY2(SaveProjectRunSettings(*project_, settings, &error), qPrintable(error));
  // The save must update the open project object as well as its file.
  QCOMPARE(Dump(project_->RunSettings()), Dump(settings));

  const QString file = root_ + QStringLiteral("web/shop/shop.prj");
  QCOMPARE(Column(file, QStringLiteral("count(*)"), QStringLiteral("tblprojectinfo")), "1");
  QCOMPARE(Column(file, QStringLiteral("group_concat(information, '|')"),
                  QStringLiteral("tblprojectinfo")),
           information);

  // A second object, which knows nothing but the file, shows that the settings were really written
  // and can be parsed again.
  TProjectSettings reopened;
  QVERIFY2(reopened.Open(file, error), qPrintable(error));
  QCOMPARE(Dump(reopened.RunSettings()), Dump(settings));

  // With the flag set every file of the project, remembered or not, gets these settings.
  TRunSettings forFile;
  // new.php has no row of its own, so its answer can come only from the project-wide settings: the
  // mode with the flag set, -1 without it.
  const int mode = reopened.GetRunSettings(root_ + QStringLiteral("web/shop/new.php"), forFile);
  QCOMPARE(mode, allOthers ? runMode : -1);
  if (allOthers) QCOMPARE(Dump(forFile), Dump(settings));
}

void TestRunConfiguration::projectWideSaveReplacesRow() {
  const QString file = root_ + QStringLiteral("web/shop/shop.prj");
  {
    // The block closes this connection before the project saves through its own.
    TSQLiteDB db;
    QVERIFY(db.Open(file));
    // Two old rows, so that a save which merely adds a row or changes one of them leaves more than
    // one behind.
    for (int i = 0; i < 2; ++i) {
      QVERIFY(db.Exec(QStringLiteral("insert into tblprojectinfo values (?)"),
                      {QStringLiteral("runMode=7")}));
    }
  }
  TRunSettings settings;
  settings.runMode = 0;
  settings.allOthers = true;
  QString error;
  QVERIFY2(SaveProjectRunSettings(*project_, settings, &error), qPrintable(error));
  // Saved twice because the second save must replace the row written by the first. The count stays
  // 1.
  QVERIFY2(SaveProjectRunSettings(*project_, settings, &error), qPrintable(error));
  QCOMPARE(Column(file, QStringLiteral("count(*)"), QStringLiteral("tblprojectinfo")), "1");
  QVERIFY(Column(file, QStringLiteral("group_concat(information, '|')"),
                 QStringLiteral("tblprojectinfo"))
              .startsWith(QLatin1String("runMode=0\n")));
}

// A refused save must change nothing, so known settings are saved first and compared after the
// failure, both in the object and in the file.
void TestRunConfiguration::projectWideSaveRefusals() {
  const QString file = root_ + QStringLiteral("web/shop/shop.prj");
  TRunSettings before;
  before.runMode = 1;
  before.urlFile = QStringLiteral("kept.php");
  QString error;
  QVERIFY2(SaveProjectRunSettings(*project_, before, &error), qPrintable(error));

  TRunSettings broken = before;
  // The settings are stored line by line, so this file part would come back as two lines, and the
  // second would turn the saved run mode 1 into 0.
  broken.urlFile = QStringLiteral("a.php\nrunMode=0");
  QVERIFY(!SaveProjectRunSettings(*project_, broken, &error));
  QCOMPARE(error, "A start URL must not contain a line break.");
  QCOMPARE(Dump(project_->RunSettings()), Dump(before));
  QVERIFY(Column(file, QStringLiteral("group_concat(information, '|')"),
                 QStringLiteral("tblprojectinfo"))
              .contains(QLatin1String("runStartURLFile=kept.php")));

  // The object still exists but has lost its connection; saving must then return false with a
  // message.
  project_->CloseDatabase();
  // Cleared so that the text compared below can only come from the next call.
  error.clear();
  QVERIFY(!SaveProjectRunSettings(*project_, before, &error));
  QCOMPARE(error, "The project file is not open.");
}

void TestRunConfiguration::xdebugSessionStart_data() {
  QTest::addColumn<QString>("url");
  QTest::addColumn<QString>("expected");
  // Without a query the parameter is the first one and starts with "?"; after "id=1" it has to be
  // joined with "&".
  QTest::newRow("plain") << "http://127.0.0.1:8080/a.php"
                         << "http://127.0.0.1:8080/a.php?XDEBUG_SESSION_START=QUENDRAL_DBGP";
  // A second "?" would become part of the last value and start no session.
  QTest::newRow("query") << "http://h/a.php?id=1"
                         << "http://h/a.php?id=1&XDEBUG_SESSION_START=QUENDRAL_DBGP";
  // The parameter goes before the "#", because a browser does not send the fragment to the server.
  QTest::newRow("fragment") << "http://h/a.php?id=1#top"
                            << "http://h/a.php?id=1&XDEBUG_SESSION_START=QUENDRAL_DBGP#top";
}

void TestRunConfiguration::xdebugSessionStart() {
  QFETCH(QString, url);
  // QTEST fetches the "expected" column of the current row itself, so only the URL is fetched by
  // hand.
  QTEST(WithXdebugSessionStart(url), "expected");
}

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestRunConfiguration)
#include "tst_run_configuration.moc"
