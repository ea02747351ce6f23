/*
 * Connects the main window's document actions to the file manager and to the editor that is active
 * when an action is triggered. The constructor makes the connections once; the editor is looked up
 * anew on each trigger, so no editor is kept here between commands. Commands that can change the
 * set of documents or their names emit documentsChanged afterwards, except Open, which hands its
 * path to openEditable_. UpdateActions works the other way round: it reads the state of the active
 * editor and the file manager and sets which actions are enabled. Close All also reaches the
 * project, through the hooks given to SetProjectHooks.
 */
#include "editor/document_commands.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "editor/bookmarks.h"
#include "editor/editor_window.h"
#include "editor/file_manager.h"
#include "editor/goto_dialog.h"
#include "editor/text_commands.h"
#include "widgets/action_table.h"
#include "widgets/desktop_service.h"
#include "widgets/file_dialogs.h"
#include "widgets/message_service.h"

// The window becomes the parent and so owns this object. The action table must already hold the
// named actions, because they are looked up here.
TDocumentCommands::TDocumentCommands(const TActionTable& actions, TFileManager* files,
                                     QWidget* window,
                                     std::function<void(const QString&)> openEditable)
    : QObject(window),
      actions_(actions),
      files_(files),
      window_(window),
      openEditable_(std::move(openEditable)) {
  connectFileCommands();
  connectEditCommands();
  connectBookmarkCommands();
  connectSelectionCommands();
}

// The command is copied into the connection and gets the editor active at the time of the trigger.
// Enabled states are refreshed only now and then, so an action may still fire when no editor is
// left; it then does nothing.
template <typename TCommand>
void TDocumentCommands::onEditor(const char* name, TCommand command) {
  connect(actions_.Action(name), &QAction::triggered, this, [this, command] {
    if (Tfeditor* editor = files_->ActiveEditor()) command(editor);
  });
}

void TDocumentCommands::connectFileCommands() {
  connect(actions_.Action("actFileNew"), &QAction::triggered, this, [this] {
    files_->NewFile();
    emit documentsChanged();
  });
  connect(actions_.Action("actFileOpen"), &QAction::triggered, this,
          &TDocumentCommands::openCommand);
  // Saving a document never saved before names it, so the caption changes as after Save As.
  connect(actions_.Action("actFileSave"), &QAction::triggered, this, [this] {
    files_->StartSaveActive();
    emit documentsChanged();
  });
  // Save As and Move As share one call; the flag is false here and true for the move.
  connect(actions_.Action("actFileSaveAs"), &QAction::triggered, this, [this] {
    files_->StartSaveActiveAs(false);
    emit documentsChanged();
  });
  connect(actions_.Action("actFileMoveAs"), &QAction::triggered, this, [this] {
    files_->StartSaveActiveAs(true);
    emit documentsChanged();
  });
  connect(actions_.Action("actFileSaveAll"), &QAction::triggered, this, [this] {
    files_->StartSaveAll();
    emit documentsChanged();
  });
  connect(actions_.Action("actFileClose"), &QAction::triggered, this, [this] {
    files_->CloseActive();
    emit documentsChanged();
  });
  // The project closes after the documents and before the signal, so listeners see both changes.
  // closeProject_ is read on the trigger, so hooks set after construction take effect, and its
  // default does nothing.
  connect(actions_.Action("actFileCloseAll"), &QAction::triggered, this, [this] {
    files_->CloseAll();
    closeProject_();
    emit documentsChanged();
  });
  connect(actions_.Action("actSearchGotoLine"), &QAction::triggered, this,
          &TDocumentCommands::gotoLine);
  connect(actions_.Action("actSearchGotoDir"), &QAction::triggered, this,
          &TDocumentCommands::gotoDirectory);
}

