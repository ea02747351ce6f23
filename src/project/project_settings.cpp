/*
 * Keeps one project's state in memory and in its SQLite file. Open first lets PrepareFile check
 * and upgrade the file over a short-lived connection, then opens the lasting one in `database_`
 * and reads the project-wide run settings. The run settings of single files and the debugger's
 * lists go through that connection, the lists by way of ReadList and ReplaceList, which share the
 * error handling. Helpers report trouble as a TFileFault, whose `inContent` decides whether
 * UnusableFile names the file afterwards. SetName and SetDirectory change memory only, until
 * OpenFromLocation uses them.
 */
#include "project/project_settings.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

#include "base/name_value_list.h"
#include "base/path_helpers.h"
#include "base/sql_maker.h"
#include "base/sqlite_db.h"
#include "base/sqlite_query.h"
#include "project/project_schema.h"

namespace {

// Where the extension of the last path component starts, or the path's length when it has
// none. A leading dot counts as an extension, so "/a/.x" becomes "/a/.prj".
qsizetype ExtensionStart(const QString& path) {
  // The dot counts only behind the last slash: in "/a.b/site" the dot is at 2 and the slash at 4,
  // so there is no extension and the length, 9, is returned. With neither, both searches give -1
  // and the length is returned too.
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return dot > path.lastIndexOf(QLatin1Char('/')) ? dot : path.size();
}

// "/w/site.txt" and "/w/site" both become "/w/site.prj".
QString ProjectFileOf(const QString& path) {
  return path.left(ExtensionStart(path)) + QStringLiteral(".prj");
}

// Only the last extension is cut: "/w/v1.2.prj" gives "v1.2". Without a slash the search gives -1,
// so the name starts at 0.
QString NameOf(const QString& path) {
  const qsizetype start = path.lastIndexOf(QLatin1Char('/')) + 1;
  return path.mid(start, ExtensionStart(path) - start);
}

// Why a file cannot serve as a project file.
struct TFileFault {
  QString reason;
  bool inContent;  // what the file holds is at fault, not where it is or how it is locked
};

TFileFault DatabaseFault(const TSQLiteDB& db) {
  return {db.LastError(), db.LastErrorBlamesContent()};
}

// What keeps the object named `table` from being read and written as plain stored rows: a
// view (which may run any query, a recursive one too), a virtual table, triggers, generated
// columns. A missing table is left to the statement that needs it.
std::optional<TFileFault> TableFault(TSQLiteDB& db, const QString& table) {
  const auto kind = db.Query(QStringLiteral("select type from pragma_table_list(?)"), {table});
  if (!kind) return DatabaseFault(db);
  if (kind->AtEnd()) return std::nullopt;
  const QString type = kind->FieldAsText(QStringLiteral("type"));  // SQLite's word for it
  if (type != QLatin1String("table")) {
    // Only "view" reads well by itself; "virtual", for example, becomes "virtual table" in the
    // message.
    const QString what = type == QLatin1String("view") ? type : type + QStringLiteral(" table");
    return TFileFault{QStringLiteral("%1 is a %2, not an ordinary table").arg(table, what), true};
  }
  // `tbl_name` may differ in letter case from the name asked for, while SQLite treats such table
  // names as the same, hence the nocase comparison.
  const auto triggers =
      db.Query(QStringLiteral("select count(*) as n from sqlite_master where type = 'trigger' "
                              "and tbl_name = ? collate nocase"),
               {table});
  if (!triggers) return DatabaseFault(db);
  if (triggers->FieldAsInteger(QStringLiteral("n")) > 0) {
    return TFileFault{QStringLiteral("the table %1 has triggers").arg(table), true};
  }
  // Virtual tables, whose columns can be hidden as well, were refused above, so a non-zero
  // `hidden` here marks a generated column.
  const auto generated = db.Query(
      QStringLiteral("select count(*) as n from pragma_table_xinfo(?) where hidden <> 0"), {table});
  if (!generated) return DatabaseFault(db);
  if (generated->FieldAsInteger(QStringLiteral("n")) > 0) {
    return TFileFault{QStringLiteral("the table %1 has generated columns").arg(table), true};
  }
  return std::nullopt;
}

// Stops at the first table with a fault. PrepareFile calls this before anything is read from
// `dbver`, as that table is one of those checked.
std::optional<TFileFault> TablesFault(TSQLiteDB& db) {
  for (const char* table : ProjectTableNames()) {
    if (auto fault = TableFault(db, QString::fromLatin1(table))) return fault;
  }
  return std::nullopt;
}

// The schema version of an existing file (0 when `dbver` has no row).
std::optional<TFileFault> ReadVersion(TSQLiteDB& db, qint64& version) {
  // An existing file without a `dbver` table makes this select fail and is reported; it is not
  // taken for a new file of version 0.
  const auto query = db.Query(QStringLiteral("select vernum from dbver"));
  if (!query) return DatabaseFault(db);
  version = query->AtEnd() ? 0 : query->FieldAsInteger(QStringLiteral("vernum"));
  return std::nullopt;
}

// Runs the steps the file lacks as one transaction: a file whose upgrade fails half-way (a full
// disk) stays as it was, rather than holding a new table under its old version number, which
// the next upgrade would stumble over.
std::optional<TFileFault> RunUpgradeSteps(TSQLiteDB& db, qint64 version) {
  // A file of version 2 skips the eight steps for versions 1 and 2 and runs the four for 3 and 4.
  // A new file, version 0, runs them all. A version above the last step's runs none and is
  // accepted as it is. With nothing to do, no transaction is begun and so no write lock is taken.
  const auto steps = ProjectSchemaSteps();
  if (std::none_of(steps.begin(), steps.end(), [version](const TProjectSchemaStep& step) {
        return step.targetVersion > version;
      })) {
    return std::nullopt;
  }
  // "immediate" takes the write lock at once, so a file locked by another writer fails here,
  // before a step has run.
  if (!db.Exec(QStringLiteral("begin immediate"))) return DatabaseFault(db);
  for (const TProjectSchemaStep& step : steps) {
    if (step.targetVersion > version && !db.Exec(QString::fromUtf8(step.statement))) {
      // Taken before the rollback, which runs on the same connection and could replace the last
      // error.
      const TFileFault fault = DatabaseFault(db);
      db.Exec(QStringLiteral("rollback"));
      return fault;
    }
  }
  if (!db.Exec(QStringLiteral("commit"))) return DatabaseFault(db);
  return std::nullopt;
}

// The project-wide run settings from the first row of `tblprojectinfo`.
std::optional<TFileFault> ReadProjectInformation(TSQLiteDB& db, TRunSettings& settings) {
  const auto query = db.Query(QStringLiteral("select information from tblprojectinfo"));
  if (!query) return DatabaseFault(db);
  // Only the first row counts; a file without one gets the defaults of every key.
  const QStringList lines = query->AtEnd()
                                ? QStringList()
                                : query->FieldAsText(QStringLiteral("information"))
                                      .split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  QString error;
  const std::optional<int> runMode = ListIntValue(lines, QStringLiteral("runMode"), 0, &error);
  // A missing number gives a fault in the content, so the file counts as unusable, not merely as
  // out of reach.
  if (!runMode) return TFileFault{error, true};
  const std::optional<int> serverType =
      ListIntValue(lines, QStringLiteral("runServerType"), 0, &error);
  if (!serverType) return TFileFault{error, true};
  // Assigned only after both numbers are known, so a fault leaves `settings` as the caller passed
  // it.
  settings.runMode = *runMode;
  settings.serverType = *serverType;
  settings.urlServer = ListValueOrDefault(lines, QStringLiteral("runStartURLServer"), {});
  settings.urlFile = ListValueOrDefault(lines, QStringLiteral("runStartURLFile"), {});
  settings.remember = ListBoolValue(lines, QStringLiteral("runRemeber"), false);
  settings.allOthers = ListBoolValue(lines, QStringLiteral("runOthersSame"), false);
  return std::nullopt;
}

}  // namespace

