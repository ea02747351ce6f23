#include "editor/function_hints.h"

#include <QFileInfo>

#include "base/config_dir.h"
#include "base/sqlite_db.h"
#include "base/sqlite_query.h"

TFunctionHintDatabase::TFunctionHintDatabase() = default;

TFunctionHintDatabase::~TFunctionHintDatabase() = default;

bool TFunctionHintDatabase::Open(const QString& path, QString* error) {
  // TSQLiteDB would create a missing file; a missing database only means no hints.
  if (!QFileInfo::exists(path)) return true;
  auto database = std::make_unique<TSQLiteDB>();
  // SQLite opens any file and reads it lazily; reading the schema is what tells a database
  // from another file.
  if (!database->Open(path) || !database->Query(QStringLiteral("select 1 from sqlite_master"))) {
    *error =
        QStringLiteral("The function hint database could not be opened: ") + database->LastError();
    return false;
  }
  database_ = std::move(database);
  return true;
}

bool TFunctionHintDatabase::IsOpen() const { return database_ != nullptr; }

QString TFunctionHintDatabase::ParamsOf(const QString& lowerName) {
  if (!database_) return QString();
  const auto query = database_->Query(
      QStringLiteral("select params from tblsysfunc where function = ?"), {lowerName});
  return query ? query->FieldAsText(QStringLiteral("params")) : QString();
}

QString HintDatabasePath() { return GetProgramDataDir() + QStringLiteral("xhint.dll"); }
