#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "search/find_dialog.h"
#include "search/text_search.h"

class QAction;
class QComboBox;
class QWidget;
class TActionTable;
class TFileManager;
class Tfeditor;

// The Search menu's commands on the active document: Find, Find Next, Find Previous,
// Replace and Find in Files, with the process-wide search state (SearchState()) and the toolbar's
// search box, whose list is the stored search history. UI thread only.
class TSearchCommands final : public QObject {
  Q_OBJECT

 public:
  // `actions` is the window's action table, kept for the commands' life; nothing is owned.
  // `projectFolder` gives the open project's folder, empty without a project.
  TSearchCommands(const TActionTable& actions, QComboBox* cmbfind, TFileManager* files,
                  std::function<QString()> projectFolder, QWidget* window);

  // Sets the commands' enabled states; run when the program is idle.
  void UpdateActions();

  // Searches `editor` for the state's text with its options: selects the next match, or with
  // `replace` visits the matches of the scope and asks about each. A search for the next match
  // wraps around the document and notes it (statusNote); one that finds nothing beeps and notes
  // it. A replace that finds nothing beeps and says so in a message box.
  void DoSearchReplace(Tfeditor* editor, bool replace, bool backwards);

 signals:
  // Find in Files was confirmed: the state holds what to search and where.
  void findInFilesRequested();
  // A short note for the status bar about the last search ("Search wrapped").
  void statusNote(const QString& text);

 private:
  void FindCommand();
  // Find in Files: the dialog on its own page, over the project's folder (else the active
  // document's, else the one used last) and its subfolders.
  void FindInFilesCommand();
  void ReplaceCommand();
  // The two halves of DoSearchReplace.
  void FindNextMatch(Tfeditor* editor, TTextSearchOptions options);
  void ReplaceMatches(Tfeditor* editor, const TTextSearchOptions& options);
  // Runs the find dialog on `page`; false when it was cancelled.
  bool RunFindDialog(Tfeditor* editor, TfTextFindDialog::TPage page);
  void RefreshSearchBox();

  const TActionTable& actions_;
  QComboBox* cmbfind_;
  TFileManager* files_;
  std::function<QString()> projectFolder_;
  QWidget* window_;
};