TProjectSettings::TProjectSettings() = default;

TProjectSettings::~TProjectSettings() = default;

// Works on a connection of its own, which closes on return, so `database_` is only set for a file
// that passed. The unusable file of an earlier attempt is forgotten first.
bool TProjectSettings::PrepareFile(const QString& path, QString& error) {
  unusableFile_.clear();
  const QString file = ProjectFileOf(path);
  const QFileInfo info(file);
  // Must be asked before the database is opened, as opening can create the file. The answer later
  // decides whether tables and version are checked and whether the content may be blamed.
  const bool existed = info.exists();
  // SQLite would wait for ever on a FIFO and read a device without end.
  if (existed && !info.isFile()) {
    return Fail(file, QStringLiteral("it is not a regular file"), false, error);
  }
  TSQLiteDB db;
  if (!db.Open(file)) {
    // An existing file that will not open is not marked as unusable; a missing one gets the
    // "Cannot create" message instead.
    if (existed) return Fail(file, db.LastError(), false, error);
    error = QStringLiteral("Cannot create the project file %1: %2.").arg(file, db.LastError());
    return false;
  }
  qint64 version = 0;
  std::optional<TFileFault> fault;
  // A file just created has no tables to check and keeps version 0. For an existing one the order
  // matters: tables, version, upgrade, each only while no fault was found.
  if (existed) fault = TablesFault(db);
  if (existed && !fault) fault = ReadVersion(db, version);
  if (!fault) fault = RunUpgradeSteps(db, version);
  if (!fault) return true;
  // A file this call created is not the user's: a fault in it lies elsewhere (a full disk).
  return Fail(file, fault->reason, fault->inContent && existed, error);
}

