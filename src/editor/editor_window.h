#pragma once

#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "editor/status_bar_texts.h"
#include "editor/document_file.h"
#include "editor/param_hints.h"

class QMenu;
class QsciScintilla;
class TDebugGutter;
class TFunctionHintDatabase;
class TIDEDebugger;
class TWatchesView;

// The editor window of one open document: a QScintilla control set up for PHP, the ten
// bookmarks of the document, parameter hints for PHP functions, the debugger's marks and value
// hints, and the facts the status bar and the commands need. Owned by its tab page; UI thread
// only.
class Tfeditor final : public QWidget {
  Q_OBJECT

 public:
  // `hints` answers parameter texts (not owned; may be null: no hints).
  explicit Tfeditor(TFunctionHintDatabase* hints, QWidget* parent = nullptr);
  ~Tfeditor() override;

  // The QScintilla control itself, for what the editor does not wrap.
  QsciScintilla* SynEditor() const { return synEditor_; }

  // Replaces the whole text with what `read` appends to the sink it is given, in as many
  // pieces as it likes; false when `read` fails, leaving the editor empty. A load, not an edit:
  // it is not in the undo history (which is cleared), the document is unmodified afterwards,
  // and the document's breakpoints keep their lines.
  bool LoadText(const std::function<bool(TTextSink&)>& read);
  // LoadText with all of `text`.
  void SetText(const QString& text);
  // Replaces the whole text as an edit: it can be undone and marks the document modified.
  void ReplaceAllText(const QString& text);
  QString Text() const;
  // The text as the editor holds it, UTF-8, NUL bytes included; valid until the next change.
  QByteArrayView Utf8Text() const;
  // The document's path as the editor knows it; empty for a document never saved.
  const QString& FileName() const { return fileName_; }
  void SetFileName(const QString& fileName) { fileName_ = fileName; }
  // The break used for lines the user adds; the text keeps the breaks it has.
  void SetLineBreak(TLineBreak lineBreak);
  // That break as text: "\r\n", "\n" or "\r".
  QString LineBreak() const;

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
  // The text of `line` (from 1) without its line break.
  QString LineText(int line) const;
  // Caret to column 1 of `line` (kept inside the document), the line in the middle of the view.
  void GotoLine(int line);
  // Selects `length` characters from `start` of `line` (from 1), both in QString units of the
  // line's text as LineText() gives it (cut to the line), with the caret at the end; the line
  // in the middle of the view, the editor focused.
  void SelectInLine(int line, int start, int length);

  QString SelectedText() const;
  // What a search starts with: the selection when it lies on one line, else the word at the
  // caret (empty when the caret touches none).
  QString TextAtCaret() const;
  // Whether the next search here goes on from the caret instead of searching the whole
  // scope; false until a search from the dialogs ran in this editor.
  bool SearchFromCaret() const { return searchFromCaret_; }
  void SetSearchFromCaret(bool on) { searchFromCaret_ = on; }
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

  // The debug session engine whose breakpoints, code lines and execution point the editor
  // shows and to which it reports lines inserted and deleted, and the watches whose values the
  // value hint shows at a break. Neither is owned; either may be null.
  void SetDebugger(TIDEDebugger* engine, const TWatchesView* watches);
  // Brings the debugger's marks of `line` (from 1) up to date after the engine's state
  // changed; a line outside the document brings every line on screen up to date.
  void RepaintLine(int line);
  void RepaintGutter();
  // Toggles a breakpoint on the caret's line. A document never saved gets none.
  void ToggleBreakpointAtCaret();
  // Follows the engine's execution point: when it stands in this document, away from the
  // caret's line, the caret goes to column 1 of its line, scrolled into view. The marks of the
  // line shown before and of the new one are brought up to date.
  void ShowCurrentLine();
  // The line ShowCurrentLine last took as the execution point (from 1); -1 for none.
  int HighlightedLine() const { return highlightedLine_; }
  // The debugger's marks as the editor shows them.
  const TDebugGutter& DebugGutter() const { return *debugGutter_; }

 signals:
  // Caret, selection, text or mode changed: what the commands and the status bar show may
  // have changed.
  void stateChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void configure();
  void defineBookmarkMarkers();
  void jumpToBookmark(int slot);
  void stepBookmark(int direction);
  void updateBookmarkMenu();
  void charAdded(int character);
  void toggleBreakpoint(int line);
  void followEdit(int position, int modificationType, int linesAdded);
  void varhinttimerTimer();

  QsciScintilla* synEditor_ = nullptr;
  QString fileName_;
  std::unique_ptr<TParamHinter> hinter_;
  QTimer paramHintTimer_;
  QMenu* pmbookmarks_ = nullptr;
  std::array<int, 10> bookmarkHandles_{};  // Scintilla marker handle per slot, -1 when free
  int bookmarkCursor_ = -1;

  TIDEDebugger* engine_ = nullptr;
  const TWatchesView* watches_ = nullptr;
  TDebugGutter* debugGutter_ = nullptr;  // a child of synEditor_
  int highlightedLine_ = -1;
  bool loading_ = false;  // SetText replaces the document; breakpoints keep their lines
  QTimer* varhinttimer_ = nullptr;
  QPoint hintMousePos_;  // in viewport coordinates
  QString lastHintExpression_;
  bool searchFromCaret_ = false;
};
