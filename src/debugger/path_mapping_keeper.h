#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "base/path_mapping.h"

class TIDEDebugger;
class TProjectSettings;

// Keeps the engine's path mapping in step with the project in use (the default project while no
// other is open): Load() gives the engine the mappings stored in that project's file, and Save()
// stores edited ones there and hands them to the engine at once. UI thread only.
class TPathMappingKeeper final : public QObject {
  Q_OBJECT

 public:
  // `engine` is not owned and must outlive this object. `project` answers the project in use
  // (not owned), or null while there is none; the engine then maps nothing.
  TPathMappingKeeper(TIDEDebugger* engine, std::function<TProjectSettings*()> project,
                     QObject* parent = nullptr);

  // Another project is in use: the engine takes the mappings stored in its file (none when they
  // cannot be read, which `message` then tells).
  void Load();
  // The mappings the engine uses, as the user gave them.
  QList<TFolderMapping> Mappings() const;
  // Whether there is a project file to keep mappings in.
  bool CanSave() const;
  // Stores `mappings` in the project in use and hands them to the engine. False, with `error`
  // telling why, when they cannot be stored; the engine then keeps the ones it had.
  bool Save(const QList<TFolderMapping>& mappings, QString* error = nullptr);

 signals:
  // A line for the log: the mappings could not be read, and why.
  void message(const QString& line);

 private:
  TIDEDebugger* engine_;
  std::function<TProjectSettings*()> project_;
};
