#include "widgets/pane_appender.h"

#include <QElapsedTimer>
#include <algorithm>

#include "widgets/output_view.h"

namespace {
// What one turn of the event loop may spend inserting; with the paint that follows the frame
// stays well within what still feels smooth.
constexpr qint64 kInsertBudgetNs = 8'000'000;
// Inserted in steps of about this many characters, so the budget is checked often enough.
constexpr qsizetype kStep = 128 * 1024;
// A piece up to this size goes in at once: a read of the largest pipe, a millisecond or two.
constexpr qsizetype kAtOnce = 8 * kStep;

// Where a step of about kStep characters from `from` ends, at `limit` at the latest: after a
// line break when there is one near, and never between the two halves of a surrogate pair (the
// text would come out the same, but the frame in between would draw a broken character).
qsizetype StepEnd(const QString& text, qsizetype from, qsizetype limit) {
  const qsizetype end = from + kStep;
  if (end >= limit) return limit;
  const qsizetype lineEnd =
      QStringView(text).mid(end, std::min(kStep, limit - end)).indexOf(QLatin1Char('\n'));
  if (lineEnd >= 0) return end + lineEnd + 1;
  return text.at(end).isLowSurrogate() ? end + 1 : end;
}
}  // namespace

TPaneAppender::TPaneAppender(TOutputView* pane, QObject* parent) : QObject(parent), pane_(pane) {
  nextTurn_.setSingleShot(true);
  connect(&nextTurn_, &QTimer::timeout, this, &TPaneAppender::insertSome);
}

void TPaneAppender::Append(const QString& text) {
  if (text.isEmpty()) return;
  if (pane_ && !HasPending() && text.size() <= kAtOnce) {
    pane_->AppendText(text);
    return;
  }
  pending_ += text;
  if (!nextTurn_.isActive()) nextTurn_.start(0);
}

void TPaneAppender::insertSome() {
  if (!pane_) {
    Clear();
    return;
  }
  QElapsedTimer spent;
  spent.start();
  const qsizetype limit = pending_.size();
  while (done_ < limit && spent.nsecsElapsed() < kInsertBudgetNs) {
    const qsizetype end = StepEnd(pending_, done_, limit);
    pane_->AppendText(QStringView(pending_).mid(done_, end - done_));
    done_ = end;
  }
  if (done_ < limit) {
    // Behind: the rest goes in at the next turn, after the paint and the input waiting.
    nextTurn_.start(0);
    // Keeps the buffer from growing by what is in already.
    if (done_ > pending_.size() / 2) {
      pending_.remove(0, done_);
      done_ = 0;
    }
  } else {
    pending_.clear();
    done_ = 0;
  }
}

void TPaneAppender::Clear() {
  nextTurn_.stop();
  pending_.clear();
  done_ = 0;
  if (pane_) pane_->clear();
}
