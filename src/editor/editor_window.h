#pragma once

#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "editor/document_file.h"
#include "editor/file_syntax.h"
#include "editor/param_hints.h"
#include "editor/status_bar_texts.h"

class QsciScintilla;
class TBookmarks;
class TEmbeddedCss;
class TFunctionHintDatabase;
class TLentText;

// The editor window of one open document: a QScintilla control highlighting the document as
// its file name says (PHP with HTML, JavaScript and CSS; JavaScript; CSS; plain text) in the
// colours of the application's palette, followed when the palette changes; the ten bookmarks
// of the document, parameter hints for PHP functions, and the facts the status bar and the
// commands need. Others attach their own marks through the control (SynEditor), the
// margin kept for them and the lineCountChanged signal. Owned by its tab page; UI thread only.
class Tfeditor final : public QWidget {
  Q_OBJECT

 public:
  // The gutter, left to right: bookmarks, marks of others (empty until someone draws there),
  // line numbers.
  static constexpr int kBookmarkMargin = 0;
  static constexpr int kLineMarkMargin = 1;
  static constexpr int kLineNumberMargin = 2;

  // `hints` answers parameter texts (not owned; may be null: no hints).
  explicit Tfeditor(TFunctionHintDatabase* hints, QWidget* parent = nullptr);
  ~Tfeditor() override;

  // The QScintilla control itself, for what the editor does not wrap.
  QsciScintilla* SynEditor() const { return synEditor_; }

  // Replaces the whole text with what `read` appends to the sink it is given, in as many
  // pieces as it likes; false when `read` fails, leaving the editor empty. A load, not an edit:
  // it is not in the undo history (which is cleared), the document is unmodified afterwards,
  // and lineCountChanged is not emitted, so marks kept by line stay where they are.
  bool LoadText(const std::function<bool(TTextSink&)>& read);
  // LoadText with all of `text`.
  void SetText(const QString& text);
  // Replaces the whole text as an edit: it can be undone and marks the document modified.
  void ReplaceAllText(const QString& text);
  QString Text() const;
  // The text as the editor holds it, UTF-8, NUL bytes included; valid until the next change.
  QByteArrayView Utf8Text() const;
  // Lends the text as it is now (Utf8Text) to a reader on another thread, such as a save, without
  // a copy: before the next change, and before the editor goes, the editor keeps what the reader
  // has not taken yet (TLentText::Keep), so the reader sees the text of this moment to its end.
  std::shared_ptr<TLentText> LendText();
  // Grows with every change of the text (typed, by a command, undone or loaded): an equal count
  // means the same text, as for a save that ran while the user could go on editing.
  quint64 EditCount() const { return editCount_; }
  // The document's path as the editor knows it; empty for a document never saved.
  const QString& FileName() const { return fileName_; }
  // Also picks the highlighting that the name's extension calls for (FileSyntaxOf).
  void SetFileName(const QString& fileName);
  TFileSyntax Syntax() const { return syntax_; }
  // The break used for lines the user adds; the text keeps the breaks it has.
  void SetLineBreak(TLineBreak lineBreak);
  // That break as text: "\r\n", "\n" or "\r".
  QString LineBreak() const;

  bool IsModified() const;
  void SetModified(bool modified);
  // A read-only document refuses every change, typed or by a command; it never counts as
  // modified.
  bool IsReadOnly() const;
  void SetReadOnly(bool readOnly);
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
  // Where the document is looked at: the caret's line and column (from 1, the column in
  // characters, as CaretPos) and the first document line in view (from 1).
  struct TPlace {
    int line = 1;
    int column = 1;
    int firstVisibleLine = 1;
  };
  TPlace Place() const;
  // Puts the caret and the view back where Place() said they were; a line past the end stands
  // for the last line, a column past a line's end for its end.
  void SetPlace(const TPlace& place);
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
  // Comments out the lines the selection touches (the caret's line without one), or takes
  // their comments away (ToggleLineComments), in the language of the first of them that holds
  // text as its highlighting says: PHP, JavaScript, HTML or CSS. One undo step; a selection
  // goes on covering the lines.
  void ToggleComment();
  // Duplicates the selection after itself, or without one the caret's line below it.
  void DuplicateSelection();
  bool ColumnMode() const;
  void SetColumnMode(bool on);

