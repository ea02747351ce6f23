#pragma once

#include <QLatin1String>

// Gives `object` its objectName and returns it, so a control is created and named in one
// expression: `btnclose = named(new QPushButton(...), "btnclose")`.
template <typename T>
T* named(T* object, const char* name) {
  object->setObjectName(QLatin1String(name));
  return object;
}
