/*
 * Takes the active document from the run command to a running script or an opened page.
 * RunWithoutDebugging checks that a run is possible, offers to save, gets a TRunTarget from
 * ChooseRunTarget and passes it to Launch. Launch hands a script to the launcher, or works out a
 * URL for the browser, going through StartDefaultServer first when the configuration uses the
 * default server.
 */
#include "running/run_commands.h"

#include <QAction>

#include "editor/file_manager.h"
#include "project/project_settings.h"
#include "running/launcher.h"
#include "running/run_configuration.h"
#include "running/run_dialog.h"
#include "running/server_config.h"
#include "settings/app_settings.h"
#include "widgets/message_service.h"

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

void TRunCommands::SetDebugSession(std::function<bool()> sessionActive,
                                   std::function<bool()> engineRunning) {
  // Both functions must be callable, since calling an empty std::function throws. Until this runs,
  // the defaults answer false and debugging blocks nothing.
  debugSessionActive_ = std::move(sessionActive);
  engineRunning_ = std::move(engineRunning);
}

void TRunCommands::UpdateActions() {
  action_->setEnabled(!engineRunning_() && files_->ActiveHasText());
}

void TRunCommands::RunWithoutDebugging() {
  // The action's enabled state is only as fresh as the last UpdateActions, so the text is checked
  // again.
  if (!files_->ActiveHasText()) return;
  if (debugSessionActive_()) {
    Messages().ShowMessage(
        window_,
        QStringLiteral("A file is being debugged. Please stop or finish the current debugging "
                       "session first."));
    return;
  }
  if (!AskToSaveModified()) return;
  if (const std::optional<TRunTarget> target = ChooseRunTarget(false))
    Launch(*target, std::nullopt);
}

bool TRunCommands::AskToSaveModified() {
  if (!files_->UpdateTabCaptions()) return true;
  const QMessageBox::StandardButton answer = Messages().Ask(
      window_, QStringLiteral("One or more files are not saved. Do you want to save them now?"),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Yes) files_->SaveAll();
  return true;
}

std::optional<TRunTarget> TRunCommands::ChooseRunTarget(bool alwaysAsk) {
  TRunTarget target;
  target.file = files_->ActiveFileName();
  target.project = currentProject_();
  TProjectSettings* store = ChooseStore(target.file, target.project, defaultProject_);
  target.documentRoot = DocumentRootFor(target.file, target.project, defaultProject_);

  // -1 stands for no stored configuration. With alwaysAsk a stored one still goes to the dialog,
  // through target.settings.
  const bool stored = store->GetRunSettings(target.file, target.settings) != -1;
  if (stored && !alwaysAsk) return target;
  if (!ShowRunDialog(target.settings, target.file, target.documentRoot, target.project != nullptr,
                     window_)) {
    return std::nullopt;
  }
  QString error;
  // A failed save is reported but does not stop the run, which goes on with the dialog's settings.
  if (!store->SaveRunSettings(target.file, target.settings, &error)) {
    Messages().ShowMessage(window_, error);
  }
  // Unchecking "all other files" must clear a project-wide choice stored before.
  TProjectSettings* project = target.project;
  // If the project has allOthers set and the dialog returns it unchecked, false || true still
  // saves, and so clears the stored choice. With both false the project's settings are left alone.
  const bool projectWide =
      target.settings.allOthers || (project && project->RunSettings().allOthers);
  if (project && projectWide && !SaveProjectRunSettings(*project, target.settings, &error)) {
    Messages().ShowMessage(window_, error);
  }
  return target;
}

void TRunCommands::Launch(const TRunTarget& target, const std::optional<TXdebugClient>& debug,
                          bool startXdebugSession) {
  if (target.settings.runMode == 0) {
    launcher_->RunPhpScript(target.file, debug);
    return;
  }
  QString url = StartURL(target.settings);
  // For serverType 0 the address from StartURL is replaced. An empty result means the user has
  // already been told why.
  if (target.settings.serverType == 0) {
    url = StartDefaultServer(target, debug);
    if (url.isEmpty()) return;
  }
  launcher_->OpenInBrowser(startXdebugSession ? WithXdebugSessionStart(url) : url);
}

QString TRunCommands::StartDefaultServer(const TRunTarget& target,
                                         const std::optional<TXdebugClient>& debug) {
  const QString root = WebServerRootFor(target.file, target.project, defaultProject_);
  if (!UsesBuiltInServer(appSettings)) {
    const TProjectSettings* project = target.project;
    launcher_->StartWebServer(ServerConfigName(project ? project->Name() : QString()), root);
    return ExpandDefaultServer(StartURL(target.settings), appSettings.apachePort);
  }
  // Checked before the start because StartBuiltInServer may stop a running web server, which would
  // be in vain for a page that cannot be served.
  if (const QString problem = PageOutsideRootProblem(target.file, root); !problem.isEmpty()) {
    Messages().ShowMessage(window_, problem);
    return QString();
  }
  if (!launcher_->StartBuiltInServer(root, debug)) return QString();
  // The built-in server speaks plain HTTP only, whichever scheme the configuration names.
  return launcher_->WebServerUrl() + target.settings.urlFile;
}
