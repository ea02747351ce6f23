#include "editor/editor_window.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "debugger/ide_debugger.h"
#include "debugger/watches_view.h"
#include "debugger/debug_gutter.h"
#include "debugger/debug_marks.h"
#include "editor/editor_font.h"
#include "editor/function_hints.h"
#include "editor/php_lexer.h"

namespace {

// The gutter, left to right: bookmarks, the debugger's marks, line numbers.
constexpr int kBookmarkMargin = 0;
constexpr int kDebugMargin = 1;
constexpr int kLineNumberMargin = 2;
// Bookmark slot N is drawn with marker N.
constexpr int kBookmarkMarkerMask = (1 << 10) - 1;
constexpr int kFreeSlot = -1;
constexpr int kTabWidth = 5;
constexpr int kParamHintDelayMs = 200;
// The value hint waits for the mouse to rest, then stays long enough to read a long value.
constexpr int kValueHintDelayMs = 1000;
constexpr int kValueHintShowMs = 10000;

QImage bookmarkImage(int slot) {
  QImage image(12, 14, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x2f, 0x6f, 0x73));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(0.5, 0.5, 11, 13), 2, 2);
  painter.setPen(Qt::white);
  QFont font = QApplication::font();
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(image.rect(), Qt::AlignCenter, QString::number(slot));
  return image;
}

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
  const int count = int(editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONS));
  const QString eol = lineBreakText(editor);
  QStringList pieces = text.split(eol);
  if (text.endsWith(eol)) pieces.removeLast();
  if (pieces.size() != count) return false;

  std::vector<std::pair<long, long>> ranges;
  for (int i = 0; i < count; ++i) {
    ranges.emplace_back(editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONNSTART, i),
                        editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONNEND, i));
  }
  std::sort(ranges.begin(), ranges.end());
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
    const long delta = bytes.size() - (end - start);
    if (end <= oldAnchor && start < oldAnchor) anchor += delta;
    if (end <= oldCaret && start < oldCaret) caret += delta;
  }
  editor->endUndoAction();
  editor->SendScintilla(QsciScintilla::SCI_SETRECTANGULARSELECTIONANCHOR, anchor);
  editor->SendScintilla(QsciScintilla::SCI_SETRECTANGULARSELECTIONCARET, caret);
  editor->SendScintilla(QsciScintilla::SCI_SETRECTANGULARSELECTIONANCHORVIRTUALSPACE,
                        anchorVirtual);
  editor->SendScintilla(QsciScintilla::SCI_SETRECTANGULARSELECTIONCARETVIRTUALSPACE, caretVirtual);
  return true;
}

// A line's text without its break, and the column (from 1) of byte `position` on it, counted in
// the units QString indexes the text by. Scintilla's positions are UTF-8 bytes, so the two
// differ as soon as the line holds non-ASCII text.
struct TLineAt {
  QString text;
  int column;
};

// The text of `line` (from 0) without its line break.
QString lineWithoutBreak(const QsciScintilla* editor, int line) {
  QString text = editor->text(line);
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
  return text;
}

TLineAt lineAt(QsciScintilla* editor, long position) {
  const int line = int(editor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position));
  const long lineStart = editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
  const QString text = lineWithoutBreak(editor, line);
  const int column = int(QString::fromUtf8(text.toUtf8().left(position - lineStart)).size()) + 1;
  return {text, column};
}

// Whether only blanks stand before `position` on its line.
bool startsLine(QsciScintilla* editor, long position) {
  const int line = int(editor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position));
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
  void AppendUtf8(QByteArrayView text) override {
    editor_->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()),
                           text.data());
  }
  void AppendText(QStringView text) override { AppendUtf8(text.toUtf8()); }
  void Clear() override { editor_->SendScintilla(QsciScintilla::SCI_CLEARALL); }

 private:
  QsciScintilla* editor_;
};

}  // namespace

