#include "support/project_files.h"

#include <QFile>
#include <QtDebug>
#include <array>

#include "base/sqlite_db.h"
#include "project/project_schema.h"
#include "project/project_settings.h"
#include "running/run_configuration.h"
#include "support/file_bytes.h"

namespace {

struct TBuiltFile {
  const char* kind;
  QStringList statements;
};

// The statements every project file of schema `version` was made by, then `more`.
QStringList Version(int version, const QStringList& more = {}) {
  QStringList statements;
  for (const TProjectSchemaStep& step : ProjectSchemaSteps()) {
    if (step.targetVersion <= version) statements << QString::fromUtf8(step.statement);
  }
  return statements + more;
}

QStringList Version1(const QStringList& more = {}) { return Version(1, more); }

// What the files of earlier builds hold: Windows line breaks and configurations of other days.
const QStringList& EarlierSettings() {
  static const QStringList statements{
      "insert into tblprojectinfo (information) values ('runMode=1\r\n"
      "runServerType=0\r\nrunStartURLServer=http://localhost:8080\r\n"
      "runStartURLFile=\r\nrunRemeber=true\r\nrunOthersSame=false')",
      "insert into tblrunas (filename, openmode, servertype, urlserver, urlfile, "
      "remeber) values ('/admin/index.php', 1, 1, 'http://h', 'admin/', 1)"};
  return statements;
}

// A file of `version` whose dbver holds no later version.
QStringList FrozenVersion(int version) {
  QStringList statements = Version(version);
  statements.replace(
      0,
      QStringLiteral("create table dbver (vernum integer check (vernum < %1))").arg(version + 1));
  return statements;
}

// Files made by statements alone.
const std::array<TBuiltFile, 13>& BuiltFiles() {
  static const std::array<TBuiltFile, 13> files{{
      // Written by an earlier build, of schema version 1.
      {"old", Version1(EarlierSettings())},
      // Written by a build of schema version 2, which kept watch expressions.
      {"version-2",
       Version(2, EarlierSettings() +
                      QStringList{"insert into tblwatches (position, expression) values "
                                  "(1, '$total'), (0, '$cart')"})},
      // Written by a build of schema version 3, which kept path mappings too.
      {"version-3",
       Version(3, EarlierSettings() +
                      QStringList{"insert into tblwatches (position, expression) values "
                                  "(1, '$total'), (0, '$cart')",
                                  "insert into tblpathmappings (position, serverpath, localpath) "
                                  "values (0, '/srv', '/home/ada')"})},
      // Selecting from it never ends: the recursion yields no row and never stops.
      {"recursive-view",
       {"create table dbver (vernum integer)", "insert into dbver values (1)",
        "create view tblprojectinfo as with recursive r(n) as (select 1 union all select n + 1 "
        "from r) select n as information from r where n = 0"}},
      {"view",
       {"create view dbver as select 1 as vernum",
        "create table tblprojectinfo (information text)"}},
      {"triggers",
       Version1({"create trigger wipe after insert on tblrunas begin delete from tblrunas; end"})},
      {"virtual-table",
       Version1({"drop table tblfiles",
                 "create virtual table tblfiles using fts4(filename, lastmodify)"})},
      {"generated-column",
       {"create table dbver (vernum integer)", "insert into dbver values (1)",
        "create table tblprojectinfo (seed text, information text as (printf('%.*c', 1000, seed)))",
        "insert into tblprojectinfo (seed) values ('x')"}},
      {"wrong-schema",
       {"create table dbver (version integer)", "insert into dbver values (1)",
        "create table tblprojectinfo (information text)"}},
      {"foreign",
       {"create table customers (id integer primary key, name text)",
        "insert into customers (name) values ('Ada')"}},
      {"empty-version", Version1({"delete from dbver"})},
      // Of version 1 or 2, but its version cannot be raised: the upgrade fails at the step that
      // writes the next version.
      {"frozen-version", FrozenVersion(1)},
      {"frozen-version-2", FrozenVersion(2)},
  }};
  return files;
}

bool Fail(const QString& path, const QString& why) {
  qWarning() << "cannot write" << path << why;
  return false;
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
  return WriteBytes(path, bytes) || Fail(path, QStringLiteral("the bytes"));
}

bool WriteStatements(const QStringList& statements, const QString& path) {
  if (!WriteFileBytes(path, {})) return false;
  TSQLiteDB db;
  if (!db.Open(path)) return Fail(path, db.LastError());
  for (const QString& statement : statements) {
    if (!db.Exec(statement)) return Fail(path, statement + QStringLiteral(": ") + db.LastError());
  }
  return true;
}

// As the program writes one: made by opening, with a file's configuration and the
// project-wide settings stored.
bool WriteNewProject(const QString& path) {
  QFile::remove(path);
  TProjectSettings project;
  QString error;
  TRunSettings settings{1,    1,    QStringLiteral("http://localhost"), QStringLiteral("admin/"),
                        true, false};
  const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
  if (!project.Open(path, error) ||
      !project.SaveRunSettings(folder + QStringLiteral("admin/index.php"), settings, &error) ||
      !SaveProjectRunSettings(project, settings, &error)) {
    return Fail(path, error);
  }
  return true;
}

}  // namespace

QStringList ProjectFileKinds() {
  QStringList kinds{QStringLiteral("new"), QStringLiteral("not-a-database"),
                    QStringLiteral("empty"), QStringLiteral("truncated")};
  for (const TBuiltFile& file : BuiltFiles()) kinds << QString::fromLatin1(file.kind);
  return kinds;
}

bool WriteProjectFile(const QString& kind, const QString& path) {
  if (kind == QLatin1String("new")) return WriteNewProject(path);
  if (kind == QLatin1String("not-a-database")) {
    return WriteFileBytes(path, QByteArray("<?php echo 'not a project';\n").repeated(100));
  }
  if (kind == QLatin1String("empty")) return WriteFileBytes(path, {});
  if (kind == QLatin1String("truncated")) {
    // The first page and half of the second: the schema names pages the file no longer has.
    if (!WriteNewProject(path)) return false;
    QFile file(path);
    return file.resize(4096 + 2048) || Fail(path, file.errorString());
  }
  for (const TBuiltFile& file : BuiltFiles()) {
    if (kind == QLatin1String(file.kind)) return WriteStatements(file.statements, path);
  }
  return Fail(path, QStringLiteral("unknown kind ") + kind);
}
