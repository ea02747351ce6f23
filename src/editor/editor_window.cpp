/*
 * Runs one text editor around a QScintilla control: loads and edits a UTF-8 document and keeps
 * colours, margins, bookmarks and parameter hints in step with it. The constructor calls
 * Configure(), which connects the control's notices; from then on an edit first reaches the lent
 * texts, then raises editCount_ and goes out as signals. LoadText() switches those notices off and
 * does the bookkeeping itself. Positions sent to Scintilla are byte offsets from 0, while
 * CaretPos(), Place() and GotoLine() count lines from 1. Another syntax means another lexer, which
 * resets the margins, so InstallSyntax() ends with ApplyLooks().
 */
#include "editor/editor_window.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "editor/bookmarks.h"
#include "editor/editor_colours.h"
#include "editor/editor_font.h"
#include "editor/embedded_css.h"
#include "editor/function_hints.h"
#include "editor/lent_text.h"
#include "editor/line_comments.h"
#include "editor/scintilla_lines.h"
#include "widgets/theme_colours.h"

namespace {

// In columns. Also the step of one indent, since Configure() sets the indentation width to 0.
constexpr int kTabWidth = 5;
// Counted from the last '(' typed: each one starts the timer again.
constexpr int kParamHintDelayMs = 200;

// The break the control puts in for new lines; the text may hold others, as it is not searched
// here.
QString lineBreakText(const QsciScintilla* editor) {
  switch (editor->eolMode()) {
    case QsciScintilla::EolWindows:
      return QStringLiteral("\r\n");
    case QsciScintilla::EolMac:
      return QStringLiteral("\r");
    case QsciScintilla::EolUnix:
      break;
  }
  return QStringLiteral("\n");
}

// The text of a column selection is its pieces, top to bottom, each followed by the
// document's line break. Replaces each piece by the matching line of `text` and keeps the
// block selected; a plain replacement would drop the lines into the block's first line.
// False, with nothing changed, when `text` does not have one line per piece.
bool replaceColumnSelection(QsciScintilla* editor, const QString& text) {
  // A rectangular selection counts as one selection per line it covers.
  const int count = int(editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONS));
  const QString eol = lineBreakText(editor);
  QStringList pieces = text.split(eol);
  // A final break leaves an empty last entry: with LF, "a\nb\n" splits into "a", "b" and "".
  // Dropping it makes two pieces, the same as for "a\nb".
  if (text.endsWith(eol)) pieces.removeLast();
  if (pieces.size() != count) return false;

  std::vector<std::pair<long, long>> ranges;
  for (int i = 0; i < count; ++i) {
    ranges.emplace_back(editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONNSTART, i),
                        editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONNEND, i));
  }
  // By position, so that ranges[i] is the i-th piece from the top, as pieces[i] is, whichever way
  // the block was dragged.
  std::sort(ranges.begin(), ranges.end());
  // The corners and their virtual space (columns past a line's end) are read before the first
  // replacement, since replacing text disturbs the selection.
  long anchor = editor->SendScintilla(QsciScintilla::SCI_GETRECTANGULARSELECTIONANCHOR);
  long caret = editor->SendScintilla(QsciScintilla::SCI_GETRECTANGULARSELECTIONCARET);
  const long anchorVirtual =
      editor->SendScintilla(QsciScintilla::SCI_GETRECTANGULARSELECTIONANCHORVIRTUALSPACE);
  const long caretVirtual =
      editor->SendScintilla(QsciScintilla::SCI_GETRECTANGULARSELECTIONCARETVIRTUALSPACE);
  const long oldAnchor = anchor;
  const long oldCaret = caret;

  editor->beginUndoAction();
  // From the bottom up, so the positions of the pieces above stay valid.
  for (int i = count - 1; i >= 0; --i) {
    const auto [start, end] = ranges[size_t(i)];
    const QByteArray bytes = pieces[i].toUtf8();
    editor->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, start, end);
    editor->SendScintilla(QsciScintilla::SCI_REPLACETARGET, bytes.size(), bytes.constData());
    // In bytes, like the positions: a piece of 3 bytes replaced by 5 gives 2, a shorter one gives
    // a negative number.
    const long delta = bytes.size() - (end - start);
    // A corner moves with each piece that ends at or before it, but stays when the piece starts at
    // it. Both tests use the old corners, since the ranges are old positions too. With pieces 0-3
    // and 10-13, anchor 0 and caret 13, each piece growing by 2, the anchor stays 0 and the caret
    // becomes 17.
    if (end <= oldAnchor && start < oldAnchor) anchor += delta;
    if (end <= oldCaret && start < oldCaret) caret += delta;
  }
  editor->endUndoAction();
  // Positions first, virtual space after: setting a position sets that corner's virtual space back
  // to 0.
  editor->SendScintilla(QsciScintilla::SCI_SETRECTANGULARSELECTIONANCHOR, anchor);
  editor->SendScintilla(QsciScintilla::SCI_SETRECTANGULARSELECTIONCARET, caret);
  editor->SendScintilla(QsciScintilla::SCI_SETRECTANGULARSELECTIONANCHORVIRTUALSPACE,
                        anchorVirtual);
  editor->SendScintilla(QsciScintilla::SCI_SETRECTANGULARSELECTIONCARETVIRTUALSPACE, caretVirtual);
  return true;
}

