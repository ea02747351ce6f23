/*
 * Holds the main window's commands as one table of plain data and turns it into QAction objects. A
 * row's name becomes the object name of its action, and other code finds the action by that name,
 * so renaming a row breaks the lookups that use it. Rows are read and added in table order.
 * Nothing here gives an action any behaviour: it leaves with texts, keys and a picture, but
 * disabled and unconnected, and the window and its command classes do the rest.
 */
#include "app/main_actions.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>

#include "widgets/themed_icon.h"

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. The columns are name, category, caption, hint, shortcut and icon. A column without a
// value holds an empty string, not a null pointer, because CreateMainActions looks at the first
// character of shortcut and icon without a null test.
const QList<TActionDefinition>& MainActionTable() {
  // No key appears in two rows, and a new row must keep it so: when two enabled actions share a
  // key, Qt calls it ambiguous and triggers neither.
  static const QList<TActionDefinition> table = {
      {"actDebugRun", "Debug", "&Run", "Run", "F9", "media-playback-start"},
      {"actDebugRunWithoutDebug", "Debug", "Run &without debugging", "Run without debugging", "",
       "system-run"},
      {"actDebugStepInto", "Debug", "Step &Into", "Step Into", "F7", "go-down"},
      {"actDebugStepOver", "Debug", "Step &Over", "Step Over", "F8", "go-jump"},
      {"actDebugStepOut", "Debug", "Step O&ut", "Step Out", "F6", "go-up"},
      {"actDebugGotoCursor", "Debug", "Run to Cursor", "Run to the cursor", "F4", ""},
      {"actDebugPause", "Debug", "Pause", "Pause", "Esc", "media-playback-pause"},
      {"actDebugStop", "Debug", "Stop", "Stop debugging, the run and the web server", "Ctrl+F2",
       "media-playback-stop"},
      {"actToggleBreakpoint", "Debug", "Toggle &Breakpoint", "Toggle breakpoint", "Ctrl+F8",
       "media-record"},
      {"actClearAllBreakpoints", "Debug", "&Clear All Breakpoints", "Clear all breakpoints",
       "Ctrl+Shift+F8", "edit-clear"},
      {"actSelectionColumnMode", "Selection", "Column &Mode", "Column Mode", "", ""},
      {"actFileNew", "File", "&New File", "New file", "Ctrl+N", "document-new"},
      {"actFileOpen", "File", "&Open...", "Open a file", "Ctrl+O", "document-open"},
      {"actFileSaveAll", "File", "Save A&ll", "Save all", "Ctrl+Alt+S", "document-save-all"},
      {"actFileSave", "File", "&Save", "Save", "Ctrl+S", "document-save"},
      {"actFileClose", "File", "&Close", "", "Ctrl+W; Ctrl+F4", "document-close"},
      {"actFileSaveAs", "File", "Save File &As...", "", "Ctrl+Shift+S", "document-save-as"},
      {"actFileCloseAll", "File", "Close All F&iles", "", "Ctrl+Shift+F4", ""},
      {"actFileExit", "File", "E&xit", "", "Alt+F4", "application-exit"},
      {"actViewStatusbar", "View", "&Status Bar", "", "", ""},
      {"actUpdateStatusBarPanels", "StatusBar", "", "", "", ""},
      {"actEditCut", "Edit", "Cu&t", "", "Ctrl+X", "edit-cut"},
      {"actEditCopy", "Edit", "&Copy", "", "Ctrl+C", "edit-copy"},
      {"actEditPaste", "Edit", "&Paste", "", "Ctrl+V", "edit-paste"},
      {"actEditDelete", "Edit", "De&lete", "", "", "edit-delete"},
      {"actEditUndo", "Edit", "&Undo", "", "Ctrl+Z", "edit-undo"},
      {"actEditRedo", "Edit", "&Redo", "", "Ctrl+Y; Ctrl+Shift+Z", "edit-redo"},
      {"actEditSelectAll", "Edit", "Select &All", "", "Ctrl+A", "edit-select-all"},
      {"actEditToggleComment", "Edit", "Toggle Co&mment", "Comment or uncomment the lines",
       "Ctrl+/", ""},
      {"actEditDuplicate", "Edit", "&Duplicate Line", "Duplicate the line, or the selection",
       "Ctrl+D", ""},
      {"actSearchFind", "Search", "&Find...", "Find", "Ctrl+F", "edit-find"},
      {"actSearchFindNext", "Search", "Find &Next", "Find next", "F3", "go-next"},
      {"actSearchFindPrev", "Search", "Find &Previous", "Find previous", "Shift+F3", "go-previous"},
      {"actSearchReplace", "Search", "&Replace...", "Search and replace", "Ctrl+R",
       "edit-find-replace"},
      {"actViewTemplateWindow", "View", "&Template Window", "", "F11", ""},
      {"actSearchFileInFile", "Search", "Find &In Files", "Find in files", "", "system-search"},
      {"actSearchGotoLine", "Search", "&Go to Line", "", "Ctrl+G", ""},
      {"actSearchToggleBookmark", "Search", "Toggle &Bookmark", "", "", ""},
      {"actSearchPreviousBookmark", "Search", "Pre&vious Bookmark", "", "", ""},
      {"actSearchNextBookmark", "Search", "Ne&xt Bookmark", "", "", ""},
      {"actSearchClearBookmarks", "Search", "&Clear All Bookmarks", "", "", ""},
      {"actSelectionToUppercase", "Selection", "To &Upper Case", "", "", ""},
      {"actSelectionToLowerCase", "Selection", "To Lo&wer Case", "", "", ""},
      {"actSelectionCapitalize", "Selection", "Capitali&ze", "", "", ""},
      {"actSelectionInvertCase", "Selection", "In&vert Case", "", "", ""},
      {"actSelectionTrimTrailingSpace", "Selection", "Trim Trailing &Spaces", "", "", ""},
      {"actSelectionAddIndents", "Selection", "Add &Indent", "", "Ctrl+Shift+I",
       "format-indent-more"},
      {"actSelectionRemoveIndent", "Selection", "&Remove Indent", "", "Ctrl+Shift+U",
       "format-indent-less"},
      {"actSelectionCountWord", "Selection", "Cou&nt Words", "", "", ""},
      {"actSearchGotoDir", "Search", "Go to &Directory", "", "", "folder-open"},
      {"actViewMessage", "View", "&Messages Window", "", "", ""},
      {"actFileMoveAs", "File", "&Move File As", "", "", ""},
      {"actViewToolbar", "View", "Tool&bar", "", "", ""},
      {"actProjectNew", "Project", "New PHP &Project", "", "", "folder-new"},
      {"actProjectOpen", "Project", "Open Pro&ject...", "", "", ""},
      {"actProjectSaveAs", "Project", "Save Projec&t As...", "", "", ""},
      {"actProjectClose", "Project", "Clos&e Project", "", "", ""},
      {"actCompleteCode", "Code", "&Complete Code",
       "Complete the word at the caret with what the language server proposes", "Ctrl+Space", ""},
      {"actShowHover", "Code", "Show &Documentation",
       "Show what the language server knows of the symbol at the caret", "Ctrl+K, Ctrl+I", ""},
      {"actGotoDefinition", "Code", "&Go to Definition",
       "Go to where the symbol at the caret is defined (also Ctrl+click)", "F12", "go-jump"},
      {"actNavigateBack", "Code", "&Back", "Back to where the last jump came from", "Alt+Left",
       "go-previous"},
      {"actNavigateForward", "Code", "&Forward", "Forward again to where a jump went", "Alt+Right",
       "go-next"},
      {"actFindReferences", "Code", "Find &References",
       "List every use of the symbol at the caret in Search Results", "Shift+F12", ""},
      {"actDocumentSymbols", "Code", "Go to &Symbol in Document...",
       "Pick a class, function or method of the document to go to", "Ctrl+Shift+O", ""},
      {"actWorkspaceSymbols", "Code", "Go to Symbol in &Workspace...",
       "Find a class, function or method of the project by name", "Ctrl+T", ""},
      {"actFormatDocument", "Code", "F&ormat Document",
       "Format the document as the language "
       "server lays PHP out",
       "Ctrl+Shift+F", ""},
      {"actFormatSelection", "Code", "Format Se&lection", "Format the selected lines", "", ""},
      {"actProjectPathMappings", "Project", "Pat&h Mappings...",
       "Map folders as PHP sees them to the folders here, to debug code that runs elsewhere", "",
       ""},
  };
  return table;
}

