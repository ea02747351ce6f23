/*
 * Wraps the subclass's Restore and Save with error reporting and a guard: a Store() that the
 * restored data sets off during Load() returns at once.
 */
#include "debugger/project_keeper.h"

#include <QScopedValueRollback>
#include <utility>

#include "project/project_settings.h"

TProjectKeeper::TProjectKeeper(std::function<TProjectSettings*()> project, QObject* parent)
    : QObject(parent), project_(std::move(project)) {}

void TProjectKeeper::Load() {
  // Puts the former value back on every way out of the function.
  const QScopedValueRollback<bool> loading(loading_, true);
  QString error;
  if (!Restore(project_(), &error)) emit message(error);
}

void TProjectKeeper::Store() {
  if (loading_) return;
  TProjectSettings* project = project_();
  QString error;
  if (project && !Save(*project, &error)) emit message(error);
}
