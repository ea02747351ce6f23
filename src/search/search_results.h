#pragma once

#include <QWidget>

#include "search/find_in_files.h"

class QLabel;
class QModelIndex;
class QPushButton;
class QTreeView;
class THitModel;

// The "Search Results" page of the message pane: runs one Find in Files search at a time and
// lists its hits as they arrive, a row per file with its hits below it. A header says what is
// searched and how far the search got; the stop button (or Esc in the list) ends it early.
// Activating a hit row (double-click or Enter) hands the hit to whoever opens files. UI thread
// only.
class TSearchResults final : public QWidget {
  Q_OBJECT

 public:
  explicit TSearchResults(QWidget* parent = nullptr);
  ~TSearchResults() override;

  // Cancels the search in hand, clears the list and starts this one. False, with the engine's
  // reason in `error` (nothing to search for, an invalid regular expression), when it cannot
  // start; the page is left as it was then, a running search included.
  bool Run(const TFindRequest& request, QString* error = nullptr);
  // Lists hits found elsewhere (the references the language server knows) under `title`, in
  // place of what the page showed; a search in hand is cancelled first. Files below `folder`
  // are shown relative to it. The hits are grouped by file, in line and column order.
  void ShowHits(const QString& title, TFindHits hits, const QString& folder = QString());
  // Stops the search in hand; the hits listed so far stay. Does nothing when none runs.
  void Cancel();
  bool IsRunning() const;

  // The controls, for the window and for tests.
  QLabel* TitleLabel() const { return lbltitle_; }
  QLabel* ProgressLabel() const { return lblprogress_; }
  QPushButton* StopButton() const { return btnstop_; }
  QTreeView* View() const { return tvresults_; }
  const THitModel* Model() const { return model_; }

 signals:
  void hitActivated(const TFindHit& hit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void hitsFound(const TFindHits& hits);
  void progress(int searched, int found);
  void finished(bool cancelled);
  void rowActivated(const QModelIndex& index);

  TFindInFiles* finder_;
  THitModel* model_;
  QLabel* lbltitle_;
  QLabel* lblprogress_;
  QPushButton* btnstop_;
  QTreeView* tvresults_;
  int searched_ = 0;
  int found_ = 0;
};
