/*
 * Collects column names and values in two lists of equal length and turns them into one
 * parameterised INSERT or UPDATE, so the n-th '?' belongs to the n-th value.
 */
#include "base/sql_maker.h"

void TSqlMaker::SetTable(const QString& table) { table_ = table; }

void TSqlMaker::AddTextField(const QString& name, const QString& value) {
  names_.append(name);
  values_.append(value);
}

void TSqlMaker::AddIntegerField(const QString& name, qint64 value) {
  names_.append(name);
  values_.append(value);
}

void TSqlMaker::SetUpdateMode(bool update) { updateMode_ = update; }

void TSqlMaker::SetInsertMode() { updateMode_ = false; }

// Assigning a fresh object resets every member to its initialiser, so a member added later is
// covered too.
void TSqlMaker::Clear() { *this = TSqlMaker(); }

TSqlStatement TSqlMaker::Build() const {
  if (!updateMode_) {
    const QStringList marks(names_.size(), QStringLiteral("?"));
    return {QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table_, names_.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values_};
  }
  QStringList assignments;
  for (const QString& name : names_) assignments.append(name + QStringLiteral("=?"));
  return {QStringLiteral("update %1  set %2").arg(table_, assignments.join(QLatin1Char(','))),
          values_};
}
