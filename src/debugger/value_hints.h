#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class QTimer;
class QsciScintilla;
class TBreakInspector;
class TValuePopup;

// The value hint of one editor: while the script stands at a break, the mouse resting on a
// variable or an access path ($a['k'], $this->x, Foo::$bar), or inside a selection that has no
// side effects, for a moment asks the inspector for its value and shows it in a small popup with
// an expandable tree (see HoverExpression). Nothing shows when the value cannot be had.
//
// The popup goes when the mouse leaves it or the expression, on a key in the editor, and when
// the script runs on or the session ends.
//
// It only watches the mouse and the keys (an event filter that lets every event through) and
// shows nothing outside a break, so other hovers of the editor keep working. UI thread only.
class TValueHints final : public QObject {
  Q_OBJECT

 public:
  // Neither is owned; both must outlive this object, which `parent` owns.
  TValueHints(QsciScintilla* editor, TBreakInspector* inspector, QObject* parent);

  // The popup; null until a value was first shown.
  TValuePopup* Popup() const { return popup_; }
  void HidePopup();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void varhinttimerTimer();
  // The expression a hover at `point` (viewport coordinates) asks for; empty when none.
  QString ExpressionAt(QPoint point) const;
  // Where the popup for a hover at `point` goes: below the line, at the mouse.
  QPoint PopupPlace(QPoint point) const;
  void MouseLeftPopup();

  QsciScintilla* editor_;
  TBreakInspector* inspector_;
  QTimer* varhinttimer_;
  TValuePopup* popup_ = nullptr;  // a child of the editor
  QPoint mousePos_;               // in viewport coordinates
};
