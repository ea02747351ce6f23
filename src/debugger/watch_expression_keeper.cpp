#include "debugger/watch_expression_keeper.h"

#include <QScopedValueRollback>
#include <QStringList>

#include "debugger/break_inspector.h"
#include "project/project_settings.h"

TWatchExpressionKeeper::TWatchExpressionKeeper(TBreakInspector* inspector,
                                               std::function<TProjectSettings*()> project,
                                               QObject* parent)
    : QObject(parent), inspector_(inspector), project_(std::move(project)) {
  connect(inspector_, &TBreakInspector::watchExpressionsChanged, this,
          &TWatchExpressionKeeper::Store);
}

void TWatchExpressionKeeper::Load() {
  QStringList expressions;
  QString error;
  if (TProjectSettings* project = project_();
      project && !project->ReadWatchExpressions(expressions, &error)) {
    emit message(error);
  }
  const QScopedValueRollback<bool> loading(loading_, true);
  inspector_->SetWatchExpressions(expressions);
}

void TWatchExpressionKeeper::Store() {
  if (loading_) return;
  TProjectSettings* project = project_();
  QString error;
  if (project && !project->SaveWatchExpressions(inspector_->WatchExpressions(), &error)) {
    emit message(error);
  }
}
