/*
 * Keeps up to ten numbered marks on the lines of a Scintilla editor. handles_ holds the marker
 * handle of each slot and decides which slots are in use; the line itself is asked of Scintilla
 * each time, so edits need no bookkeeping here. Margin clicks and the caret command end in Toggle,
 * while the menu, Next and Previous end in JumpTo. Toggle and Clear finish with UpdateMenu, which
 * also emits changed().
 */
#include "editor/bookmarks.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <algorithm>

#include "widgets/theme_colours.h"

namespace {

// markerAdd returns this value too when it fails, so a mark that could not be set leaves its slot
// free.
constexpr int kFreeSlot = -1;
constexpr int kMarginWidth = 16;
// Slot N is drawn with marker N.
constexpr int kMarkerMask = (1 << TBookmarks::kSlotCount) - 1;

QImage bookmarkImage(int slot, const TThemeColours& colours) {
  QImage image(12, 14, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels; clearing them also leaves the corners around the badge
  // see-through.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(colours.badge);
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(0.5, 0.5, 11, 13), 2, 2);
  painter.setPen(colours.badgeText);
  QFont font = QApplication::font();
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(image.rect(), Qt::AlignCenter, QString::number(slot));
  return image;
}

}  // namespace

TBookmarks::TBookmarks(QsciScintilla* editor, int margin, QWidget* parent)
    : QObject(parent), editor_(editor), pmbookmarks_(new QMenu(parent)) {
  // The array starts as zeros, which would count as used slots, so this must come before
  // UpdateMenu reads it.
  handles_.fill(kFreeSlot);
  editor_->setMarginType(margin, QsciScintilla::SymbolMargin);
  editor_->setMarginWidth(margin, kMarginWidth);
  editor_->setMarginMarkerMask(margin, kMarkerMask);
  // Scintilla reports clicks only for sensitive margins.
  editor_->setMarginSensitivity(margin, true);
  DefineMarkers();
  connect(editor_, &QsciScintilla::marginClicked, this,
          [this, margin](int clicked, int line, Qt::KeyboardModifiers) {
            // The signal comes for other sensitive margins too, and its lines count from 0 where
            // Toggle counts from 1.
            if (clicked == margin && line >= 0 && line < editor_->lines()) Toggle(line + 1);
          });

  pmbookmarks_->setObjectName(QStringLiteral("pmbookmarks"));
  for (int slot = 0; slot < kSlotCount; ++slot) {
    QAction* item = pmbookmarks_->addAction(QStringLiteral("Bookmark %1").arg(slot));
    item->setObjectName(QStringLiteral("mmbookmark%1").arg(slot));
    connect(item, &QAction::triggered, this, [this, slot] { JumpTo(slot); });
  }
  // The captions name the lines, which edits above the marks move.
  connect(pmbookmarks_, &QMenu::aboutToShow, this, &TBookmarks::UpdateMenu);
  UpdateMenu();
}

void TBookmarks::DefineMarkers() {
  const TThemeColours colours = TThemeColours::FromPalette(editor_->palette());
  for (int slot = 0; slot < kSlotCount; ++slot) {
    editor_->markerDefine(bookmarkImage(slot, colours), slot);
  }
}

int TBookmarks::Line(int slot) const {
  const int handle = handles_[size_t(slot)];
  if (handle == kFreeSlot) return -1;
  // Scintilla gives -1 for a handle it no longer knows, so even a slot in use can have no line.
  const int line = editor_->markerLine(handle);
  return line < 0 ? -1 : line + 1;
}

void TBookmarks::Toggle(int line) {
  if (line < 1 || line > editor_->lines()) return;
  // Slots are found by the line their mark is on now, so a mark moved by an edit is still
  // the one a click on its line removes.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // When an edit has joined two marked lines, the lowest slot is cleared first and another
    // toggle clears the next.
    if (Line(slot) == line) {
      editor_->markerDeleteHandle(handles_[size_t(slot)]);
      handles_[size_t(slot)] = kFreeSlot;
      UpdateMenu();
      return;
    }
  }
  int slot = 0;
  while (slot < kSlotCount && handles_[size_t(slot)] != kFreeSlot) ++slot;
  if (slot == kSlotCount) {
    slot = 0;  // all in use: bookmark 0 moves
    editor_->markerDeleteHandle(handles_[0]);
  }
  handles_[size_t(slot)] = editor_->markerAdd(line - 1, slot);
  UpdateMenu();
}

void TBookmarks::ToggleAtCaret() {
  int line = 0;
  int index = 0;
  editor_->getCursorPosition(&line, &index);
  Toggle(line + 1);
}

int TBookmarks::Count() const {
  return int(std::count_if(handles_.begin(), handles_.end(),
                           [](int handle) { return handle != kFreeSlot; }));
}

void TBookmarks::Next() { Step(+1); }

void TBookmarks::Previous() { Step(-1); }

// Goes by slot number, not by line. With slots 2 and 5 in use and cursor_ at 5, Next tries 6, 7,
// 8, 9, 0 and 1, then stops at 2. The tenth try is the starting slot itself, so a lone bookmark is
// found again.
void TBookmarks::Step(int direction) {
  for (int tries = 0; tries < kSlotCount; ++tries) {
    if (direction > 0) {
      cursor_ = (cursor_ + 1) % kSlotCount;
    } else {
      // Both -1 (no start yet) and 0 wrap to slot 9.
      cursor_ = cursor_ <= 0 ? kSlotCount - 1 : cursor_ - 1;
    }
    if (handles_[size_t(cursor_)] != kFreeSlot) {
      JumpTo(cursor_);
      return;
    }
  }
  cursor_ = -1;
}

void TBookmarks::JumpTo(int slot) {
  const int line = Line(slot);
  if (line < 1) return;
  // The mark stands at column 2 of its line, where the line has one.
  const long lineStart = editor_->positionFromLineIndex(line - 1, 0);
  // This position leaves out the line break, so on an empty line it equals lineStart and the caret
  // goes to index 0.
  const long lineEnd = editor_->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line - 1);
  editor_->setCursorPosition(line - 1, lineEnd > lineStart ? 1 : 0);
  // Unfolds the line if it is hidden inside a fold.
  editor_->ensureLineVisible(line - 1);
  editor_->setFocus();
}

void TBookmarks::Clear() {
  for (int& handle : handles_) {
    if (handle != kFreeSlot) editor_->markerDeleteHandle(handle);
    handle = kFreeSlot;
  }
  cursor_ = -1;
  UpdateMenu();
}

void TBookmarks::UpdateMenu() {
  // Item N stands for slot N because the constructor adds them in that order; an item put in front
  // would shift the captions.
  const QList<QAction*> items = pmbookmarks_->actions();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const int line = Line(slot);
    items[slot]->setEnabled(line > 0);
    items[slot]->setText(line > 0 ? QStringLiteral("Bookmark %1 (line %2)").arg(slot).arg(line)
                                  : QStringLiteral("Bookmark %1").arg(slot));
  }
  emit changed();
}
