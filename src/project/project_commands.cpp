/*
 * Carries out the project menu's commands and owns the current project through current_, which is
 * null when none is open. Opening puts a settings object into current_ first and then runs
 * OpenCurrent, which shows the project in the tree or, on failure, closes it. Documents are closed
 * through the file manager, and documentsChanged and projectChanged report the two kinds of change
 * separately. The recent list is kept beside this, and its menu is rebuilt after loading and after
 * each addition.
 */
#include "project/project_commands.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "base/path_helpers.h"
#include "editor/file_manager.h"
#include "project/copy_dialog.h"
#include "project/fresh_project_file.h"
#include "project/project_dialog_checks.h"
#include "project/project_dialogs.h"
#include "project/project_settings.h"
#include "project/project_tree.h"
#include "project/tree_files.h"
#include "widgets/file_dialogs.h"
#include "widgets/menu_entry.h"
#include "widgets/message_service.h"

namespace {

constexpr int kRecentProjectCapacity = 11;

}  // namespace

TProjectCommands::TProjectCommands(const TActions& actions, QMenu* mmRecentProjects,
                                   TProjectTree* tree, TFileManager* files, QWidget* window)
    : QObject(window),
      actions_(actions),
      mmRecentProjects_(mmRecentProjects),
      tree_(tree),
      files_(files),
      window_(window),
      recent_(QStringLiteral("recently_projects.txt"), kRecentProjectCapacity) {
  connect(actions_.actProjectNew, &QAction::triggered, this,
          &TProjectCommands::actProjectNewExecute);
  connect(actions_.actProjectOpen, &QAction::triggered, this,
          &TProjectCommands::actProjectOpenExecute);
  connect(actions_.actProjectSaveAs, &QAction::triggered, this,
          &TProjectCommands::actProjectSaveAsExecute);
  connect(actions_.actProjectClose, &QAction::triggered, this,
          &TProjectCommands::actProjectCloseExecute);
}

// Defined where TProjectSettings is a complete type, which current_ needs to delete it.
TProjectCommands::~TProjectCommands() = default;

void TProjectCommands::LoadRecentProjects() {
  recent_.Load();
  BuildRecentProjectsMenu();
}

bool TProjectCommands::SaveRecentProjects(QString* error) const { return recent_.Save(error); }

void TProjectCommands::AddRecentProject(const QString& path) {
  recent_.Add(path);
  BuildRecentProjectsMenu();
}

void TProjectCommands::BuildRecentProjectsMenu() {
  // clear() deletes the actions the menu owns, and their connections go with them, so no old entry
  // can still fire.
  mmRecentProjects_->clear();
  for (const QString& path : recent_.Entries()) {
    QAction* entry = mmRecentProjects_->addAction(LiteralMenuText(path));
    connect(entry, &QAction::triggered, this, [this, entry] { OpenRecentProject(entry->text()); });
  }
}

// True means the caller may go on, with no document left open. Only documents are closed here;
// current_ stays until the caller replaces or closes it.
bool TProjectCommands::ConfirmClose() {
  if (!current_ && files_->Documents().isEmpty()) return true;
  if (Messages().Ask(window_,
                     QStringLiteral("The open files and the project will be closed. Continue?"),
                     QMessageBox::Yes | QMessageBox::Cancel) != QMessageBox::Yes) {
    return false;
  }
  files_->CloseAll();
  emit documentsChanged();
  return true;
}

bool TProjectCommands::OpenProject(const QString& path) {
  // The previous project is destroyed before the new one is tried, so a failed open ends with no
  // project rather than the old one.
  current_ = std::make_unique<TProjectSettings>();
  return OpenCurrent([this, path](QString& error) { return current_->Open(path, error); });
}

// Needs current_ to be set. `open` may run twice, the second time after the unusable file was
// renamed, so it must be repeatable; both callers look up current_ at the time of the call.
bool TProjectCommands::OpenCurrent(const std::function<bool(QString&)>& open) {
  QString error;
  const TProjectOpenResult result = OpenOfferingFreshFile(
      *current_, open, QStringLiteral("a fresh project file"), window_, error);
  if (result != TProjectOpenResult::Opened) {
    // The tree must not go on showing a project that is no longer loaded.
    CloseProject();
    // A declined question has told the user already.
    if (result == TProjectOpenResult::Failed) Messages().ShowMessage(window_, error);
    return false;
  }
  tree_->ShowProject(current_->Name(), current_->Directory());
  emit projectChanged();
  return true;
}

void TProjectCommands::actProjectOpenExecute() {
  if (!ConfirmClose()) return;
  const QString path = FileDialogs().OpenFileWithFilter(
      window_, QStringLiteral("prj"),
      {QStringLiteral("PHP projects (*.prj)"), QStringLiteral("Any files (*)")}, QString());
  if (path.isEmpty()) return;
  // "Any files" lets the user pick something else, which is ignored without a message. Only the
  // part after the last dot counts, in any case: "shop.old.PRJ" passes.
  if (QFileInfo(path).suffix().toLower() != QLatin1String("prj")) return;
  // Only a project that did open enters the recent list.
  if (OpenProject(path)) AddRecentProject(path);
}

