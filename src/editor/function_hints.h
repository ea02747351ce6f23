#pragma once

#include <QString>
#include <memory>

class TSQLiteDB;

// The hint database server: answers the parameter text of PHP's functions from an SQLite
// file with the table tblsysfunc(function, params). Without an open database every answer
// is empty, so the editor simply shows no hints.
//
// Not thread-safe: the user-interface thread owns it.
class TFunctionHintDatabase {
 public:
  TFunctionHintDatabase();
  ~TFunctionHintDatabase();
  TFunctionHintDatabase(const TFunctionHintDatabase&) = delete;
  TFunctionHintDatabase& operator=(const TFunctionHintDatabase&) = delete;

  // Opens the database file at `path`. A missing file is not an error: nothing is opened or
  // created and true is returned. A file that cannot be opened, or is not an SQLite
  // database, returns false with `*error` set to "Failed to open hint resource, error="
  // followed by SQLite's text, and leaves no database open. Call once.
  bool Open(const QString& path, QString* error);
  bool IsOpen() const;

  // The parameter text stored for a lower-case function name; empty without a database,
  // for an unknown name, or when the query fails.
  QString ParamsOf(const QString& lowerName);

 private:
  std::unique_ptr<TSQLiteDB> database_;
};

// Where the hint database lies: "xhint.dll" (an SQLite file, the name is historical) in the
// program's data folder.
QString HintDatabasePath();
