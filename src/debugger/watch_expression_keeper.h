#pragma once

#include <QObject>
#include <QString>
#include <functional>

class TBreakInspector;
class TProjectSettings;

// Keeps the inspector's watch expressions in the file of the project in use (the default
// project while no other is open): Load() gives the inspector that project's expressions, and
// every change to them is stored at once, so they survive the program and stay with their
// project. UI thread only.
class TWatchExpressionKeeper final : public QObject {
  Q_OBJECT

 public:
  // `inspector` is not owned and must outlive this object. `project` answers the project in use
  // (not owned), or null while there is none; nothing is then read or stored.
  TWatchExpressionKeeper(TBreakInspector* inspector, std::function<TProjectSettings*()> project,
                         QObject* parent = nullptr);

  // Another project is in use: the inspector's expressions become the ones stored in its file
  // (none when they cannot be read, which `message` then tells).
  void Load();

 signals:
  // A line for the log: the expressions could not be read or stored, and why.
  void message(const QString& line);

 private:
  void Store();

  TBreakInspector* inspector_;
  std::function<TProjectSettings*()> project_;
  // The inspector takes the stored list: nothing new to store, and a list that could not be read
  // must not be written over with an empty one.
  bool loading_ = false;
};
