// Loading one folder level of 20,000 entries into the project tree: from the call to
// LoadDirectory to a filled QTreeWidget, against the bare enumeration of the same folder.

#include "project/project_tree.h"

#include <benchmark/benchmark.h>

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "settings/app_settings.h"

namespace {

constexpr int kFolders = 1000;
constexpr int kFiles = 19000;

// 1,000 folders and 19,000 files, of which every other one has an extension the tree shows.
const QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  static bool filled = false;
  if (!filled) {
    for (int i = 0; i < kFolders; ++i) QDir(dir.path()).mkdir(QStringLiteral("dir%1").arg(i));
    for (int i = 0; i < kFiles; ++i) {
      QFile(dir.filePath(QStringLiteral("file%1.%2").arg(i).arg(i % 2 ? "php" : "dat")))
          .open(QIODevice::WriteOnly);
    }
    filled = true;
  }
  return dir;
}

void BM_LoadDirectory(benchmark::State& state) {
  const QString path = Folder().path();
  appSettings.projectExtensions = kDefaultProjectExtensions;
  QTreeWidget view;
  view.resize(300, 600);
  view.show();
  TProjectTree tree(&view, TProjectTree::TContent::ProjectFiles);
  for (auto _ : state) {
    tree.ShowNoProject();
    QTreeWidgetItem* root = tree.FirstNode();
    tree.LoadDirectory(root, path);
    benchmark::DoNotOptimize(root->childCount());
  }
  state.counters["nodes"] = tree.FirstNode()->childCount();
  state.SetItemsProcessed(state.iterations() * (kFolders + kFiles));
}
BENCHMARK(BM_LoadDirectory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: the same folder read by QDirIterator, names only.
void BM_EnumerateOnly(benchmark::State& state) {
  const QString path = Folder().path();
  for (auto _ : state) {
    int count = 0;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
      it.next();
      count += it.fileInfo().isDir() ? 1 : 0;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * (kFolders + kFiles));
}
BENCHMARK(BM_EnumerateOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
