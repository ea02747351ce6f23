#pragma once

#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

#include "app/status_bar_texts.h"
#include "editor/document_file.h"
#include "editor/param_hints.h"

class QMenu;
class QsciScintilla;
class Tfdatam;

// The editor window of one open document: a QScintilla control set up for PHP, the ten
// bookmarks of the document, parameter hints for PHP functions, and the facts the status bar
// and the commands need. Owned by its tab page; UI thread only.
class Tfeditor final : public QWidget {
  Q_OBJECT

 public:
  // `hints` answers parameter texts (not owned; may be null: no hints).
  explicit Tfeditor(Tfdatam* hints, QWidget* parent = nullptr);
  ~Tfeditor() override;

  QsciScintilla* SynEditor = nullptr;

  // Replaces the whole text; clears undo history and the modified flag.
  void SetText(const QString& text);
  // Replaces the whole text as an edit: it can be undone and marks the document modified.
  void ReplaceAllText(const QString& text);
  QString Text() const;
  // The document's path as the editor knows it; empty for a document never saved.
  const QString& FileName() const { return fileName_; }
  void SetFileName(const QString& fileName) { fileName_ = fileName; }
  // The break used for lines the user adds; the text keeps the breaks it has.
  void SetLineBreak(TLineBreak lineBreak);

  bool IsModified() const;
  void SetModified(bool modified);
  bool HasText() const;
  bool HasSelection() const;
  bool CanPaste() const;
  bool CanUndo() const;
  bool CanRedo() const;
  void Copy();
  void Cut();
  void Paste();
  void Undo();
  void Redo();
  void SelectAll();
  void DeleteSelection();

  // Caret column (x) and line (y), both from 1.
  QPoint CaretPos() const;
  // "Read Only", "Insert" or "Overwrite".
  QString ModeText() const;
  // Caret, modified flag and mode, as the status bar shows them.
  TEditorStatus Status() const;
  // Replaces the selection (or inserts at the caret) with `text`.
  void InsertText(const QString& text);
  int LineCount() const;
  // Caret to column 1 of `line` (kept inside the document), the line in the middle of the view.
  void GotoLine(int line);

  QString SelectedText() const;
  // Replaces the selection, as one undo step, keeping the replacement selected.
  void ReplaceSelection(const QString& text);
  // Replaces the whole lines that the selection touches with `transform` of their text.
  void TransformSelectedLines(const std::function<QString(const QString&)>& transform);
  void IndentSelection(bool indent);
  bool ColumnMode() const;
  void SetColumnMode(bool on);

  // Bookmarks: ten slots, each remembering the line it marks (the mark follows edits).
  void ToggleBookmark(int line);
  void ToggleBookmarkAtCaret();
  int BookmarkCount() const;
  void NextBookmark();
  void PreviousBookmark();
  void ClearBookmarks();
  // The line of a bookmark slot (from 1), or -1 when the slot is free.
  int BookmarkLine(int slot) const;
  QMenu* BookmarkMenu() const { return pmbookmarks_; }

  // Shows the parameter hint of the call around the caret, or hides it when there is none.
  // Returns whether a hint shows.
  bool ShowParamHint();
  bool ParamHintShown() const;

  // Keys the window's commands use: the editor gives them up.
  void ReleaseKeys(const QList<QKeySequence>& keys);

 signals:
  // Caret, selection, text or mode changed: what the commands and the status bar show may
  // have changed.
  void stateChanged();

 private:
  void configure();
  void defineBookmarkMarkers();
  void jumpToBookmark(int slot);
  void stepBookmark(int direction);
  void updateBookmarkMenu();
  void charAdded(int character);

  QString fileName_;
  std::unique_ptr<TParamHinter> hinter_;
  QTimer paramHintTimer_;
  QMenu* pmbookmarks_ = nullptr;
  std::array<int, 10> bookmarkHandles_{};  // Scintilla marker handle per slot, -1 when free
  int bookmarkCursor_ = -1;
};