// Takes the menu caption, not a path. Unlike actProjectOpenExecute, it refuses while a project is
// open instead of offering to close it, and it leaves the recent list as it is.
void TProjectCommands::OpenRecentProject(const QString& caption) {
  if (current_) {
    Messages().ShowMessage(window_,
                           QStringLiteral("Please close the current project to open a new one."));
    return;
  }
  const QString path = QString(caption).remove(QLatin1Char('&'));
  if (!QFileInfo::exists(path)) {
    Messages().ShowMessage(window_, path + QStringLiteral(" not found"));
    return;
  }
  OpenProject(path);
}

void TProjectCommands::CloseProject() {
  // Reset comes before the signal, so receivers already find no project. Calling this with none
  // open is harmless to current_, but the signal is still sent.
  current_.reset();
  tree_->ShowNoProject();
  emit projectChanged();
}

// Asks no question, unlike the commands that go through ConfirmClose.
void TProjectCommands::actProjectCloseExecute() {
  files_->CloseAll();
  CloseProject();
  emit documentsChanged();
}

void TProjectCommands::UpdateActions() {
  actions_.actProjectNew->setEnabled(true);
  actions_.actProjectOpen->setEnabled(true);
  actions_.actProjectSaveAs->setEnabled(current_ != nullptr);
  actions_.actProjectClose->setEnabled(current_ != nullptr);
}

// Takes ownership of a project whose name and directory are already set, and opens it from that
// location instead of a given path.
bool TProjectCommands::OpenAsCurrent(std::unique_ptr<TProjectSettings> project) {
  current_ = std::move(project);
  return OpenCurrent([this](QString& error) { return current_->OpenFromLocation(error); });
}

void TProjectCommands::actProjectNewExecute() {
  if (!ConfirmClose()) return;
  // The old project goes before the dialog appears, so cancelling the dialog leaves no project
  // open.
  CloseProject();
  auto project = std::make_unique<TProjectSettings>();
  project->SetName(QStringLiteral("New PHP Project"));
  if (!ShowNewProjectDialog(*project, window_)) return;
  // `project` is empty after the move, so the path is read from current_, which holds the same
  // object once the open succeeded.
  if (OpenAsCurrent(std::move(project))) AddRecentProject(current_->FilePath());
}

void TProjectCommands::actProjectSaveAsExecute() {
  if (!current_) return;
  // The dialog edits this separate object, so current_ still describes the old location for the
  // copy or rename below, and a cancel changes nothing.
  auto renamed = std::make_unique<TProjectSettings>();
  renamed->SetName(current_->Name());
  renamed->SetDirectory(current_->Directory());
  bool copy = true;
  bool directoryChanged = false;
  if (!ShowSaveProjectAsDialog(*renamed, copy, directoryChanged, window_)) return;
  // Only once the user has confirmed: a change of mind in the dialog must cost no document.
  if (!ConfirmClose()) return;

  // The project's database is closed before its file is copied or renamed. From here on each path
  // reopens a project through OpenAsCurrent.
  current_->CloseDatabase();
  // A new directory needs the project's files copied; with the directory unchanged, renaming the
  // project file is enough.
  const bool moved = directoryChanged ? CopyProjectFiles(*current_, *renamed, copy, window_)
                                      : RenameProjectFile(*renamed);
  if (!moved) {
    // Nothing or only part was copied: the old project stays the current one.
    auto old = std::move(current_);
    // Reopens the database closed above. Should that fail, OpenCurrent closes the project and
    // handles the message.
    OpenAsCurrent(std::move(old));
    return;
  }
  if (OpenAsCurrent(std::move(renamed))) AddRecentProject(current_->FilePath());
}

// Expects current_ to be the old project still, with its database closed. False means the user has
// been told.
bool TProjectCommands::RenameProjectFile(const TProjectSettings& renamed) {
  const QString oldFile = ProjectFilePath(current_->Directory(), current_->Name());
  const QString newFile = ProjectFilePath(renamed.Directory(), renamed.Name());
  // Nothing to rename counts as success: either there is no old file, or both paths are equal
  // under the platform's case rule. Where that rule ignores case, going from "Shop" to "shop"
  // renames nothing.
  if (!QFileInfo::exists(oldFile) || oldFile.compare(newFile, PlatformCaseRule()) == 0) return true;
  // Never over another project's file: its run configurations would be lost, and this
  // project would silently take them over.
  QString error;
  if (!MovePath(oldFile, newFile, error)) {
    Messages().ShowMessage(
        window_, QStringLiteral("Cannot rename %1 to %2: %3").arg(oldFile, newFile, error));
    return false;
  }
  return true;
}
