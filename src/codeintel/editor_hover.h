#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class TCodeIntelligence;
class Tfeditor;

// The language server's hover in one editor: the documentation of the symbol under the mouse
// when it rests with Ctrl held, or of the symbol at the caret on the Show Hover command, as a
// tooltip of plain text. The plain mouse rest stays the debugger's (its value hints), and while
// the owner says the mouse is taken (at a break) the Ctrl rest shows nothing either.
//
// It only watches the mouse (an event filter that lets every event through). A child of the
// editor, made by TCodeIntelligence. UI thread only.
class TEditorHover final : public QObject {
  Q_OBJECT

 public:
  // Attaches to `editor`, which owns it; `owner` is not owned and may go first.
  TEditorHover(Tfeditor* editor, TCodeIntelligence* owner);

  static TEditorHover* Of(const Tfeditor* editor);

  // Asks for the hover of the symbol at the caret and shows it below the caret.
  void ShowAtCaret();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MouseRested();
  // Asks for the hover at byte `position` and shows it at `globalPoint`.
  void Ask(long position, QPoint globalPoint);

  Tfeditor* editor_;
  QPointer<TCodeIntelligence> owner_;
  QTimer restTimer_;
  QPoint mousePos_;  // in viewport coordinates
};
