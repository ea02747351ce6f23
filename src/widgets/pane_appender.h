#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class TOutputView;

// Appends text at the end of a read-only output pane, a frame's worth at a time. A child
// writing fast hands over a piece for every read of its pipe; inserting each piece into the
// document costs a layout pass, a scroll bar update and a repaint each time, while the user can
// only see one state a frame. So the pieces wait here and go in together once a frame, and no
// frame spends more than a few milliseconds inserting: what does not fit waits for the next
// turn of the event loop, so the window keeps painting and answering while a flood of output
// goes in.
//
// The pane shows exactly the text appended, in order, once Finish() was called and
// HasPending() is false (a CR LF split between two pieces is one line break, as it is in one);
// nothing else should write to the pane meanwhile (Clear() ends the turn). UI thread only. The
// pane is not owned; once it is gone, whatever comes is dropped.
class TPaneAppender final : public QObject {
  Q_OBJECT

 public:
  TPaneAppender(TOutputView* pane, QObject* parent);

  // Queues `text` to go in at the pane's end within a frame or, behind a backlog, as soon as
  // the earlier text is in.
  void Append(const QString& text);
  // No more text comes for now (the child ended): what waits goes in without delay.
  void Finish();
  // Drops what waits and empties the pane.
  void Clear();

  bool HasPending() const { return done_ < pending_.size(); }

 private:
  void insertSome();

  QPointer<TOutputView> pane_;
  QString pending_;
  qsizetype done_ = 0;  // the part of pending_ already in the pane
  QTimer frame_;
};
