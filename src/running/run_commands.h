#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "project/run_settings.h"
#include "running/php_cli_runner.h"

class QAction;
class QWidget;
class TFileManager;
class TLauncher;
class TProjectSettings;

// What a run of the active document needs: its file, its run configuration and where the
// web server serves it from.
struct TRunTarget {
  QString file;
  TRunSettings settings;
  TProjectSettings* project = nullptr;  // the current project, null without one
  QString documentRoot;
};

// Runs the active document: the command "Run without debugging", and the steps the debug run
// shares with it (the save question, the run configuration, starting the script or the page).
// UI thread only.
class TRunCommands final : public QObject {
  Q_OBJECT

 public:
  // `currentProject` answers the current project (null without one); `defaultProject` keeps
  // the configurations of files outside any project. Nothing is owned.
  TRunCommands(QAction* actDebugRunWithoutDebug, TFileManager* files, TLauncher* launcher,
               std::function<TProjectSettings*()> currentProject, TProjectSettings* defaultProject,
               QWidget* window);

  // What a debug session means for runs without debugging: `sessionActive` says whether one
  // is on (they are refused then), `engineRunning` whether the debugged script runs (the
  // command is disabled then).
  void SetDebugSession(std::function<bool()> sessionActive, std::function<bool()> engineRunning);

  void UpdateActions();

  // The command itself; also reachable without the action, for tests.
  void RunWithoutDebugging();

  // Asks whether to save the modified documents, and saves them on Yes. False on Cancel.
  bool AskToSaveModified();
  // The active document's run configuration, asked for with the run dialog when `alwaysAsk`
  // or when none is stored; a configuration from the dialog is stored. Nothing when the
  // dialog is cancelled.
  std::optional<TRunTarget> ChooseRunTarget(bool alwaysAsk);
  // Runs the script, or starts the web server when the page needs it and opens the page.
  // `debug` makes a script connect to the listener, and gives a built-in web server Xdebug's
  // settings for it; `startXdebugSession` adds the query that makes a page start an Xdebug
  // session.
  void Launch(const TRunTarget& target, const std::optional<TXdebugClient>& debug,
              bool startXdebugSession = false);

 private:
  // Starts the default web server for the page (Apache, or PHP's built-in server, as
  // UsesBuiltInServer says) and answers the page's address; empty, after telling the user,
  // when the built-in server cannot show the page.
  QString StartDefaultServer(const TRunTarget& target, const std::optional<TXdebugClient>& debug);

  QAction* action_;
  TFileManager* files_;
  TLauncher* launcher_;
  std::function<TProjectSettings*()> currentProject_;
  TProjectSettings* defaultProject_;
  QWidget* window_;
  std::function<bool()> debugSessionActive_ = [] { return false; };
  std::function<bool()> engineRunning_ = [] { return false; };
};
