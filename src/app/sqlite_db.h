#pragma once

#include <QString>
#include <QVariantList>
#include <chrono>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
struct TSqlStatement;
class TSQLiteQuery;

// One SQLite connection. Every statement is prepared and its values bound as parameters
// ('?' placeholders): a value is never formatted into the statement text. Bound values may be
// QString (stored as UTF-8 text), integers (stored as 64-bit integers) or a null QVariant
// (stored as NULL). Each call runs exactly one statement; text holding a second one fails.
//
// Errors are values: operations return false or null, and LastError() keeps the message of
// the most recent failure. Later successes do not clear it.
//
// Not thread-safe: one thread uses an object at a time.
class TSQLiteDB {
 public:
  TSQLiteDB();
  ~TSQLiteDB();
  TSQLiteDB(const TSQLiteDB&) = delete;
  TSQLiteDB& operator=(const TSQLiteDB&) = delete;

  // Opens the file for reading and writing, creating it when missing. On an object that is
  // already open returns true and changes nothing. On failure LastError() holds SQLite's
  // message and the object stays closed.
  bool Open(const QString& path);
  void Close();

  // Runs one statement to its end, discarding any rows. A busy database is retried: after a
  // busy result the call waits and runs the statement again, and fails with the busy message
  // once the retry limit is reached (by default the 30th busy result in a row, 1000 ms
  // apart, so the caller may block for up to 29 s). On a never-opened or closed object
  // returns false and leaves LastError() as it was.
  bool Exec(const QString& sql, const QVariantList& values = {});
  bool Exec(const TSqlStatement& statement);

  // Prepares the statement and steps it once; the query holds the first row, if any. Null on
  // failure (LastError() tells why; a closed object leaves it as it was). A busy database is
  // not retried. The query must be destroyed before this object.
  std::unique_ptr<TSQLiteQuery> Query(const QString& sql, const QVariantList& values = {});

  QString LastError() const;

  // How often and how far apart Exec retries a busy database. `attempts` counts every try,
  // the first one included.
  void SetBusyRetry(int attempts, std::chrono::milliseconds wait);

 private:
  friend class TSQLiteQuery;  // records its field errors here as well

  // The prepared statement with its values bound, or null with the error recorded. Returns
  // SQLite's result code, so callers can tell a busy database from other failures.
  int Prepare(const QString& sql, const QVariantList& values, sqlite3_stmt** statement);
  bool Bind(sqlite3_stmt* statement, const QVariantList& values);
  int ExecOnce(const QString& sql, const QVariantList& values);
  void SetLastError(const QString& error);
  void SetLastErrorFromConnection();

  sqlite3* connection_ = nullptr;
  QString lastError_;
  int busyAttempts_ = 30;
  std::chrono::milliseconds busyWait_{1000};
};
