// libFuzzer target: arbitrary bytes as a project file (.prj) from an untrusted source. The
// bytes are written to a file and opened as the program opens a project: the file is checked
// and brought up to date, the project-wide run settings are read; then a file's run
// configuration is read, stored, read back and deleted, and the project-wide settings are
// written, as running a script does. A hostile file must fail with a reason: never crash,
// leak, or run past the time limit.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "project/project_settings.h"
#include "running/run_configuration.h"

namespace {

const QString& Folder() {
  static const QTemporaryDir folder;
  if (!folder.isValid()) {
    std::fprintf(stderr, "no temporary folder\n");
    std::abort();
  }
  static const QString path = folder.path() + QLatin1Char('/');
  return path;
}

// The file, without what SQLite may have left beside it for the previous input.
void WriteFile(const QString& path, const uint8_t* data, size_t size) {
  for (const char* suffix : {"-journal", "-wal", "-shm"})
    QFile::remove(path + QLatin1String(suffix));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = Folder() + QStringLiteral("site.prj");
  WriteFile(path, data, size);

  TProjectSettings project;
  QString error;
  if (!project.Open(path, error)) return 0;
  const QString script = Folder() + QStringLiteral("admin/index.php");
  TRunSettings settings;
  project.GetRunSettings(script, settings);
  settings = TRunSettings{1,    1,    QStringLiteral("http://h"), QStringLiteral("admin/index.php"),
                          true, false};
  project.SaveRunSettings(script, settings, &error);
  project.GetRunSettings(script, settings);
  settings.remember = false;
  project.SaveRunSettings(script, settings, &error);
  SaveProjectRunSettings(project, settings, &error);
  return 0;
}
