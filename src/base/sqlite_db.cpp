/*
 * Runs SQL through one SQLite connection. Exec and Query both go through Prepare, which refills
 * the step budget, compiles the text, checks that it holds one statement and binds the values.
 * Exec then steps to the end and retries while the database is busy, whereas Query steps once and
 * hands the statement to a TSQLiteQuery. Failures are kept as a message with its code, which
 * LastErrorBlamesContent sorts later. The step counters belong to the connection, not to a
 * statement.
 */
#include "base/sqlite_db.h"

#include <sqlite3.h>

#include <QThread>

#include "base/sql_maker.h"
#include "base/sqlite_query.h"

namespace {

// How often SQLite reports progress; the step limit counts in these units.
constexpr int kStepsPerProgressCall = 1000;

// Finalises a statement when the scope ends, whatever way it ends.
struct TStatementGuard {
  // sqlite3_finalize accepts null, so a guard that got no statement, or gave it away by std::swap,
  // does nothing.
  sqlite3_stmt* statement = nullptr;
  ~TStatementGuard() { sqlite3_finalize(statement); }
};

// Types outside this list, such as bool, double or ULongLong, are refused by Bind with an error.
bool IsIntegerType(int typeId) {
  switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
      return true;
    default:
      return false;
  }
}

}  // namespace

TSQLiteDB::TSQLiteDB() = default;

TSQLiteDB::~TSQLiteDB() { Close(); }

