#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// A statement ready to run: text with one '?' per value, and the values in that order.
struct TSqlStatement {
  QString sql;
  QVariantList values;
};

// Builds an INSERT or UPDATE for one table from column/value pairs. Values never enter the
// statement text; they travel as bound parameters, so quotes and non-ASCII text arrive
// unchanged. Table and column names are program constants and are written as given.
class TSqlMaker {
 public:
  void SetTable(const QString& table);
  void AddTextField(const QString& name, const QString& value);
  void AddIntegerField(const QString& name, qint64 value);
  void SetUpdateMode(bool update);
  void SetInsertMode();
  // Back to the new state: no table, no fields, insert mode.
  void Clear();

  // Insert mode: "insert into T (a,b) values (?,?)". Update mode: "update T  set a=?,b=?",
  // to which the caller appends its own condition (" where id=?") and that value. Building
  // leaves the maker as it is.
  TSqlStatement Build() const;

 private:
  QStringList names_;
  QVariantList values_;
  bool updateMode_ = false;
  QString table_;
};
