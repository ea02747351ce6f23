#include "project/project_settings.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "app/name_value_list.h"
#include "app/path_helpers.h"
#include "app/sql_maker.h"
#include "app/sqlite_db.h"
#include "app/sqlite_query.h"
#include "project/project_schema.h"

namespace {

// Where the extension of the last path component starts, or the path's length when it has
// none. A leading dot counts as an extension, so "/a/.x" becomes "/a/.prj".
qsizetype ExtensionStart(const QString& path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return dot > path.lastIndexOf(QLatin1Char('/')) ? dot : path.size();
}

QString ProjectFileOf(const QString& path) {
  return path.left(ExtensionStart(path)) + QStringLiteral(".prj");
}

QString NameOf(const QString& path) {
  const qsizetype start = path.lastIndexOf(QLatin1Char('/')) + 1;
  return path.mid(start, ExtensionStart(path) - start);
}

// The schema version of an existing file; false when `dbver` cannot be read.
bool ReadVersion(TSQLiteDB& db, qint64& version) {
  const auto query = db.Query(QStringLiteral("select * from dbver"));
  if (!query) return false;
  version = query->AtEnd() ? 0 : query->FieldAsInteger(QStringLiteral("vernum"));
  return true;
}

bool RunUpgradeSteps(TSQLiteDB& db, qint64 version) {
  for (const TProjectSchemaStep& step : ProjectSchemaSteps()) {
    if (step.targetVersion > version && !db.Exec(QString::fromUtf8(step.statement))) return false;
  }
  return true;
}

}  // namespace

TProjectSettings::TProjectSettings() = default;

TProjectSettings::~TProjectSettings() = default;

bool TProjectSettings::PrepareFile(const QString& path, QString& error) {
  const QString file = ProjectFileOf(path);
  const bool existed = QFileInfo::exists(file);
  TSQLiteDB db;
  if (!db.Open(file)) {
    error = (existed ? QStringLiteral("Faild to open project, error=")
                     : QStringLiteral("Faild to create project, error=")) +
            db.LastError();
    return false;
  }
  qint64 version = 0;
  if (existed && !ReadVersion(db, version)) {
    error = QStringLiteral("Failed to get version number.");
    return false;
  }
  if (!RunUpgradeSteps(db, version)) {
    error = QStringLiteral("Error occurs when open /create project file, Error=") + db.LastError();
    return false;
  }
  return true;
}

bool TProjectSettings::Open(const QString& path, QString& error) {
  CloseDatabase();
  runSettings_ = TRunSettings();
  if (!PrepareFile(path, error)) return false;
  database_ = std::make_unique<TSQLiteDB>();
  if (!database_->Open(ProjectFileOf(path))) {
    error = QStringLiteral("Failed to open project, error=") + database_->LastError();
    CloseDatabase();
    return false;
  }
  directory_ = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
  name_ = NameOf(path);
  filePath_ = path;
  if (!ReadProjectInformation(error)) {
    CloseDatabase();
    return false;
  }
  return true;
}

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
  directory_.clear();
  return opened;
}

void TProjectSettings::CloseDatabase() { database_.reset(); }

bool TProjectSettings::ContainsFile(const QString& path) const {
  // The directory ends with '/', so a prefix match ends on a component boundary.
  return !directory_.isEmpty() && path.startsWith(directory_, PlatformCaseRule());
}

QString TProjectSettings::RelativeName(const QString& path) const {
  return ContainsFile(path) ? path.mid(directory_.size() - 1) : path;
}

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
  qint64 id = 0;
  if (const auto query = database_->Query(
          QStringLiteral("select id from tblrunas where filename=?"), {relativeName});
      query && !query->AtEnd()) {
    id = query->FieldAsInteger(QStringLiteral("id"));
  }

  TSqlStatement statement;
  if (settings.remember) {
    TSqlMaker maker;
    maker.SetTable(QStringLiteral("tblrunas"));
    maker.AddIntegerField(QStringLiteral("openmode"), settings.runMode);
    maker.AddIntegerField(QStringLiteral("servertype"), settings.serverType);
    maker.AddTextField(QStringLiteral("urlserver"), settings.urlServer);
    maker.AddTextField(QStringLiteral("urlfile"), settings.urlFile);
    maker.AddTextField(QStringLiteral("filename"), relativeName);
    maker.AddIntegerField(QStringLiteral("remeber"), 1);
    maker.SetUpdateMode(id >= 1);
    statement = maker.Build();
  } else if (id >= 1) {
    statement.sql = QStringLiteral("delete from tblrunas");
  } else {
    return true;
  }
  if (id >= 1) {
    statement.sql += QStringLiteral(" where id=?");
    statement.values.append(id);
  }
  if (database_->Exec(statement)) return true;
  if (error) *error = database_->LastError();
  return false;
}

const QString& TProjectSettings::Name() const { return name_; }

void TProjectSettings::SetName(const QString& name) { name_ = name; }

const QString& TProjectSettings::Directory() const { return directory_; }

void TProjectSettings::SetDirectory(const QString& directory) {
  directory_ = directory;
  AddTrailingSeparator(directory_);
}

const QString& TProjectSettings::FilePath() const { return filePath_; }

const TRunSettings& TProjectSettings::RunSettings() const { return runSettings_; }

void TProjectSettings::SetRunSettings(const TRunSettings& settings) { runSettings_ = settings; }

TSQLiteDB* TProjectSettings::Database() const { return database_.get(); }

bool TProjectSettings::ReadProjectInformation(QString& error) {
  const auto query = database_->Query(QStringLiteral("select * from tblprojectinfo"));
  if (!query) {
    error = QStringLiteral("Failed to get project information, error=") + database_->LastError();
    return false;
  }
  // Only the first row counts; a file without one gets the defaults of every key.
  const QStringList lines = query->AtEnd()
                                ? QStringList()
                                : query->FieldAsText(QStringLiteral("information"))
                                      .split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  const std::optional<int> runMode = ListIntValue(lines, QStringLiteral("runMode"), 0, &error);
  if (!runMode) return false;
  const std::optional<int> serverType =
      ListIntValue(lines, QStringLiteral("runServerType"), 0, &error);
  if (!serverType) return false;
  runSettings_.runMode = *runMode;
  runSettings_.serverType = *serverType;
  runSettings_.urlServer = ListValueOrDefault(lines, QStringLiteral("runStartURLServer"), {});
  runSettings_.urlFile = ListValueOrDefault(lines, QStringLiteral("runStartURLFile"), {});
  runSettings_.remember = ListBoolValue(lines, QStringLiteral("runRemeber"), false);
  runSettings_.allOthers = ListBoolValue(lines, QStringLiteral("runOthersSame"), false);
  return true;
}
