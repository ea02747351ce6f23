#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <deque>
#include <optional>
#include <utility>

#include "base/recent_list.h"
#include "editor/document_file.h"
#include "editor/save_queue.h"

class QTabWidget;
class QWidget;
class TFunctionHintDatabase;
class Tfeditor;
struct TRecoveryEntry;

// One open document.
struct TOpenFileInfo {
  QString FileName;            // full path; "UntitledN.php" for a document never saved
  Tfeditor* Editor = nullptr;  // its tab page; owned by the page control
  bool IsNew = false;          // never saved to a file
  bool ReadOnly = false;       // a copy shown read-only (OpenReadOnlyCopy); it cannot be saved
  TDocumentFormat Format;      // how it is stored on disk
};

// The open documents of the main window: one tab of `pcmain` and one editor each. Creates,
// opens, saves (with the encodings of the save dialog), renames and closes documents with the
// save prompts, keeps the recent-files list, and knows the active document. Message boxes and
// file dialogs go through the program's services. UI thread only.
class TFileManager final : public QObject {
  Q_OBJECT

 public:
  // `hints` serves parameter hints to every editor (not owned, may be null). Loads the
  // recent-files list.
  TFileManager(QTabWidget* pcmain, TFunctionHintDatabase* hints, QWidget* window);
  // Waits for the saves under way; writes the recent-files list; closes every document without
  // asking.
  ~TFileManager() override;

  // The active document's editor, or null.
  Tfeditor* ActiveEditor() const;
  const TOpenFileInfo* ActiveDocument() const;
  const QList<TOpenFileInfo>& Documents() const { return documents_; }

  // A new document "UntitledN.php" from the template, made active.
  void NewFile();
  // Opens the file, or activates it when it is open already. False (after telling the user)
  // when it does not exist, is not a regular file (a FIFO, device or socket: nothing is read,
  // so nothing blocks) or cannot be read; no tab is left behind then. A file that looks binary
  // (LooksBinary) opens only when the user says so; its bytes come back as they were on save.
  bool OpenFile(const QString& path);
  // Shows `bytes`, decoded as a file's bytes are (DecodeDocument), as the document of `path`,
  // read-only and made active: for a file that is not on this machine, such as a debugged
  // script's source sent by the debugger. It cannot be edited or saved and goes neither into the
  // recent files nor into the session. A document of `path` that is open already is only made
  // active.
  void OpenReadOnlyCopy(const QString& path, const QByteArray& bytes);
  // Saving. Every save is written on a worker thread, in the order asked for (TSaveQueue), by way
  // of a temporary file; the document stays modified until its bytes are on disk, and becomes
  // unmodified then only if its text did not change meanwhile. Then documentSaved follows; a
  // failure is shown to the user, the document stays modified and keeps its name. A document
  // never saved asks for a name first; characters ANSI cannot hold are asked about.
  //
  // The Start... functions return at once: false when no save was started (no document, a
  // read-only copy, the dialog cancelled), true when it runs. The others wait for the end of
  // every save under way, without running the event loop, and tell whether theirs succeeded.
  bool StartSaveActive();
  // Asks for a name and an encoding; with `move` the old file is deleted once the save succeeded.
  bool StartSaveActiveAs(bool move);
  // Every modified document; stops at the first cancelled dialog.
  bool StartSaveAll();
  bool SaveActive();
  bool SaveActiveAs(bool move);
  // Saves every modified document; stops at the first failure or cancelled dialog.
  bool SaveAll();
  // Whether a save has not ended yet.
  bool IsSaving() const { return saves_.IsBusy(); }
  // Closes the active document, asking about unsaved changes (after the saves under way ended);
  // false when cancelled.
  bool CloseActive();
  // Closes every document in order with the same question; false (the rest left open) when
  // one is cancelled or cannot be saved.
  bool CloseAll();
  // Closes every document but the active one, with the same question.
  bool CloseOthers();

