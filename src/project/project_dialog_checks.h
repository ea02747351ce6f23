#pragma once

#include <QString>

// The checks of the new-project and save-as dialogs, apart from the widgets.

// The project file for a directory and a name: the directory with a '/' added when missing,
// the name, ".prj".
QString ProjectFilePath(const QString& directory, const QString& name);

// What OK in the new-project dialog leads to.
struct TNewProjectCheck {
  QString message;          // not empty: show it and keep the dialog open
  QString existingProject;  // not empty: this project file exists; ask before replacing it
};
// `name` and `directory` as typed.
TNewProjectCheck CheckNewProject(const QString& name, const QString& directory);

// The message that keeps the save-as dialog open, or empty. The directory need not exist.
QString CheckSaveProjectAs(const QString& name, const QString& directory);

// Whether `typed` (as typed in the directory box) names another folder than the project's
// `directory`: compared trimmed, with a final '/', by the platform's case rule.
bool ProjectDirectoryChanged(const QString& typed, const QString& directory);
