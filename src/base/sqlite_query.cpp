/*
 * Reads the rows of a statement that TSQLiteDB::Query has already stepped once, finding columns by
 * lower-cased name. Next steps on and remembers the end, and field values are read through
 * ValueIndex. Errors are kept both here and in the database object.
 */
#include "base/sqlite_query.h"

#include <sqlite3.h>

#include "base/sqlite_db.h"

TSQLiteQuery::TSQLiteQuery(TSQLiteDB* database, sqlite3_stmt* statement, bool atEnd)
    : statement_(statement), database_(database), atEnd_(atEnd) {
  const int count = sqlite3_column_count(statement_);
  for (int i = 0; i < count; ++i) {
    columnNames_.append(QString::fromUtf8(sqlite3_column_name(statement_, i)).toLower());
  }
}

TSQLiteQuery::~TSQLiteQuery() { sqlite3_finalize(statement_); }

bool TSQLiteQuery::AtEnd() const { return atEnd_; }

bool TSQLiteQuery::Next() {
  // SQLite would restart a finished statement on another step, so the end is final here.
  if (atEnd_) return false;
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  atEnd_ = true;
  if (rc != SQLITE_DONE) {
    database_->SetLastErrorFromConnection();
    // Taken back from the database so that both hold the same text, the step limit's wording
    // included.
    error_ = database_->LastError();
  }
  return false;
}

int TSQLiteQuery::FieldIndex(const QString& name) {
  const QString lowered = name.toLower();
  // When two columns share a name, the first one wins.
  const int index = int(columnNames_.indexOf(lowered));
  if (index < 0) {
    error_ = QStringLiteral("Field ") + lowered + QStringLiteral(" does not exist.");
    database_->SetLastError(error_, SQLITE_ERROR);
  }
  return index;
}

QString TSQLiteQuery::FieldAsText(const QString& name) {
  const int index = ValueIndex(name);
  if (index < 0) return QString();
  // Ask for the text before its length: the conversion to text decides the byte count.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
  // For NULL the pointer is null and the length 0, which gives an empty text.
  return QString::fromUtf8(text, sqlite3_column_bytes(statement_, index));
}

qint64 TSQLiteQuery::FieldAsInteger(const QString& name) {
  const int index = ValueIndex(name);
  return index < 0 ? 0 : sqlite3_column_int64(statement_, index);
}

QString TSQLiteQuery::Error() const { return error_; }

int TSQLiteQuery::ValueIndex(const QString& name) {
  // Looked up before the row is considered, so an unknown name is reported even without a row.
  const int index = FieldIndex(name);
  // After the last row SQLite's column values are undefined, so a query without a row
  // answers every field with nothing.
  return atEnd_ ? -1 : index;
}
