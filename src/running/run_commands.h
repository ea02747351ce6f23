#pragma once

#include <QObject>

#include <functional>

class QAction;
class QWidget;
class TFileManager;
class TLauncher;
class TProjectSettings;

// The command "Run without debugging": finds or asks for the active document's run
// configuration, then runs it as a PHP script or opens it as a page of the local web server.
// UI thread only.
class TRunCommands final : public QObject {
  Q_OBJECT

 public:
  // `currentProject` answers the current project (null without one); `defaultProject` keeps
  // the configurations of files outside any project. Nothing is owned.
  TRunCommands(QAction* actDebugRunWithoutDebug, TFileManager* files, TLauncher* launcher,
               std::function<TProjectSettings*()> currentProject,
               TProjectSettings* defaultProject, QWidget* window);

  // Enabled while the active document has text.
  void UpdateActions();

  // The command itself; also reachable without the action, for tests.
  void RunWithoutDebugging();

 private:
  QAction* action_;
  TFileManager* files_;
  TLauncher* launcher_;
  std::function<TProjectSettings*()> currentProject_;
  TProjectSettings* defaultProject_;
  QWidget* window_;
};