// Whether only blanks stand before `position` on its line.
bool startsLine(QsciScintilla* editor, long position) {
  const int line = int(editor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position));
  // A position at the very start of the line has nothing before it, so the loop does not run and
  // the answer is true.
  for (long at = editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line); at < position;
       ++at) {
    const long c = editor->SendScintilla(QsciScintilla::SCI_GETCHARAT, at);
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

// Appends to the editor's document with explicit lengths, so NUL bytes are text like any other.
class TEditorSink final : public TTextSink {
 public:
  explicit TEditorSink(QsciScintilla* editor) : editor_(editor) {}

  void Reserve(qint64 bytes) override {
    // One byte more: reading the text as one block (Utf8Text) adds a NUL after it, which
    // without room would copy the whole text into a larger block.
    editor_->SendScintilla(QsciScintilla::SCI_ALLOCATE, static_cast<unsigned long>(bytes + 1));
  }
  // The length goes along with the pointer, so the bytes need no NUL at their end.
  void AppendUtf8(QByteArrayView text) override {
    editor_->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()),
                           text.data());
  }
  // Each piece is converted on its own, so both halves of a surrogate pair must come in the same
  // call.
  void AppendText(QStringView text) override { AppendUtf8(text.toUtf8()); }
  void Clear() override { editor_->SendScintilla(QsciScintilla::SCI_CLEARALL); }

 private:
  // Not owned; must outlive the sink.
  QsciScintilla* editor_;
};

}  // namespace

// `hints` may be null, and the table then has no parameters for any name. Otherwise it must live
// as long as the hinter, whose lookup keeps the bare pointer.
Tfeditor::Tfeditor(TFunctionHintDatabase* hints, QWidget* parent)
    : QWidget(parent), synEditor_(new QsciScintilla(this)) {
  setObjectName(QStringLiteral("feditor"));
  synEditor_->setObjectName(QStringLiteral("SynEditor"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(synEditor_);
  // Focus given to this window goes on to the control.
  setFocusProxy(synEditor_);
  // For eventFilter(), which waits for the control's palette to change.
  synEditor_->installEventFilter(this);

  hinter_ = std::make_unique<TParamHinter>(
      [hints](const QString& name) { return hints ? hints->ParamsOf(name) : QString(); });
  paramHintTimer_.setSingleShot(true);
  paramHintTimer_.setInterval(kParamHintDelayMs);
  connect(&paramHintTimer_, &QTimer::timeout, this, &Tfeditor::ShowParamHint);
  Configure();
}

// Lent texts look into the control's buffer. The control is a child and dies only in the base
// class destructor, so the buffer is still there when they are told.
Tfeditor::~Tfeditor() { KeepLentTexts(); }

void Tfeditor::Configure() {
  QsciScintilla* editor = synEditor_;
  // Scintilla's positions are then offsets into UTF-8. The code below relies on this wherever it
  // adds the size of toUtf8() to a position.
  editor->setUtf8(true);
  editor->setTabWidth(kTabWidth);
  editor->setIndentationsUseTabs(false);
  editor->setIndentationWidth(0);  // the tab width
  editor->setAutoIndent(true);
  editor->setTabIndents(true);
  editor->setBackspaceUnindents(true);
  editor->setEolMode(QsciScintilla::EolUnix);
  editor->setCaretLineVisible(false);
  // The scroll range starts at one pixel and tracking widens it to the longest line drawn, so
  // short text gets no needless horizontal scrolling.
  editor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1);
  editor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1);

  // First: the bookmarks take markers 0 to 9, whoever marks lines later takes the ones free.
  bookmarks_ = new TBookmarks(editor, kBookmarkMargin, this);
  connect(bookmarks_, &TBookmarks::changed, this, &Tfeditor::stateChanged);
  // No width yet, and the empty mask keeps markers out, as it does for the line numbers below;
  // bookmarks have a margin of their own.
  editor->setMarginWidth(kLineMarkMargin, 0);
  editor->setMarginMarkerMask(kLineMarkMargin, 0);
  editor->setMarginType(kLineNumberMargin, QsciScintilla::NumberMargin);
  editor->setMarginLineNumbers(kLineNumberMargin, true);
  editor->setMarginMarkerMask(kLineNumberMargin, 0);
  // Needed here even for plain text: SetFileName() installs a syntax only when it differs from
  // syntax_, so the first one has to be put in place now.
  InstallSyntax(FileSyntaxOf(fileName_));

  connect(editor, &QsciScintilla::SCN_MODIFIED, this,
          [this](int position, int modificationType, const char*, int, int linesAdded) {
            // Told before the bytes move: a reader of lent text must not see them change.
            if (modificationType &
                (QsciScintilla::SC_MOD_BEFOREINSERT | QsciScintilla::SC_MOD_BEFOREDELETE)) {
              KeepLentTexts();
            }
            if (modificationType &
                (QsciScintilla::SC_MOD_INSERTTEXT | QsciScintilla::SC_MOD_DELETETEXT)) {
              // Counts changes of the text, not user actions: replacing a selection can count
              // twice, as a deletion and an insertion.
              ++editCount_;
            }
            ReportLineCountChange(position, modificationType, linesAdded);
          });
  connect(editor, &QsciScintilla::SCN_CHARADDED, this, &Tfeditor::CharAdded);
  // While a hint is up, each caret move looks it up again. This moves the highlight to the
  // argument the caret is now in, or closes the hint once the caret has left the call.
  connect(editor, &QsciScintilla::cursorPositionChanged, this, [this] {
    if (ParamHintShown()) ShowParamHint();
    emit stateChanged();
  });
  connect(editor, &QsciScintilla::selectionChanged, this, &Tfeditor::stateChanged);
  connect(editor, &QsciScintilla::modificationChanged, this, &Tfeditor::stateChanged);
  connect(editor, &QsciScintilla::textChanged, this, &Tfeditor::stateChanged);

  // Shift+Ctrl+Space asks for the parameter hint.
  auto* hintKey = new QAction(this);
  hintKey->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Space")));
  hintKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(hintKey, &QAction::triggered, this, &Tfeditor::ShowParamHint);
  addAction(hintKey);
  // A key bound in the control itself would be used up there and never reach the action.
  ReleaseKeys({hintKey->shortcut()});
}