// These commands check no state of their own beyond an active editor; UpdateActions keeps them
// disabled where they make no sense.
void TDocumentCommands::connectEditCommands() {
  onEditor("actEditCut", [](Tfeditor* editor) { editor->Cut(); });
  onEditor("actEditCopy", [](Tfeditor* editor) { editor->Copy(); });
  onEditor("actEditPaste", [](Tfeditor* editor) { editor->Paste(); });
  onEditor("actEditDelete", [](Tfeditor* editor) { editor->DeleteSelection(); });
  onEditor("actEditUndo", [](Tfeditor* editor) { editor->Undo(); });
  onEditor("actEditRedo", [](Tfeditor* editor) { editor->Redo(); });
  onEditor("actEditSelectAll", [](Tfeditor* editor) { editor->SelectAll(); });
  onEditor("actEditToggleComment", [](Tfeditor* editor) { editor->ToggleComment(); });
  onEditor("actEditDuplicate", [](Tfeditor* editor) { editor->DuplicateSelection(); });
}

// The bookmarks belong to the editor, so Next and Previous stay within the active document.
void TDocumentCommands::connectBookmarkCommands() {
  onEditor("actSearchToggleBookmark",
           [](Tfeditor* editor) { editor->Bookmarks().ToggleAtCaret(); });
  onEditor("actSearchPreviousBookmark", [](Tfeditor* editor) { editor->Bookmarks().Previous(); });
  onEditor("actSearchNextBookmark", [](Tfeditor* editor) { editor->Bookmarks().Next(); });
  onEditor("actSearchClearBookmarks", [](Tfeditor* editor) { editor->Bookmarks().Clear(); });
}

void TDocumentCommands::connectSelectionCommands() {
  actions_.Action("actSelectionColumnMode")->setCheckable(true);
  // Qt flips the action's check mark on a trigger, but the new mode comes from the editor's own
  // state. UpdateActions then sets the mark to match the editor, also after a change of document.
  onEditor("actSelectionColumnMode",
           [](Tfeditor* editor) { editor->SetColumnMode(!editor->ColumnMode()); });
  // A new case command needs only a row here and its name in the list in UpdateActions, provided
  // its function takes and returns a QString in this form.
  const std::pair<const char*, QString (*)(const QString&)> caseCommands[] = {
      {"actSelectionToUppercase", &ToUpperCaseAscii},
      {"actSelectionToLowerCase", &ToLowerCaseAscii},
      {"actSelectionCapitalize", &CapitalizeWords},
      {"actSelectionInvertCase", &InvertCaseAscii},
  };
  // The table is gone when the constructor ends: the name is used at once for the lookup, and the
  // lambda keeps its own copy of the function pointer.
  for (const auto& [name, transform] : caseCommands) {
    onEditor(name, [transform](Tfeditor* editor) {
      editor->ReplaceSelection(transform(editor->SelectedText()));
    });
  }
  onEditor("actSelectionTrimTrailingSpace",
           [](Tfeditor* editor) { editor->TransformSelectedLines(&TrimTrailingBlanksOfLines); });
  onEditor("actSelectionAddIndents", [](Tfeditor* editor) { editor->IndentSelection(true); });
  onEditor("actSelectionRemoveIndent", [](Tfeditor* editor) { editor->IndentSelection(false); });
  connect(actions_.Action("actSelectionCountWord"), &QAction::triggered, this,
          &TDocumentCommands::countWords);
}

void TDocumentCommands::openCommand() {
  const QString path = FileDialogs().OpenFileName(window_);
  // An empty path means that no file was chosen.
  if (!path.isEmpty()) openEditable_(path);
}

void TDocumentCommands::gotoLine() {
  Tfeditor* editor = files_->ActiveEditor();
  if (!editor) return;
  Tfgoto dialog(editor->LineCount(), 0, window_);
  if (dialog.exec() == QDialog::Accepted && dialog.Line() != 0) editor->GotoLine(dialog.Line());
}