// The old connection and run settings go first, so a failed Open leaves no database open. Name,
// directory and path change only once the file is open: a failure before that keeps the old ones,
// while a fault in the project information leaves those of the new file.
bool TProjectSettings::Open(const QString& path, QString& error) {
  CloseDatabase();
  runSettings_ = TRunSettings();
  if (!PrepareFile(path, error)) return false;
  const QString file = ProjectFileOf(path);
  database_ = std::make_unique<TSQLiteDB>();
  if (!database_->Open(file)) {
    Fail(file, database_->LastError(), database_->LastErrorBlamesContent(), error);
    CloseDatabase();
    return false;
  }
  // "/w/site.prj" gives the directory "/w/", with its slash, and the name "site".
  directory_ = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
  name_ = NameOf(path);
  filePath_ = path;
  if (const std::optional<TFileFault> fault = ReadProjectInformation(*database_, runSettings_)) {
    Fail(file, fault->reason, fault->inContent, error);
    CloseDatabase();
    return false;
  }
  return true;
}

// Opens the file that SetName and SetDirectory describe, creating it when it is missing. The name
// "v1.2" gives "v1.2.prj"; only the added extension is cut again, so Open arrives at the same
// name.
bool TProjectSettings::OpenFromLocation(QString& error) {
  QString directory = directory_;
  AddTrailingSeparator(directory);
  return Open(directory + name_ + QStringLiteral(".prj"), error);
}

bool TProjectSettings::OpenAsDefault(const QString& folder, QString& error) {
  QString directory = folder;
  AddTrailingSeparator(directory);
  const bool opened = Open(directory + QStringLiteral("Default.prj"), error);
  name_ = QStringLiteral("Default");
  // Open has just set the directory to `folder`. Clearing it makes ContainsFile false for any
  // path, so the default project stores full paths. Name and directory are set this way also when
  // opening failed.
  directory_.clear();
  return opened;
}

// Name, directory and run settings survive this; the list methods and SaveRunSettings report that
// the file is not open until the next successful Open.
void TProjectSettings::CloseDatabase() { database_.reset(); }

bool TProjectSettings::ContainsFile(const QString& path) const {
  // The directory ends with '/', so a prefix match ends on a component boundary.
  return !directory_.isEmpty() && path.startsWith(directory_, PlatformCaseRule());
}

