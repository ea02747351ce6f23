#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "app/recent_list.h"

class QAction;
class QMenu;
class QWidget;
class TFileManager;
class TProjectSettings;
class TProjectTree;

// The current project and how it changes: Open Project, the Recent Projects menu and its
// list file, Close Project, and the question before a project command. Owns the current
// project. Messages and file dialogs go through Messages() and FileDialogs(). UI thread only.
class TProjectCommands final : public QObject {
  Q_OBJECT

 public:
  // Nothing is owned; the actions are connected here.
  TProjectCommands(QAction* actProjectOpen, QAction* actProjectClose, QMenu* mmRecentProjects,
                   TProjectTree* tree, TFileManager* files, QWidget* window);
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

  // The Open Project command: asks, chooses a ".prj" file, opens and shows it.
  void actProjectOpenExecute();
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

 private:
  void BuildRecentProjectsMenu();
  // Opens `path` as the new current project and shows it; tells the user when it fails.
  bool OpenProject(const QString& path);

  QAction* actProjectOpen_;
  QAction* actProjectClose_;
  QMenu* mmRecentProjects_;
  TProjectTree* tree_;
  TFileManager* files_;
  QWidget* window_;
  TRecentList recent_;
  std::unique_ptr<TProjectSettings> current_;
};
