#pragma once

#include <QObject>
#include <QString>
#include <functional>

class TIDEDebugger;
class TProjectSettings;

// Keeps the engine's breakpoints in the file of the project in use (the default project while
// no other is open): Load() gives the engine that project's breakpoints, and every change a
// user makes to them (added, removed, moved by an edit or by Xdebug, settings) is stored at
// once, so they survive the program, even a killed one, and stay with their project. What a
// session found out (verified, hit counts) is not kept. UI thread only.
class TBreakpointKeeper final : public QObject {
  Q_OBJECT

 public:
  // `engine` is not owned and must outlive this object. `project` answers the project in use
  // (not owned), or null while there is none; nothing is then read or stored.
  TBreakpointKeeper(TIDEDebugger* engine, std::function<TProjectSettings*()> project,
                    QObject* parent = nullptr);

  // Another project is in use: the engine's breakpoints become the ones stored in its file
  // (none when they cannot be read, which `message` then tells).
  void Load();

 signals:
  // A line for the log: the breakpoints could not be read or stored, and why.
  void message(const QString& line);

 private:
  void Store();

  TIDEDebugger* engine_;
  std::function<TProjectSettings*()> project_;
  // The engine takes the stored list: nothing new to store, and a list that could not be read
  // must not be written over with an empty one.
  bool loading_ = false;
};
