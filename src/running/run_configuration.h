#pragma once

#include <QString>

#include "project/run_settings.h"

class TProjectSettings;

// Where a run configuration lives and what the run dialog proposes and accepts. No widgets:
// the dialog Tfrun and the run commands both use these.

inline constexpr const char* kRunModeMissing = "Please specify it run as php script or web page.";
inline constexpr const char* kServerMissing = "Please select a web server.";
inline constexpr const char* kServerPartMissing = "Please select/enter a valid first part of url.";

// The text the server box shows for an external server until the user types a server part.
inline constexpr const char* kServerPrompt = "<Please enter ...>";

// The project that remembers `file`'s configuration: `current` when it is given (a project is
// loaded) and contains the file, otherwise `defaultProject`. Neither is owned.
TProjectSettings* ChooseStore(const QString& file, TProjectSettings* current,
                              TProjectSettings* defaultProject);

// The folder a web server serves `file` from: the current project's directory when
// ChooseStore picks the project, otherwise the file's own folder. Ends with '/' (empty only
// for a bare file name without a folder).
QString DocumentRootFor(const QString& file, TProjectSettings* current,
                        TProjectSettings* defaultProject);

// The folder the default web server serves for a run of `file`: the current project's directory
// while a project is loaded, whatever file is run; without one, DocumentRootFor's folder (the
// file's own). Ends with '/'.
QString WebServerRootFor(const QString& file, TProjectSettings* current,
                         TProjectSettings* defaultProject);

// Empty when `file` lies in the folder `root` or below it (whole path components, the
// platform's case rule); otherwise the message telling that the web server cannot show it.
QString PageOutsideRootProblem(const QString& file, const QString& root);

// The URL file part proposed for a file without a configuration: its path below
// `documentRoot` ('/' separators, no leading '/'), at most 1000 characters. A file outside
// the root (which ChooseStore never produces) gets its bare file name.
QString ProposedUrlFile(const QString& file, const QString& documentRoot);

// The choices of the run dialog that "Run" checks.
struct TRunChoice {
  bool phpCli = false;
  bool webPage = false;
  bool defaultServer = false;
  bool externalServer = false;
  QString serverText;  // the server box's text
};

// Empty when the choice can run; otherwise the message of the first failing check, in the
// order: run mode, server choice, server part still the prompt.
QString RunChoiceProblem(const TRunChoice& choice);

// Whether a URL file part typed into the dialog is worth keeping in the history: a part that
// is a piece of the file's own path was proposed from it and would only repeat that path.
bool KeepUrlFileInHistory(const QString& urlFile, const QString& file);

// The project-wide configuration as the project file keeps it: the six key=value lines,
// truth values as "true"/"false".
QString ProjectInformationText(const TRunSettings& settings);

// Replaces the project-wide configuration in the project's file (the single row of
// tblprojectinfo) and in memory, so later GetRunSettings calls see it at once. A URL part
// holding a line break is refused: it would split its line and corrupt the keys after it.
// False with `error` set when the project has no connection or the write fails; then
// neither the file nor the in-memory settings change.
bool SaveProjectRunSettings(TProjectSettings& project, const TRunSettings& settings,
                            QString* error = nullptr);