// Keeps the slash: with "/w/site/" (8 characters) the path "/w/site/a/b.php" is cut at 7 and gives
// "/a/b.php". Such names still match after the project's folder has moved; a file outside the
// directory keeps its full path.
QString TProjectSettings::RelativeName(const QString& path) const {
  return ContainsFile(path) ? path.mid(directory_.size() - 1) : path;
}

// Shared settings for all files come first and need no database. Otherwise -1 means there are none
// to use: without a database or after a failed query `settings` is untouched, without a row only
// its `runMode` becomes -1.
int TProjectSettings::GetRunSettings(const QString& path, TRunSettings& settings) {
  if (runSettings_.allOthers) {
    settings = runSettings_;
    return settings.runMode;
  }
  if (!database_) return -1;
  const auto query = database_->Query(QStringLiteral("select * from tblrunas where filename=?"),
                                      {RelativeName(path)});
  if (!query) return -1;
  if (query->AtEnd()) {
    settings.runMode = -1;
    return -1;
  }
  settings.runMode = int(query->FieldAsInteger(QStringLiteral("openmode")));
  settings.serverType = int(query->FieldAsInteger(QStringLiteral("servertype")));
  settings.urlServer = query->FieldAsText(QStringLiteral("urlserver"));
  settings.urlFile = query->FieldAsText(QStringLiteral("urlfile"));
  // The row itself is the proof: SaveRunSettings writes one only when `remember` is set and
  // deletes it otherwise, so the column need not be read.
  settings.remember = true;
  settings.allOthers = false;
  return settings.runMode;
}

bool TProjectSettings::SaveRunSettings(const QString& path, const TRunSettings& settings,
                                       QString* error) {
  if (!database_) {
    if (error) *error = QStringLiteral("The project file is not open.");
    return false;
  }
  const QString relativeName = RelativeName(path);
  // 0 stands for "no row"; the ids SQLite gives out by autoincrement start at 1.
  qint64 id = 0;
  if (const auto query = database_->Query(
          QStringLiteral("select id from tblrunas where filename=?"), {relativeName});
      query && !query->AtEnd()) {
    id = query->FieldAsInteger(QStringLiteral("id"));
  }

  // Four cases: remembered settings update the row found or insert a new one; settings not to be
  // remembered delete the row found or, without one, need no statement.
  TSqlStatement statement;
  if (settings.remember) {
    TSqlMaker maker;
    maker.SetTable(QStringLiteral("tblrunas"));
    maker.AddIntegerField(QStringLiteral("openmode"), settings.runMode);
    maker.AddIntegerField(QStringLiteral("servertype"), settings.serverType);
    maker.AddTextField(QStringLiteral("urlserver"), settings.urlServer);
    maker.AddTextField(QStringLiteral("urlfile"), settings.urlFile);
    maker.AddTextField(QStringLiteral("filename"), relativeName);
    // The column is spelled this way in the schema, so the name here has to match.
    maker.AddIntegerField(QStringLiteral("remeber"), 1);
    maker.SetUpdateMode(id >= 1);
    statement = maker.Build();
  } else if (id >= 1) {
    statement.sql = QStringLiteral("delete from tblrunas");
  } else {
    return true;
  }
  // Serves both the update and the delete, which without it would hit all rows of the table. The
  // id is appended last because its placeholder is the last one.
  if (id >= 1) {
    statement.sql += QStringLiteral(" where id=?");
    statement.values.append(id);
  }
  if (database_->Exec(statement)) return true;
  if (error) *error = database_->LastError();
  return false;
}

// The rows are gathered in a local list, as ReadList can fail after some were taken; the caller's
// list changes only on success. The other two Read methods do the same.
bool TProjectSettings::ReadWatchExpressions(QStringList& expressions, QString* error) const {
  QStringList read;
  if (!ReadList(
          QStringLiteral("select expression from tblwatches order by position, id"),
          [&read](TSQLiteQuery& row) { read << row.FieldAsText(QStringLiteral("expression")); },
          QStringLiteral("Cannot read the watch expressions of %1: %2"), error)) {
    return false;
  }
  expressions = read;
  return true;
}

