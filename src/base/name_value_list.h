#pragma once

#include <QStringList>
#include <optional>

// Readers of "name=value" lines (the project information of a project file). Names match
// without regard to case; the first line with the name wins.

// The value held for `name`, or `defaultValue` when the name is missing or its value empty.
QString ListValueOrDefault(const QStringList& list, const QString& name,
                           const QString& defaultValue);

// The value as an integer, `defaultValue` when missing or empty. A value that is not an
// integer gives no result and `error` (when given) the conversion error's text.
std::optional<int> ListIntValue(const QStringList& list, const QString& name, int defaultValue,
                                QString* error = nullptr);

// `defaultValue` when missing or empty; otherwise true exactly for the text "true".
bool ListBoolValue(const QStringList& list, const QString& name, bool defaultValue);

// The text of the conversion error for a value that should have been an integer.
QString NotAnIntegerError(const QString& value);
