#pragma once

#include <QList>

#include "widgets/action_table.h"

class QObject;

// One row of the main window's action table.
struct TActionDefinition {
  const char* name;      // objectName of the QAction, e.g. "actDebugRun"
  const char* category;  // "Debug", "File", ...
  const char* caption;   // menu text with its '&' mnemonic
  const char* hint;      // tool tip and status tip; may be empty
  // Portable key text ("Ctrl+Shift+F8"); several keys are separated by "; ", the first is the
  // one the menu shows. May be empty.
  const char* shortcut;
  const char* icon;  // freedesktop icon name; may be empty
};

// The whole action table, in its given order.
const QList<TActionDefinition>& MainActionTable();

// Creates one QAction per table row, owned by `owner`, in a table by name. Each action carries
// its category in the dynamic property "category" and starts disabled: the window enables the
// ones whose commands exist.
TActionTable CreateMainActions(QObject* owner);