Tfeditor::Tfeditor(TFunctionHintDatabase* hints, QWidget* parent)
    : QWidget(parent), synEditor_(new QsciScintilla(this)) {
  setObjectName(QStringLiteral("feditor"));
  synEditor_->setObjectName(QStringLiteral("SynEditor"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(synEditor_);
  setFocusProxy(synEditor_);
  bookmarkHandles_.fill(kFreeSlot);

  hinter_ = std::make_unique<TParamHinter>(
      [hints](const QString& name) { return hints ? hints->ParamsOf(name) : QString(); });
  paramHintTimer_.setSingleShot(true);
  paramHintTimer_.setInterval(kParamHintDelayMs);
  connect(&paramHintTimer_, &QTimer::timeout, this, &Tfeditor::ShowParamHint);
  varhinttimer_ = new QTimer(this);
  varhinttimer_->setObjectName(QStringLiteral("varhinttimer"));
  varhinttimer_->setSingleShot(true);
  varhinttimer_->setInterval(kValueHintDelayMs);
  connect(varhinttimer_, &QTimer::timeout, this, &Tfeditor::varhinttimerTimer);

  pmbookmarks_ = new QMenu(this);
  pmbookmarks_->setObjectName(QStringLiteral("pmbookmarks"));
  for (int slot = 0; slot < 10; ++slot) {
    QAction* item = pmbookmarks_->addAction(QStringLiteral("Bookmark %1").arg(slot));
    item->setObjectName(QStringLiteral("mmbookmark%1").arg(slot));
    connect(item, &QAction::triggered, this, [this, slot] { jumpToBookmark(slot); });
  }
  // The captions name the lines, which edits above the marks move.
  connect(pmbookmarks_, &QMenu::aboutToShow, this, &Tfeditor::updateBookmarkMenu);
  configure();
  updateBookmarkMenu();
}

Tfeditor::~Tfeditor() = default;

void Tfeditor::configure() {
  QsciScintilla* editor = synEditor_;
  editor->setUtf8(true);
  editor->setLexer(new TPhpLexer(editor));
  editor->setTabWidth(kTabWidth);
  editor->setIndentationsUseTabs(false);
  editor->setIndentationWidth(0);  // the tab width
  editor->setAutoIndent(true);
  editor->setTabIndents(true);
  editor->setBackspaceUnindents(true);
  editor->setEolMode(QsciScintilla::EolUnix);
  editor->setCaretLineVisible(false);
  editor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1);
  editor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1);

  editor->setMarginType(kBookmarkMargin, QsciScintilla::SymbolMargin);
  editor->setMarginWidth(kBookmarkMargin, 16);
  editor->setMarginMarkerMask(kBookmarkMargin, kBookmarkMarkerMask);
  editor->setMarginSensitivity(kBookmarkMargin, true);
  editor->setMarginType(kLineNumberMargin, QsciScintilla::NumberMargin);
  editor->setMarginLineNumbers(kLineNumberMargin, true);
  editor->setMarginMarkerMask(kLineNumberMargin, 0);
  QFont gutterFont = EditorFont();
  gutterFont.setPointSize(gutterFont.pointSize() - 1);
  editor->setMarginsFont(gutterFont);
  editor->setMarginWidth(kLineNumberMargin, QStringLiteral("000000"));
  defineBookmarkMarkers();
  // After the bookmarks: its markers take the numbers still free.
  debugGutter_ = new TDebugGutter(editor, kDebugMargin, fileName_);

  connect(editor, &QsciScintilla::marginClicked, this,
          [this](int margin, int line, Qt::KeyboardModifiers) {
            if (line < 0 || line >= LineCount()) return;
            if (margin == kBookmarkMargin) ToggleBookmark(line + 1);
            if (margin == kDebugMargin) toggleBreakpoint(line + 1);
          });
  connect(editor, &QsciScintilla::SCN_MODIFIED, this,
          [this](int position, int modificationType, const char*, int, int linesAdded) {
            followEdit(position, modificationType, linesAdded);
          });
  editor->viewport()->setMouseTracking(true);
  editor->viewport()->installEventFilter(this);
  connect(editor, &QsciScintilla::SCN_CHARADDED, this, &Tfeditor::charAdded);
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
  ReleaseKeys({hintKey->shortcut()});
}

