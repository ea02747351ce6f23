#pragma once

#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "editor/document_file.h"

class TLentText;

// How a save ended.
enum class TSaveOutcome { Saved, Failed, Declined };

// Saves documents on one worker thread, in the order they were asked for, so the window goes on
// while the bytes are encoded, written and synced, and the last save of a file always lands
// last. The thread that owns the queue (the UI thread) asks and hears back: the questions and
// results of the saves come to it in order, through its event loop or inside WaitForAll().
class TSaveQueue final : public QObject {
  Q_OBJECT

 public:
  struct TRequest {
    QString path;
    TDocumentFormat format;
    std::shared_ptr<TLentText> text;
    // Asked on the owning thread when characters could not be stored: whether to save anyway.
    // The worker waits for the answer, so later saves stay behind this one.
    std::function<bool()> allowLoss;
    // Called on the owning thread once the save ended; `error` tells why it failed.
    std::function<void(TSaveOutcome outcome, const QString& error)> finished;
  };

  explicit TSaveQueue(QObject* parent = nullptr);
  // Ends the worker after the save under way; the saves still waiting are dropped unheard,
  // so call WaitForAll() before. A question not answered yet counts as declined.
  ~TSaveQueue() override;

  void Add(TRequest request);
  // Whether a save was asked for whose end has not been reported yet.
  bool IsBusy() const;
  // Blocks the calling (owning) thread, without running its event loop, until every save asked
  // for so far has ended, asking the questions and reporting the results on the way. False
  // when it cannot wait: called while a question of a save is open (from inside allowLoss or a
  // nested event loop of it), whose save cannot end before the answer.
  bool WaitForAll();

 private:
  enum class TState { Waiting, Running, Question, Asking, Answered, Ended };
  struct TJob {
    TRequest request;
    TState state = TState::Waiting;
    bool allowed = false;
    TSaveOutcome outcome = TSaveOutcome::Saved;
    QString error;
  };

  void work();
  // Runs one job on the worker; `lock` is held on entry and exit.
  void run(TJob& job, std::unique_lock<std::mutex>& lock);
  // On the owning thread: asks the open question and reports the ended saves at the front.
  void deliver();
  // From the worker: the owning thread has something to deliver.
  void notifyOwner();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  // Every save not reported yet, in order; the worker runs the first one still waiting.
  std::deque<std::shared_ptr<TJob>> jobs_;
  bool stopping_ = false;
  std::thread worker_;
};
