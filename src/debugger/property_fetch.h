#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "debugger/dbgp_responses.h"

class TBreakInspector;

// How a view of variables asks for what Xdebug did not send with a value. Each answers later,
// or never (the script ran on first).
struct TPropertyFetch {
  using TChildrenDone = std::function<void(const QList<TxProperty>& children)>;
  using TValueDone = std::function<void(const QString& value)>;
  // Page `page` of the children of the variable `fullname` of context `contextId` (-1: a watch
  // expression or an evaluated value).
  std::function<void(const QString& fullname, int contextId, int page, TChildrenDone done)>
      children;
  // The whole value of a string that arrived cut.
  std::function<void(const QString& fullname, int contextId, TValueDone done)> wholeValue;
};

// Both questions asked of `inspector` (not owned; it must outlive the fetch).
TPropertyFetch InspectorFetch(TBreakInspector* inspector);
