#pragma once

#include <QString>
#include <QStringList>

struct sqlite3_stmt;
class TSQLiteDB;

// A query result, read one row at a time by column name: it starts on the first row, and Next()
// moves on. Made by TSQLiteDB::Query.
//
// The query owns its prepared statement and finalises it when destroyed; it must be
// destroyed before the TSQLiteDB that made it, which it also reports its errors to.
class TSQLiteQuery {
 public:
  ~TSQLiteQuery();
  TSQLiteQuery(const TSQLiteQuery&) = delete;
  TSQLiteQuery& operator=(const TSQLiteQuery&) = delete;

  // True when the result has no row (left), or reading the next one failed. The column names
  // are known either way.
  bool AtEnd() const;
  // Moves to the next row. False once there is none, and when reading it fails: then Error()
  // and the database's last error tell why. Rows count against the statement's step limit
  // (TSQLiteDB::kStepLimit) like the first one.
  bool Next();

  // The position of the column whose name matches `name` without regard to case. An unknown
  // name gives -1 and records "Field <name> dose not exist." (name lower-cased) as Error()
  // and as the database's last error.
  int FieldIndex(const QString& name);

  // The column's value in the row; NULL, no row or an unknown name give an empty text.
  QString FieldAsText(const QString& name);
  // The column's value as an integer; NULL, no row or an unknown name give 0.
  qint64 FieldAsInteger(const QString& name);

  // The last error of this query (an unknown field, a row that could not be read); empty while
  // there was none.
  QString Error() const;

 private:
  friend class TSQLiteDB;  // the only maker of queries
  TSQLiteQuery(TSQLiteDB* database, sqlite3_stmt* statement, bool atEnd);

  // The column index for reading a value, or -1 when there is nothing to read.
  int ValueIndex(const QString& name);

  sqlite3_stmt* statement_;
  TSQLiteDB* database_;
  QStringList columnNames_;
  bool atEnd_;
  QString error_;
};