bool TProjectSettings::SaveWatchExpressions(const QStringList& expressions, QString* error) {
  // The values leave out `position`, which ReplaceList puts in front: a list of "$a" and "$b" is
  // stored as (0, "$a") and (1, "$b").
  return ReplaceList(
      QStringLiteral("tblwatches"),
      QStringLiteral("insert into tblwatches (position, expression) values (?, ?)"),
      expressions.size(), [&expressions](qsizetype i) { return QVariantList{expressions[i]}; },
      QStringLiteral("Cannot store the watch expressions in %1: %2"), error);
}

bool TProjectSettings::ReadPathMappings(QList<TFolderMapping>& mappings, QString* error) const {
  QList<TFolderMapping> read;
  if (!ReadList(
          QStringLiteral("select serverpath, localpath from tblpathmappings order by position, id"),
          [&read](TSQLiteQuery& row) {
            read.append({row.FieldAsText(QStringLiteral("serverpath")),
                         row.FieldAsText(QStringLiteral("localpath"))});
          },
          QStringLiteral("Cannot read the path mappings of %1: %2"), error)) {
    return false;
  }
  mappings = read;
  return true;
}

bool TProjectSettings::SavePathMappings(const QList<TFolderMapping>& mappings, QString* error) {
  return ReplaceList(
      QStringLiteral("tblpathmappings"),
      QStringLiteral(
          "insert into tblpathmappings (position, serverpath, localpath) values (?, ?, ?)"),
      mappings.size(),
      [&mappings](qsizetype i) {
        // Has to follow the column order of the insert. Both are texts, so a swap would be stored
        // without an error.
        return QVariantList{mappings[i].serverFolder, mappings[i].localFolder};
      },
      QStringLiteral("Cannot store the path mappings in %1: %2"), error);
}

bool TProjectSettings::ReadBreakpoints(QList<TKeptBreakpoint>& breakpoints, QString* error) const {
  QList<TKeptBreakpoint> read;
  if (!ReadList(
          QStringLiteral("select kind, filename, line, name, enabled, condition, hitvalue, "
                         "hitcondition, logmessage from tblbreakpoints order by position, id"),
          [&read](TSQLiteQuery& row) {
            TKeptBreakpoint& breakpoint = read.emplace_back();
            breakpoint.kind = row.FieldAsText(QStringLiteral("kind"));
            breakpoint.fileName = row.FieldAsText(QStringLiteral("filename"));
            breakpoint.line = int(row.FieldAsInteger(QStringLiteral("line")));
            breakpoint.name = row.FieldAsText(QStringLiteral("name"));
            breakpoint.enabled = row.FieldAsInteger(QStringLiteral("enabled")) != 0;
            breakpoint.condition = row.FieldAsText(QStringLiteral("condition"));
            breakpoint.hitValue = int(row.FieldAsInteger(QStringLiteral("hitvalue")));
            breakpoint.hitCondition = row.FieldAsText(QStringLiteral("hitcondition"));
            breakpoint.logMessage = row.FieldAsText(QStringLiteral("logmessage"));
          },
          QStringLiteral("Cannot read the breakpoints of %1: %2"), error)) {
    return false;
  }
  breakpoints = read;
  return true;
}