// Puts in the lexer for `syntax` and all that depends on it. syntax_ is set first because
// ApplyLooks() reads it at the end.
void Tfeditor::InstallSyntax(TFileSyntax syntax) {
  syntax_ = syntax;
  // Deleted only after setLexer() has put the new one in its place, so the control never refers to
  // a lexer that is gone. Either may be null, for plain text.
  QsciLexer* old = synEditor_->lexer();
  synEditor_->setLexer(NewSyntaxLexer(syntax, synEditor_));
  delete old;
  // The editor offers no folding. Without fold levels Scintilla draws no fold marks, which it
  // would otherwise draw in every margin whose mask holds a marker from 25 to 31: those numbers
  // stay free for the marks others put in the gutter.
  synEditor_->SendScintilla(QsciScintilla::SCI_SETPROPERTY, "fold", "0");
  // Made anew for each syntax and null for all but Mixed; StyleAt() tests for that.
  delete embeddedCss_;
  embeddedCss_ = syntax == TFileSyntax::Mixed ? new TEmbeddedCss(synEditor_) : nullptr;
  ApplyLooks();
}

// Sets fonts, gutter width and colours for the present lexer. It can be run again at any time, and
// has to be after a lexer change.
void Tfeditor::ApplyLooks() {
  // Without a lexer the control's own font is the text's.
  if (!synEditor_->lexer()) synEditor_->setFont(EditorFont());
  QFont gutterFont = EditorFont();
  gutterFont.setPointSize(gutterFont.pointSize() - 1);
  synEditor_->setMarginsFont(gutterFont);
  // Room for six digits. It comes after the font, since the sample text is measured in the
  // margins' font.
  synEditor_->setMarginWidth(kLineNumberMargin, QStringLiteral("000000"));
  ApplyEditorColours(synEditor_, syntax_, TThemeColours::FromPalette(synEditor_->palette()));
}

// The same name again does nothing. The signal goes out last, with the old name, so a listener
// already finds the new name and syntax in place. A rename that keeps the syntax keeps the lexer
// too.
void Tfeditor::SetFileName(const QString& fileName) {
  if (fileName == fileName_) return;
  const QString oldName = fileName_;
  fileName_ = fileName;
  const TFileSyntax syntax = FileSyntaxOf(fileName);
  if (syntax != syntax_) InstallSyntax(syntax);
  emit fileNameChanged(oldName);
}

