#include "running/run_commands.h"

#include <QAction>

#include "app/message_service.h"
#include "editor/file_manager.h"
#include "project/project_settings.h"
#include "running/launcher.h"
#include "running/run_configuration.h"
#include "running/run_dialog.h"
#include "running/server_config.h"
#include "settings/app_settings.h"

TRunCommands::TRunCommands(QAction* actDebugRunWithoutDebug, TFileManager* files,
                           TLauncher* launcher, std::function<TProjectSettings*()> currentProject,
                           TProjectSettings* defaultProject, QWidget* window)
    : QObject(window),
      action_(actDebugRunWithoutDebug),
      files_(files),
      launcher_(launcher),
      currentProject_(std::move(currentProject)),
      defaultProject_(defaultProject),
      window_(window) {
  connect(action_, &QAction::triggered, this, &TRunCommands::RunWithoutDebugging);
}

void TRunCommands::UpdateActions() { action_->setEnabled(files_->ActiveHasText()); }

void TRunCommands::RunWithoutDebugging() {
  if (!files_->ActiveHasText()) return;
  if (files_->UpdateTabCaptions()) {
    const QMessageBox::StandardButton answer = Messages().Ask(
        window_, QStringLiteral("One or more files are not saved. Do you want to save them now?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return;
    if (answer == QMessageBox::Yes) files_->SaveAll();
  }
  const QString file = files_->ActiveFileName();
  TProjectSettings* project = currentProject_();
  TProjectSettings* store = ChooseStore(file, project, defaultProject_);
  const QString documentRoot = DocumentRootFor(file, project, defaultProject_);

  TRunSettings settings;
  if (store->GetRunSettings(file, settings) == -1) {
    if (!ShowRunDialog(settings, file, documentRoot, project != nullptr, window_)) return;
    QString error;
    if (!store->SaveRunSettings(file, settings, &error)) Messages().ShowMessage(window_, error);
    // Unchecking "all other files" must clear a project-wide choice stored before.
    const bool projectWide = settings.allOthers || (project && project->RunSettings().allOthers);
    if (project && projectWide && !SaveProjectRunSettings(*project, settings, &error)) {
      Messages().ShowMessage(window_, error);
    }
  }

  if (settings.runMode == 0) {
    launcher_->RunPhpScript(file, std::nullopt);
    return;
  }
  QString url = StartURL(settings);
  if (settings.serverType == 0) {
    url = ExpandDefaultServer(url, appSettings.apachePort);
    // With a project loaded the server serves the project, whatever file is run.
    const QString root = project ? project->Directory() : documentRoot;
    launcher_->StartWebServer(ServerConfigName(project ? project->Name() : QString()), root);
  }
  launcher_->OpenInBrowser(url);
}
