// Writes the seeds of project_fuzzer into the folder given as the only argument: every kind of
// project file the tests use (support/project_files.h), usable and broken, each once as written
// and, when it is a database, once more with 512-byte pages, which makes it six times smaller
// and so easier for the fuzzer to change in a way that matters.
#include <QFile>
#include <QStringList>
#include <cstdio>

#include "base/sqlite_db.h"
#include "support/project_files.h"

namespace {

bool ShrinkPages(const QString& from, const QString& to) {
  QFile::remove(to);
  if (!QFile::copy(from, to)) return false;
  TSQLiteDB db;
  return db.Open(to) && db.Exec(QStringLiteral("pragma page_size = 512")) &&
         db.Exec(QStringLiteral("vacuum"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const QString folder = QFile::decodeName(argv[1]) + QLatin1Char('/');
  for (const QString& kind : ProjectFileKinds()) {
    const QString path = folder + kind + QStringLiteral(".prj");
    if (!WriteProjectFile(kind, path)) return 1;
    // Only whole databases take new pages; the others have no small twin.
    const QString small = folder + kind + QStringLiteral("-small.prj");
    if (!ShrinkPages(path, small)) QFile::remove(small);
  }
  return 0;
}
