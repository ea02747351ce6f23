#pragma once

#include <QString>
#include <QStringList>

// The disk side of the project tree: reading one folder level, and moving, deleting and
// creating files and folders with the system's own error texts. Paths use '/'.

// The entries of one folder level that the tree shows, full paths, each group sorted by name
// (TNameOrder).
struct TTreeFolderEntries {
  QStringList directories;
  QStringList files;
};

// Reads `directory` (a trailing '/' is optional). Every entry but "." and ".." counts, hidden
// ones too. With `directoriesOnly` files are skipped; otherwise a file shows when its
// extension belongs to `extensions` (FileInExtensionList: a substring test, so a file
// without extension never shows). A folder that cannot be read gives no entries.
TTreeFolderEntries ReadTreeFolder(const QString& directory, const QString& extensions,
                                  bool directoriesOnly);

// Moves a file, or a folder with its content, to `newPath` (a rename within one file
// system, a copy followed by a delete across file systems). False with the system's message.
bool MovePath(const QString& oldPath, const QString& newPath, QString& error);

// Deletes a file, or a folder with all its content. False with the system's message.
bool DeletePath(const QString& path, QString& error);

// Creates a folder with all missing parents. False with the system's message.
bool CreateFolderPath(const QString& path, QString& error);

// The directory part of `path` (up to and including the last '/').
QString DirectoryPart(const QString& path);

// What is wrong with `name` as a new folder below `baseDirectory` (which ends with '/'), as
// the new-directory dialog says it; empty when the name may be used.
QString NewDirectoryProblem(const QString& baseDirectory, const QString& name);
