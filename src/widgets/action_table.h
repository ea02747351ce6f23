#pragma once

#include <QAnyStringView>
#include <QHash>
#include <QList>
#include <QString>
#include <initializer_list>
#include <memory>

class QAction;
class QWidget;

// The actions of a window by objectName: the one place where commands find their QAction by
// name. A name that is not in the table is a programming error (a typo, or an action left out
// of the window's table): it is logged with qCritical naming the action and asserted in debug
// builds; a release build goes on with a harmless stand-in action instead of crashing.
//
// The table does not own the actions: their QObject parent does. UI thread only.
class TActionTable {
 public:
  TActionTable();
  ~TActionTable();
  TActionTable(TActionTable&&) noexcept;
  TActionTable& operator=(TActionTable&&) noexcept;

  // Adds `action` under its objectName, which must be set and not taken yet.
  void Add(QAction* action);

  // The action named `name`; never null. For an unknown name: the logged error and the
  // assertion, then (release builds) a hidden stand-in action, shared by every unknown name
  // and owned by the table, so the caller's connections and state changes go nowhere.
  QAction* Action(QAnyStringView name) const;

  // Every action, in the order added.
  const QList<QAction*>& Actions() const { return ordered_; }

  // Adds the named actions to a menu or tool bar, in order; "-" stands for a separator.
  void AddTo(QWidget* target, std::initializer_list<const char*> names) const;

 private:
  QHash<QString, QAction*> byName_;
  QList<QAction*> ordered_;
  mutable std::unique_ptr<QAction> unknown_;
};