void Tfeditor::defineBookmarkMarkers() {
  for (int slot = 0; slot < 10; ++slot) synEditor_->markerDefine(bookmarkImage(slot), slot);
}

bool Tfeditor::LoadText(const std::function<bool(TTextSink&)>& read) {
  const QScopedValueRollback loading(loading_, true);
  // The undo history would keep a second copy of the whole text. The notices of changes go
  // to QScintilla's handlers, which take time in proportion to the text before each piece.
  synEditor_->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0UL);
  const long notices = synEditor_->SendScintilla(QsciScintilla::SCI_GETMODEVENTMASK);
  synEditor_->SendScintilla(QsciScintilla::SCI_SETMODEVENTMASK, 0UL);
  synEditor_->SendScintilla(QsciScintilla::SCI_CLEARALL);
  TEditorSink sink(synEditor_);
  const bool loaded = read(sink);
  if (!loaded) synEditor_->SendScintilla(QsciScintilla::SCI_CLEARALL);
  synEditor_->SendScintilla(QsciScintilla::SCI_SETMODEVENTMASK, notices);
  synEditor_->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 1UL);
  synEditor_->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
  synEditor_->setModified(false);
  return loaded;
}

void Tfeditor::SetText(const QString& text) {
  LoadText([&text](TTextSink& sink) {
    sink.AppendText(text);
    return true;
  });
}

void Tfeditor::ReplaceAllText(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  synEditor_->beginUndoAction();
  synEditor_->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, 0UL, long(synEditor_->length()));
  synEditor_->SendScintilla(QsciScintilla::SCI_REPLACETARGET, bytes.size(), bytes.constData());
  synEditor_->endUndoAction();
  synEditor_->SendScintilla(QsciScintilla::SCI_GOTOPOS, long(bytes.size()));
}

QString Tfeditor::Text() const { return TextOfUtf8(Utf8Text()); }

QByteArrayView Tfeditor::Utf8Text() const {
  // One block without a copy: QScintilla's text() would copy it and cut it at the first NUL.
  const auto* text = static_cast<const char*>(
      synEditor_->SendScintillaPtrResult(QsciScintilla::SCI_GETCHARACTERPOINTER));
  return QByteArrayView(text, synEditor_->length());
}

QString Tfeditor::LineBreak() const { return lineBreakText(synEditor_); }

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

bool Tfeditor::IsModified() const { return synEditor_->isModified() && !synEditor_->isReadOnly(); }

void Tfeditor::SetModified(bool modified) { synEditor_->setModified(modified); }

bool Tfeditor::HasText() const { return synEditor_->length() > 0; }

bool Tfeditor::HasSelection() const { return synEditor_->hasSelectedText(); }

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

QString Tfeditor::ModeText() const { return StatusBarTexts(QString(), Status())[3]; }

TEditorStatus Tfeditor::Status() const {
  const QPoint caret = CaretPos();
  return TEditorStatus{caret.y(), caret.x(), IsModified(), synEditor_->isReadOnly(),
                       !synEditor_->overwriteMode()};
}

void Tfeditor::InsertText(const QString& text) {
  if (HasSelection()) {
    synEditor_->replaceSelectedText(text);
    return;
  }
  int line = 0;
  int index = 0;
  synEditor_->getCursorPosition(&line, &index);
  synEditor_->insertAt(text, line, index);
  const long end = synEditor_->positionFromLineIndex(line, index) + text.toUtf8().size();
  synEditor_->SendScintilla(QsciScintilla::SCI_GOTOPOS, end);
}

int Tfeditor::LineCount() const { return synEditor_->lines(); }

QString Tfeditor::LineText(int line) const { return lineWithoutBreak(synEditor_, line - 1); }

