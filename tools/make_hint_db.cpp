// Builds the hint database from the functions of the installed PHP:
//   make_hint_db OUTPUT PHP SCRIPT
// runs PHP on SCRIPT (tools/list_php_functions.php), which prints "name<TAB>params" lines,
// and writes them to the SQLite file OUTPUT as the table tblsysfunc(function, params).
// The database is written under a temporary name and renamed over OUTPUT at the end, so an
// interrupted build never leaves a partial database behind.

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "base/sqlite_db.h"

namespace {

using TFunctionList = QList<std::pair<QString, QString>>;

int Fail(const QString& message) {
  std::fprintf(stderr, "make_hint_db: %s\n", qUtf8Printable(message));
  return 1;
}

// The standard output of `php SCRIPT`; false with `*error` set when PHP fails. Warnings of
// PHP go to the build's error output, never into the list.
bool RunPhp(const QString& php, const QString& script, QByteArray* output, QString* error) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(php, {QStringLiteral("-d"), QStringLiteral("display_errors=stderr"), script});
  if (!process.waitForFinished(-1)) {
    *error = php + QStringLiteral(": ") + process.errorString();
    return false;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    *error = php + QStringLiteral(" failed with exit code %1").arg(process.exitCode());
    return false;
  }
  *output = process.readAllStandardOutput();
  return true;
}

// The functions of the listing; a line that is not "name<TAB>params" is reported and left out.
TFunctionList ParseListing(const QByteArray& output) {
  static const QRegularExpression line(QStringLiteral("^([a-z0-9_]+)\\t(.+)$"));
  TFunctionList functions;
  for (const QByteArray& bytes : output.split('\n')) {
    if (bytes.isEmpty()) continue;
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(bytes));
    if (match.hasMatch()) {
      functions.append({match.captured(1), match.captured(2)});
    } else {
      std::fprintf(stderr, "make_hint_db: ignored line: %s\n", bytes.constData());
    }
  }
  return functions;
}

bool WriteDatabase(const QString& path, const TFunctionList& functions, QString* error) {
  TSQLiteDB database;
  bool written =
      database.Open(path) &&
      database.Exec(QStringLiteral("create table tblsysfunc (function text, params text)")) &&
      database.Exec(QStringLiteral("begin"));
  for (const auto& [function, params] : functions) {
    written = written && database.Exec(QStringLiteral("insert into tblsysfunc values (?, ?)"),
                                       {function, params});
  }
  written = written && database.Exec(QStringLiteral("commit")) &&
            database.Exec(QStringLiteral(
                "create unique index idx_tblsysfunc_function on tblsysfunc (function)"));
  if (!written) *error = path + QStringLiteral(": ") + database.LastError();
  return written;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4) return Fail(QStringLiteral("usage: make_hint_db OUTPUT PHP SCRIPT"));
  const QString output = args[1];
  QByteArray listing;
  QString error;
  if (!RunPhp(args[2], args[3], &listing, &error)) return Fail(error);
  const TFunctionList functions = ParseListing(listing);
  if (functions.isEmpty()) return Fail(args[2] + QStringLiteral(" listed no functions"));

  const QString temporary = output + QStringLiteral(".tmp");
  QFile::remove(temporary);
  if (!WriteDatabase(temporary, functions, &error)) {
    QFile::remove(temporary);
    return Fail(error);
  }
  // Unlike QFile::rename, this replaces an existing database in one step.
  std::error_code renameError;
  std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                          std::filesystem::path(output.toStdU16String()), renameError);
  if (renameError) {
    QFile::remove(temporary);
    return Fail(output + QStringLiteral(": ") + QString::fromStdString(renameError.message()));
  }
  return 0;
}