// A document without a file name has no directory and is skipped. For /srv/app/index.php this
// opens /srv/app.
void TDocumentCommands::gotoDirectory() {
  const Tfeditor* editor = files_->ActiveEditor();
  if (!editor || editor->FileName().isEmpty()) return;
  Desktop().OpenUrl(QUrl::fromLocalFile(QFileInfo(editor->FileName()).absolutePath()));
}

// Counts the selection only; without one it does nothing rather than count the whole document.
void TDocumentCommands::countWords() {
  const Tfeditor* editor = files_->ActiveEditor();
  if (!editor || !editor->HasSelection()) return;
  Messages().ShowMessage(window_, WordCountMessage(CountWords(editor->SelectedText())));
}

// Replaces the defaults of no project and nothing to close. Both functions must be callable, since
// UpdateActions and Close All call them without a check.
void TDocumentCommands::SetProjectHooks(std::function<bool()> projectLoaded,
                                        std::function<void()> closeProject) {
  projectLoaded_ = std::move(projectLoaded);
  closeProject_ = std::move(closeProject);
}

// The editor may be null here, so each use of it stands behind active or a flag that includes it.
// Keep that order in new conditions.
void TDocumentCommands::UpdateActions() {
  const Tfeditor* editor = files_->ActiveEditor();
  const bool active = editor != nullptr;
  const bool hasText = active && editor->HasText();
  const bool selection = active && editor->HasSelection();
  const bool bookmarks = active && editor->Bookmarks().Count() > 0;
  const auto enable = [this](const char* name, bool enabled) {
    actions_.Action(name)->setEnabled(enabled);
  };

  enable("actFileNew", true);
  enable("actFileOpen", true);
  enable("actFileSave", files_->IsActiveModified());
  // A read-only copy of a file that is not here cannot be saved anywhere.
  const bool savable = hasText && !files_->IsActiveReadOnlyCopy();
  enable("actFileSaveAs", savable);
  enable("actFileMoveAs", savable);
  // This call also has an effect: it brings the tab captions up to date, and its result tells
  // whether Save All has work. Skipping it would leave the captions as they were.
  enable("actFileSaveAll", files_->UpdateTabCaptions());
  enable("actFileClose", active);
  // A loaded project is enough, so it can be closed when no document is open.
  enable("actFileCloseAll", active || projectLoaded_());

  enable("actEditCut", selection);
  enable("actEditCopy", selection);
  enable("actEditDelete", selection);
  enable("actEditPaste", active && editor->CanPaste());
  enable("actEditUndo", active && editor->CanUndo());
  enable("actEditRedo", active && editor->CanRedo());
  enable("actEditSelectAll", active);
  enable("actEditToggleComment", hasText);
  enable("actEditDuplicate", active);

  enable("actSearchToggleBookmark", hasText);
  enable("actSearchPreviousBookmark", bookmarks);
  enable("actSearchNextBookmark", bookmarks);
  enable("actSearchClearBookmarks", bookmarks);
  enable("actSearchGotoLine", hasText);
  // The directory may have been removed since the file was opened, so the disk is asked on each
  // update. gotoDirectory itself checks only the name.
  enable("actSearchGotoDir", active && !editor->FileName().isEmpty() &&
                                 QFileInfo(editor->FileName()).absoluteDir().exists());

  enable("actSelectionColumnMode", active);
  // setChecked does not emit triggered, so bringing the mark in line with the editor does not
  // switch its column mode again.
  actions_.Action("actSelectionColumnMode")->setChecked(active && editor->ColumnMode());
  // The line commands, trimming and indenting, need a selection just as the case commands do; a
  // caret in a line is not enough.
  for (const char* name :
       {"actSelectionToUppercase", "actSelectionToLowerCase", "actSelectionCapitalize",
        "actSelectionInvertCase", "actSelectionTrimTrailingSpace", "actSelectionAddIndents",
        "actSelectionRemoveIndent", "actSelectionCountWord"}) {
    enable(name, selection);
  }
}