void Tfeditor::GotoLine(int line) {
  const int target = std::clamp(line, 1, LineCount()) - 1;
  synEditor_->setCursorPosition(target, 0);
  const long visible = synEditor_->SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
  synEditor_->setFirstVisibleLine(std::max<long>(0, target - visible / 2));
  synEditor_->setFocus();
}

void Tfeditor::SelectInLine(int line, int start, int length) {
  GotoLine(line);
  const int target = std::clamp(line, 1, LineCount());
  const QString text = LineText(target);
  const qsizetype from = std::clamp<qsizetype>(start, 0, text.size());
  const qsizetype to = std::clamp<qsizetype>(qsizetype(start) + length, from, text.size());
  // Scintilla counts UTF-8 bytes, the hit counts UTF-16 units.
  const long lineStart = synEditor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, target - 1);
  const long anchor = lineStart + long(QStringView(text).left(from).toUtf8().size());
  const long caret = anchor + long(QStringView(text).mid(from, to - from).toUtf8().size());
  synEditor_->SendScintilla(QsciScintilla::SCI_SETSEL, anchor, caret);
}

QString Tfeditor::SelectedText() const { return synEditor_->selectedText(); }

QString Tfeditor::TextAtCaret() const {
  int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
  synEditor_->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
  if (HasSelection() && lineFrom == lineTo) return SelectedText();
  const long caret = synEditor_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const long wordStart = synEditor_->SendScintilla(QsciScintilla::SCI_WORDSTARTPOSITION, caret, 1);
  const long wordEnd = synEditor_->SendScintilla(QsciScintilla::SCI_WORDENDPOSITION, caret, 1);
  return synEditor_->text(int(wordStart), int(wordEnd));
}

void Tfeditor::ReplaceSelection(const QString& text) {
  if (synEditor_->SendScintilla(QsciScintilla::SCI_SELECTIONISRECTANGLE) &&
      replaceColumnSelection(synEditor_, text)) {
    return;
  }
  int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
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
  if (lineFrom < 0) return;
  const long start = synEditor_->positionFromLineIndex(lineFrom, 0);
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
  const long end = lineTo + 1 < LineCount()
                       ? synEditor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, lineTo + 1)
                       : synEditor_->length();
  synEditor_->SendScintilla(QsciScintilla::SCI_SETSEL, start, end);
}

bool Tfeditor::ColumnMode() const {
  return synEditor_->SendScintilla(QsciScintilla::SCI_GETSELECTIONMODE) ==
         QsciScintilla::SC_SEL_RECTANGLE;
}

void Tfeditor::SetColumnMode(bool on) {
  synEditor_->SendScintilla(QsciScintilla::SCI_SETSELECTIONMODE,
                           on ? QsciScintilla::SC_SEL_RECTANGLE : QsciScintilla::SC_SEL_STREAM);
  emit stateChanged();
}

int Tfeditor::BookmarkLine(int slot) const {
  const int handle = bookmarkHandles_[size_t(slot)];
  if (handle == kFreeSlot) return -1;
  const int line = synEditor_->markerLine(handle);
  return line < 0 ? -1 : line + 1;
}

void Tfeditor::ToggleBookmark(int line) {
  if (line < 1 || line > LineCount()) return;
  // Slots are found by the line their mark is on now, so a mark moved by an edit is still
  // the one a click on its line removes.
  for (int slot = 0; slot < 10; ++slot) {
    if (BookmarkLine(slot) == line) {
      synEditor_->markerDeleteHandle(bookmarkHandles_[size_t(slot)]);
      bookmarkHandles_[size_t(slot)] = kFreeSlot;
      updateBookmarkMenu();
      return;
    }
  }
  int slot = 0;
  while (slot < 10 && bookmarkHandles_[size_t(slot)] != kFreeSlot) ++slot;
  if (slot == 10) {
    slot = 0;  // all in use: bookmark 0 moves
    synEditor_->markerDeleteHandle(bookmarkHandles_[0]);
  }
  bookmarkHandles_[size_t(slot)] = synEditor_->markerAdd(line - 1, slot);
  updateBookmarkMenu();
}

