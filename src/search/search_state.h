#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "search/find_in_files.h"

inline constexpr int kFilesWhereOpenFiles = 0;
inline constexpr int kFilesWhereDirectories = 2;

// What the search commands remember between runs: one state for the whole process, so a
// search typed in one document can be repeated in another. Only the text history outlives the
// run, in "search.ini".
struct TSearchState {
  bool SearchBackwards = false;
  bool SearchCaseSensitive = false;
  bool SearchFromCursor = false;
  bool SearchInSelectionOnly = false;
  bool SearchWholeWords = false;
  bool SearchRegularExpression = false;
  QString SearchText;
  QString SearchTextHistory;  // one entry a line, CR LF between
  QString ReplaceText;
  QString ReplaceTextHistory;
  // Replace and Find in Files start with the selection or the word at the caret until the
  // first Find command.
  bool SearchTextAtCaret = true;

  bool FilesCaseSensitive = false;
  bool FilesWholeWords = false;
  bool FilesRegularExpression = false;
  int FilesWhere = kFilesWhereDirectories;  // kFilesWhereOpenFiles or kFilesWhereDirectories
  QString FilesDirectory;
  bool FilesSubdirectories = true;
  QString FilesMask;  // see TFileMask; empty: the files with the editor's extensions
};

// The process-wide search state.
TSearchState& SearchState();

// History lists as the state keeps them: the entries joined with CR LF, and back.
QString JoinHistory(const QStringList& entries);
QStringList SplitHistory(const QString& history);

// The search history of "search.ini" in the configuration folder, most recent first, without
// empty entries. A missing file gives an empty list.
QStringList ReadSearchHistory();
// Replaces the stored history by the first 21 of `entries`. False, with the reason in `error`,
// when the file cannot be written.
bool WriteSearchHistory(const QStringList& entries, QString* error = nullptr);

// The file masks used in Find in Files, kept in "search.ini" as the search history is.
QStringList ReadFileMaskHistory();
bool WriteFileMaskHistory(const QStringList& entries, QString* error = nullptr);

// The folder Find in Files offers: the open project's `projectFolder`, else the folder of the
// active document's file `documentPath`, else `lastFolder`; each empty when there is none.
// Folders are given without a trailing '/' (but "/" stays whole).
QString FindInFilesFolder(const QString& projectFolder, const QString& documentPath,
                          const QString& lastFolder);

// The Find in Files request the state describes: its text and options, over `documents` when
// the open files are searched, else over the folder's files that match the mask or, without
// one, have one of `extensions`.
TFindRequest FindInFilesRequest(const TSearchState& state, std::vector<TFindDocument> documents,
                                const QString& extensions);