  // Refreshes the tab captions ("* " marks a modified document); true if any is modified.
  bool UpdateTabCaptions();
  QString ActiveFileName() const;
  bool IsActiveModified() const;
  // Whether the active document is a read-only copy (false without one).
  bool IsActiveReadOnlyCopy() const;
  bool ActiveHasText() const;
  bool HasActiveDocument() const { return ActiveEditor() != nullptr; }
  const QStringList& RecentFiles() const { return recentFiles_.Entries(); }

  // Closes the document of `path` without asking (its file was deleted).
  void CloseDocumentByPath(const QString& path);
  void RenameDocument(const QString& oldPath, const QString& newPath);
  // Documents below the folder `oldFolder` (whole path components) move below `newFolder`.
  void RenameDocumentsUnder(const QString& oldFolder, const QString& newFolder);

  // Keeps a recovery copy of every modified document; returns how many were written.
  int WriteRecoveryCopies();
  // Opens a kept copy: over its file when that still exists, else as a new document. The
  // document shows as modified.
  void OpenRecovered(const TRecoveryEntry& entry);

  // The caret line of the active document (from 1) and its text; 0 without a document.
  int ActiveCaretLine() const;
  QString ActiveCaretLineText() const;

  // Keys that the window's commands use; every editor gives them up.
  void SetReservedKeys(const QList<QKeySequence>& keys) { reservedKeys_ = keys; }

 signals:
  // A document was opened, closed, renamed or activated, or an editor's state changed.
  void changed();
  // A new editor exists, not yet holding its text nor shown in a tab; it goes with its
  // document, or at once when the document's file cannot be read.
  void editorCreated(Tfeditor* editor);
  // `editor`'s document was written to its file `path` (Save, Save As, Save All, or the save
  // before a close); the editor is unmodified now unless its text changed while it was saved.
  void documentSaved(Tfeditor* editor, const QString& path);

 private:
  TOpenFileInfo* find(const QString& path);
  int indexOfEditor(const Tfeditor* editor) const;
  // An editor for a document, not yet in a tab.
  Tfeditor* newEditor();
  // Shows the document in a new tab, made active.
  void addDocument(const TOpenFileInfo& document, const QString& caption);
  // The active document, or null after telling the user that there is none.
  TOpenFileInfo* documentToSave();
  // Saves every modified document, waiting with `wait` (see saveDocument); stops at the first
  // failure or cancelled dialog.
  bool saveAll(bool wait);
  // Tells the user that a read-only copy cannot be saved; false for any other document.
  bool refuseReadOnlyCopy(const TOpenFileInfo& document);
  // Where a save goes.
  struct TSaveTarget {
    QString path;
    TDocumentFormat format;
  };
  // Where the next plain save of `document` goes: where its latest save not ended yet goes (a Save
  // As under way names it), else its file; nothing for a document never saved.
  std::optional<TSaveTarget> nextTarget(const TOpenFileInfo& document) const;
  // With `wait`, returns after every save under way ended, whether this one succeeded.
  bool saveDocument(TOpenFileInfo& document, bool wait);
  bool saveDocumentAs(TOpenFileInfo& document, bool move, bool wait);
  // Asks the queue to write the document's text of now to `target`; `saveAs`: the document takes
  // the target's name and format on success, and with `move` its old file goes.
  bool writeDocument(TOpenFileInfo& document, const TSaveTarget& target, bool saveAs, bool move,
                     bool wait);
  // A save of `editor` that started at its edit count `edits` succeeded.
  void adoptSave(Tfeditor* editor, const TSaveTarget& target, quint64 edits, bool saveAs,
                 const QString& removeOld);
  // Asks about unsaved changes and closes; false when the user cancels or the save fails.
  bool closeDocument(int index, bool ask);

  QTabWidget* pcmain_;
  TFunctionHintDatabase* hints_;
  QWidget* window_;
  TRecentList recentFiles_;
  QList<TOpenFileInfo> documents_;
  int untitledCounter_ = 0;
  QList<QKeySequence> reservedKeys_;
  // The saves not ended yet, in order: the editor (null once closed) and where it goes.
  std::deque<std::pair<QPointer<Tfeditor>, TSaveTarget>> pendingSaves_;
  TSaveQueue saves_;
};