// Recolours the text when the theme changes. The event is only watched: the base class's answer is
// returned, so the control still handles it.
bool Tfeditor::eventFilter(QObject* watched, QEvent* event) {
  // The control's own palette is up to date when it hears of the change; this window's
  // children, the control among them, hear of it after the window itself.
  if (watched == synEditor_ && event->type() == QEvent::PaletteChange) {
    ApplyEditorColours(synEditor_, syntax_, TThemeColours::FromPalette(synEditor_->palette()));
    emit coloursChanged();
  }
  return QWidget::eventFilter(watched, event);
}

// Replaces the whole document with what `read` puts into the sink. The old text is gone before
// `read` runs, so a failed load leaves an empty document and not the former one. The undo history
// is dropped in both cases.
bool Tfeditor::LoadText(const std::function<bool(TTextSink&)>& read) {
  // Set back on return, so it still holds while the listeners of textLoaded run;
  // ReportLineCountChange() stays silent until then.
  const QScopedValueRollback loading(loading_, true);
  // Loading tells Scintilla's notices nothing (see below), so it keeps and counts on its own.
  KeepLentTexts();
  ++editCount_;
  // The undo history would keep a second copy of the whole text. The notices of changes go
  // to QScintilla's handlers, which take time in proportion to the text before each piece.
  synEditor_->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0UL);
  // Kept so that exactly the notices wanted before are switched on again below.
  const long notices = synEditor_->SendScintilla(QsciScintilla::SCI_GETMODEVENTMASK);
  synEditor_->SendScintilla(QsciScintilla::SCI_SETMODEVENTMASK, 0UL);
  synEditor_->SendScintilla(QsciScintilla::SCI_CLEARALL);
  TEditorSink sink(synEditor_);
  const bool loaded = read(sink);
  // Drops what came before the failure: a document cut short could be taken for the whole file and
  // saved over it.
  if (!loaded) synEditor_->SendScintilla(QsciScintilla::SCI_CLEARALL);
  synEditor_->SendScintilla(QsciScintilla::SCI_SETMODEVENTMASK, notices);
  synEditor_->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 1UL);
  // Undo must not reach back past the load. With the history empty, the loaded text then becomes
  // the unmodified state.
  synEditor_->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
  synEditor_->setModified(false);
  // Sent after a failed load as well, since the text changed then too. The control's own
  // textChanged did not come while the notices were off.
  emit textLoaded();
  return loaded;
}

// Starts a new document as LoadText() does, without undo; ReplaceAllText() is the variant the user
// can take back.
void Tfeditor::SetText(const QString& text) {
  LoadText([&text](TTextSink& sink) {
    sink.AppendText(text);
    return true;
  });
}

// One undo step brings the old text back. The notices stay on, so lent texts, the edit count and
// line reports follow as for any edit. The caret ends up behind the last byte.
void Tfeditor::ReplaceAllText(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  synEditor_->beginUndoAction();
  synEditor_->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, 0UL, long(synEditor_->length()));
  synEditor_->SendScintilla(QsciScintilla::SCI_REPLACETARGET, bytes.size(), bytes.constData());
  synEditor_->endUndoAction();
  synEditor_->SendScintilla(QsciScintilla::SCI_GOTOPOS, long(bytes.size()));
}

QString Tfeditor::Text() const { return TextOfUtf8(Utf8Text()); }

// A view into Scintilla's own buffer: it holds only until the text next changes. Whoever needs it
// longer uses LendText() or a copy.
QByteArrayView Tfeditor::Utf8Text() const {
  // One block without a copy: QScintilla's text() would copy it and cut it at the first NUL.
  const auto* text = static_cast<const char*>(
      synEditor_->SendScintillaPtrResult(QsciScintilla::SCI_GETCHARACTERPOINTER));
  return QByteArrayView(text, synEditor_->length());
}

// Lends the text without copying it here. The caller owns the result; the window keeps only a weak
// pointer, enough to tell it before the next change.
std::shared_ptr<TLentText> Tfeditor::LendText() {
  auto lent = std::make_shared<TLentText>(Utf8Text());
  // Clears out borrowers that have finished; without edits nothing else shortens the list.
  std::erase_if(lentTexts_, [](const std::weak_ptr<TLentText>& text) { return text.expired(); });
  lentTexts_.push_back(lent);
  return lent;
}

// Tells each lent text still in use that the buffer is about to change. The list is emptied on the
// way, so each is told once and further edits cost nothing until the next loan. The locked pointer
// keeps the text alive during the call even if its borrower lets go meanwhile.
void Tfeditor::KeepLentTexts() {
  for (const std::weak_ptr<TLentText>& text : std::exchange(lentTexts_, {})) {
    if (const std::shared_ptr<TLentText> lent = text.lock()) lent->Keep();
  }
}

QString Tfeditor::LineBreak() const { return lineBreakText(synEditor_); }

