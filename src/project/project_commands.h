#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "base/recent_list.h"

class QAction;
class QMenu;
class QWidget;
class TFileManager;
class TProjectSettings;
class TProjectTree;

// The current project and how it changes: New Project, Open Project, Save Project As (with
// the copy or move of its files), the Recent Projects menu and its list file, Close Project,
// and the question before a project command. Owns the current
// project. Messages and file dialogs go through Messages() and FileDialogs(). UI thread only.
class TProjectCommands final : public QObject {
  Q_OBJECT

 public:
  struct TActions {
    QAction* actProjectNew;
    QAction* actProjectOpen;
    QAction* actProjectSaveAs;
    QAction* actProjectClose;
  };
  // Nothing is owned; the actions are connected here.
  TProjectCommands(const TActions& actions, QMenu* mmRecentProjects, TProjectTree* tree,
                   TFileManager* files, QWidget* window);
  ~TProjectCommands() override;

  // The current project, or null.
  TProjectSettings* CurrentProject() const { return current_.get(); }

  // Start-up: reads the recent-projects list, dropping projects that are gone, and fills the
  // menu.
  void LoadRecentProjects();
  // Shutdown: writes the list; false with `error` when it cannot be written.
  bool SaveRecentProjects(QString* error = nullptr) const;
  const QStringList& RecentProjects() const { return recent_.Entries(); }
  // Puts `path` at the top of the list (at most 11 entries) and of the menu.
  void AddRecentProject(const QString& path);

  // Before a project command: with a project or documents open, asks whether to go on and
  // then closes every document (with the save questions). False when the user says no.
  bool ConfirmClose();

  // The New PHP Project command: asks, then a project file for a chosen name and directory.
  void actProjectNewExecute();
  // The Open Project command: asks, chooses a ".prj" file, opens and shows it.
  void actProjectOpenExecute();
  // The Save Project As command: a new name or directory for the current project; a new
  // directory gets the project's files, copied or moved. The documents are closed (after the
  // question of ConfirmClose) only once the dialog is confirmed; cancelling it changes
  // nothing. A copy that fails or is cancelled leaves the old project open.
  void actProjectSaveAsExecute();
  // Opens `path` as the new current project and shows it, as Open Project does once a file is
  // chosen (nothing is asked or closed first); tells the user when it fails.
  bool OpenProject(const QString& path);
  // A Recent Projects entry with this caption ('&' removed from it gives the path).
  void OpenRecentProject(const QString& caption);
  // Releases the current project, if any, and shows "No project loaded".
  void CloseProject();
  // The Close Project command: closes every document (with the save questions), then the
  // project, whatever the answers were.
  void actProjectCloseExecute();

  void UpdateActions();

 signals:
  // Documents were closed: the window caption may change.
  void documentsChanged();
  // Another project (or none) is current, or the current one was renamed.
  void projectChanged();

 private:
  void BuildRecentProjectsMenu();
  // Makes `project` (name and directory set) current, opens its file and shows it; tells the
  // user and leaves no project current when that fails.
  bool OpenAsCurrent(std::unique_ptr<TProjectSettings> project);
  // Opens the current project with `open` and shows it. A project file that cannot be used
  // may be replaced by a fresh one when the user agrees; otherwise the user is told why and
  // no project is left current.
  bool OpenCurrent(const std::function<bool(QString&)>& open);
  // Gives the project file in an unchanged directory the project's new name.
  bool RenameProjectFile(const TProjectSettings& renamed);

  TActions actions_;
  QMenu* mmRecentProjects_;
  TProjectTree* tree_;
  TFileManager* files_;
  QWidget* window_;
  TRecentList recent_;
  std::unique_ptr<TProjectSettings> current_;
};
