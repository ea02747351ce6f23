#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class TOutputView;

// Appends text at the end of an output pane without holding up the window. A piece goes in
// at once: the pane only scans it for line breaks and paints at the next frame, so this costs
// about a millisecond for each MiB, and waiting would only stall the child behind a full pipe.
// A larger piece, or one behind a backlog, goes in over several turns of the event loop, at
// most a few milliseconds each, so the window keeps painting and answering while a flood of
// output goes in.
//
// The pane shows exactly the text appended, in order, once HasPending() is false (a CR LF split
// between two pieces is one line break, as it is in one); nothing else should write to the pane
// meanwhile (Clear() ends the turn). UI thread only. The pane is not owned; once it is gone,
// whatever comes is dropped.
class TPaneAppender final : public QObject {
  Q_OBJECT

 public:
  TPaneAppender(TOutputView* pane, QObject* parent);

  // Puts `text` at the pane's end now or, when large or behind a backlog, as soon as the
  // earlier text is in.
  void Append(const QString& text);
  // Drops what waits and empties the pane.
  void Clear();

  bool HasPending() const { return done_ < pending_.size(); }

 private:
  void insertSome();

  QPointer<TOutputView> pane_;
  QString pending_;
  qsizetype done_ = 0;  // the part of pending_ already in the pane
  QTimer nextTurn_;
};
