#include "project/project_commands.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "app/file_dialogs.h"
#include "app/message_service.h"
#include "editor/file_manager.h"
#include "project/project_settings.h"
#include "project/project_tree.h"

namespace {

constexpr int kRecentProjectCapacity = 11;

}  // namespace

TProjectCommands::TProjectCommands(QAction* actProjectOpen, QAction* actProjectClose,
                                   QMenu* mmRecentProjects, TProjectTree* tree, TFileManager* files,
                                   QWidget* window)
    : QObject(window),
      actProjectOpen_(actProjectOpen),
      actProjectClose_(actProjectClose),
      mmRecentProjects_(mmRecentProjects),
      tree_(tree),
      files_(files),
      window_(window),
      recent_(QStringLiteral("recently_projects.txt"), kRecentProjectCapacity) {
  connect(actProjectOpen_, &QAction::triggered, this, &TProjectCommands::actProjectOpenExecute);
  connect(actProjectClose_, &QAction::triggered, this, &TProjectCommands::actProjectCloseExecute);
}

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
  mmRecentProjects_->clear();
  for (const QString& path : recent_.Entries()) {
    QAction* entry = mmRecentProjects_->addAction(path);
    connect(entry, &QAction::triggered, this, [this, entry] { OpenRecentProject(entry->text()); });
  }
}

bool TProjectCommands::ConfirmClose() {
  if (!current_ && files_->Documents().isEmpty()) return true;
  if (Messages().Ask(window_, QStringLiteral("Current files or project will be closed, continue?"),
                     QMessageBox::Yes | QMessageBox::Cancel) != QMessageBox::Yes) {
    return false;
  }
  files_->CloseAll();
  emit documentsChanged();
  return true;
}

bool TProjectCommands::OpenProject(const QString& path) {
  current_ = std::make_unique<TProjectSettings>();
  QString error;
  if (!current_->Open(path, error)) {
    current_.reset();
    // The tree must not go on showing a project that is no longer loaded.
    tree_->ShowNoProject();
    Messages().ShowMessage(window_, error);
    return false;
  }
  tree_->ShowProject(current_->Name(), current_->Directory());
  return true;
}

void TProjectCommands::actProjectOpenExecute() {
  if (!ConfirmClose()) return;
  const QString path = FileDialogs().OpenFileWithFilter(
      window_, QStringLiteral("prj"),
      {QStringLiteral("PHP Projects(*.prj)"), QStringLiteral("Any Files(*)")}, QString());
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().toLower() != QLatin1String("prj")) return;
  if (OpenProject(path)) AddRecentProject(path);
}

void TProjectCommands::OpenRecentProject(const QString& caption) {
  if (current_) {
    Messages().ShowMessage(window_,
                           QStringLiteral("Please close current project to open a new one."));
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
  current_.reset();
  tree_->ShowNoProject();
}

void TProjectCommands::actProjectCloseExecute() {
  files_->CloseAll();
  CloseProject();
  emit documentsChanged();
}

void TProjectCommands::UpdateActions() {
  actProjectOpen_->setEnabled(true);
  actProjectClose_->setEnabled(current_ != nullptr);
}
