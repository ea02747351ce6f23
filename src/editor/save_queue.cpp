/*
 * Runs saves one after another on a worker thread and brings their questions and results back to
 * the owning thread. Each job's state, guarded by mutex_, passes control between the two: the
 * worker takes a waiting job, writes it without the lock and marks it ended, pausing in between if
 * a lossy save needs an answer. On the owning thread deliver() works on the front of the queue,
 * called through the event loop or from WaitForAll().
 */
#include "editor/save_queue.h"

#include <algorithm>

#include "editor/lent_text.h"

// The thread starts here and locks mutex_ at once, so worker_ must stay the last member declared:
// the others are then ready before it runs.
TSaveQueue::TSaveQueue(QObject* parent) : QObject(parent), worker_([this] { work(); }) {}

TSaveQueue::~TSaveQueue() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    // An open question becomes answered with `allowed` still false. The worker waits for exactly
    // that state, so without this join() would never return.
    for (const std::shared_ptr<TJob>& job : jobs_) {
      if (job->state == TState::Question || job->state == TState::Asking) {
        job->state = TState::Answered;
      }
    }
  }
  changed_.notify_all();
  worker_.join();
}

void TSaveQueue::Add(TRequest request) {
  auto job = std::make_shared<TJob>();
  job->request = std::move(request);
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
}

bool TSaveQueue::IsBusy() const {
  const std::lock_guard lock(mutex_);
  return !jobs_.empty();
}

bool TSaveQueue::WaitForAll() {
  std::unique_lock lock(mutex_);
  while (!jobs_.empty()) {
    const TState front = jobs_.front()->state;
    if (front == TState::Asking) return false;
    if (front == TState::Question || front == TState::Ended) {
      // deliver() locks the same mutex, which is not recursive.
      lock.unlock();
      deliver();
      lock.lock();
      continue;
    }
    changed_.wait(lock);
  }
  return true;
}

void TSaveQueue::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    const auto next = std::find_if(jobs_.begin(), jobs_.end(),
                                   [](const auto& job) { return job->state == TState::Waiting; });
    if (stopping_) return;
    if (next == jobs_.end()) {
      changed_.wait(lock);
      continue;
    }
    // Held by the worker too: the owning thread may report and drop it meanwhile.
    const std::shared_ptr<TJob> job = *next;
    run(*job, lock);
  }
}

void TSaveQueue::run(TJob& job, std::unique_lock<std::mutex>& lock) {
  job.state = TState::Running;
  const TRequest& request = job.request;
  lock.unlock();
  TSaveOutcome outcome = TSaveOutcome::Saved;
  QString error;
  {
    TDocumentFileWriter writer(request.path, *request.text, request.format);
    // Stays true for a lossy text without an allowLoss callback, which is therefore committed
    // unasked.
    bool allowed = true;
    if (!writer.Write()) {
      outcome = TSaveOutcome::Failed;
    } else if (writer.Lossy() && request.allowLoss) {
      lock.lock();
      job.state = TState::Question;
      changed_.notify_all();
      notifyOwner();
      changed_.wait(lock, [&] { return job.state == TState::Answered; });
      allowed = job.allowed && !stopping_;
      lock.unlock();
    }
    if (outcome == TSaveOutcome::Saved && !allowed) {
      outcome = TSaveOutcome::Declined;
    } else if (outcome == TSaveOutcome::Saved && !writer.Commit()) {
      outcome = TSaveOutcome::Failed;
    }
    if (outcome == TSaveOutcome::Failed) error = writer.ErrorText();
    // The writer's end removes a temporary file that was not committed.
  }
  lock.lock();
  job.outcome = outcome;
  job.error = error;
  job.state = TState::Ended;
  changed_.notify_all();
  notifyOwner();
}

void TSaveQueue::notifyOwner() {
  // Must be queued: run() calls this with mutex_ held, and a direct deliver() would lock it again.
  QMetaObject::invokeMethod(this, &TSaveQueue::deliver, Qt::QueuedConnection);
}

void TSaveQueue::deliver() {
  std::unique_lock lock(mutex_);
  while (!jobs_.empty()) {
    const std::shared_ptr<TJob> job = jobs_.front();
    if (job->state == TState::Question) {
      // Marked first: a nested event loop of the question may deliver again.
      job->state = TState::Asking;
      lock.unlock();
      const bool allowed = job->request.allowLoss();
      lock.lock();
      if (job->state == TState::Asking) {
        job->allowed = allowed;
        job->state = TState::Answered;
        changed_.notify_all();
      }
      return;  // the rest comes when the worker is done with it
    }
    if (job->state != TState::Ended) return;
    // Removed before the callback runs, so a nested delivery cannot report it twice and IsBusy()
    // no longer counts it. With the lock released, `finished` may call Add().
    jobs_.pop_front();
    lock.unlock();
    if (job->request.finished) job->request.finished(job->outcome, job->error);
    lock.lock();
  }
}
