/*
 * Joins the inspector's watch list to the project settings: a changed list triggers Store, Restore
 * fills the inspector, and Save writes out what it holds.
 */
#include "debugger/watch_expression_keeper.h"

#include <QStringList>

#include "debugger/break_inspector.h"
#include "project/project_settings.h"

TWatchExpressionKeeper::TWatchExpressionKeeper(TBreakInspector* inspector,
                                               std::function<TProjectSettings*()> project,
                                               QObject* parent)
    : TProjectKeeper(std::move(project), parent), inspector_(inspector) {
  connect(inspector_, &TBreakInspector::watchExpressionsChanged, this,
          &TWatchExpressionKeeper::Store);
}

bool TWatchExpressionKeeper::Restore(const TProjectSettings* project, QString* error) {
  QStringList expressions;
  // Having no project counts as success with an empty list.
  const bool read = !project || project->ReadWatchExpressions(expressions, error);
  // Set even after a failed read, so the expressions of the previous project do not stay behind.
  inspector_->SetWatchExpressions(expressions);
  return read;
}

bool TWatchExpressionKeeper::Save(TProjectSettings& project, QString* error) {
  return project.SaveWatchExpressions(inspector_->WatchExpressions(), error);
}
