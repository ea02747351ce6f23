/*
 * Keeps a window's actions in a hash for lookup by name and in a list for their order. Add fills
 * both, and AddTo resolves its names through Action, so a wrong name in a menu list is reported in
 * the same way as a direct lookup.
 */
#include "widgets/action_table.h"

#include <QAction>
#include <QWidget>

TActionTable::TActionTable() = default;
TActionTable::~TActionTable() = default;
TActionTable::TActionTable(TActionTable&&) noexcept = default;
TActionTable& TActionTable::operator=(TActionTable&&) noexcept = default;

void TActionTable::Add(QAction* action) {
  const QString name = action->objectName();
  Q_ASSERT_X(!name.isEmpty(), "TActionTable::Add", "an action without a name");
  Q_ASSERT_X(!byName_.contains(name), "TActionTable::Add", "an action name taken twice");
  // The name is copied as the key, so renaming the action later does not change how it is found.
  byName_.insert(name, action);
  ordered_.append(action);
}

QAction* TActionTable::Action(QAnyStringView name) const {
  const QString key = name.toString();
  if (QAction* action = byName_.value(key)) return action;
  qCritical("No action named \"%s\" in the action table", qUtf8Printable(key));
  Q_ASSERT_X(false, "TActionTable::Action", "unknown action name");
  // Created at the first failed lookup and then reused; `unknown_` is mutable because lookups are
  // const.
  if (!unknown_) {
    unknown_ = std::make_unique<QAction>();
    unknown_->setObjectName(QStringLiteral("unknownAction"));
    unknown_->setEnabled(false);
    unknown_->setVisible(false);
  }
  return unknown_.get();
}

void TActionTable::AddTo(QWidget* target, std::initializer_list<const char*> names) const {
  for (const char* name : names) {
    if (QLatin1String(name) == QLatin1String("-")) {
      // Owned by the target widget and not entered in the table.
      auto* separator = new QAction(target);
      separator->setSeparator(true);
      target->addAction(separator);
    } else {
      target->addAction(Action(name));
    }
  }
}
