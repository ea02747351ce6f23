/*
 * Carries path mappings between the project's file and the engine. No copy is kept here:
 * Mappings() reads the engine's, and the project is asked for anew on each call, so after a change
 * of project the engine follows only once Load() has run.
 */
#include "debugger/path_mapping_keeper.h"

#include "debugger/ide_debugger.h"
#include "project/project_settings.h"

TPathMappingKeeper::TPathMappingKeeper(TIDEDebugger* engine,
                                       std::function<TProjectSettings*()> project, QObject* parent)
    : QObject(parent), engine_(engine), project_(std::move(project)) {}

void TPathMappingKeeper::Load() {
  QList<TFolderMapping> mappings;
  QString error;
  if (TProjectSettings* project = project_();
      project && !project->ReadPathMappings(mappings, &error)) {
    emit message(error);
  }
  // Reached without a project too: the list is then empty, and replacing the mapping keeps the
  // previous project's folders from staying in use.
  engine_->SetPathMapping(TPathMapping(mappings));
}

QList<TFolderMapping> TPathMappingKeeper::Mappings() const {
  return engine_->PathMapping().Folders();
}

bool TPathMappingKeeper::CanSave() const {
  const TProjectSettings* project = project_();
  return project && project->Database();
}

bool TPathMappingKeeper::Save(const QList<TFolderMapping>& mappings, QString* error) {
  TProjectSettings* project = project_();
  if (!project) {
    if (error) *error = QStringLiteral("No project file is open.");
    return false;
  }
  if (!project->SavePathMappings(mappings, error)) return false;
  engine_->SetPathMapping(TPathMapping(mappings));
  return true;
}