void Tfeditor::ToggleBookmarkAtCaret() { ToggleBookmark(CaretPos().y()); }

int Tfeditor::BookmarkCount() const {
  return int(std::count_if(bookmarkHandles_.begin(), bookmarkHandles_.end(),
                           [](int handle) { return handle != kFreeSlot; }));
}

void Tfeditor::NextBookmark() { stepBookmark(+1); }

void Tfeditor::PreviousBookmark() { stepBookmark(-1); }

void Tfeditor::stepBookmark(int direction) {
  for (int tries = 0; tries < 10; ++tries) {
    if (direction > 0) {
      bookmarkCursor_ = (bookmarkCursor_ + 1) % 10;
    } else {
      bookmarkCursor_ = bookmarkCursor_ <= 0 ? 9 : bookmarkCursor_ - 1;
    }
    if (bookmarkHandles_[size_t(bookmarkCursor_)] != kFreeSlot) {
      jumpToBookmark(bookmarkCursor_);
      return;
    }
  }
  bookmarkCursor_ = -1;
}

void Tfeditor::jumpToBookmark(int slot) {
  const int line = BookmarkLine(slot);
  if (line < 1) return;
  // The mark stands at column 2 of its line, where the line has one.
  const long lineStart = synEditor_->positionFromLineIndex(line - 1, 0);
  const long lineEnd = synEditor_->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line - 1);
  synEditor_->setCursorPosition(line - 1, lineEnd > lineStart ? 1 : 0);
  synEditor_->ensureLineVisible(line - 1);
  synEditor_->setFocus();
}

void Tfeditor::ClearBookmarks() {
  for (int& handle : bookmarkHandles_) {
    if (handle != kFreeSlot) synEditor_->markerDeleteHandle(handle);
    handle = kFreeSlot;
  }
  bookmarkCursor_ = -1;
  updateBookmarkMenu();
}

void Tfeditor::updateBookmarkMenu() {
  const QList<QAction*> items = pmbookmarks_->actions();
  for (int slot = 0; slot < 10; ++slot) {
    const int line = BookmarkLine(slot);
    items[slot]->setEnabled(line > 0);
    items[slot]->setText(line > 0 ? QStringLiteral("Bookmark %1 (line %2)").arg(slot).arg(line)
                                  : QStringLiteral("Bookmark %1").arg(slot));
  }
  emit stateChanged();
}

void Tfeditor::charAdded(int character) {
  if (character == '(') paramHintTimer_.start();
}

bool Tfeditor::ParamHintShown() const {
  return synEditor_->SendScintilla(QsciScintilla::SCI_CALLTIPACTIVE) != 0;
}

bool Tfeditor::ShowParamHint() {
  const long position = synEditor_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const TLineAt caret = lineAt(synEditor_, position);
  const std::optional<TParamHint> hint = hinter_->Find(caret.text, caret.column);
  if (!hint) {
    synEditor_->SendScintilla(QsciScintilla::SCI_CALLTIPCANCEL);
    return false;
  }
  const QByteArray tip = hint->params.toUtf8();
  const auto [start, end] = ParamHighlight(hint->params, hint->argument);
  synEditor_->SendScintilla(QsciScintilla::SCI_CALLTIPSHOW, position, tip.constData());
  synEditor_->SendScintilla(QsciScintilla::SCI_CALLTIPSETHLT,
                           hint->params.left(start).toUtf8().size(),
                           hint->params.left(end).toUtf8().size());
  return true;
}

void Tfeditor::ReleaseKeys(const QList<QKeySequence>& keys) {
  QsciCommandSet* commands = synEditor_->standardCommands();
  for (const QKeySequence& sequence : keys) {
    if (sequence.isEmpty()) continue;
    const int key = sequence[0].toCombined();
    while (QsciCommand* command = commands->boundTo(key)) {
      if (command->key() == key) command->setKey(0);
      if (command->alternateKey() == key) command->setAlternateKey(0);
    }
  }
}