bool TProjectSettings::SaveBreakpoints(const QList<TKeptBreakpoint>& breakpoints, QString* error) {
  return ReplaceList(
      QStringLiteral("tblbreakpoints"),
      QStringLiteral("insert into tblbreakpoints (position, kind, filename, line, name, enabled, "
                     "condition, hitvalue, hitcondition, logmessage) "
                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
      breakpoints.size(),
      [&breakpoints](qsizetype i) {
        const TKeptBreakpoint& b = breakpoints[i];
        // Nine values, in the insert's column order; with the position in front they fill its ten
        // placeholders. `enabled` is stored as 0 or 1, and reading takes any non-zero number as
        // true.
        return QVariantList{b.kind,      b.fileName, b.line,         b.name,      int(b.enabled),
                            b.condition, b.hitValue, b.hitCondition, b.logMessage};
      },
      QStringLiteral("Cannot store the breakpoints in %1: %2"), error);
}

bool TProjectSettings::ReadList(const QString& select,
                                const std::function<void(TSQLiteQuery& row)>& take,
                                const QString& failure, QString* error) const {
  if (!database_) return NotOpen(error);
  const auto query = database_->Query(select);
  if (!query) return ListFailed(failure, database_->LastError(), error);
  // The query already stands on its first row, so that one is taken before Next is called; an
  // empty result takes nothing.
  for (bool row = !query->AtEnd(); row; row = query->Next()) take(*query);
  // Next also ends the loop when reading fails, so only the error text tells a complete list from
  // one cut short.
  if (!query->Error().isEmpty()) return ListFailed(failure, query->Error(), error);
  return true;
}

bool TProjectSettings::ReplaceList(const QString& table, const QString& insert, qsizetype count,
                                   const std::function<QVariantList(qsizetype index)>& values,
                                   const QString& failure, QString* error) {
  if (!database_) return NotOpen(error);
  // All or nothing: a list cut short would lose the user's entries without a word.
  if (!database_->Exec(QStringLiteral("begin immediate"))) {
    return ListFailed(failure, database_->LastError(), error);
  }
  // A table name cannot be a bound value, so it is joined into the statement; the callers here
  // pass fixed names. With a count of 0 this delete is the whole change and empties the list.
  bool stored = database_->Exec(QStringLiteral("delete from ") + table);
  for (qsizetype i = 0; stored && i < count; ++i) {
    stored = database_->Exec(insert, QVariantList{qint64(i)} + values(i));
  }
  if (stored) stored = database_->Exec(QStringLiteral("commit"));
  if (stored) return true;
  // Read before the rollback, which could replace it. A failed commit comes here too, so the
  // transaction is not left open for the next call.
  const QString reason = database_->LastError();
  database_->Exec(QStringLiteral("rollback"));
  return ListFailed(failure, reason, error);
}

bool TProjectSettings::ListFailed(const QString& failure, const QString& reason,
                                  QString* error) const {
  // Both values go in with one call, so a "%2" that happens to be in the path is not replaced by
  // the reason.
  if (error) *error = failure.arg(filePath_, reason);
  return false;
}

bool TProjectSettings::NotOpen(QString* error) {
  if (error) *error = QStringLiteral("The project file is not open.");
  return false;
}

const QString& TProjectSettings::Name() const { return name_; }

void TProjectSettings::SetName(const QString& name) { name_ = name; }

const QString& TProjectSettings::Directory() const { return directory_; }

void TProjectSettings::SetDirectory(const QString& directory) {
  directory_ = directory;
  // ContainsFile and RelativeName rely on this final slash: without it "/w/site" would also claim
  // "/w/site2/a.php".
  AddTrailingSeparator(directory_);
}

const QString& TProjectSettings::FilePath() const { return filePath_; }

const TRunSettings& TProjectSettings::RunSettings() const { return runSettings_; }

void TProjectSettings::SetRunSettings(const TRunSettings& settings) { runSettings_ = settings; }

// Null while no project file is open. The connection stays owned here, and the pointer dies with
// CloseDatabase or the next Open.
TSQLiteDB* TProjectSettings::Database() const { return database_.get(); }

const QString& TProjectSettings::UnusableFile() const { return unusableFile_; }

// Always returns false, so a caller can return its result directly. Only a fault in the content
// records the file for UnusableFile.
bool TProjectSettings::Fail(const QString& file, const QString& reason, bool inContent,
                            QString& error) {
  error = QStringLiteral("Cannot open the project file %1: %2.").arg(file, reason);
  if (inContent) unusableFile_ = file;
  return false;
}