// Only for breaks added from now on; those already in the text are not converted.
void Tfeditor::SetLineBreak(TLineBreak lineBreak) {
  switch (lineBreak) {
    case TLineBreak::CrLf:
      synEditor_->setEolMode(QsciScintilla::EolWindows);
      break;
    case TLineBreak::Lf:
      synEditor_->setEolMode(QsciScintilla::EolUnix);
      break;
    case TLineBreak::Cr:
      synEditor_->setEolMode(QsciScintilla::EolMac);
      break;
  }
}

// A read-only document never counts as modified, whatever the control says.
bool Tfeditor::IsModified() const { return synEditor_->isModified() && !IsReadOnly(); }

void Tfeditor::SetModified(bool modified) { synEditor_->setModified(modified); }

bool Tfeditor::IsReadOnly() const { return synEditor_->isReadOnly(); }

// None of the control's signals connected in Configure() stands for this switch, so it is reported
// here; IsModified() and Status() depend on it.
void Tfeditor::SetReadOnly(bool readOnly) {
  synEditor_->setReadOnly(readOnly);
  emit stateChanged();
}

bool Tfeditor::HasText() const { return synEditor_->length() > 0; }

bool Tfeditor::HasSelection() const { return synEditor_->hasSelectedText(); }

// Scintilla answers for the document, which must not be read-only; the second test is for the
// clipboard, whose text is empty when it holds only an image.
bool Tfeditor::CanPaste() const {
  return synEditor_->SendScintilla(QsciScintilla::SCI_CANPASTE) != 0 &&
         !QApplication::clipboard()->text().isEmpty();
}

bool Tfeditor::CanUndo() const { return synEditor_->isUndoAvailable(); }

bool Tfeditor::CanRedo() const { return synEditor_->isRedoAvailable(); }

void Tfeditor::Copy() { synEditor_->copy(); }

void Tfeditor::Cut() { synEditor_->cut(); }

void Tfeditor::Paste() { synEditor_->paste(); }

void Tfeditor::Undo() { synEditor_->undo(); }

void Tfeditor::Redo() { synEditor_->redo(); }

void Tfeditor::SelectAll() { synEditor_->selectAll(); }

void Tfeditor::DeleteSelection() { synEditor_->removeSelectedText(); }

QPoint Tfeditor::CaretPos() const {
  int line = 0;
  int index = 0;
  synEditor_->getCursorPosition(&line, &index);
  return {index + 1, line + 1};
}

Tfeditor::TPlace Tfeditor::Place() const {
  const QPoint caret = CaretPos();
  // The control scrolls by display lines, which differ from document lines once lines are wrapped
  // or hidden, so the number is converted; SetPlace() converts it back.
  const long firstVisible = synEditor_->SendScintilla(QsciScintilla::SCI_DOCLINEFROMVISIBLE,
                                                      synEditor_->firstVisibleLine());
  return {caret.y(), caret.x(), int(firstVisible) + 1};
}

// The place may come from another state of the text, so each number is brought into range: a line
// past the end becomes the last one, a column past the line's end becomes that end.
void Tfeditor::SetPlace(const TPlace& place) {
  const int line = std::clamp(place.line, 1, LineCount()) - 1;
  // QScintilla's index would run on into the next line; a line has no more characters than
  // bytes.
  const long lineStart = synEditor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
  const long lineEnd = synEditor_->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line);
  // The byte length is only an upper bound for the index. A line of two 2-byte characters has 4
  // bytes, so column 4 gives index 3 although the line ends at index 2; the std::min below then
  // brings the position back to the line's end.
  const int index = int(std::clamp<long>(place.column - 1, 0, lineEnd - lineStart));
  const long position = std::min<long>(synEditor_->positionFromLineIndex(line, index), lineEnd);
  synEditor_->SendScintilla(QsciScintilla::SCI_GOTOPOS, position);
  // After the caret is set, because going to a position may scroll the view itself.
  const int firstVisible = std::clamp(place.firstVisibleLine, 1, LineCount()) - 1;
  synEditor_->setFirstVisibleLine(
      int(synEditor_->SendScintilla(QsciScintilla::SCI_VISIBLEFROMDOCLINE, firstVisible)));
}

QString Tfeditor::ModeText() const { return StatusBarTexts(QString(), Status())[3]; }

TEditorStatus Tfeditor::Status() const {
  const QPoint caret = CaretPos();
  return TEditorStatus{caret.y(), caret.x(), IsModified(), IsReadOnly(),
                       !synEditor_->overwriteMode()};
}