  // The document's bookmarks, with their margin and menu.
  TBookmarks& Bookmarks() const { return *bookmarks_; }

  // Shows the parameter hint of the call around the caret, or hides it when there is none.
  // Returns whether a hint shows (or, with a provider that took it over, will show later).
  bool ShowParamHint();
  bool ParamHintShown() const;
  // A part above the editor (the language server's signature help) may take the parameter hint
  // over: ShowParamHint asks `provider` first, and when it returns true the provider shows or
  // hides the hint itself (through ShowCallTip, maybe later); false leaves the hint to the hint
  // table. An empty function takes the provider away.
  void SetParamHintProvider(std::function<bool()> provider);
  // The hint table's parameter hint of the call around the caret, asked past the provider (for
  // a call it knows nothing of), or hidden when the table has none; whether a hint shows.
  bool ShowTableParamHint();
  // Shows `tip` as the parameter hint at the caret, the characters [highlightStart,
  // highlightEnd) of it (QString units) highlighted; nothing while the caret is out of view.
  void ShowCallTip(const QString& tip, int highlightStart, int highlightEnd);

  // Keys the window's commands use: the editor gives them up.
  void ReleaseKeys(const QList<QKeySequence>& keys);

 signals:
  // The editor took the colours of a changed palette; marks drawn by others follow it.
  void coloursChanged();
  // Caret, selection, text or mode changed: what the commands and the status bar show may
  // have changed.
  void stateChanged();
  // An edit (typing, pasting, deleting, undo) that starts on `line` (from 1) added `linesAdded`
  // lines, or removed -linesAdded of them. `atLineStart`: nothing but blanks stands before the
  // edit on its line, so that line's text moves with the lines below. Not emitted while a text
  // loads.
  void lineCountChanged(int line, bool atLineStart, int linesAdded);
  // SetFileName gave the document another name; `oldName` is the one it had (empty for none).
  void fileNameChanged(const QString& oldName);
  // LoadText (or SetText) replaced the whole text without telling the edits apart: whoever
  // follows the text edit by edit takes all of it anew.
  void textLoaded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Configure();
  // Gives the control the lexer of `syntax` and the looks that setting a lexer resets.
  void InstallSyntax(TFileSyntax syntax);
  void ApplyLooks();
  // The style at `position`, styling the text up to it first.
  int StyleAt(long position);
  // The comment language of `lines`, which start at `firstLine` (from 0): the one at the text
  // of the first of them that holds any.
  TCommentLanguage CommentLanguageOf(int firstLine, const QStringList& lines);
  // Replaces each of the lines from `firstLine` (from 0) that differs in `after` from `before`,
  // keeping their line breaks; one undo step.
  void ReplaceLines(int firstLine, const QStringList& before, const QStringList& after);
  void CharAdded(int character);
  void ReportLineCountChange(int position, int modificationType, int linesAdded);
  // The text is about to change or go: lent texts keep their rest.
  void KeepLentTexts();

  QsciScintilla* synEditor_ = nullptr;
  QString fileName_;
  std::unique_ptr<TParamHinter> hinter_;
  QTimer paramHintTimer_;
  std::function<bool()> paramHintProvider_;
  TBookmarks* bookmarks_ = nullptr;  // a child of this window
  TFileSyntax syntax_ = TFileSyntax::Mixed;
  TEmbeddedCss* embeddedCss_ = nullptr;  // a child of the control; only for Mixed
  // LoadText is at work: its text is no edit, so lineCountChanged stays silent.
  bool loading_ = false;
  bool searchFromCaret_ = false;
  quint64 editCount_ = 0;
  std::vector<std::weak_ptr<TLentText>> lentTexts_;
};
