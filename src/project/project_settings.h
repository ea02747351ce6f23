#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

#include "base/path_mapping.h"
#include "project/kept_breakpoint.h"
#include "project/run_settings.h"

class TSQLiteDB;
class TSQLiteQuery;

// An open project: its file (an SQLite database named after the project, extension ".prj"),
// name, directory and connection, the project-wide run settings, the remembered run
// configurations of its files, and the debugger's watch expressions and path mappings.
//
// Paths use '/'. The directory ends with '/' once set, except for the default project,
// whose directory stays empty: it holds the configurations of files outside any project,
// keyed by their whole path.
//
// Operations that can fail return false and set `error` to the text the caller shows.
// Used on one thread only.
class TProjectSettings {
 public:
  TProjectSettings();
  ~TProjectSettings();
  TProjectSettings(const TProjectSettings&) = delete;
  TProjectSettings& operator=(const TProjectSettings&) = delete;

  // Creates the project file for `path` (its extension replaced by ".prj") when missing and
  // brings its schema up to date. An existing file is treated as untrusted: it must be a
  // regular file whose tables named like the program's are ordinary tables (see
  // ProjectTableNames). Failures name the file and the reason. Changes nothing in this object
  // but UnusableFile().
  bool PrepareFile(const QString& path, QString& error);

  // Prepares the file, opens its connection and reads the project-wide run settings. Name,
  // directory and file path come from `path` itself, even when its extension is not
  // ".prj". `path` should be absolute. On failure the project has no connection.
  bool Open(const QString& path, QString& error);

  // Opens directory + name + ".prj"; the directory and name must have been set.
  bool OpenFromLocation(QString& error);

  // Opens the default project "Default" from folder + "Default.prj", leaving its directory
  // empty so that it contains no file and keys every file by its whole path.
  bool OpenAsDefault(const QString& folder, QString& error);

  // After a failed open or PrepareFile: the project file when it exists but what it holds
  // cannot serve as a project file (not a database, damaged, foreign, a wrong or hostile
  // schema, unreadable settings), so a fresh file could take its place. Empty when the fault
  // lies elsewhere (the folder cannot be written, the file is locked or not a regular file)
  // and after a success.
  const QString& UnusableFile() const;

  // Releases the connection (for example while the project directory is copied); name and
  // directory stay.
  void CloseDatabase();

  // True when `path` lies below the project directory, comparing whole path components by
  // the platform's case rule. A project without a directory contains nothing.
  bool ContainsFile(const QString& path) const;

  // The name under which a file's run configuration is stored: for a file of the project
  // the part from the '/' that ends the directory ("/admin/index.php"); otherwise, and for
  // the default project, the whole path.
  QString RelativeName(const QString& path) const;

  // Fills `settings` for the file and returns its run mode. When the project-wide settings
  // say all files use them, those are copied. Otherwise the stored configuration is read;
  // with none stored the run mode becomes -1; when it cannot be read -1 is returned and
  // `settings` stays as it was.
  int GetRunSettings(const QString& path, TRunSettings& settings);

  // Stores or replaces the file's configuration when `settings.remember` is set, otherwise
  // deletes it. Having nothing to delete is success.
  bool SaveRunSettings(const QString& path, const TRunSettings& settings, QString* error = nullptr);

  // The watch expressions kept in the project file, in the user's order. False, with `error`
  // naming the file and the reason, when they cannot be read; `expressions` then stays as it was.
  bool ReadWatchExpressions(QStringList& expressions, QString* error = nullptr) const;
  // Replaces the kept watch expressions by `expressions` (any text: quotes, line breaks, any
  // character), all of them or, on failure, none.
  bool SaveWatchExpressions(const QStringList& expressions, QString* error = nullptr);

  // The debugger's path mappings kept in the project file, in the user's order, as they were
  // stored. False, with `error` naming the file and the reason, when they cannot be read;
  // `mappings` then stays as it was.
  bool ReadPathMappings(QList<TFolderMapping>& mappings, QString* error = nullptr) const;
  // Replaces the kept path mappings by `mappings`, all of them or, on failure, none.
  bool SavePathMappings(const QList<TFolderMapping>& mappings, QString* error = nullptr);

  // The debugger's breakpoints kept in the project file, in the user's order, as they were
  // stored. False, with `error` naming the file and the reason, when they cannot be read;
  // `breakpoints` then stays as it was.
  bool ReadBreakpoints(QList<TKeptBreakpoint>& breakpoints, QString* error = nullptr) const;
  // Replaces the kept breakpoints by `breakpoints`, all of them or, on failure, none.
  bool SaveBreakpoints(const QList<TKeptBreakpoint>& breakpoints, QString* error = nullptr);

  const QString& Name() const;
  void SetName(const QString& name);
  // Always ends with '/' unless empty.
  const QString& Directory() const;
  void SetDirectory(const QString& directory);
  // The path the project was last opened with.
  const QString& FilePath() const;
  const TRunSettings& RunSettings() const;
  void SetRunSettings(const TRunSettings& settings);
  // The open connection, or null. Owned by the project.
  TSQLiteDB* Database() const;

 private:
  // Sets `error` to the message naming `file` and the reason, and UnusableFile() when the
  // file's content is at fault. Returns false.
  bool Fail(const QString& file, const QString& reason, bool inContent, QString& error);
  // Runs `select` and hands each row to `take`. On failure `error` becomes `failure` with %1
  // the file and %2 the reason.
  bool ReadList(const QString& select, const std::function<void(TSQLiteQuery& row)>& take,
                const QString& failure, QString* error) const;
  // Replaces every row of `table` by `count` rows, in one transaction: `insert` stores one row,
  // its first value the position (from 0), the others `values(position)`. Errors as ReadList.
  bool ReplaceList(const QString& table, const QString& insert, qsizetype count,
                   const std::function<QVariantList(qsizetype index)>& values,
                   const QString& failure, QString* error);
  // Set `error`, when given, to `failure` with the file and `reason`, or to the text for a
  // project without a connection; both return false.
  bool ListFailed(const QString& failure, const QString& reason, QString* error) const;
  static bool NotOpen(QString* error);

  QString filePath_;
  QString unusableFile_;
  std::unique_ptr<TSQLiteDB> database_;
  TRunSettings runSettings_;
  QString name_;
  QString directory_;
};