// Leaves the caret behind the inserted text, whether or not it replaced a selection.
void Tfeditor::InsertText(const QString& text) {
  if (HasSelection()) {
    synEditor_->replaceSelectedText(text);
    return;
  }
  int line = 0;
  int index = 0;
  synEditor_->getCursorPosition(&line, &index);
  synEditor_->insertAt(text, line, index);
  // insertAt() leaves the caret where it was. The text went in after this index, so the index
  // still gives the start; the rest is counted in bytes, 2 for an "é".
  const long end = synEditor_->positionFromLineIndex(line, index) + text.toUtf8().size();
  synEditor_->SendScintilla(QsciScintilla::SCI_GOTOPOS, end);
}

int Tfeditor::LineCount() const { return synEditor_->lines(); }

QString Tfeditor::LineText(int line) const { return LineWithoutBreak(synEditor_, line - 1); }

void Tfeditor::GotoLine(int line) {
  const int target = std::clamp(line, 1, LineCount()) - 1;
  synEditor_->setCursorPosition(target, 0);
  const long visible = synEditor_->SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
  synEditor_->setFirstVisibleLine(std::max<long>(0, target - visible / 2));
  synEditor_->setFocus();
}

// Selects `length` UTF-16 units from `start`, counted from 0, in `line`, counted from 1. Whatever
// reaches past the line is cut off, so an outdated hit selects less or nothing but never runs into
// the next line.
void Tfeditor::SelectInLine(int line, int start, int length) {
  GotoLine(line);
  const int target = std::clamp(line, 1, LineCount());
  const QString text = LineText(target);
  const qsizetype from = std::clamp<qsizetype>(start, 0, text.size());
  // Added as qsizetype, so a very large `length` cannot overflow int. The lower bound `from` keeps
  // the range from running backwards.
  const qsizetype to = std::clamp<qsizetype>(qsizetype(start) + length, from, text.size());
  // Scintilla counts UTF-8 bytes, the hit counts UTF-16 units.
  const long lineStart = synEditor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, target - 1);
  // In "é = x", start 4 and length 1 mean the x: 5 bytes come before it, since "é" takes two, so
  // the selection runs from lineStart + 5 to lineStart + 6.
  const long anchor = lineStart + long(QStringView(text).left(from).toUtf8().size());
  const long caret = anchor + long(QStringView(text).mid(from, to - from).toUtf8().size());
  synEditor_->SendScintilla(QsciScintilla::SCI_SETSEL, anchor, caret);
}

QString Tfeditor::SelectedText() const { return synEditor_->selectedText(); }

// The selection when it lies within one line, else the word around the caret, which is empty when
// no word touches it.
QString Tfeditor::TextAtCaret() const {
  int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
  synEditor_->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
  if (HasSelection() && lineFrom == lineTo) return SelectedText();
  const long caret = synEditor_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const long wordStart = synEditor_->SendScintilla(QsciScintilla::SCI_WORDSTARTPOSITION, caret, 1);
  const long wordEnd = synEditor_->SendScintilla(QsciScintilla::SCI_WORDENDPOSITION, caret, 1);
  return synEditor_->text(int(wordStart), int(wordEnd));
}

// A column selection is filled line by line if `text` has a line for each piece; otherwise the
// text goes in as one run, like any other.
void Tfeditor::ReplaceSelection(const QString& text) {
  if (synEditor_->SendScintilla(QsciScintilla::SCI_SELECTIONISRECTANGLE) &&
      replaceColumnSelection(synEditor_, text)) {
    return;
  }
  int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
  // Read before the replacement, which does away with the selection; its start stays valid, since
  // only text after it changes.
  synEditor_->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
  synEditor_->beginUndoAction();
  synEditor_->replaceSelectedText(text);
  synEditor_->endUndoAction();
  // Keep the result selected, so several commands can run on the same text.
  const long start = synEditor_->positionFromLineIndex(lineFrom, indexFrom);
  synEditor_->SendScintilla(QsciScintilla::SCI_SETSEL, start, start + text.toUtf8().size());
}

void Tfeditor::TransformSelectedLines(const std::function<QString(const QString&)>& transform) {
  int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
  synEditor_->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
  // QScintilla gives -1 when nothing is selected.
  if (lineFrom < 0) return;
  const long start = synEditor_->positionFromLineIndex(lineFrom, 0);
  // Without the last line's break, so `transform` gets breaks only between lines and cannot join
  // the last one to the line below.
  const long end = synEditor_->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, lineTo);
  synEditor_->SendScintilla(QsciScintilla::SCI_SETSEL, start, end);
  ReplaceSelection(transform(synEditor_->selectedText()));
}

