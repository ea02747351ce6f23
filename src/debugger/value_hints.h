#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class QTimer;
class QsciScintilla;
class TIDEDebugger;
class TWatchesView;

// The value hint of one editor: while the script stands at a break, the mouse resting on a PHP
// variable for a second shows a tooltip with its value from the watches ("$a = 1"), or says
// there is none. Resting on the same variable again shows nothing until the mouse rested
// elsewhere or the script stopped anew (Forget).
//
// It only watches the mouse (an event filter that lets every event through) and shows nothing
// outside a break, so other hovers of the editor keep working. UI thread only.
class TValueHints final : public QObject {
  Q_OBJECT

 public:
  // None of the three is owned; all must outlive this object, which `parent` owns.
  TValueHints(QsciScintilla* editor, const TIDEDebugger* engine, const TWatchesView* watches,
              QObject* parent);

  // A new stop brings new values: the variable shown last may be worth a hint again.
  void Forget() { lastExpression_.clear(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void varhinttimerTimer();
  // The variable expression under `point` (viewport coordinates); empty when there is none.
  QString ExpressionAt(QPoint point) const;

  QsciScintilla* editor_;
  const TIDEDebugger* engine_;
  const TWatchesView* watches_;
  QTimer* varhinttimer_;
  QPoint mousePos_;  // in viewport coordinates
  QString lastExpression_;
};
