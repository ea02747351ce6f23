#pragma once

#include "debugger/project_keeper.h"

class TIDEDebugger;

// Keeps the engine's breakpoints in the project file (see TProjectKeeper): every change a user
// makes to them (added, removed, moved by an edit or by Xdebug, settings) is stored. What a
// session found out (verified, hit counts) is not kept.
class TBreakpointKeeper final : public TProjectKeeper {
  Q_OBJECT

 public:
  // `engine` is not owned and must outlive this object.
  TBreakpointKeeper(TIDEDebugger* engine, std::function<TProjectSettings*()> project,
                    QObject* parent = nullptr);

 private:
  bool Restore(const TProjectSettings* project, QString* error) override;
  bool Save(TProjectSettings& project, QString* error) override;

  TIDEDebugger* engine_;
};