void Tfeditor::IndentSelection(bool indent) {
  int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
  synEditor_->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
  if (lineFrom < 0) return;
  // A selection that ends at the start of a line does not take that line along.
  if (lineTo > lineFrom && indexTo == 0) --lineTo;
  // One undo step for all the lines.
  synEditor_->beginUndoAction();
  for (int line = lineFrom; line <= lineTo; ++line) {
    if (indent) {
      synEditor_->indent(line);
    } else {
      synEditor_->unindent(line);
    }
  }
  synEditor_->endUndoAction();
  // Select the lines with their break, by positions: a CR LF is one QScintilla index but two
  // UTF-16 units, and a selection reaching into the next line would take it along next time.
  const long start = synEditor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, lineFrom);
  // The last line has no next line whose start could end the selection, so the end of the text
  // does.
  const long end = lineTo + 1 < LineCount()
                       ? synEditor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, lineTo + 1)
                       : synEditor_->length();
  synEditor_->SendScintilla(QsciScintilla::SCI_SETSEL, start, end);
}

// The style of the byte at `position`, up to date even for text not yet drawn: Scintilla styles
// only as far as it has needed to, so any gap up to `position` is styled first.
int Tfeditor::StyleAt(long position) {
  const long styledEnd = synEditor_->SendScintilla(QsciScintilla::SCI_GETENDSTYLED);
  if (styledEnd <= position) {
    const long line = synEditor_->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, styledEnd);
    // From the start of the line where styling stopped, as lexers work from line starts. The end
    // is exclusive, hence position + 1.
    const long from = synEditor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
    synEditor_->SendScintilla(QsciScintilla::SCI_COLOURISE, static_cast<unsigned long>(from),
                              position + 1);
  }
  // After the lexer, whose styles for this stretch would otherwise be the ones read.
  if (embeddedCss_) embeddedCss_->StylePending();
  return int(synEditor_->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, position) & 0xff);
}

// Comments or uncomments the selected lines, or the caret's line without a selection, in one undo
// step. The line texts are worked out first and then written back by ReplaceLines().
void Tfeditor::ToggleComment() {
  int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
  synEditor_->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
  const bool selection = lineFrom >= 0;
  if (!selection) {
    synEditor_->getCursorPosition(&lineFrom, &indexFrom);
    lineTo = lineFrom;
  }
  // A selection that ends at the start of a line does not take that line along.
  const bool toNextLineStart = selection && lineTo > lineFrom && indexTo == 0;
  if (toNextLineStart) --lineTo;

  QStringList lines;
  for (int line = lineFrom; line <= lineTo; ++line) lines << LineText(line + 1);
  const QStringList toggled = ToggleLineComments(lines, CommentLanguageOf(lineFrom, lines));
  // Nothing to change, so no empty undo step and no moved selection.
  if (toggled == lines) return;

  const long caret = synEditor_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const long caretLine = synEditor_->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, caret);
  // Measured from the line's end, because marks put in before the caret shift its distance from
  // the start. In a 6-byte line with the caret at 2 this is 4; with two bytes added in front the
  // line has 8, and the caret goes to 4, before the same character.
  const long caretFromEnd =
      synEditor_->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, caretLine) - caret;
  ReplaceLines(lineFrom, lines, toggled);
  if (!selection) {
    // The caret keeps its place in the text, after the marks that come before it.
    const long lineStart =
        synEditor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, caretLine);
    const long lineEnd =
        synEditor_->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, caretLine);
    // When marks to the right of the caret are removed, the distance can exceed the new line: 3
    // from the end of a line now 1 byte long would land in the line above, so the line's start is
    // the limit.
    synEditor_->SendScintilla(QsciScintilla::SCI_GOTOPOS,
                              std::max(lineStart, lineEnd - caretFromEnd));
    return;
  }
  const long start = synEditor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, lineFrom);
  // A selection that ended at the start of the next line ends there again, so toggling once more
  // takes the same lines.
  const long end = toNextLineStart
                       ? synEditor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, lineTo + 1)
                       : synEditor_->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, lineTo);
  synEditor_->SendScintilla(QsciScintilla::SCI_SETSEL, start, end);
}

// The first line that is not blank decides for all of them, by the style of its first character
// after the indent; the blanks before it may be styled differently. Blank lines alone give None.
TCommentLanguage Tfeditor::CommentLanguageOf(int firstLine, const QStringList& lines) {
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].trimmed().isEmpty()) continue;
    const long text =
        synEditor_->SendScintilla(QsciScintilla::SCI_GETLINEINDENTPOSITION, firstLine + i);
    return CommentLanguageOfStyle(syntax_, StyleAt(text));
  }
  return TCommentLanguage::None;
}

// `after` must hold one entry per line of `before`, without breaks. Changed lines are replaced one
// at a time and their breaks stay, so line numbers hold during the loop and markers keep their
// lines. Positions are asked for afresh each time, as earlier replacements move them.
void Tfeditor::ReplaceLines(int firstLine, const QStringList& before, const QStringList& after) {
  synEditor_->beginUndoAction();
  for (int i = 0; i < before.size(); ++i) {
    if (after[i] == before[i]) continue;
    const long line = firstLine + i;
    const QByteArray bytes = after[i].toUtf8();
    synEditor_->SendScintilla(
        QsciScintilla::SCI_SETTARGETRANGE,
        synEditor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line),
        synEditor_->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line));
    synEditor_->SendScintilla(QsciScintilla::SCI_REPLACETARGET, bytes.size(), bytes.constData());
  }
  synEditor_->endUndoAction();
}

