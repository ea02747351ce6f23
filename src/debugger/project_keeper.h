#pragma once

#include <QObject>
#include <QString>
#include <functional>

class TProjectSettings;

// Keeps something the debugger holds in the file of the project in use (the default project
// while no other is open): Load() gives back what that project's file stores, and each change
// is stored at once (the subclass calls Store()), so it survives the program, even a killed
// one, and stays with its project. UI thread only.
class TProjectKeeper : public QObject {
  Q_OBJECT

 public:
  // Another project is in use: what its file stores replaces what is held (nothing when it
  // cannot be read, which `message` then tells).
  void Load();

 signals:
  // A line for the log: what is kept could not be read or stored, and why.
  void message(const QString& line);

 protected:
  // `project` answers the project in use (not owned), or null while there is none; nothing is
  // then read or stored.
  TProjectKeeper(std::function<TProjectSettings*()> project, QObject* parent);

  void Store();

 private:
  // Reads what `project` (null: none) stores and hands it on, nothing when it cannot be read;
  // false, with `error` set, then.
  virtual bool Restore(const TProjectSettings* project, QString* error) = 0;
  virtual bool Save(TProjectSettings& project, QString* error) = 0;

  std::function<TProjectSettings*()> project_;
  // What was read is handed on: nothing new to store, and a list that could not be read must
  // not be written over with an empty one.
  bool loading_ = false;
};
