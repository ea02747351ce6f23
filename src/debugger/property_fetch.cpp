/*
 * Binds both questions to one inspector by capturing its bare pointer; the callback of each
 * question is moved on to the inspector's matching method.
 */
#include "debugger/property_fetch.h"

#include "debugger/break_inspector.h"

TPropertyFetch InspectorFetch(TBreakInspector* inspector) {
  return {[inspector](const QString& fullname, int contextId, int page,
                      TPropertyFetch::TChildrenDone done) {
            inspector->FetchChildren(fullname, contextId, page, std::move(done));
          },
          [inspector](const QString& fullname, int contextId, TPropertyFetch::TValueDone done) {
            inspector->FetchWholeValue(fullname, contextId, std::move(done));
          }};
}