// With nothing selected, Scintilla duplicates the caret's line.
void Tfeditor::DuplicateSelection() {
  synEditor_->SendScintilla(QsciScintilla::SCI_SELECTIONDUPLICATE);
}

bool Tfeditor::ColumnMode() const {
  return synEditor_->SendScintilla(QsciScintilla::SCI_GETSELECTIONMODE) ==
         QsciScintilla::SC_SEL_RECTANGLE;
}

void Tfeditor::SetColumnMode(bool on) {
  synEditor_->SendScintilla(QsciScintilla::SCI_SETSELECTIONMODE,
                            on ? QsciScintilla::SC_SEL_RECTANGLE : QsciScintilla::SC_SEL_STREAM);
  // A change of mode alone moves neither caret nor text, so no other signal would tell of it.
  emit stateChanged();
}

void Tfeditor::CharAdded(int character) {
  if (character == '(') paramHintTimer_.start();
}

bool Tfeditor::ParamHintShown() const {
  return synEditor_->SendScintilla(QsciScintilla::SCI_CALLTIPACTIVE) != 0;
}

// The provider, when set, is asked first, and true from it ends the search; the function table
// answers only after that. The timer, the shortcut and caret moves under an open hint all come
// through here.
bool Tfeditor::ShowParamHint() {
  if (paramHintProvider_ && paramHintProvider_()) return true;
  return ShowTableParamHint();
}

bool Tfeditor::ShowTableParamHint() {
  const long position = synEditor_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const TLineAt caret = LineAt(synEditor_, position);
  const std::optional<TParamHint> hint = hinter_->Find(caret.text, caret.column);
  if (!hint) {
    // Also closes a hint that is still up, which is how it disappears when the caret leaves the
    // call.
    synEditor_->SendScintilla(QsciScintilla::SCI_CALLTIPCANCEL);
    return false;
  }
  const auto [start, end] = ParamHighlight(hint->params, hint->argument);
  ShowCallTip(hint->params, start, end);
  return true;
}

// An empty function leaves only the table.
void Tfeditor::SetParamHintProvider(std::function<bool()> provider) {
  paramHintProvider_ = std::move(provider);
}

// The highlight is given in UTF-16 units of `tip`. In "é, b" the range 3 to 4 is the b, sent to
// Scintilla as bytes 4 to 5.
void Tfeditor::ShowCallTip(const QString& tip, int highlightStart, int highlightEnd) {
  const long position = synEditor_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  // A tip is placed at the caret, so with the caret scrolled out of view there is nowhere to show
  // it.
  if (!PositionOnScreen(synEditor_, position)) return;
  const QByteArray bytes = tip.toUtf8();
  synEditor_->SendScintilla(QsciScintilla::SCI_CALLTIPSHOW, position, bytes.constData());
  // Scintilla counts the highlight in bytes of the UTF-8 tip.
  synEditor_->SendScintilla(QsciScintilla::SCI_CALLTIPSETHLT,
                            QStringView(tip).left(highlightStart).toUtf8().size(),
                            QStringView(tip).left(highlightEnd).toUtf8().size());
}

// Takes `keys` away from the control's own commands, so that actions can use them. Only the first
// chord of a sequence counts.
void Tfeditor::ReleaseKeys(const QList<QKeySequence>& keys) {
  QsciCommandSet* commands = synEditor_->standardCommands();
  for (const QKeySequence& sequence : keys) {
    if (sequence.isEmpty()) continue;
    const int key = sequence[0].toCombined();
    // Several commands may share a key, as their main or their alternate one. Each turn clears it
    // from the command found, so the search comes to an end.
    while (QsciCommand* command = commands->boundTo(key)) {
      if (command->key() == key) command->setKey(0);
      if (command->alternateKey() == key) command->setAlternateKey(0);
    }
  }
}

// Tells listeners that keep line numbers where lines came or went; linesAdded is negative for a
// deletion. Loads are left out, as textLoaded stands for them.
void Tfeditor::ReportLineCountChange(int position, int modificationType, int linesAdded) {
  if (loading_ || linesAdded == 0) return;
  if (!(modificationType & (QsciScintilla::SC_MOD_INSERTTEXT | QsciScintilla::SC_MOD_DELETETEXT)))
    return;
  const int line =
      int(synEditor_->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position)) + 1;
  emit lineCountChanged(line, startsLine(synEditor_, position), linesAdded);
}