// The actions are children of `owner`, which deletes them; the returned table does not keep them
// alive, so it must not be used once `owner` is gone. The row's texts are copied into QStrings
// here.
TActionTable CreateMainActions(QObject* owner) {
  TActionTable actions;
  for (const TActionDefinition& definition : MainActionTable()) {
    // Captions and hints are decoded as UTF-8, the other columns as Latin-1. Names, categories,
    // keys and icon names therefore have to stay plain ASCII, which both decodings read alike.
    auto* action = new QAction(QString::fromUtf8(definition.caption), owner);
    action->setObjectName(QString::fromLatin1(definition.name));
    action->setProperty("category", QString::fromLatin1(definition.category));
    const QString hint = QString::fromUtf8(definition.hint);
    // A row without a hint shows its caption as the tool tip, with the mnemonic mark taken out:
    // "Cu&t" becomes "Cut". The removal works on a copy, so the menu text keeps its '&'. It takes
    // out each '&' it finds, which is fine as long as no caption needs a literal one. The status
    // tip stays empty in this case.
    action->setToolTip(hint.isEmpty() ? action->text().remove(QLatin1Char('&')) : hint);
    action->setStatusTip(hint);
    // An empty text starts with the terminating zero and leaves the action without keys. Otherwise
    // "; " separates alternatives and a comma joins strokes: "Ctrl+W; Ctrl+F4" gives two
    // sequences, either of which triggers the action, while "Ctrl+K, Ctrl+I" is one sequence typed
    // in two strokes.
    if (*definition.shortcut) {
      action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(definition.shortcut),
                                                        QKeySequence::PortableText));
    }
    if (*definition.icon) action->setIcon(ThemedIcon(QString::fromLatin1(definition.icon)));
    // A disabled action does not react to its keys either, so a command without a handler shows
    // grey instead of swallowing a key silently. Code that connects an action must also see to
    // enabling it.
    action->setEnabled(false);
    actions.Add(action);
  }
  return actions;
}
