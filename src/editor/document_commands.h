#pragma once

#include <QObject>
#include <functional>

class QAction;
class QWidget;
class TActionTable;
class TFileManager;

// The commands of the main window that act on documents: file, edit, bookmark, selection and
// go-to commands. Connects their actions to the document manager and the active editor and
// sets their enabled and checked states. UI thread only.
class TDocumentCommands final : public QObject {
  Q_OBJECT

 public:
  // `actions` is the window's action table (kept for the commands' life, not owned); `openEditable`
  // is the window's open path with its extension filter.
  TDocumentCommands(const TActionTable& actions, TFileManager* files, QWidget* window,
                    std::function<void(const QString&)> openEditable);

  // What Close All Files does to the project: `projectLoaded` keeps the command enabled
  // without documents, `closeProject` runs after the documents, whatever their answers.
  void SetProjectHooks(std::function<bool()> projectLoaded, std::function<void()> closeProject);

  // Sets every enabled and checked state of these commands; run when the program is idle.
  void UpdateActions();

 signals:
  // The set of documents or the active one changed in a way the window shows (caption).
  void documentsChanged();

 private:
  void connectFileCommands();
  void connectEditCommands();
  void connectBookmarkCommands();
  void connectSelectionCommands();
  void openCommand();
  void gotoLine();
  void gotoDirectory();
  void countWords();
  // Runs `command` with the active editor, if there is one.
  template <typename TCommand>
  void onEditor(const char* name, TCommand command);

  const TActionTable& actions_;
  TFileManager* files_;
  QWidget* window_;
  std::function<void(const QString&)> openEditable_;
  std::function<bool()> projectLoaded_ = [] { return false; };
  std::function<void()> closeProject_ = [] {};
};
