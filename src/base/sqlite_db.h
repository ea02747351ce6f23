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
// Every file is treated as untrusted (a project file may come from anywhere): the connection
// runs in SQLite's defensive mode, does not trust functions named in the file's schema
// (views, triggers, defaults), limits a single value to kMaxValueBytes, and stops any
// statement that runs past a budget of virtual-machine steps, so a hostile file (a recursive
// view, say) fails with a reason instead of spinning for ever.
//
// Not thread-safe: one thread uses an object at a time.
class TSQLiteDB {
 public:
  TSQLiteDB();
  ~TSQLiteDB();
  TSQLiteDB(const TSQLiteDB&) = delete;
  TSQLiteDB& operator=(const TSQLiteDB&) = delete;

  // The most a text or blob value (or a row) may hold.
  static constexpr int kMaxValueBytes = 64 * 1024 * 1024;
  // The steps a statement may take, preparing and every row together, before it is stopped.
  // Reading a row of a table scan takes about three: a project file would need millions of
  // run configurations to come near it, while a runaway statement reaches it in a fraction of
  // a second.
  static constexpr qint64 kStepLimit = 10'000'000;

  // Opens the file for reading and writing, creating it when missing. On an object that is
  // already open returns true and changes nothing. On failure LastError() holds SQLite's
  // message and the object stays closed. SQLite reads a file lazily: a file that is not a
  // database opens, and the first statement fails with "file is not a database".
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
  // True when the last failure lies in what the file holds: not a database, damaged, a
  // missing table or column, a value too big, a statement past its step limit. False when
  // it lies in the file's place or use (it cannot be opened, is locked or read-only, the
  // disk is full), when this class refused a statement, and while nothing failed.
  bool LastErrorBlamesContent() const;

  // How often and how far apart Exec retries a busy database. `attempts` counts every try,
  // the first one included.
  void SetBusyRetry(int attempts, std::chrono::milliseconds wait);

 private:
  friend class TSQLiteQuery;  // records its field and row errors here as well

  // The prepared statement with its values bound, or null with the error recorded. Returns
  // SQLite's result code, so callers can tell a busy database from other failures.
  int Prepare(const QString& sql, const QVariantList& values, sqlite3_stmt** statement);
  bool Bind(sqlite3_stmt* statement, const QVariantList& values);
  int ExecOnce(const QString& sql, const QVariantList& values);
  void SetLastError(const QString& error, int code);
  void SetLastErrorFromConnection();
  // SQLite calls this every kStepsPerProgressCall steps of a statement; a non-zero answer
  // stops the statement.
  static int OnProgress(void* self);

  sqlite3* connection_ = nullptr;
  QString lastError_;
  int lastErrorCode_ = 0;
  int busyAttempts_ = 30;
  std::chrono::milliseconds busyWait_{1000};
  qint64 progressCallsLeft_ = 0;  // for the statement being run
  bool stepLimitReached_ = false;
};
