#pragma once

#include <QObject>
#include <array>

class QMenu;
class QWidget;
class QsciScintilla;

// The ten bookmarks of one document: slot N draws marker N in the bookmark margin and
// remembers the line it marks; Scintilla moves the mark with the edits, so a slot always names
// the line its text is on now. A click in the margin toggles the mark of that line; the menu
// lists the slots and jumps to them. UI thread only.
class TBookmarks final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSlotCount = 10;

  // Draws the bookmarks in `margin` of `editor` and takes markers 0 to 9 of it, so create it
  // before anything else defines markers there. `editor` is not owned and must outlive this
  // object; `parent` (a widget, so the menu has a window to pop up over) owns it and its menu.
  TBookmarks(QsciScintilla* editor, int margin, QWidget* parent);

  // Marks `line` (from 1) with the first free slot, or takes the mark off when the line has
  // one. With all slots in use, slot 0 moves to the line. A line outside the text is ignored.
  void Toggle(int line);
  void ToggleAtCaret();
  int Count() const;
  // The caret to the next (previous) used slot after the one last jumped to, in slot order.
  void Next();
  void Previous();
  void Clear();
  // The line of `slot` (from 1), or -1 when the slot is free.
  int Line(int slot) const;
  // One item per slot ("mmbookmark0" ..), enabled when the slot is used.
  QMenu* Menu() const { return pmbookmarks_; }

 signals:
  // The marks or the menu's captions were brought up to date (after every toggle and clear,
  // and when the menu is about to show).
  void changed();

 private:
  void DefineMarkers();
  void JumpTo(int slot);
  void Step(int direction);
  void UpdateMenu();

  QsciScintilla* editor_;
  QMenu* pmbookmarks_;
  std::array<int, kSlotCount> handles_{};  // Scintilla marker handle per slot, -1 when free
  int cursor_ = -1;                        // the slot Next and Previous start from
};