bool TSQLiteDB::Open(const QString& path) {
  if (connection_) return true;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &connection_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // Without a handle SQLite could not even allocate one; its text for the code says so.
    SetLastError(connection_ ? QString::fromUtf8(sqlite3_errmsg(connection_))
                             : QString::fromUtf8(sqlite3_errstr(rc)),
                 rc);
    // A failed open usually still yields a handle, which has to be released; Close also nulls the
    // pointer, so a later Open tries again.
    Close();
    return false;
  }
  // Before the first statement, which is when SQLite reads the file's schema.
  sqlite3_db_config(connection_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(connection_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_limit(connection_, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
  // SQLite keeps `this` for the callback, so the object must stay at one address while it is open.
  sqlite3_progress_handler(connection_, kStepsPerProgressCall, &TSQLiteDB::OnProgress, this);
  return true;
}

void TSQLiteDB::Close() {
  // Null is accepted here, and with statements still open SQLite puts off the real closing until
  // they are finalised.
  sqlite3_close_v2(connection_);
  connection_ = nullptr;
}

bool TSQLiteDB::Exec(const QString& sql, const QVariantList& values) {
  if (!connection_) return false;
  for (int attempt = 1;; ++attempt) {
    // Each try prepares and binds anew, and so gets a full step budget.
    const int rc = ExecOnce(sql, values);
    if (rc == SQLITE_OK) return true;
    // Tested before the wait: 3 attempts mean three tries and two waits, and a limit below 1 still
    // gives one try.
    if (rc != SQLITE_BUSY || attempt >= busyAttempts_) return false;
    QThread::msleep(static_cast<unsigned long>(busyWait_.count()));
  }
}

bool TSQLiteDB::Exec(const TSqlStatement& statement) {
  return Exec(statement.sql, statement.values);
}

std::unique_ptr<TSQLiteQuery> TSQLiteDB::Query(const QString& sql, const QVariantList& values) {
  if (!connection_) return nullptr;
  sqlite3_stmt* statement = nullptr;
  if (Prepare(sql, values, &statement) != SQLITE_OK) return nullptr;
  // The first step is taken here so that a failure while running gives null, and so that an empty
  // result can be told from one with a row.
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    SetLastErrorFromConnection();
    sqlite3_finalize(statement);
    return nullptr;
  }
  // The query now owns the statement. Its constructor is private, which std::make_unique could not
  // call.
  return std::unique_ptr<TSQLiteQuery>(new TSQLiteQuery(this, statement, rc == SQLITE_DONE));
}

QString TSQLiteDB::LastError() const { return lastError_; }

bool TSQLiteDB::LastErrorBlamesContent() const {
  switch (lastErrorCode_) {
    // FieldIndex of a query records this code too, so an unknown field blames the content.
    case SQLITE_ERROR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_TOOBIG:
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT:
    case SQLITE_RANGE:
    case SQLITE_INTERRUPT:
      return true;
    default:
      return false;
  }
}

void TSQLiteDB::SetBusyRetry(int attempts, std::chrono::milliseconds wait) {
  busyAttempts_ = attempts;
  busyWait_ = wait;
}

// The budget is 10,000,000 / 1000 = 10,000 calls: the first 9,999 return 0 and the next returns 1,
// which makes SQLite end the statement with SQLITE_INTERRUPT.
int TSQLiteDB::OnProgress(void* self) {
  auto* db = static_cast<TSQLiteDB*>(self);
  if (--db->progressCallsLeft_ > 0) return 0;
  db->stepLimitReached_ = true;
  return 1;
}

int TSQLiteDB::Prepare(const QString& sql, const QVariantList& values, sqlite3_stmt** statement) {
  *statement = nullptr;
  // Each statement gets the whole budget, its preparation included.
  progressCallsLeft_ = kStepLimit / kStepsPerProgressCall;
  stepLimitReached_ = false;
  // `rest` will point into these bytes, so they must live until the second prepare is done.
  const QByteArray text = sql.toUtf8();
  const char* rest = nullptr;
  TStatementGuard first;
  const int rc =
      sqlite3_prepare_v2(connection_, text.constData(), int(text.size()), &first.statement, &rest);
  if (rc != SQLITE_OK) {
    SetLastErrorFromConnection();
    return rc;
  }
  // Blank or comment-only text compiles without an error but yields no statement.
  if (!first.statement) {
    SetLastError(QStringLiteral("No SQL statement in \"%1\".").arg(sql), SQLITE_MISUSE);
    return SQLITE_MISUSE;
  }
  // Whatever follows the first statement must be blank or comments: running only part of
  // the text, or more than the caller's values cover, would hide a mistake.
  TStatementGuard second;
  // For "select 1; " the first statement ends at offset 9 of 10, which leaves 1 byte to check.
  const qsizetype restSize = text.size() - (rest - text.constData());
  if (sqlite3_prepare_v2(connection_, rest, int(restSize), &second.statement, nullptr) !=
          SQLITE_OK ||
      second.statement) {
    SetLastError(QStringLiteral("More than one SQL statement in \"%1\".").arg(sql), SQLITE_MISUSE);
    return SQLITE_MISUSE;
  }
  if (!Bind(first.statement, values)) return SQLITE_MISUSE;
  // Moves the statement out of the guard; on every earlier return the guard finalises it.
  std::swap(*statement, first.statement);
  return SQLITE_OK;
}

bool TSQLiteDB::Bind(sqlite3_stmt* statement, const QVariantList& values) {
  const int expected = sqlite3_bind_parameter_count(statement);
  if (expected != values.size()) {
    SetLastError(QStringLiteral("The statement takes %1 values but %2 were given.")
                     .arg(expected)
                     .arg(values.size()),
                 SQLITE_MISUSE);
    return false;
  }
  for (int i = 0; i < expected; ++i) {
    const QVariant& value = values[i];
    // SQLite numbers parameters from 1, so values[0] goes to position 1.
    const int position = i + 1;
    int rc = SQLITE_OK;
    // Null is tested before the type, so a null variant that carries a type is bound as NULL as
    // well.
    if (value.isNull()) {
      rc = sqlite3_bind_null(statement, position);
    } else if (value.typeId() == QMetaType::QString) {
      const QByteArray utf8 = value.toString().toUtf8();
      // SQLITE_TRANSIENT makes SQLite copy the bytes, since `utf8` is gone before the statement is
      // stepped.
      rc = sqlite3_bind_text64(statement, position, utf8.constData(), quint64(utf8.size()),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (IsIntegerType(value.typeId())) {
      rc = sqlite3_bind_int64(statement, position, value.toLongLong());
    } else {
      SetLastError(QStringLiteral("Value %1 has the type %2, which cannot be stored.")
                       .arg(position)
                       .arg(QString::fromLatin1(value.typeName())),
                   SQLITE_MISUSE);
      return false;
    }
    if (rc != SQLITE_OK) {
      SetLastErrorFromConnection();
      return false;
    }
  }
  return true;
}

int TSQLiteDB::ExecOnce(const QString& sql, const QVariantList& values) {
  TStatementGuard guard;
  int rc = Prepare(sql, values, &guard.statement);
  if (rc != SQLITE_OK) return rc;
  // Rows are stepped over, not treated as the end: the statement has finished only at SQLITE_DONE.
  do {
    rc = sqlite3_step(guard.statement);
  } while (rc == SQLITE_ROW);
  if (rc == SQLITE_DONE) return SQLITE_OK;
  SetLastErrorFromConnection();
  return rc;
}

void TSQLiteDB::SetLastError(const QString& error, int code) {
  lastError_ = error;
  lastErrorCode_ = code;
}

void TSQLiteDB::SetLastErrorFromConnection() {
  // The low byte is the primary code: SQLITE_CONSTRAINT_UNIQUE, 2067, becomes SQLITE_CONSTRAINT,
  // 19, which LastErrorBlamesContent knows.
  const int code = sqlite3_errcode(connection_) & 0xff;
  // SQLite's own text would only say "interrupted".
  if (code == SQLITE_INTERRUPT && stepLimitReached_) {
    SetLastError(
        QStringLiteral("a statement took more than %1 steps and was stopped").arg(kStepLimit),
        code);
    return;
  }
  SetLastError(QString::fromUtf8(sqlite3_errmsg(connection_)), code);
}
