#pragma once

#include <QObject>
#include <QPoint>

class QsciScintilla;

// Tells of a Ctrl+click on the text of a QScintilla control: the left button pressed and
// released with Ctrl (and no other modifier) at one spot, over a character. It only listens:
// the control handles the click as ever (the caret goes there), a Ctrl+drag still makes a
// column selection, and clicks in the margins (bookmarks, breakpoints) are not its business.
// A child of the control. UI thread only.
class TCtrlClick final : public QObject {
  Q_OBJECT

 public:
  explicit TCtrlClick(QsciScintilla* control);

 signals:
  // The byte position of the character clicked.
  void clicked(long position);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QsciScintilla* control_;
  QPoint pressedAt_;
  bool pressed_ = false;
};
