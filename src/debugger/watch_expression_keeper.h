#pragma once

#include "debugger/project_keeper.h"

class TBreakInspector;

// Keeps the inspector's watch expressions in the project file (see TProjectKeeper).
class TWatchExpressionKeeper final : public TProjectKeeper {
  Q_OBJECT

 public:
  // `inspector` is not owned and must outlive this object.
  TWatchExpressionKeeper(TBreakInspector* inspector, std::function<TProjectSettings*()> project,
                         QObject* parent = nullptr);

 private:
  bool Restore(const TProjectSettings* project, QString* error) override;
  bool Save(TProjectSettings& project, QString* error) override;

  TBreakInspector* inspector_;
};