void Tfeditor::SetDebugger(TIDEDebugger* engine, const TWatchesView* watches) {
  engine_ = engine;
  watches_ = watches;
  debugGutter_->SetEngine(engine);
}

void Tfeditor::RepaintLine(int line) {
  if (line < 1 || line > LineCount()) {
    debugGutter_->RefreshVisible();
  } else {
    debugGutter_->RefreshLine(line);
  }
}

void Tfeditor::RepaintGutter() { RepaintLine(0); }

void Tfeditor::ToggleBreakpointAtCaret() { toggleBreakpoint(CaretPos().y()); }

void Tfeditor::toggleBreakpoint(int line) {
  // Breakpoints are kept by file: a document without one has nowhere to keep them.
  if (!engine_ || fileName_.isEmpty()) return;
  engine_->ToggleBreakpoint(line, fileName_);
  debugGutter_->RefreshLine(line);
}

void Tfeditor::followEdit(int position, int modificationType, int linesAdded) {
  if (!engine_ || fileName_.isEmpty() || loading_ || linesAdded == 0) return;
  if (!(modificationType & (QsciScintilla::SC_MOD_INSERTTEXT | QsciScintilla::SC_MOD_DELETETEXT)))
    return;
  const int line = int(synEditor_->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position)) + 1;
  const TLineShift shift = LineShiftOfEdit(line, startsLine(synEditor_, position), linesAdded);
  engine_->ShiftBreakpoints(shift.firstLine, shift.count, shift.inserted, fileName_);
}

void Tfeditor::ShowCurrentLine() {
  // A new stop brings new values: the same variable may be worth a hint again.
  lastHintExpression_.clear();
  int target = -1;
  if (engine_ && !engine_->IsRunning() && !fileName_.isEmpty() &&
      engine_->CurrentFile() == fileName_) {
    target = engine_->CurrentLine();
  }
  if (target == highlightedLine_) return;
  debugGutter_->RefreshLine(highlightedLine_);
  highlightedLine_ = target;
  if (target > 0 && target != CaretPos().y()) {
    synEditor_->SendScintilla(QsciScintilla::SCI_GOTOLINE, target - 1);
  }
  debugGutter_->RefreshLine(target);
}

bool Tfeditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove && watched == synEditor_->viewport() && engine_ &&
      engine_->State() == dsBreak) {
    hintMousePos_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    varhinttimer_->start();
  }
  return QWidget::eventFilter(watched, event);
}

void Tfeditor::varhinttimerTimer() {
  // The script may have run on while the mouse rested: the watches are no longer its values.
  if (!engine_ || engine_->State() != dsBreak) return;
  const long position = synEditor_->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINTCLOSE,
                                                 hintMousePos_.x(), hintMousePos_.y());
  QString expression;
  if (position >= 0) {
    const long wordStart =
        synEditor_->SendScintilla(QsciScintilla::SCI_WORDSTARTPOSITION, position, 1);
    const long wordEnd = synEditor_->SendScintilla(QsciScintilla::SCI_WORDENDPOSITION, position, 1);
    const TLineAt at = lineAt(synEditor_, position);
    expression =
        VariableAtPosition(synEditor_->text(int(wordStart), int(wordEnd)), at.text, at.column);
  }
  // Resting somewhere else ends the hint: coming back to the same variable shows it again.
  if (expression.isEmpty()) {
    lastHintExpression_.clear();
    return;
  }
  if (expression == lastHintExpression_) return;
  lastHintExpression_ = expression;
  const QString value = watches_ ? watches_->WatchValueOf(expression) : QString();
  const QString hint = value.isEmpty() ? QStringLiteral("No value for ") + expression
                                       : expression + QStringLiteral(" = ") + value;
  QWidget* viewport = synEditor_->viewport();
  QToolTip::showText(viewport->mapToGlobal(hintMousePos_), hint, viewport, QRect(),
                     kValueHintShowMs);
}
