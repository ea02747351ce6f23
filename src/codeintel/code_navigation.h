#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "codeintel/navigation_history.h"
#include "codeintel/symbol_picker.h"
#include "lsp/lsp_types.h"
#include "search/find_in_files.h"

class QWidget;
class TActionTable;
class TCodeIntelligence;
class TFileManager;
class TSearchResults;
class Tfeditor;
struct TOpenFileInfo;

// The Code menu's navigation and structure commands on the active PHP document, answered by the
// language server: Go to Definition (F12, and Ctrl+click in an editor), Back and Forward along
// the jumps made (Alt+Left, Alt+Right), Find References (Shift+F12, listed on the Search Results
// page), the document's and the workspace's symbols in a picker (Ctrl+Shift+O, Ctrl+T), and
// Format Document and Format Selection (one undo step each). Every jump (a definition, a hit
// chosen in Search Results, a symbol chosen) goes into the history. Nothing waits for the
// server: answers arrive later, and one that no longer fits (the document went) does nothing.
// What a command finds nothing for is a status note, never a message box. UI thread only.
class TCodeNavigation final : public QObject {
  Q_OBJECT

 public:
  // `actions` is the window's table (kept for this object's life); nothing is owned. `show`
  // opens a hit's file (or activates its document) and selects the hit, focused: the window's
  // ShowFindHit. `workspaceFolder` is the folder file names are shown relative to.
  TCodeNavigation(const TActionTable& actions, TCodeIntelligence* intelligence, TFileManager* files,
                  TSearchResults* results, std::function<void(const TFindHit&)> show,
                  std::function<QString()> workspaceFolder, QWidget* window);

  // Sets the commands' enabled states; run when the program is idle.
  void UpdateActions();

  // The commands, for the actions and for tests.
  void GotoDefinition();
  void GotoDefinitionAt(Tfeditor* editor, long position);
  void NavigateBack();
  void NavigateForward();
  void FindReferences();
  void ShowDocumentSymbols();
  void ShowWorkspaceSymbols();
  void FormatDocument();
  void FormatSelection();

  // Shows the hit as a jump that the history records (a hit chosen in Search Results).
  void ShowHitRecorded(const TFindHit& hit);

  const TNavigationHistory& History() const { return history_; }
  // The symbol picker that is open, or null.
  TSymbolPicker* Picker() const { return picker_; }

 signals:
  // A short note for the status bar ("No definition found").
  void statusNote(const QString& text);
  // References were listed on the Search Results page: it should come to the front.
  void resultsShown();

 private:
  void Attach(Tfeditor* editor);
  // The active editor when the server can answer `feature` about it; else null.
  Tfeditor* AskableEditor(const QString& feature) const;
  TNavigationPlace CaretPlace(Tfeditor* editor) const;
  // The open document of `path`, or null.
  const TOpenFileInfo* OpenDocument(const QString& path) const;
  // Shows `place` and returns whether its document is active now.
  bool Show(const TNavigationPlace& place);
  void JumpTo(const TNavigationPlace& from, const TNavigationPlace& to);
  void StepTo(const TNavigationHistory::TStep& step);
  // Where a step of the history starts from.
  TNavigationPlace HistoryCaret() const;
  // Places in open documents and existing files can be gone to.
  TNavigationHistory::TReachable Reachable() const;
  // Locations as Search Results hits, each with its line's text from the open document (unsaved
  // edits) or the file.
  TFindHits HitsOf(const QList<TLspLocation>& locations) const;
  void ListLocations(const QString& title, const QList<TLspLocation>& locations);
  void OpenPicker(int mode);
  void ApplyFormatting(const QPointer<Tfeditor>& editor, const QList<TLspTextEdit>& edits);

  const TActionTable& actions_;
  TCodeIntelligence* intelligence_;
  TFileManager* files_;
  TSearchResults* results_;
  std::function<void(const TFindHit&)> show_;
  std::function<QString()> workspaceFolder_;
  QWidget* window_;
  TNavigationHistory history_;
  QPointer<TSymbolPicker> picker_;
};
