/*
 * Looks up typed values in "name=value" lines; the integer and boolean readers both get their text
 * from ListValueOrDefault.
 */
#include "base/name_value_list.h"

QString ListValueOrDefault(const QStringList& list, const QString& name,
                           const QString& defaultValue) {
  for (const QString& line : list) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0 || line.left(eq).compare(name, Qt::CaseInsensitive) != 0) continue;
    // Only the first '=' splits the line: "a=b=c" holds "b=c" for "a".
    const QString value = line.mid(eq + 1);
    // An empty value ends the search too; a later line with the same name is not consulted.
    return value.isEmpty() ? defaultValue : value;
  }
  return defaultValue;
}

std::optional<int> ListIntValue(const QStringList& list, const QString& name, int defaultValue,
                                QString* error) {
  // The default passes through text and back, so one parse serves both cases.
  const QString text = ListValueOrDefault(list, name, QString::number(defaultValue));
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (ok) return value;
  if (error) *error = NotAnIntegerError(text);
  return std::nullopt;
}

bool ListBoolValue(const QStringList& list, const QString& name, bool defaultValue) {
  const QString text = ListValueOrDefault(list, name, QString());
  if (text.isEmpty()) return defaultValue;
  // Case and blanks count here: "True" and " true" both read as false.
  return text == QLatin1String("true");
}

QString NotAnIntegerError(const QString& value) {
  return QStringLiteral("'%1' is not a valid integer value").arg(value);
}
